package net.quillmarsh.Tidewell.gamepad.joystick;

import java.lang.annotation.Native;
import java.nio.IntBuffer;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadMappings;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;
import net.quillmarsh.Tidewell.gamepad.natives.JoystickNatives;

/**
 * One joystick as a {@link JoystickTracker} sees it, frame by frame: any device SDL's joystick
 * layer knows (a wheel, a flight stick, a throttle, an arcade stick, a dance pad, a pad SDL has no
 * mapping for, and gamepads too, which say so through {@link #isGamepad()}). What it says of itself
 * is read once, when it connects; its axes, buttons, hats and balls at each update of its tracker,
 * with presses and releases found by comparing two updates (a tap quicker than a frame is not
 * seen). Nothing is allocated per frame.
 *
 * <p>A joystick belongs to the thread that updates its tracker. An axis, button, hat or ball
 * that it does not have throws {@link IndexOutOfBoundsException}, and a rumble's strength or
 * duration out of range {@link IllegalArgumentException}, as each method says.
 */
public final class Joystick {
    /** {@link #type()}: a device SDL cannot place. */
    @Native public static final int TYPE_UNKNOWN = 0;
    /** A gamepad. */
    @Native public static final int TYPE_GAMEPAD = 1;
    /** A racing wheel. */
    @Native public static final int TYPE_WHEEL = 2;
    /** An arcade stick. */
    @Native public static final int TYPE_ARCADE_STICK = 3;
    /** A flight stick. */
    @Native public static final int TYPE_FLIGHT_STICK = 4;
    /** A dance pad. */
    @Native public static final int TYPE_DANCE_PAD = 5;
    /** A guitar. */
    @Native public static final int TYPE_GUITAR = 6;
    /** A drum kit. */
    @Native public static final int TYPE_DRUM_KIT = 7;
    /** An arcade pad. */
    @Native public static final int TYPE_ARCADE_PAD = 8;
    /** A throttle. */
    @Native public static final int TYPE_THROTTLE = 9;

    private static final String[] TYPE_NAMES = {"unknown", "gamepad", "wheel", "arcade stick", "flight stick",
        "dance pad", "guitar", "drum kit", "arcade pad", "throttle"};

    /** A hat's directions, bits of {@link #hat(int)}; two at once for a diagonal. */
    @Native public static final int HAT_CENTERED = 0;
    /** The hat pushed up. */
    @Native public static final int HAT_UP = 1;
    /** The hat pushed right. */
    @Native public static final int HAT_RIGHT = 2;
    /** The hat pushed down. */
    @Native public static final int HAT_DOWN = 4;
    /** The hat pushed left. */
    @Native public static final int HAT_LEFT = 8;

    /** The most axes a joystick reports here; a device with more reports its first ones. */
    @Native public static final int MOST_AXES = 16;
    /** The most buttons a joystick reports here. */
    @Native public static final int MOST_BUTTONS = 128;
    /** The most hats a joystick reports here. */
    @Native public static final int MOST_HATS = 8;
    /** The most balls a joystick reports here. */
    @Native public static final int MOST_BALLS = 4;

    private final int id;
    private final int type;
    private final int vendorId;
    private final int productId;
    private final String name;
    private final String guid;
    private final String serial;
    private final String path;
    private final int axes;
    private final int buttons;
    private final int hats;
    private final int balls;
    private final boolean canRumble;
    private boolean gamepad;
    private boolean connected = true;

    /** This update's state and the last one, as the natives lay it out: axes, button words, hats, balls. */
    private int[] state;
    private int[] previous;
    private final int wordsAt;
    private final int hatsAt;
    private final int ballsAt;
    /** Whether the state is the one the update's memory holds where it reads this joystick. */
    private boolean taken;
    /** Whether, besides, the last state is that one too: an update that reads it again changes nothing. */
    private boolean settled;

