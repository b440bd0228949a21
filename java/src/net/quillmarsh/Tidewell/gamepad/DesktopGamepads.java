package net.quillmarsh.Tidewell.gamepad;

/**
 * Game controllers through the native library {@code tidewell_gamepad}.
 *
 * <p>Call {@link #start()} once, then {@link #poll(int[])} every frame from one thread, and
 * {@link #stop()} at the end. {@code poll} fills the array with four-int event records:
 * kind, instance ID, first value, second value.
 */
public final class DesktopGamepads {
    /** A gamepad was connected: first value is (vendor &lt;&lt; 16) | product, second its type. */
    public static final int KIND_ADDED = 1;
    /** A gamepad was disconnected. */
    public static final int KIND_REMOVED = 2;
    /** A button changed: first value is the button, second 1 when pressed and 0 when released. */
    public static final int KIND_BUTTON = 3;
    /** An axis moved: first value is the axis, second its value (-32768 to 32767). */
    public static final int KIND_AXIS = 4;

    /** Ints per event record. */
    public static final int RECORD_INTS = 4;

    private DesktopGamepads() {
    }

    /** Brings up the gamepad runtime; returns null on success, else the reason it failed. */
    public static native String start();

    /** Closes every gamepad and shuts the runtime down. */
    public static native void stop();

    /** Drains pending events into {@code out} as records; returns how many were written. */
    public static native int poll(int[] out);

    /** The gamepad's display name in printable ASCII, or null when it is not open. */
    public static native String name(int instanceId);

    /** Attaches a virtual gamepad; returns its instance ID, or 0 on failure. */
    public static native int pretendPlug(int vendorId, int productId);

    /** Detaches the virtual gamepad plugged last. */
    public static native void pretendUnplug();

    /** Sets one axis of the virtual gamepad (value -32768 to 32767); false if refused. */
    public static native boolean pretendAxis(int axis, int value);

    /** Sets one button of the virtual gamepad; false if refused. */
    public static native boolean pretendButton(int button, boolean pressed);

    /** The name of a record kind, such as "KIND_ADDED", or "UNKNOWN". */
    public static String kindName(int kind) {
        switch (kind) {
            case KIND_ADDED:
                return "KIND_ADDED";
            case KIND_REMOVED:
                return "KIND_REMOVED";
            case KIND_BUTTON:
                return "KIND_BUTTON";
            case KIND_AXIS:
                return "KIND_AXIS";
            default:
                return "UNKNOWN";
        }
    }
}
