package net.quillmarsh.Tidewell.gamepad;

/**
 * Folds the event records into the state of every connected pad, once per frame: call
 * {@link #update()} at the start of each frame, then read the pads. Nothing is allocated per frame
 * (only a {@link Gamepad} and its name when a pad connects).
 *
 * <pre>{@code
 * GamepadTracker pads = new GamepadTracker();
 * DesktopGamepads.start();
 * while (running) {
 *     pads.update();
 *     Gamepad one = pads.player(1);
 *     if (one != null && one.wasPressed(DesktopGamepads.BUTTON_SOUTH)) jump();
 *     move(one == null ? 0 : one.axis(DesktopGamepads.AXIS_LEFTX));
 * }
 * }</pre>
 *
 * <p>Presses and releases come from the records, not from comparing frames, so a tap between two
 * updates shows as both {@link Gamepad#wasPressed(int)} and {@link Gamepad#wasReleased(int)}. A
 * disconnect is not movement: the axis records SDL sends for a pad in the same update as its
 * removal are not applied; the buttons it still held are reported released, then it is gone.
 * Records for a pad that was never reported connected are dropped.
 *
 * <p>A tracker belongs to one thread, the one that calls {@code update()}.
 */
public final class GamepadTracker {
    /** Records taken in one update; more stay queued for the next. */
    private static final int RECORDS_PER_UPDATE = 256;
    private static final int POLL_RECORDS = 64;

    private final int[] pollBuffer = new int[POLL_RECORDS * DesktopGamepads.RECORD_INTS];
    private final int[] records = new int[RECORDS_PER_UPDATE * DesktopGamepads.RECORD_INTS];
    /** Connected pads by player number - 1. */
    private final Gamepad[] players = new Gamepad[DesktopGamepads.MAX_GAMEPADS];
    private GamepadListener listener;
    private float stickDeadzone;
    private float triggerDeadzone;

    /** A tracker with no pads, no listener and no deadzones. */
    public GamepadTracker() {
    }

    /**
     * Sets who is told of changes during {@link #update()}.
     *
     * @param listener the listener, or null for none
     */
    public void setListener(GamepadListener listener) {
        this.listener = listener;
    }

    /**
     * Sets the radial deadzone of both sticks: a stick closer to its centre than this reads 0.
     *
     * @param deadzone 0 (none) up to, but not including, 1
     * @throws IllegalArgumentException if it is outside that range
     */
    public void setStickDeadzone(float deadzone) {
        stickDeadzone = checkDeadzone(deadzone);
    }

    /**
     * Sets the threshold of both triggers: a trigger pulled less than this reads 0.
     *
     * @param deadzone 0 (none) up to, but not including, 1
     * @throws IllegalArgumentException if it is outside that range
     */
    public void setTriggerDeadzone(float deadzone) {
        triggerDeadzone = checkDeadzone(deadzone);
    }

    float stickDeadzone() {
        return stickDeadzone;
    }

    float triggerDeadzone() {
        return triggerDeadzone;
    }

    private static float checkDeadzone(float deadzone) {
        if (!(deadzone >= 0f && deadzone < 1f)) {
            throw new IllegalArgumentException("a deadzone is at least 0 and less than 1, not " + deadzone);
        }
        return deadzone;
    }

    /**
     * Polls everything queued and folds it into the pads' state; clears the previous update's
     * presses and releases first. Calls the listener for each change.
     */
    public void update() {
        int count = 0;
        while (count + POLL_RECORDS <= RECORDS_PER_UPDATE) {
            int polled = DesktopGamepads.poll(pollBuffer);
            System.arraycopy(pollBuffer, 0, records, count * DesktopGamepads.RECORD_INTS,
                    polled * DesktopGamepads.RECORD_INTS);
            count += polled;
            if (polled < POLL_RECORDS) {
                break;
            }
        }
        update(records, count);
    }

    /**
     * Folds records from an array filled elsewhere, as {@link #update()} does with what it polls.
     *
     * @param records the records, four ints each
     * @param count how many records there are
     * @throws IllegalArgumentException if the array holds fewer than {@code count} records
     */
    public void update(int[] records, int count) {
        if (count < 0 || count > records.length / DesktopGamepads.RECORD_INTS) {
            throw new IllegalArgumentException(count + " records do not fit " + records.length + " ints");
        }
        for (Gamepad pad : players) {
            if (pad != null) {
                pad.beginUpdate();
            }
        }
        for (int i = 0; i < count; i++) {
            int at = i * DesktopGamepads.RECORD_INTS;
            int kind = records[at];
            int id = records[at + 1];
            int first = records[at + 2];
            int second = records[at + 3];
            if (kind == DesktopGamepads.KIND_ADDED) {
                connect(id, first, second);
                continue;
            }
            Gamepad pad = find(id);
            if (pad == null) {
                continue;
            }
            switch (kind) {
                case DesktopGamepads.KIND_REMOVED:
                    disconnect(pad);
                    break;
                case DesktopGamepads.KIND_BUTTON:
                    if (pad.setButton(first, second != 0) && listener != null) {
                        listener.button(pad, first, second != 0);
                    }
                    break;
                case DesktopGamepads.KIND_AXIS:
                    if (!removedLater(records, i + 1, count, id) && pad.setAxis(first, second)
                            && listener != null) {
                        listener.axis(pad, first, pad.axis(first));
                    }
                    break;
                default:
                    break;
            }
        }
    }

    /** Whether a KIND_REMOVED for this pad follows among the records from index {@code from}. */
    private static boolean removedLater(int[] records, int from, int count, int id) {
        for (int i = from; i < count; i++) {
            int at = i * DesktopGamepads.RECORD_INTS;
            if (records[at] == DesktopGamepads.KIND_REMOVED && records[at + 1] == id) {
                return true;
            }
        }
        return false;
    }

    private void connect(int id, int ids, int type) {
        if (find(id) != null) {
            return;
        }
        for (int slot = 0; slot < players.length; slot++) {
            if (players[slot] == null) {
                String name = DesktopGamepads.name(id);
                Gamepad pad = new Gamepad(this, id, slot + 1, name == null ? "" : name, type,
                        DesktopGamepads.vendorId(ids), DesktopGamepads.productId(ids));
                players[slot] = pad;
                if (listener != null) {
                    listener.connected(pad);
                }
                return;
            }
        }
    }

    private void disconnect(Gamepad pad) {
        for (int button = 0; button < DesktopGamepads.BUTTON_COUNT; button++) {
            if (pad.setButton(button, false) && listener != null) {
                listener.button(pad, button, false);
            }
        }
        pad.disconnect();
        players[pad.player() - 1] = null;
        if (listener != null) {
            listener.disconnected(pad);
        }
    }

    /**
     * How many pads are connected.
     *
     * @return 0 to {@link DesktopGamepads#MAX_GAMEPADS}
     */
    public int count() {
        int count = 0;
        for (Gamepad pad : players) {
            if (pad != null) {
                count++;
            }
        }
        return count;
    }

    /**
     * The pad with this player number.
     *
     * @param player 1 to {@link DesktopGamepads#MAX_GAMEPADS}
     * @return the pad, or null when no pad has that number
     */
    public Gamepad player(int player) {
        return player >= 1 && player <= players.length ? players[player - 1] : null;
    }

    /**
     * The connected pad with this instance ID.
     *
     * @param instanceId an instance ID from the records
     * @return the pad, or null when none is connected under that ID
     */
    public Gamepad find(int instanceId) {
        for (Gamepad pad : players) {
            if (pad != null && pad.instanceId() == instanceId) {
                return pad;
            }
        }
        return null;
    }
}