    Joystick(int id, int[] description, String[] texts) {
        this.id = id;
        type = description[JoystickNatives.DESCRIPTION_TYPE];
        vendorId = description[JoystickNatives.DESCRIPTION_VENDOR];
        productId = description[JoystickNatives.DESCRIPTION_PRODUCT];
        axes = description[JoystickNatives.DESCRIPTION_AXES];
        buttons = description[JoystickNatives.DESCRIPTION_BUTTONS];
        hats = description[JoystickNatives.DESCRIPTION_HATS];
        balls = description[JoystickNatives.DESCRIPTION_BALLS];
        gamepad = description[JoystickNatives.DESCRIPTION_GAMEPAD] != 0;
        canRumble = description[JoystickNatives.DESCRIPTION_RUMBLE] != 0;
        name = texts[JoystickNatives.DESCRIPTION_NAME] != null ? texts[JoystickNatives.DESCRIPTION_NAME] : "";
        guid = texts[JoystickNatives.DESCRIPTION_GUID];
        serial = texts[JoystickNatives.DESCRIPTION_SERIAL];
        path = texts[JoystickNatives.DESCRIPTION_PATH];
        int words = (buttons + 31) / 32;
        wordsAt = axes;
        hatsAt = wordsAt + words;
        ballsAt = hatsAt + hats;
        state = new int[ballsAt + 2 * balls];
        previous = new int[state.length];
    }

    /**
     * Takes in one read of the joystick: this update's state, the last one kept for the edges.
     *
     * @return false when the joystick is gone (its state is left as it was)
     */
    boolean read() {
        boolean ok;
        synchronized (ExtrasNatives.LOCK) {
            ok = JoystickNatives.nativeRead(id, axes, buttons, hats, balls, previous);
        }
        if (ok) {
            swap();
        }
        return ok;
    }

    /** Ints of its state as the natives lay it out: axes, button words, hats, balls. */
    int stateLength() {
        return state.length;
    }

    /** Writes what a native update needs of it at {@code at}: ID and counts; its state moves. */
    void describe(IntBuffer layout, int at) {
        taken = false;
        settled = false;
        layout.put(at, id);
        layout.put(at + 1, axes);
        layout.put(at + 2, buttons);
        layout.put(at + 3, hats);
        layout.put(at + 4, balls);
    }

    /**
     * Takes in a state read at {@code offset}: this update's, the last one kept for the edges.
     * {@code same} says the read found the state the memory held: then nothing is to be done once
     * the last state, this one and the memory agree.
     */
    void take(IntBuffer read, int offset, boolean same) {
        if (same && settled) {
            return;
        }
        // A loop: for a few ints the buffer's bulk get costs more (a copy routine's call).
        int[] into = previous;
        for (int i = 0; i < into.length; i++) {
            into[i] = read.get(offset + i);
        }
        swap();
        // The memory held this state, and the last one was taken from it: the two are equal.
        settled = same && taken;
        taken = true;
    }

    /** The state read into {@code previous} becomes this update's; this update's the last one. */
    private void swap() {
        int[] last = state;
        state = previous;
        previous = last;
    }

    /** Gone: every button and hat released at once, balls still, axes as they were. */
    void disconnect() {
        connected = false;
        System.arraycopy(state, 0, previous, 0, state.length);
        java.util.Arrays.fill(state, wordsAt, state.length, 0);
    }

    void setGamepad(boolean gamepad) {
        this.gamepad = gamepad;
    }

    /**
     * SDL's instance ID, the same as a {@link Gamepad}'s when the device is also a gamepad.
     *
     * @return SDL's instance ID, the same as a {@link Gamepad}'s when the device is also a gamepad
     */
    public int id() {
        return id;
    }

    /**
     * The device's name as SDL gives it, or "" when it has none.
     *
     * @return the device's name as SDL gives it, or "" when it has none
     */
    public String name() {
        return name;
    }

    /**
     * What SDL takes the device for: a {@code TYPE_*} value.
     *
     * @return what SDL takes the device for: a {@code TYPE_*} value
     */
    public int type() {
        return type;
    }

    /**
     * {@link #type()} in words ("wheel", "flight stick", ...).
     *
     * @return {@link #type()} in words ("wheel", "flight stick", ...)
     */
    public String typeName() {
        return typeName(type);
    }

