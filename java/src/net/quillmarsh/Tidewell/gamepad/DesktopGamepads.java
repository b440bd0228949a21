package net.quillmarsh.Tidewell.gamepad;

/**
 * Game controllers through the native library {@code tidewell_gamepad}, which is loaded when this
 * class is first used (see the README for where it is looked for).
 *
 * <p>Call {@link #start()} once, then {@link #poll(int[])} every frame from one thread, and
 * {@link #stop()} at the end. {@code poll} fills the array with four-int event records: kind,
 * instance ID, first value, second value; {@link GamepadEvents} walks them without allocating.
 * Buttons, axes and types are numbered as SDL 3 numbers them ({@code SDL_GamepadButton},
 * {@code SDL_GamepadAxis}, {@code SDL_GamepadType}).
 */
public final class DesktopGamepads {
    /** A gamepad was connected: first value (vendor &lt;&lt; 16) | product, second its type. */
    public static final int KIND_ADDED = 1;
    /** A gamepad was disconnected. */
    public static final int KIND_REMOVED = 2;
    /** A button changed: first value the button, second 1 when pressed and 0 when released. */
    public static final int KIND_BUTTON = 3;
    /** An axis moved: first value the axis, second its value (-32768 to 32767). */
    public static final int KIND_AXIS = 4;

    /** Ints per event record. */
    public static final int RECORD_INTS = 4;

    /** How many gamepads can be open at a time; a further one is not reported. */
    public static final int MAX_GAMEPADS = 16;

    // Gamepad buttons, as SDL_GamepadButton numbers them.
    public static final int BUTTON_SOUTH = 0;
    public static final int BUTTON_EAST = 1;
    public static final int BUTTON_WEST = 2;
    public static final int BUTTON_NORTH = 3;
    public static final int BUTTON_BACK = 4;
    public static final int BUTTON_GUIDE = 5;
    public static final int BUTTON_START = 6;
    public static final int BUTTON_LEFT_STICK = 7;
    public static final int BUTTON_RIGHT_STICK = 8;
    public static final int BUTTON_LEFT_SHOULDER = 9;
    public static final int BUTTON_RIGHT_SHOULDER = 10;
    public static final int BUTTON_DPAD_UP = 11;
    public static final int BUTTON_DPAD_DOWN = 12;
    public static final int BUTTON_DPAD_LEFT = 13;
    public static final int BUTTON_DPAD_RIGHT = 14;
    public static final int BUTTON_MISC1 = 15;
    public static final int BUTTON_RIGHT_PADDLE1 = 16;
    public static final int BUTTON_LEFT_PADDLE1 = 17;
    public static final int BUTTON_RIGHT_PADDLE2 = 18;
    public static final int BUTTON_LEFT_PADDLE2 = 19;
    public static final int BUTTON_TOUCHPAD = 20;
    public static final int BUTTON_MISC2 = 21;
    public static final int BUTTON_MISC3 = 22;
    public static final int BUTTON_MISC4 = 23;
    public static final int BUTTON_MISC5 = 24;
    public static final int BUTTON_MISC6 = 25;
    public static final int BUTTON_COUNT = 26;

    // Gamepad axes, as SDL_GamepadAxis numbers them. Triggers read 0 to 32767.
    public static final int AXIS_LEFTX = 0;
    public static final int AXIS_LEFTY = 1;
    public static final int AXIS_RIGHTX = 2;
    public static final int AXIS_RIGHTY = 3;
    public static final int AXIS_LEFT_TRIGGER = 4;
    public static final int AXIS_RIGHT_TRIGGER = 5;
    public static final int AXIS_COUNT = 6;

    // Gamepad types, as SDL_GamepadType numbers them.
    public static final int TYPE_UNKNOWN = 0;
    public static final int TYPE_STANDARD = 1;
    public static final int TYPE_XBOX360 = 2;
    public static final int TYPE_XBOXONE = 3;
    public static final int TYPE_PS3 = 4;
    public static final int TYPE_PS4 = 5;
    public static final int TYPE_PS5 = 6;
    public static final int TYPE_NINTENDO_SWITCH_PRO = 7;
    public static final int TYPE_NINTENDO_SWITCH_JOYCON_LEFT = 8;
    public static final int TYPE_NINTENDO_SWITCH_JOYCON_RIGHT = 9;
    public static final int TYPE_NINTENDO_SWITCH_JOYCON_PAIR = 10;

