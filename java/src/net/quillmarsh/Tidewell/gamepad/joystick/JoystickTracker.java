package net.quillmarsh.Tidewell.gamepad.joystick;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.IntBuffer;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;
import net.quillmarsh.Tidewell.gamepad.natives.JoystickNatives;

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
 * joystick gone. Without the extras library a tracker reports none. A tracker holds each joystick it
 * reports open in SDL (beside the gamepad the poll opened on the same device) until it sees it go, or
 * until {@code stop()}. It keeps at most {@link #MOST_JOYSTICKS}.
 *
 * <p>A tracker, its joysticks and its listener belong to the thread that calls {@code update()}.
 */
public final class JoystickTracker {
    /** The most joysticks a tracker keeps; more connected than that are not reported. */
    public static final int MOST_JOYSTICKS = JoystickNatives.UPDATE_JOYSTICKS;

    /** The IDs connected, when more than an update's memory has room for. */
    private int[] manyIds = new int[0];
    /**
     * The memory of a native update, made at the first: layout, IDs and states (see
     * JoystickNatives.nativeUpdate), in a direct buffer so that the update needs no call back into
     * the VM to reach it. {@code memory} keeps {@code address} valid.
     */
    private ByteBuffer memory;
    private IntBuffer ints;
    private long address;
    private final Joystick[] joysticks = new Joystick[MOST_JOYSTICKS];
    private final Joystick[] gone = new Joystick[MOST_JOYSTICKS];
    private boolean layoutChanged = true;
    private int count;
    private JoystickListener listener;
    private int mappingChanges = ExtrasNatives.mappingChanges();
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
        int connected = ExtrasNatives.ready() ? readAll() : 0;
        int changes = ExtrasNatives.mappingChanges();
        boolean remap = mappingChanges != changes;
        mappingChanges = changes;
        int kept = 0;
        int removed = 0;
        int offset = JoystickNatives.UPDATE_STATES;
        for (int i = 0; i < count; i++) {
            Joystick joystick = joysticks[i];
            int read = connected > 0 ? ints.get(offset) : 0;
            if (read != 0) {
                joystick.take(ints, offset + 1, read == JoystickNatives.READ_SAME);
                joysticks[kept++] = joystick;
                if (remap) {
                    synchronized (ExtrasNatives.LOCK) {
                        joystick.setGamepad(JoystickNatives.nativeIsGamepad(joystick.id()));
                    }
                }
            } else {
                gone[removed++] = joystick;
            }
            offset += 1 + joystick.stateLength();
        }
        count = kept;
        if (removed > 0) {
            letGo(removed);
        }
        // Each joystick kept is among the connected: when they are as many, none is new.
        if (connected != kept) {
            openNew(connected);
        }
    }

    /** Closes the first {@code removed} of {@code gone} and tells the listener. */
    private void letGo(int removed) {
        for (int i = 0; i < removed; i++) {
            Joystick joystick = gone[i];
            gone[i] = null;
            close(joystick.id());
            joystick.disconnect();
            layoutChanged = true;
            if (listener != null) {
                listener.disconnected(joystick);
            }
        }
    }

    /** Opens each of the {@code connected} IDs that it does not hold yet. */
    private void openNew(int connected) {
        for (int i = 0; i < connected; i++) {
            int id = connectedId(i, connected);
            if (find(id) == null) {
                open(id);
            }
        }
    }

    /** Asks for the connected IDs and reads every joystick held, in one native call; how many are connected. */
    private int readAll() {
        if (layoutChanged) {
            layOut();
        }
        int connected;
        synchronized (ExtrasNatives.LOCK) {
            connected = JoystickNatives.nativeUpdate(address, ints.capacity(), count);
            if (connected > JoystickNatives.UPDATE_JOYSTICKS) {
                if (manyIds.length < connected) {
                    manyIds = new int[connected * 2];
                }
                connected = Math.min(JoystickNatives.nativeConnected(manyIds), manyIds.length);
            }
        }
        return Math.max(0, connected);
    }

    /** Describes the joysticks held to the natives, and makes room for their states. */
    private void layOut() {
        int length = JoystickNatives.UPDATE_STATES;
        for (int i = 0; i < count; i++) {
            length += 1 + joysticks[i].stateLength();
        }
        if (ints == null || ints.capacity() < length) {
            memory = ByteBuffer.allocateDirect(Integer.BYTES * length).order(ByteOrder.nativeOrder());
            ints = memory.asIntBuffer();
            synchronized (ExtrasNatives.LOCK) {
                address = JoystickNatives.nativeAddress(memory);
            }
        }
        for (int i = 0; i < count; i++) {
            joysticks[i].describe(ints, JoystickNatives.UPDATE_LAYOUT + i * JoystickNatives.JOYSTICK_INTS);
        }
        layoutChanged = false;
    }

    /** The i-th connected ID of the last update. */
    private int connectedId(int i, int connected) {
        return connected > JoystickNatives.UPDATE_JOYSTICKS ? manyIds[i] : ints.get(JoystickNatives.UPDATE_IDS + i);
    }

    private void open(int id) {
        if (count == MOST_JOYSTICKS) {
            return;
        }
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
        joysticks[count++] = joystick;
        layoutChanged = true;
        if (listener != null) {
            listener.connected(joystick);
        }
    }

    private static void close(int id) {
        synchronized (ExtrasNatives.LOCK) {
            JoystickNatives.nativeClose(id);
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