    /**
     * A {@code TYPE_*} value in words.
     *
     * @param type a {@code TYPE_*} value
     * @return its name, or "unknown" for a value SDL may add later
     */
    public static String typeName(int type) {
        return type >= 0 && type < TYPE_NAMES.length ? TYPE_NAMES[type] : TYPE_NAMES[TYPE_UNKNOWN];
    }

    /**
     * The USB vendor ID, or 0 when SDL does not know it.
     *
     * @return the USB vendor ID, or 0 when SDL does not know it
     */
    public int vendorId() {
        return vendorId;
    }

    /**
     * The USB product ID, or 0 when SDL does not know it.
     *
     * @return the USB product ID, or 0 when SDL does not know it
     */
    public int productId() {
        return productId;
    }

    /**
     * SDL's GUID of the device, 32 hex digits, as a mapping line starts.
     *
     * @return SDL's GUID of the device, 32 hex digits, as a mapping line starts
     */
    public String guid() {
        return guid;
    }

    /**
     * The serial number, or null when SDL has none.
     *
     * @return the serial number, or null when SDL has none
     */
    public String serial() {
        return serial;
    }

    /**
     * The device's path (such as /dev/input/event5), or null when SDL has none.
     *
     * @return the device's path (such as /dev/input/event5), or null when SDL has none
     */
    public String path() {
        return path;
    }

    /**
     * How many axes it has.
     *
     * @return how many axes it has
     */
    public int axisCount() {
        return axes;
    }

    /**
     * How many buttons it has.
     *
     * @return how many buttons it has
     */
    public int buttonCount() {
        return buttons;
    }

    /**
     * How many hats it has.
     *
     * @return how many hats it has
     */
    public int hatCount() {
        return hats;
    }

    /**
     * How many trackballs it has.
     *
     * @return how many trackballs it has
     */
    public int ballCount() {
        return balls;
    }

    /**
     * Whether SDL maps it as a gamepad: then a {@link GamepadTracker} reports it too, as a
     * {@link Gamepad} with the same {@link #id()}, and a game that uses both reads it through one
     * of them. It changes when a mapping for it is added ({@link GamepadMappings}).
     *
     * @return true when SDL has a mapping for it
     */
    public boolean isGamepad() {
        return gamepad;
    }

    /**
     * Whether it is still connected (false from the update that saw it go).
     *
     * @return whether it is still connected (false from the update that saw it go)
     */
    public boolean connected() {
        return connected;
    }

    /**
     * Whether SDL can rumble it.
     *
     * @return whether SDL can rumble it
     */
    public boolean canRumble() {
        return canRumble;
    }

    /**
     * An axis as SDL reports it.
     *
     * @param axis 0 to {@link #axisCount()} - 1
     * @return -32768 to 32767 (a pedal or throttle may rest at either end)
     * @throws IndexOutOfBoundsException for an axis it does not have
     */
    public int axisRaw(int axis) {
        checkAxis(axis);
        return state[axis];
    }

    /**
     * An axis scaled to -1 to 1.
     *
     * @param axis 0 to {@link #axisCount()} - 1
     * @return -1 (at -32768) to 1 (at 32767), 0 at 0
     * @throws IndexOutOfBoundsException for an axis it does not have
     */
    public float axis(int axis) {
        checkAxis(axis);
        int value = state[axis];
        return value >= 0 ? value / 32767f : value / 32768f;
    }

    private boolean bit(int[] of, int button) {
        return (of[wordsAt + (button >>> 5)] & (1 << (button & 31))) != 0;
    }

    private void checkAxis(int axis) {
        if (axis < 0 || axis >= axes) {
            throw new IndexOutOfBoundsException("axis " + axis + " of " + axes);
        }
    }

    private void checkHat(int hat) {
        if (hat < 0 || hat >= hats) {
            throw new IndexOutOfBoundsException("hat " + hat + " of " + hats);
        }
    }

    private void checkButton(int button) {
        if (button < 0 || button >= buttons) {
            throw new IndexOutOfBoundsException("button " + button + " of " + buttons);
        }
    }

