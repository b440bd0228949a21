package net.quillmarsh.Tidewell.gamepad;

import net.quillmarsh.Tidewell.gamepad.loader.NativeLoader;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;

/**
 * Game controllers through the native library {@code tidewell_gamepad}, which is loaded when this
 * class is first used (docs/loading-and-shipping.md says where it is looked for).
 *
 * <p>Call {@link #start()} once, then {@link #poll(int[])} every frame, and {@link #stop()} at the
 * end; {@link GamepadTracker} does the polling and keeps each pad's state for a game. The native
 * methods are synchronized on this class: calls from several threads take turns, so a
 * {@code stop()} in a shutdown hook waits for a {@code poll()} in the game loop to finish. {@code poll} fills the array with four-int event records: kind,
 * instance ID, first value, second value; {@link GamepadEvents} walks them without allocating.
 * Buttons, axes and types are numbered as SDL 3 numbers them ({@code SDL_GamepadButton},
 * {@code SDL_GamepadAxis}, {@code SDL_GamepadType}).
 *
 * <p>When the natives could not be loaded, the native methods throw the JVM's own
 * {@link UnsatisfiedLinkError}, which names the method and nothing else: the JVM makes it when it
 * finds no library for the method, so it cannot carry the reason. Ask
 * {@link GamepadLibrary#available()} before the first call, and
 * {@link GamepadLibrary#unavailableReason()} for why; the constants and the name methods here work
 * either way.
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

    // Gamepad buttons, as SDL_GamepadButton numbers them: by position, not by label.
    /** The bottom face button (A on Xbox pads, Cross on PlayStation, B on Nintendo). */
    public static final int BUTTON_SOUTH = 0;
    /** The right face button (B on Xbox pads, Circle on PlayStation, A on Nintendo). */
    public static final int BUTTON_EAST = 1;
    /** The left face button (X on Xbox pads, Square on PlayStation, Y on Nintendo). */
    public static final int BUTTON_WEST = 2;
    /** The top face button (Y on Xbox pads, Triangle on PlayStation, X on Nintendo). */
    public static final int BUTTON_NORTH = 3;
    /** The back, view, share or minus button. */
    public static final int BUTTON_BACK = 4;
    /** The guide button (Xbox, PS or Home); its release can come a quarter second late. */
    public static final int BUTTON_GUIDE = 5;
    /** The start, menu, options or plus button. */
    public static final int BUTTON_START = 6;
    /** Pressing the left stick. */
    public static final int BUTTON_LEFT_STICK = 7;
    /** Pressing the right stick. */
    public static final int BUTTON_RIGHT_STICK = 8;
    /** The left shoulder button. */
    public static final int BUTTON_LEFT_SHOULDER = 9;
    /** The right shoulder button. */
    public static final int BUTTON_RIGHT_SHOULDER = 10;
    /** D-pad up. */
    public static final int BUTTON_DPAD_UP = 11;
    /** D-pad down. */
    public static final int BUTTON_DPAD_DOWN = 12;
    /** D-pad left. */
    public static final int BUTTON_DPAD_LEFT = 13;
    /** D-pad right. */
    public static final int BUTTON_DPAD_RIGHT = 14;
    /** An additional button (Xbox Series share, PS5 microphone, Switch Pro capture). */
    public static final int BUTTON_MISC1 = 15;
    /** The upper or primary paddle under the right hand. */
    public static final int BUTTON_RIGHT_PADDLE1 = 16;
    /** The upper or primary paddle under the left hand. */
    public static final int BUTTON_LEFT_PADDLE1 = 17;
    /** The lower or secondary paddle under the right hand. */
    public static final int BUTTON_RIGHT_PADDLE2 = 18;
    /** The lower or secondary paddle under the left hand. */
    public static final int BUTTON_LEFT_PADDLE2 = 19;
    /** The PS4 and PS5 touchpad button. */
    public static final int BUTTON_TOUCHPAD = 20;
    /** An additional button. */
    public static final int BUTTON_MISC2 = 21;
    /** An additional button. */
    public static final int BUTTON_MISC3 = 22;
    /** An additional button. */
    public static final int BUTTON_MISC4 = 23;
    /** An additional button. */
    public static final int BUTTON_MISC5 = 24;
    /** An additional button. */
    public static final int BUTTON_MISC6 = 25;
    /** The number of buttons SDL 3 defines: buttons are 0 to {@code BUTTON_COUNT - 1}. */
    public static final int BUTTON_COUNT = 26;

    // Gamepad axes, as SDL_GamepadAxis numbers them. Triggers read 0 to 32767.
    /** The left stick, left (negative) to right (positive). */
    public static final int AXIS_LEFTX = 0;
    /** The left stick, up (negative) to down (positive). */
    public static final int AXIS_LEFTY = 1;
    /** The right stick, left (negative) to right (positive). */
    public static final int AXIS_RIGHTX = 2;
    /** The right stick, up (negative) to down (positive). */
    public static final int AXIS_RIGHTY = 3;
    /** The left trigger, 0 (released) to 32767 (pulled fully). */
    public static final int AXIS_LEFT_TRIGGER = 4;
    /** The right trigger, 0 (released) to 32767 (pulled fully). */
    public static final int AXIS_RIGHT_TRIGGER = 5;
    /** The number of axes SDL 3 defines: axes are 0 to {@code AXIS_COUNT - 1}. */
    public static final int AXIS_COUNT = 6;

    // Gamepad types, as SDL_GamepadType numbers them.
    /** A pad of no type SDL knows. */
    public static final int TYPE_UNKNOWN = 0;
    /** A standard pad with no more specific type. */
    public static final int TYPE_STANDARD = 1;
    /** An Xbox 360 pad. */
    public static final int TYPE_XBOX360 = 2;
    /** An Xbox One or Series pad. */
    public static final int TYPE_XBOXONE = 3;
    /** A PlayStation 3 pad. */
    public static final int TYPE_PS3 = 4;
    /** A PlayStation 4 pad. */
    public static final int TYPE_PS4 = 5;
    /** A PlayStation 5 pad. */
    public static final int TYPE_PS5 = 6;
    /** A Nintendo Switch Pro controller. */
    public static final int TYPE_NINTENDO_SWITCH_PRO = 7;
    /** A left Nintendo Switch Joy-Con on its own. */
    public static final int TYPE_NINTENDO_SWITCH_JOYCON_LEFT = 8;
    /** A right Nintendo Switch Joy-Con on its own. */
    public static final int TYPE_NINTENDO_SWITCH_JOYCON_RIGHT = 9;
    /** A pair of Nintendo Switch Joy-Cons used as one pad. */
    public static final int TYPE_NINTENDO_SWITCH_JOYCON_PAIR = 10;
    /** A Nintendo GameCube pad (SDL 3.4 and later; an older SDL reports it as another type). */
    public static final int TYPE_GAMECUBE = 11;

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
        "NINTENDO_SWITCH_JOYCON_PAIR", "GAMECUBE"
    };

    static {
        // A failure is kept for GamepadLibrary to tell; the natives then throw when called.
        NativeLoader.loadQuietly();
    }

    private DesktopGamepads() {
    }

    /**
     * Brings up the gamepad runtime. Every pad already connected is then announced by the next
     * polls, like one plugged in later.
     *
     * @return null when the runtime came up, else SDL's text of why it could not
     */
    public static synchronized native String start();

    /** Closes every gamepad and shuts the runtime down; {@link #start()} may follow again. */
    public static synchronized native void stop();

    /**
     * Drains pending events into {@code out} as four-int records: kind, instance ID, first value,
     * second value. Never blocks; events that do not fit stay queued for the next call.
     *
     * @param out the destination; elements past the last record written keep their contents
     * @return the number of records written, at most {@code out.length / 4}; 0 for a null array
     */
    public static synchronized native int poll(int[] out);

    /**
     * The display name of an open gamepad.
     *
     * @param instanceId an instance ID from a {@link #KIND_ADDED} record
     * @return the name in printable ASCII, at most 127 characters, or null when no gamepad is
     *     open under that ID (it stays available until the poll that reports its removal)
     */
    public static synchronized native String name(int instanceId);

    /**
     * Attaches the pretend controller, a virtual gamepad named "Pretend controller" with every
     * button and axis and nothing else (no rumble, light, sensors, touchpad or record of
     * feedback), which needs only this library; the next poll reports it added. Plugging another
     * while one is plugged leaves the first attached, and only the last one can be driven or
     * unplugged. Full pretend pads, several at once, are {@link PretendPads#plug}'s.
     *
     * @param vendorId the USB vendor ID it reports (low 16 bits)
     * @param productId the USB product ID it reports (low 16 bits); with vendor 0 SDL keeps no
     *     product ID, and the records report 0
     * @return its instance ID, or 0 when it could not be attached or the runtime is not running
     */
    public static synchronized native int pretendPlug(int vendorId, int productId);

    /** Detaches the pretend controller plugged last; does nothing if there is none. */
    public static synchronized native void pretendUnplug();

    /**
     * Sets one axis of the pretend controller; the next poll reports the change. Triggers rest at
     * -32768 on this side and read back as 0 to 32767 (so 0 here reads back as 16383).
     *
     * @param axis a {@code AXIS_*} value
     * @param value -32768 to 32767 (low 16 bits)
     * @return false if refused: no pretend controller, or an axis outside 0 to 5
     */
    public static synchronized native boolean pretendAxis(int axis, int value);

    /**
     * Sets one button of the pretend controller; the next poll reports the change. A press and a
     * release with no poll between them are never seen.
     *
     * @param button a {@code BUTTON_*} value
     * @param pressed true to press it, false to release it
     * @return false if refused: no pretend controller, or a button outside 0 to 25
     */
    public static synchronized native boolean pretendButton(int button, boolean pressed);

    /**
     * The vendor ID in a {@link #KIND_ADDED} record's first value.
     *
     * @param addedFirstValue the record's first value
     * @return 0 to 0xffff
     */
    public static int vendorId(int addedFirstValue) {
        return addedFirstValue >>> 16;
    }

    /**
     * The product ID in a {@link #KIND_ADDED} record's first value.
     *
     * @param addedFirstValue the record's first value
     * @return 0 to 0xffff
     */
    public static int productId(int addedFirstValue) {
        return addedFirstValue & 0xffff;
    }

    /**
     * The name of a record kind.
     *
     * @param kind a {@code KIND_*} value
     * @return such as "KIND_ADDED", or "UNKNOWN"
     */
    public static String kindName(int kind) {
        return nameIn(KIND_NAMES, kind, KIND_NAMES[0]);
    }

    /**
     * The name of a button in SDL's positional numbering.
     *
     * @param button a {@code BUTTON_*} value
     * @return such as "SOUTH", or "INVALID"; {@link ButtonLabels} has what pads print on them
     */
    public static String buttonName(int button) {
        return nameIn(BUTTON_NAMES, button, "INVALID");
    }

    /**
     * The name of an axis.
     *
     * @param axis a {@code AXIS_*} value
     * @return such as "LEFTX", or "INVALID"
     */
    public static String axisName(int axis) {
        return nameIn(AXIS_NAMES, axis, "INVALID");
    }

    /**
     * The name of a gamepad type.
     *
     * @param type a {@code TYPE_*} value
     * @return such as "PS5", or "UNKNOWN" for {@link #TYPE_UNKNOWN} and for a type this class does
     *     not know (one that a newer SDL added)
     */
    public static String typeName(int type) {
        return nameIn(TYPE_NAMES, type, TYPE_NAMES[0]);
    }

    private static String nameIn(String[] names, int index, String otherwise) {
        return index >= 0 && index < names.length ? names[index] : otherwise;
    }
}
