package net.quillmarsh.Tidewell.gamepad;

/**
 * Keeps every connected joystick ({@link Joystick}: wheels, flight sticks, arcade sticks, pads SDL
 * does not map, and gamepads too) frame by frame: call {@link #update()} once a frame, after the
 * frame's {@link GamepadTracker#update()} (or {@code DesktopGamepads.poll}), which is what lets SDL
 * read the devices, then read the joysticks. Nothing is allocated per frame (only a
 * {@link Joystick} when one connects).
 *
 * <pre>{@code
 * GamepadTracker pads = new GamepadTracker();
 * JoystickTracker sticks = new JoystickTracker();
 * while (running) {
 *     pads.update();
 *     sticks.update();
 *     for (int i = 0; i < sticks.count(); i++) {
 *         Joystick wheel = sticks.joystick(i);
 *         if (wheel.type() == Joystick.TYPE_WHEEL) steer(wheel.axis(0));
 *     }
 * }
 * }</pre>
 *
 * <p>An update takes nothing from SDL's event queue: it asks SDL which joysticks are connected
 * and reads each one's state, so the gamepad records a {@link GamepadTracker} folds stay exactly as
 * they are, and any number of joystick trackers can run beside it. A device SDL maps as a gamepad
 * is here too ({@link Joystick#isGamepad()}, the same ID as its {@link Gamepad}): a game reads it
 * through one of the two. After {@code DesktopGamepads.stop()} the next update reports every
 * joystick gone. Without the extras library a tracker reports none.
 *
 * <p>A tracker, its joysticks and its listener belong to the thread that calls {@code update()}.
 */
public final class JoystickTracker {
    private int[] ids = new int[16];
    private Joystick[] joysticks = new Joystick[16];
    private int count;
    private JoystickListener listener;
    private int mappingChanges = GamepadMappings.mappingChanges();
    private final int[] description = new int[JoystickNatives.DESCRIPTION_INTS];
    private final String[] texts = new String[JoystickNatives.DESCRIPTION_TEXTS];

    /**
     * A tracker with no joysticks until its first {@link #update()}.
     */
    public JoystickTracker() {
    }

    /**
     * Hears joysticks connect and disconnect, within {@link #update()}.
     *
     * @param listener the listener, or null for none
     */
    public void setListener(JoystickListener listener) {
        this.listener = listener;
    }

    /**
     * Finds the joysticks that connected and went away since the last update, and reads the state
     * of each.
     *
     * @throws UnsatisfiedLinkError if the natives did not load (with the reason)
     */
    public void update() {
        int connected = 0;
        if (ExtrasNatives.ready()) {
            connected = connectedIds();
        }
        dropGone(connected);
        boolean remap = mappingChanges != GamepadMappings.mappingChanges();
        mappingChanges = GamepadMappings.mappingChanges();
        for (int i = 0; i < count; i++) {
            Joystick joystick = joysticks[i];
            if (remap) {
                synchronized (ExtrasNatives.LOCK) {
                    joystick.setGamepad(JoystickNatives.nativeIsGamepad(joystick.id()));
                }
            }
            if (!joystick.read()) {
                remove(i--);
            }
        }
        for (int i = 0; i < connected; i++) {
            if (find(ids[i]) == null) {
                open(ids[i]);
            }
        }
    }

    private int connectedIds() {
        int connected;
        synchronized (ExtrasNatives.LOCK) {
            connected = JoystickNatives.nativeConnected(ids);
            if (connected > ids.length) {
                ids = new int[connected * 2];
                connected = JoystickNatives.nativeConnected(ids);
            }
        }
        return Math.min(connected, ids.length);
    }

    private void dropGone(int connected) {
        for (int i = 0; i < count; i++) {
            boolean present = false;
            for (int j = 0; j < connected && !present; j++) {
                present = ids[j] == joysticks[i].id();
            }
            if (!present) {
                remove(i--);
            }
        }
    }

    private void open(int id) {
        boolean opened;
        synchronized (ExtrasNatives.LOCK) {
            opened = JoystickNatives.nativeOpen(id, description, texts);
        }
        if (!opened) {
            return;
        }
        Joystick joystick = new Joystick(id, description, texts);
        if (!joystick.read()) {
            close(id);
            return;
        }
        if (count == joysticks.length) {
            joysticks = java.util.Arrays.copyOf(joysticks, count * 2);
        }
        joysticks[count++] = joystick;
        if (listener != null) {
            listener.connected(joystick);
        }
    }

    private static void close(int id) {
        synchronized (ExtrasNatives.LOCK) {
            JoystickNatives.nativeClose(id);
        }
    }

    private void remove(int index) {
        Joystick joystick = joysticks[index];
        close(joystick.id());
        joystick.disconnect();
        System.arraycopy(joysticks, index + 1, joysticks, index, count - index - 1);
        joysticks[--count] = null;
        if (listener != null) {
            listener.disconnected(joystick);
        }
    }

    /**
     * How many joysticks are connected, as of the last update.
     *
     * @return how many joysticks are connected, as of the last update
     */
    public int count() {
        return count;
    }

    /**
     * A connected joystick, in the order they connected.
     *
     * @param index 0 to {@link #count()} - 1
     * @return the joystick
     * @throws IndexOutOfBoundsException outside that
     */
    public Joystick joystick(int index) {
        if (index < 0 || index >= count) {
            throw new IndexOutOfBoundsException("joystick " + index + " of " + count);
        }
        return joysticks[index];
    }

    /**
     * The connected joystick with this instance ID.
     *
     * @param instanceId SDL's instance ID
     * @return it, or null when none connected has it
     */
    public Joystick find(int instanceId) {
        for (int i = 0; i < count; i++) {
            if (joysticks[i].id() == instanceId) {
                return joysticks[i];
            }
        }
        return null;
    }
}