    /**
     * The SDL hints that the native {@link #start()} sets, with their values; an environment
     * variable of the same name wins over each.
     */
    static final String[][] START_HINTS = {
        {"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"},
        {"SDL_JOYSTICK_THREAD", "1"},
        {"SDL_JOYSTICK_MFI", "0"},
        {"SDL_NO_SIGNAL_HANDLERS", "1"},
    };

    private static final String[] KIND_NAMES = {
        "UNKNOWN", "KIND_ADDED", "KIND_REMOVED", "KIND_BUTTON", "KIND_AXIS"
    };
    private static final String[] BUTTON_NAMES = {
        "SOUTH", "EAST", "WEST", "NORTH", "BACK", "GUIDE", "START", "LEFT_STICK", "RIGHT_STICK",
        "LEFT_SHOULDER", "RIGHT_SHOULDER", "DPAD_UP", "DPAD_DOWN", "DPAD_LEFT", "DPAD_RIGHT",
        "MISC1", "RIGHT_PADDLE1", "LEFT_PADDLE1", "RIGHT_PADDLE2", "LEFT_PADDLE2", "TOUCHPAD",
        "MISC2", "MISC3", "MISC4", "MISC5", "MISC6"
    };
    private static final String[] AXIS_NAMES = {
        "LEFTX", "LEFTY", "RIGHTX", "RIGHTY", "LEFT_TRIGGER", "RIGHT_TRIGGER"
    };
    private static final String[] TYPE_NAMES = {
        "UNKNOWN", "STANDARD", "XBOX360", "XBOXONE", "PS3", "PS4", "PS5", "NINTENDO_SWITCH_PRO",
        "NINTENDO_SWITCH_JOYCON_LEFT", "NINTENDO_SWITCH_JOYCON_RIGHT",
        "NINTENDO_SWITCH_JOYCON_PAIR"
    };

    static {
        NativeLoader.load();
    }

    private DesktopGamepads() {
    }

    /** Brings up the gamepad runtime; returns null on success, else the reason it failed. */
    public static native String start();

    /** Closes every gamepad and shuts the runtime down; {@link #start()} may follow again. */
    public static native void stop();

    /**
     * Drains pending events into {@code out} as records and returns how many were written, at
     * most {@code out.length / 4}; the rest of the array is left as it was. Never blocks.
     */
    public static native int poll(int[] out);

    /** The gamepad's display name in printable ASCII, or null when it is not open. */
    public static native String name(int instanceId);

    /** Attaches a virtual gamepad (low 16 bits of each ID count); its instance ID, or 0. */
    public static native int pretendPlug(int vendorId, int productId);

    /** Detaches the virtual gamepad plugged last; does nothing if there is none. */
    public static native void pretendUnplug();

    /** Sets one axis of the virtual gamepad (-32768 to 32767); false if refused. */
    public static native boolean pretendAxis(int axis, int value);

    /** Sets one button of the virtual gamepad; false if refused. */
    public static native boolean pretendButton(int button, boolean pressed);

    /** The vendor ID in a {@link #KIND_ADDED} record's first value. */
    public static int vendorId(int addedFirstValue) {
        return addedFirstValue >>> 16;
    }

    /** The product ID in a {@link #KIND_ADDED} record's first value. */
    public static int productId(int addedFirstValue) {
        return addedFirstValue & 0xffff;
    }

    /** The name of a record kind, such as "KIND_ADDED", or "UNKNOWN". */
    public static String kindName(int kind) {
        return nameIn(KIND_NAMES, kind, KIND_NAMES[0]);
    }

    /** The name of a button, such as "SOUTH", or "INVALID". */
    public static String buttonName(int button) {
        return nameIn(BUTTON_NAMES, button, "INVALID");
    }

    /** The name of an axis, such as "LEFTX", or "INVALID". */
    public static String axisName(int axis) {
        return nameIn(AXIS_NAMES, axis, "INVALID");
    }

    /** The name of a gamepad type, such as "PS5", or "UNKNOWN". */
    public static String typeName(int type) {
        return nameIn(TYPE_NAMES, type, TYPE_NAMES[0]);
    }

    private static String nameIn(String[] names, int index, String otherwise) {
        return index >= 0 && index < names.length ? names[index] : otherwise;
    }
}
