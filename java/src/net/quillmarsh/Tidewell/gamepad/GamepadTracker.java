package net.quillmarsh.Tidewell.gamepad;

import java.util.function.LongSupplier;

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
 * <p>With the extras library ({@link GamepadExtras#available()}, true for the jar's natives),
 * {@code update()} also asks SDL which gamepads are open: a tracker made while pads are connected
 * reports them connected on its first update, and after {@code DesktopGamepads.stop()}, from any
 * thread, the next update reports every pad it held disconnected (a {@code start()} then brings
 * them back as new pads). Each {@code update()} drains the event queue: with two trackers, both
 * see every pad disconnect at once and connect within {@value #MATCH_EVERY} updates, but each
 * button and axis change reaches only the one that polled it, so a game keeps one tracker for
 * its input.
 *
 * <p>{@code update()} also reads the fingers of each pad's touchpads, so that
 * {@link Gamepad#fingerPressed(int)} and {@link Gamepad#fingerReleased(int)} are edges like a
 * button's (a finger that comes and goes between two updates is not seen).
 *
 * <p>For menus: key repeat ({@link Gamepad#wasRepeated(int)}), the D-pad and left stick as menu
 * directions ({@link Gamepad#menuRepeated(int)}), {@link #anyPressed()} and
 * {@link Gamepad#heldMillis(int)}, timed by the tracker's clock ({@link #setClock(LongSupplier)}).
 *
 * <p>A tracker belongs to one thread, the one that calls {@code update()}.
 */
public final class GamepadTracker {
    /** Records taken in one update; more stay queued for the next. */
    private static final int RECORDS_PER_UPDATE = 256;
    private static final int POLL_RECORDS = 64;
    /** How often update() compares its pads with all of SDL's, for pads another tracker polled. */
    static final int MATCH_EVERY = 32;
    /** Removed pads remembered in one update, for dropping their last axis records. */
    private static final int REMOVALS_PER_UPDATE = 64;

    private final int[] pollBuffer = new int[POLL_RECORDS * DesktopGamepads.RECORD_INTS];
    private final int[] records = new int[RECORDS_PER_UPDATE * DesktopGamepads.RECORD_INTS];
    /** Connected pads by player number - 1. */
    private final Gamepad[] players = new Gamepad[DesktopGamepads.MAX_GAMEPADS];
    private final int[] openIds = new int[DesktopGamepads.MAX_GAMEPADS];
    private final int[] heldIds = new int[DesktopGamepads.MAX_GAMEPADS];
    private final Gamepad[] heldPads = new Gamepad[DesktopGamepads.MAX_GAMEPADS];
    private final int[] description = new int[GamepadExtras.DESCRIPTION_INTS];
    private final int[] faceLabels = new int[4];
    private final int[] removedIds = new int[REMOVALS_PER_UPDATE];
    /** Per record of the update being folded: an axis record of a pad removed later in it. */
    private boolean[] beforeRemoval = new boolean[RECORDS_PER_UPDATE];
    private GamepadListener listener;
    private float stickDeadzone;
    private float triggerDeadzone;
    private LongSupplier clock = System::nanoTime;
    private long repeatDelayNanos = 400_000_000L;
    private long repeatIntervalNanos = 80_000_000L;
    private float stickPressThreshold = 0.5f;
    private float stickReleaseThreshold = 0.35f;
    private boolean playerLights = true;
    private int frame;
    private long now;
    private Gamepad lastFound;
    /** During update(), which asks SDL which gamepads are open. */
    private boolean matchingSdl;
    private int updatesSinceMatch;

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
        // From here on it hears changes from the values the pads have now.
        for (Gamepad pad : players) {
            if (pad != null) {
                for (int axis = 0; axis < DesktopGamepads.AXIS_COUNT; axis++) {
                    pad.report(axis, pad.axis(axis));
                }
            }
        }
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

    /**
     * Sets the clock that times key repeat and held buttons; {@link System#nanoTime()} unless set
     * (a test or a replay can drive its own). It is read once per update.
     *
     * @param nanos nanoseconds of a monotonic clock
     * @throws IllegalArgumentException if it is null
     */
    public void setClock(LongSupplier nanos) {
        if (nanos == null) {
            throw new IllegalArgumentException("the clock is null");
        }
        clock = nanos;
    }

    /**
     * Sets key repeat for held buttons and menu directions: the first repeat comes {@code delay}
     * after the press, then one every {@code interval} (400 ms and 80 ms unless set).
     *
     * @param delayMillis milliseconds from the press to the first repeat, at least 1
     * @param intervalMillis milliseconds between repeats, at least 1
     * @throws IllegalArgumentException if either is less than 1
     */
    public void setRepeat(long delayMillis, long intervalMillis) {
        if (delayMillis < 1 || intervalMillis < 1) {
            throw new IllegalArgumentException("repeat delay and interval are at least 1 ms, not "
                    + delayMillis + " and " + intervalMillis);
        }
        repeatDelayNanos = delayMillis * 1_000_000L;
        repeatIntervalNanos = intervalMillis * 1_000_000L;
    }

    /**
     * Sets when the left stick counts as a menu direction: on once pushed past {@code press}
     * (normalised, deadzone applied), off again only under {@code release}, so that a stick held
     * near the threshold does not flicker (0.5 and 0.35 unless set).
     *
     * @param press the threshold to take a direction, more than {@code release} and less than 1
     * @param release the threshold to let it go, more than 0
     * @throws IllegalArgumentException unless 0 &lt; release &lt; press &lt; 1
     */
    public void setStickDpadThresholds(float press, float release) {
        if (!(release > 0f && release < press && press < 1f)) {
            throw new IllegalArgumentException("stick thresholds need 0 < release < press < 1, not press "
                    + press + " and release " + release);
        }
        stickPressThreshold = press;
        stickReleaseThreshold = release;
    }

    /**
     * Whether the tracker gives each pad it connects its player number through SDL, which the
     * pad's player lights show where it has them (Xbox 360, PlayStation 5, Switch); on unless
     * turned off.
     *
     * @param on false to leave the pads' player lights to the game
     */
    public void setPlayerLights(boolean on) {
        playerLights = on;
    }

    float stickDeadzone() {
        return stickDeadzone;
    }

    int frame() {
        return frame;
    }

    long now() {
        return now;
    }

    long repeatDelayNanos() {
        return repeatDelayNanos;
    }

    long repeatIntervalNanos() {
        return repeatIntervalNanos;
    }

    float stickPressThreshold() {
        return stickPressThreshold;
    }

    float stickReleaseThreshold() {
        return stickReleaseThreshold;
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
     * Polls everything queued and folds it into the pads' state; the previous update's presses
     * and releases no longer count. With the extras library, also connects pads SDL has open that
     * this tracker has not seen, and disconnects those SDL no longer has (after a stop). Calls the
     * listener for each change.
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
        begin();
        matchingSdl = GamepadExtras.available();
        fold(records, count);
        if (matchingSdl) {
            if (updatesSinceMatch++ % MATCH_EVERY == 0) {
                matchOpenGamepads();
            } else {
                dropGonePads();
            }
            for (Gamepad pad : players) {
                if (pad != null) {
                    pad.readFingers();
                }
            }
        }
        matchingSdl = false;
        finish();
    }

    /**
     * Folds records from an array filled elsewhere, as {@link #update()} does with what it polls
     * (without asking SDL which gamepads are open).
     *
     * @param records the records, four ints each
     * @param count how many records there are
     * @throws IllegalArgumentException if the array is null or holds fewer than {@code count}
     *     records
     */
    public void update(int[] records, int count) {
        if (records == null) {
            throw new IllegalArgumentException("the records array is null");
        }
        if (count < 0 || count > records.length / DesktopGamepads.RECORD_INTS) {
            throw new IllegalArgumentException(count + " records do not fit " + records.length + " ints");
        }
        begin();
        fold(records, count);
        finish();
    }

    private void begin() {
        frame++;
        now = clock.getAsLong();
    }

    private void finish() {
        for (Gamepad pad : players) {
            if (pad != null) {
                pad.finishUpdate();
            }
        }
    }

    private void fold(int[] records, int count) {
        markAxesBeforeRemoval(records, count);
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
                    if (!beforeRemoval[i] && pad.setAxis(first, second) && listener != null) {
                        reportAxes(pad, first);
                    }
                    break;
                default:
                    break;
            }
        }
    }

    /**
     * Marks each axis record of a pad whose removal follows in the same records, in one pass from
     * the end that remembers the removals seen so far.
     */
    private void markAxesBeforeRemoval(int[] records, int count) {
        if (beforeRemoval.length < count) {
            beforeRemoval = new boolean[count];
        }
        int removals = 0;
        for (int i = count - 1; i >= 0; i--) {
            int at = i * DesktopGamepads.RECORD_INTS;
            int kind = records[at];
            int id = records[at + 1];
            beforeRemoval[i] = false;
            if (kind == DesktopGamepads.KIND_REMOVED) {
                if (removals < removedIds.length && !contains(removedIds, removals, id)) {
                    removedIds[removals++] = id;
                }
            } else if (kind == DesktopGamepads.KIND_AXIS) {
                beforeRemoval[i] = contains(removedIds, removals, id);
            }
        }
    }

    private static boolean contains(int[] ids, int count, int id) {
        for (int i = 0; i < count; i++) {
            if (ids[i] == id) {
                return true;
            }
        }
        return false;
    }

    /** Tells the listener of each normalised value the axis record changed: both of a stick's. */
    private void reportAxes(Gamepad pad, int axis) {
        boolean stick = axis <= DesktopGamepads.AXIS_RIGHTY;
        int firstAxis = stick ? axis & ~1 : axis;
        int lastAxis = stick ? firstAxis + 1 : axis;
        for (int a = firstAxis; a <= lastAxis; a++) {
            float value = pad.axis(a);
            if (pad.report(a, value)) {
                listener.axis(pad, a, value);
            }
        }
    }

    /**
     * Disconnects the pads SDL no longer has open: after a stop, every one. Cheap enough for every
     * update: one native call for all of them.
     */
    private void dropGonePads() {
        int held = 0;
        for (Gamepad pad : players) {
            if (pad != null) {
                heldIds[held] = pad.instanceId();
                heldPads[held++] = pad;
            }
        }
        if (held == 0) {
            return;
        }
        int open = GamepadExtras.openMask(heldIds, held);
        for (int i = 0; i < held; i++) {
            if ((open & (1 << i)) == 0) {
                disconnect(heldPads[i]);
            }
            heldPads[i] = null;
        }
    }

    /** Connects the gamepads SDL has open that this tracker lacks, and disconnects the others. */
    private void matchOpenGamepads() {
        int open = Math.min(GamepadExtras.openGamepads(openIds), openIds.length);
        for (Gamepad pad : players) {
            if (pad != null && !contains(openIds, open, pad.instanceId())) {
                disconnect(pad);
            }
        }
        for (int i = 0; i < open; i++) {
            if (find(openIds[i]) == null && GamepadExtras.describe(openIds[i], description)) {
                connect(openIds[i], description[GamepadExtras.DESCRIPTION_IDS],
                        description[GamepadExtras.DESCRIPTION_REAL_TYPE]);
            }
        }
    }

    private void connect(int id, int ids, int type) {
        if (find(id) != null) {
            return;
        }
        if (matchingSdl) {
            // After a stop and a start, pads of before must not keep their player numbers.
            dropGonePads();
        }
        for (int slot = 0; slot < players.length; slot++) {
            if (players[slot] == null) {
                String name = DesktopGamepads.name(id);
                Gamepad pad = new Gamepad(this, id, slot + 1, name == null ? "" : name, type,
                        DesktopGamepads.vendorId(ids), DesktopGamepads.productId(ids));
                if (GamepadExtras.describe(id, description)) {
                    for (int button = 0; button < faceLabels.length; button++) {
                        faceLabels[button] = GamepadExtras.buttonLabel(id, button);
                    }
                    pad.setLabels(description[GamepadExtras.DESCRIPTION_TYPE], faceLabels);
                    pad.followFingers(GamepadExtras.fingerCount(id));
                }
                players[slot] = pad;
                if (playerLights) {
                    GamepadExtras.setPlayerIndex(id, slot);
                }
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
     * The pad that pressed a button in the last update, for "press any button to join" screens.
     *
     * @return of the pads that did, the one with the lowest player number; null when none did
     */
    public Gamepad anyPressed() {
        for (Gamepad pad : players) {
            if (pad != null && pad.wasAnyPressed()) {
                return pad;
            }
        }
        return null;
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
        // Records come in runs of one pad's.
        Gamepad last = lastFound;
        if (last != null && last.instanceId() == instanceId && last.connected()) {
            return last;
        }
        for (Gamepad pad : players) {
            if (pad != null && pad.instanceId() == instanceId) {
                lastFound = pad;
                return pad;
            }
        }
        return null;
    }
}
