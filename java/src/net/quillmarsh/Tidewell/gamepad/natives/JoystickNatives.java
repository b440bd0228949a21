package net.quillmarsh.Tidewell.gamepad.natives;

import java.lang.annotation.Native;
import java.nio.ByteBuffer;
import net.quillmarsh.Tidewell.gamepad.joystick.JoystickTracker;

/**
 * The extras library's joystick natives, called under {@link ExtrasNatives#LOCK}, the main
 * library's lock, like every other native of the extras (see {@link JoystickTracker}).
 */
public final class JoystickNatives {
    // Where nativeOpen writes each fact of a joystick: ints, then texts.
    @Native public static final int DESCRIPTION_TYPE = 0;
    @Native public static final int DESCRIPTION_VENDOR = 1;
    @Native public static final int DESCRIPTION_PRODUCT = 2;
    @Native public static final int DESCRIPTION_AXES = 3;
    @Native public static final int DESCRIPTION_BUTTONS = 4;
    @Native public static final int DESCRIPTION_HATS = 5;
    @Native public static final int DESCRIPTION_BALLS = 6;
    @Native public static final int DESCRIPTION_GAMEPAD = 7;
    @Native public static final int DESCRIPTION_RUMBLE = 8;
    @Native public static final int DESCRIPTION_INTS = 9;
    @Native public static final int DESCRIPTION_NAME = 0;
    @Native public static final int DESCRIPTION_GUID = 1;
    @Native public static final int DESCRIPTION_SERIAL = 2;
    @Native public static final int DESCRIPTION_PATH = 3;
    @Native public static final int DESCRIPTION_TEXTS = 4;
    /** The most joysticks one {@link #nativeUpdate} reads. */
    @Native public static final int UPDATE_JOYSTICKS = 64;
    /** Ints describing each joystick to {@link #nativeUpdate}: ID, axes, buttons, hats, balls. */
    @Native public static final int JOYSTICK_INTS = 5;
    // Where nativeUpdate's one array holds the joysticks' descriptions, the IDs and the states.
    @Native public static final int UPDATE_LAYOUT = 0;
    @Native public static final int UPDATE_IDS = UPDATE_JOYSTICKS * JOYSTICK_INTS;
    @Native public static final int UPDATE_STATES = UPDATE_IDS + UPDATE_JOYSTICKS;
    /** An update's flag before a joystick's state: read, and it differs from what the memory held. */
    @Native public static final int READ_CHANGED = 1;
    /** Read, and the same as what the memory held (0: not read). */
    @Native public static final int READ_SAME = 2;

    private JoystickNatives() {
    }

    /** SDL's name of this platform ("Linux", "Windows", ...), as mapping lines name it. */
    public static String platform() {
        ExtrasNatives.checkAvailable();
        synchronized (ExtrasNatives.LOCK) {
            return nativePlatform();
        }
    }

    /** The IDs of every joystick connected now into {@code out}; returns how many there are. */
    public static native int nativeConnected(int[] out);

    public static native boolean nativeIsGamepad(int instanceId);

    /** Opens the joystick once more (matched by one {@link #nativeClose}) and describes it. */
    public static native boolean nativeOpen(int instanceId, int[] out, String[] texts);

    public static native void nativeClose(int instanceId);

    /** Axes, button words, hats, then balls' (x, y) motion since the last read. */
    public static native boolean nativeRead(int instanceId, int axes, int buttons, int hats, int balls, int[] out);

    /** Where a direct buffer's memory is, for {@link #nativeUpdate}; 0 where the VM cannot say. */
    public static native long nativeAddress(ByteBuffer buffer);

    /**
     * A tracker's update in one call, in the memory of a direct buffer of {@code capacity} ints
     * (native order) at {@code address}, which it must keep alive: from the {@code count} joysticks
     * described at {@link #UPDATE_LAYOUT}, writes the connected IDs (as many as
     * {@link #UPDATE_JOYSTICKS}) at {@link #UPDATE_IDS}, and for each described joystick a flag (0
     * when not read, else {@link #READ_CHANGED} or {@link #READ_SAME}: open and among the
     * connected) then its state at {@link #UPDATE_STATES}.
     *
     * @return how many joysticks are connected, -1 for a description out of range or memory too
     *     short
     */
    public static native int nativeUpdate(long address, int capacity, int count);

    public static native boolean nativeRumble(int instanceId, int low, int high, int millis);

    /** SDL's name for the platform, as mapping lines name it. */
    public static native String nativePlatform();

    public static native int nativePretendPlug(int type, int axes, int buttons, int hats, int vendorId, int productId,
            String name);

    public static native boolean nativePretendUnplug(int instanceId);

    public static native boolean nativePretendAxis(int instanceId, int axis, int value);

    public static native boolean nativePretendButton(int instanceId, int button, boolean pressed);

    public static native boolean nativePretendHat(int instanceId, int hat, int value);

    public static native boolean nativePretendRumble(int instanceId, int[] out);
}
