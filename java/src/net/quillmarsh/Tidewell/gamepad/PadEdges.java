package net.quillmarsh.Tidewell.gamepad;

/**
 * What a {@link Gamepad} holds and the edges of the current update: its buttons, with key repeat
 * and how long each is held; the menu directions (D-pad or left stick, with repeat); the triggers
 * as buttons; the touchpad's fingers. Edges belong to the update that saw them: each set of bits
 * is valid while {@code edgeFrame} is the tracker's current update.
 */
final class PadEdges {
    private static final int DIRECTIONS = 4;
    private static final int TRIGGERS = 2;

    private final PadSettings settings;
    /** The axes the menu directions and the triggers as buttons are judged from: normalised, and raw in place. */
    private final PadSticks sticks;
    private final int[] axes;
    private int down;
    private int edgeFrame;
    private int pressed;
    private int released;
    private int repeated;
    private int menuRepeated;
    private final long[] downSince = new long[DesktopGamepads.BUTTON_COUNT];
    private final long[] nextRepeat = new long[DesktopGamepads.BUTTON_COUNT];
    /** No held button repeats before this: at most the earliest of their nextRepeat (a release leaves it early). */
    private long firstRepeat = Long.MAX_VALUE;
    /** Menu directions held (bit 0 up, 1 down, 2 left, 3 right): D-pad or left stick. */
    private int menuHeld;
    private int stickDirections;
    /** Directions the stick took during this update's records, even if it let go again. */
    private int stickTaken;
    private final long[] nextMenuRepeat = new long[DIRECTIONS];
    /** Triggers held as buttons (bit 0 left, 1 right), and this update's edges. */
    private int triggersDown;
    private int triggersPressed;
    private int triggersReleased;
    private int fingersDown;
    private int fingersPressed;
    private int fingersReleased;

    PadEdges(PadSettings settings, PadSticks sticks) {
        this.settings = settings;
        this.sticks = sticks;
        axes = sticks.rawAxes();
    }

    boolean isDown(int button) {
        return isSet(down, button);
    }

    boolean wasPressed(int button) {
        return isSet(edges(pressed), button);
    }

    boolean wasReleased(int button) {
        return isSet(edges(released), button);
    }

    boolean wasAnyPressed() {
        return edges(pressed) != 0;
    }

    boolean wasRepeated(int button) {
        return isSet(edges(repeated), button);
    }

    long heldMillis(int button) {
        if (!isDown(button)) {
            return 0;
        }
        return (settings.now - downSince[button]) / 1_000_000L;
    }

    boolean menuDown(int dpadButton) {
        return isSet(menuHeld, dpadButton - DesktopGamepads.BUTTON_DPAD_UP);
    }

    boolean menuRepeated(int dpadButton) {
        return isSet(edges(menuRepeated), dpadButton - DesktopGamepads.BUTTON_DPAD_UP);
    }

    boolean triggerDown(int trigger) {
        return isSet(triggersDown, trigger - DesktopGamepads.AXIS_LEFT_TRIGGER, TRIGGERS);
    }

    boolean triggerPressed(int trigger) {
        return isSet(edges(triggersPressed), trigger - DesktopGamepads.AXIS_LEFT_TRIGGER, TRIGGERS);
    }

    boolean triggerReleased(int trigger) {
        return isSet(edges(triggersReleased), trigger - DesktopGamepads.AXIS_LEFT_TRIGGER, TRIGGERS);
    }

    boolean fingerDown(int finger) {
        return isSet(fingersDown, finger);
    }

    boolean fingerPressed(int finger) {
        return isSet(edges(fingersPressed), finger);
    }

    boolean fingerReleased(int finger) {
        return isSet(edges(fingersReleased), finger);
    }

    static boolean isSet(int bits, int bit) {
        return isSet(bits, bit, DesktopGamepads.BUTTON_COUNT);
    }

    private static boolean isSet(int bits, int bit, int limit) {
        return bit >= 0 && bit < limit && (bits & (1 << bit)) != 0;
    }

    /** Edges of an earlier update read as none. */
    private int edges(int bits) {
        return edgeFrame == settings.frame ? bits : 0;
    }

    /** Starts this update's edges, once per update, on the first change. */
    private void touchEdges() {
        if (edgeFrame != settings.frame) {
            edgeFrame = settings.frame;
            pressed = 0;
            released = 0;
            repeated = 0;
            menuRepeated = 0;
            fingersPressed = 0;
            fingersReleased = 0;
            triggersPressed = 0;
            triggersReleased = 0;
        }
    }

    /** Returns false when nothing changed. */
    boolean setButton(int button, boolean press) {
        if (button < 0 || button >= DesktopGamepads.BUTTON_COUNT || isSet(down, button) == press) {
            return false;
        }
        touchEdges();
        int bit = 1 << button;
        if (press) {
            down |= bit;
            pressed |= bit;
            repeated |= bit;
            downSince[button] = settings.now;
            nextRepeat[button] = settings.now + settings.repeatDelayNanos;
            firstRepeat = Math.min(firstRepeat, nextRepeat[button]);
        } else {
            down &= ~bit;
            released |= bit;
        }
        return true;
    }

