package net.quillmarsh.Tidewell.gamepad;

/**
 * What buttons are called on each family of pads. SDL numbers buttons by position
 * ({@link DesktopGamepads#BUTTON_SOUTH} is the bottom face button), and the families print
 * different names there: the bottom face button is A on Xbox pads, Cross on PlayStation pads and B
 * on Nintendo Switch pads, whose A is the right one. Its methods keep no state and may be called
 * from any thread.
 */
public final class ButtonLabels {
    // The bottom, right, left and top face buttons in each of SDL's face styles.
    private static final String[] ABXY = {"A", "B", "X", "Y"};
    private static final String[] BAYX = {"B", "A", "Y", "X"};
    private static final String[] AXBY = {"A", "X", "B", "Y"};
    private static final String[] SONY = {"Cross", "Circle", "Square", "Triangle"};

    // Back, guide, start, the stick clicks and the shoulders of each family.
    private static final String[] XBOX360 = {"Back", "Guide", "Start", "LS", "RS", "LB", "RB"};
    private static final String[] XBOXONE = {"View", "Xbox", "Menu", "LS", "RS", "LB", "RB"};
    private static final String[] PS3 = {"Select", "PS", "Start", "L3", "R3", "L1", "R1"};
    private static final String[] PS4 = {"Share", "PS", "Options", "L3", "R3", "L1", "R1"};
    private static final String[] PS5 = {"Create", "PS", "Options", "L3", "R3", "L1", "R1"};
    private static final String[] NINTENDO = {"Minus", "Home", "Plus", "LS", "RS", "L", "R"};
    private static final String[] GAMECUBE = {"Back", "Guide", "Start", "LS", "RS", "L", "Z"};

    /** From the D-pad on, by position; a family may name MISC1 and the touchpad. */
    private static final String[] DPAD_AND_MORE = {
        "Up", "Down", "Left", "Right", "Misc 1", "Right paddle 1", "Left paddle 1",
        "Right paddle 2", "Left paddle 2", "Touchpad", "Misc 2", "Misc 3", "Misc 4", "Misc 5",
        "Misc 6",
    };

    /** What SDL's button labels ({@link FaceLabel}) read, by their number. */
    private static final String[] SDL_LABELS = {
        null, "A", "B", "X", "Y", "Cross", "Circle", "Square", "Triangle",
    };

    private static final int FACE_BUTTONS = 4;

    private ButtonLabels() {
    }

    /**
     * The label of a button on a pad of the given type: its face buttons, back, guide and start,
     * stick clicks and shoulders as the family prints them (Xbox 360's names for a pad of unknown
     * or standard type), the extra button as Xbox Series (Share), PlayStation 5 (Mute) and Switch
     * (Capture) pads name it, and the D-pad, paddles and other buttons by where they are.
     *
     * @param type a {@code DesktopGamepads.TYPE_*} value
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return the label, or "?" for a button outside SDL's numbering
     */
    public static String label(int type, int button) {
        if (button >= 0 && button < FACE_BUTTONS) {
            return faceStyle(type)[button];
        }
        String[] family = family(type);
        if (button >= FACE_BUTTONS && button < FACE_BUTTONS + family.length) {
            return family[button - FACE_BUTTONS];
        }
        if (button == DesktopGamepads.BUTTON_MISC1) {
            switch (type) {
                case DesktopGamepads.TYPE_XBOXONE:
                    return "Share";
                case DesktopGamepads.TYPE_PS5:
                    return "Mute";
                case DesktopGamepads.TYPE_NINTENDO_SWITCH_PRO:
                case DesktopGamepads.TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
                    return "Capture";
                default:
                    break;
            }
        }
        int rest = button - DesktopGamepads.BUTTON_DPAD_UP;
        return rest >= 0 && rest < DPAD_AND_MORE.length ? DPAD_AND_MORE[rest] : "?";
    }

    /** The text of one of SDL's button labels, or null for an unknown one. */
    static String sdlLabel(int label) {
        return label >= 0 && label < SDL_LABELS.length ? SDL_LABELS[label] : null;
    }

    private static String[] faceStyle(int type) {
        switch (type) {
            case DesktopGamepads.TYPE_PS3:
            case DesktopGamepads.TYPE_PS4:
            case DesktopGamepads.TYPE_PS5:
                return SONY;
            case DesktopGamepads.TYPE_NINTENDO_SWITCH_PRO:
            case DesktopGamepads.TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
            case DesktopGamepads.TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
            case DesktopGamepads.TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
                return BAYX;
            case DesktopGamepads.TYPE_GAMECUBE:
                return AXBY;
            default:
                return ABXY;
        }
    }

    private static String[] family(int type) {
        switch (type) {
            case DesktopGamepads.TYPE_XBOXONE:
                return XBOXONE;
            case DesktopGamepads.TYPE_PS3:
                return PS3;
            case DesktopGamepads.TYPE_PS4:
                return PS4;
            case DesktopGamepads.TYPE_PS5:
                return PS5;
            case DesktopGamepads.TYPE_NINTENDO_SWITCH_PRO:
            case DesktopGamepads.TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
            case DesktopGamepads.TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
            case DesktopGamepads.TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
                return NINTENDO;
            case DesktopGamepads.TYPE_GAMECUBE:
                return GAMECUBE;
            default:
                return XBOX360;
        }
    }
}
