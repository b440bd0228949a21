package net.quillmarsh.Tidewell.gamepad;

/**
 * What buttons are called on each family of pads. SDL numbers buttons by position
 * ({@link DesktopGamepads#BUTTON_SOUTH} is the bottom face button), and the families print
 * different names there: the bottom face button is A on Xbox pads, Cross on PlayStation pads and B
 * on Nintendo Switch pads, whose A is the right one.
 */
public final class ButtonLabels {
    /** Xbox pads, and any pad of unknown or standard type. */
    private static final String[] XBOX = {
        "A", "B", "X", "Y", "View", "Xbox", "Menu", "LS", "RS", "LB", "RB",
    };
    private static final String[] PLAYSTATION = {
        "Cross", "Circle", "Square", "Triangle", "Create", "PS", "Options", "L3", "R3", "L1", "R1",
    };
    private static final String[] NINTENDO = {
        "B", "A", "Y", "X", "-", "Home", "+", "LS", "RS", "L", "R",
    };
    private static final String[] DPAD_AND_MORE = {
        "Up", "Down", "Left", "Right", "Misc 1", "Right paddle 1", "Left paddle 1",
        "Right paddle 2", "Left paddle 2", "Touchpad", "Misc 2", "Misc 3", "Misc 4", "Misc 5",
        "Misc 6",
    };

    private ButtonLabels() {
    }

    /**
     * The label of a button on a pad of the given type: its face buttons, back, guide and start,
     * stick clicks and shoulders as the family prints them (the Xbox names for a pad of unknown
     * or standard type); the D-pad, paddles and other buttons by where they are.
     *
     * @param type a {@code DesktopGamepads.TYPE_*} value
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return the label, or "?" for a button outside SDL's numbering
     */
    public static String label(int type, int button) {
        String[] family = family(type);
        if (button >= 0 && button < family.length) {
            return family[button];
        }
        int rest = button - family.length;
        return rest >= 0 && rest < DPAD_AND_MORE.length ? DPAD_AND_MORE[rest] : "?";
    }

    private static String[] family(int type) {
        switch (type) {
            case DesktopGamepads.TYPE_PS3:
            case DesktopGamepads.TYPE_PS4:
            case DesktopGamepads.TYPE_PS5:
                return PLAYSTATION;
            case DesktopGamepads.TYPE_NINTENDO_SWITCH_PRO:
            case DesktopGamepads.TYPE_NINTENDO_SWITCH_JOYCON_LEFT:
            case DesktopGamepads.TYPE_NINTENDO_SWITCH_JOYCON_RIGHT:
            case DesktopGamepads.TYPE_NINTENDO_SWITCH_JOYCON_PAIR:
                return NINTENDO;
            default:
                return XBOX;
        }
    }
}