    /** A finger (under {@link Integer#SIZE}) touching or not, with an edge when that changed; returns false when it did not. */
    boolean setFinger(int finger, boolean touching) {
        int bit = 1 << finger;
        if (touching == ((fingersDown & bit) != 0)) {
            return false;
        }
        touchEdges();
        if (touching) {
            fingersPressed |= bit;
        } else {
            fingersReleased |= bit;
        }
        fingersDown ^= bit;
        return true;
    }

    /** At the end of an update: key repeat of held buttons, and the menu directions. */
    void finishUpdate() {
        long now = settings.now;
        if (down != 0 && now >= firstRepeat) {
            repeatHeldButtons(now);
        }
        if (!stickNearCentre()) {
            stickDirections = stickDirections(stickDirections);
        }
        int menu = ((down >>> DesktopGamepads.BUTTON_DPAD_UP) & 0xf) | stickDirections;
        // A tap of the D-pad or a flick of the stick that let go within the update still counts.
        int taken = ((edges(pressed) >>> DesktopGamepads.BUTTON_DPAD_UP) & 0xf) | stickTaken | (menu & ~menuHeld);
        for (int direction = 0; menu >>> direction != 0 || taken >>> direction != 0; direction++) {
            if (isSet(taken, direction)) {
                touchEdges();
                menuRepeated |= 1 << direction;
                nextMenuRepeat[direction] = now + settings.repeatDelayNanos;
            } else if (isSet(menu, direction) && now >= nextMenuRepeat[direction]) {
                touchEdges();
                menuRepeated |= 1 << direction;
                nextMenuRepeat[direction] = nextRepeatAfter(nextMenuRepeat[direction], now);
            }
        }
        stickTaken = 0;
        menuHeld = menu;
    }

    /** Key repeat of the held buttons that are due, then when the next one is. */
    private void repeatHeldButtons(long now) {
        long first = Long.MAX_VALUE;
        for (int button = 0; down >>> button != 0; button++) {
            if (isSet(down, button)) {
                if (now >= nextRepeat[button]) {
                    touchEdges();
                    repeated |= 1 << button;
                    nextRepeat[button] = nextRepeatAfter(nextRepeat[button], now);
                }
                first = Math.min(first, nextRepeat[button]);
            }
        }
        firstRepeat = first;
    }

    /**
     * The first repeat after now, on the grid of the press time + delay + k * interval, so that
     * repeats keep their pace whatever the frame rate (a frame late for one is not late for all).
     */
    private long nextRepeatAfter(long due, long now) {
        long interval = settings.repeatIntervalNanos;
        return due + ((now - due) / interval + 1) * interval;
    }

    /** After a left stick record: the directions it took, kept for this update's menu. */
    void stickMoved() {
        if (stickNearCentre()) {
            return;
        }
        int directions = stickDirections(stickDirections);
        stickTaken |= directions & ~stickDirections;
        stickDirections = directions;
    }

    /** No direction held, and none to take: a deadzone only shrinks the stick's values. */
    private boolean stickNearCentre() {
        return stickDirections == 0 && Math.abs(axes[DesktopGamepads.AXIS_LEFTX]) <= settings.stickPressRaw
                && Math.abs(axes[DesktopGamepads.AXIS_LEFTY]) <= settings.stickPressRaw;
    }

    /** After a trigger record: the trigger as a button, with hysteresis. */
    void triggerMoved(int axis) {
        int bit = 1 << (axis - DesktopGamepads.AXIS_LEFT_TRIGGER);
        boolean held = (triggersDown & bit) != 0;
        if (!held && axes[axis] <= settings.triggerPressRaw) {
            return;
        }
        boolean pulled = sticks.axis(axis) > (held ? settings.triggerReleaseThreshold : settings.triggerPressThreshold);
        if (pulled != held) {
            touchEdges();
            triggersDown ^= bit;
            if (pulled) {
                triggersPressed |= bit;
            } else {
                triggersReleased |= bit;
            }
        }
    }

    /** The left stick's directions, with hysteresis: on past the press threshold, off under release. */
    private int stickDirections(int before) {
        float x = sticks.axis(DesktopGamepads.AXIS_LEFTX);
        float y = sticks.axis(DesktopGamepads.AXIS_LEFTY);
        int directions = 0;
        directions |= direction(-y, before, 0);
        directions |= direction(y, before, 1);
        directions |= direction(-x, before, 2);
        directions |= direction(x, before, 3);
        return directions;
    }

    private int direction(float value, int before, int direction) {
        float threshold = isSet(before, direction) ? settings.stickReleaseThreshold
                : settings.stickPressThreshold;
        return value > threshold ? 1 << direction : 0;
    }

    /**
     * Gone: the fingers and triggers still held are released, with their edges, and no menu
     * direction is held. The tracker has released the held buttons already.
     */
    void releaseAll() {
        if (fingersDown != 0) {
            touchEdges();
            fingersReleased |= fingersDown;
            fingersDown = 0;
        }
        if (triggersDown != 0) {
            touchEdges();
            triggersReleased |= triggersDown;
            triggersDown = 0;
        }
        stickDirections = 0;
        stickTaken = 0;
        menuHeld = 0;
    }
}