    /**
     * Whether a button is held.
     *
     * @param button 0 to {@link #buttonCount()} - 1
     * @return true while it is down
     * @throws IndexOutOfBoundsException for a button it does not have
     */
    public boolean button(int button) {
        checkButton(button);
        return bit(state, button);
    }

    /**
     * Whether a button went down since the last update.
     *
     * @param button 0 to {@link #buttonCount()} - 1
     * @return whether a button went down since the last update
     * @throws IndexOutOfBoundsException for a button it does not have
     */
    public boolean wasPressed(int button) {
        checkButton(button);
        return bit(state, button) && !bit(previous, button);
    }

    /**
     * Whether a button went up since the last update (also for a button held as it disconnected).
     *
     * @param button 0 to {@link #buttonCount()} - 1
     * @return whether a button went up since the last update (also for a button held as it disconnected)
     * @throws IndexOutOfBoundsException for a button it does not have
     */
    public boolean wasReleased(int button) {
        checkButton(button);
        return !bit(state, button) && bit(previous, button);
    }

    /**
     * A hat's directions.
     *
     * @param hat 0 to {@link #hatCount()} - 1
     * @return {@code HAT_*} bits, {@link #HAT_CENTERED} when at rest
     * @throws IndexOutOfBoundsException for a hat it does not have
     */
    public int hat(int hat) {
        checkHat(hat);
        return state[hatsAt + hat];
    }

    /**
     * Whether a hat's direction came on since the last update (a diagonal from up to up-right
     * presses right alone).
     *
     * @param hat 0 to {@link #hatCount()} - 1
     * @param direction one {@code HAT_*} bit
     * @return true when it came on
     * @throws IndexOutOfBoundsException for a hat it does not have
     */
    public boolean hatPressed(int hat, int direction) {
        checkHat(hat);
        return (state[hatsAt + hat] & direction) != 0 && (previous[hatsAt + hat] & direction) == 0;
    }

    /**
     * Whether a hat's direction went off since the last update.
     *
     * @param hat 0 to {@link #hatCount()} - 1
     * @param direction one {@code HAT_*} bit
     * @return whether a hat's direction went off since the last update
     * @throws IndexOutOfBoundsException for a hat it does not have
     */
    public boolean hatReleased(int hat, int direction) {
        checkHat(hat);
        return (state[hatsAt + hat] & direction) == 0 && (previous[hatsAt + hat] & direction) != 0;
    }

    /**
     * A trackball's motion across the last update, summed.
     *
     * @param ball 0 to {@link #ballCount()} - 1
     * @return its horizontal motion
     * @throws IndexOutOfBoundsException for a ball it does not have
     */
    public int ballX(int ball) {
        if (ball < 0 || ball >= balls) {
            throw new IndexOutOfBoundsException("ball " + ball + " of " + balls);
        }
        return state[ballsAt + 2 * ball];
    }

    /**
     * A trackball's vertical motion across the last update, summed.
     *
     * @param ball 0 to {@link #ballCount()} - 1
     * @return a trackball's vertical motion across the last update, summed
     * @throws IndexOutOfBoundsException for a ball it does not have
     */
    public int ballY(int ball) {
        if (ball < 0 || ball >= balls) {
            throw new IndexOutOfBoundsException("ball " + ball + " of " + balls);
        }
        return state[ballsAt + 2 * ball + 1];
    }

    /**
     * Rumbles it, where SDL can ({@link #canRumble()}); a new rumble replaces the last, and SDL
     * stops it after {@code millis} at a poll.
     *
     * @param low the low frequency motor, 0 to 1
     * @param high the high frequency motor, 0 to 1
     * @param millis how long, 0 to stop
     * @return false when it cannot rumble or is gone
     * @throws IllegalArgumentException for a strength outside 0 to 1 or a negative duration
     */
    public boolean rumble(float low, float high, int millis) {
        ExtrasNatives.checkRumble(low, high, millis);
        if (!connected) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return JoystickNatives.nativeRumble(id, ExtrasNatives.strength(low, "low"),
                    ExtrasNatives.strength(high, "high"), millis);
        }
    }

    @Override
    public String toString() {
        return "Joystick " + id + " (" + typeName() + ", " + name + ")";
    }
}
