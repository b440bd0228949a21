package net.quillmarsh.Tidewell.gamepad.pretend;

import java.lang.annotation.Native;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.joystick.Joystick;
import net.quillmarsh.Tidewell.gamepad.joystick.JoystickTracker;
import net.quillmarsh.Tidewell.gamepad.joystick.MappingCapture;
import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;
import net.quillmarsh.Tidewell.gamepad.natives.JoystickNatives;

/**
 * Pretend joysticks for a game's tests and demos: SDL virtual joysticks of any type and counts of
 * axes, buttons and hats (no trackballs: SDL's virtual joysticks do not hand their balls on), which
 * a {@link JoystickTracker} sees as it sees a real device. SDL maps none of them as a gamepad, so
 * they also stand for a pad SDL does not know, for a {@link MappingCapture}. Several can be plugged
 * at once (up to {@link #PRETEND_JOYSTICKS}); each is driven and unplugged by the instance ID its
 * plug returned, and a change shows after the next poll cycle ({@code DesktopGamepads.poll} or a
 * {@link GamepadTracker}'s update). Every method may be called from any thread, serialised with
 * {@code poll}; all need the runtime running and the extras library.
 */
public final class PretendJoysticks {
    /** How many pretend joysticks can be plugged at a time. */
    @Native public static final int PRETEND_JOYSTICKS = 16;

    /** In {@link #rumble}: the last rumble's low frequency strength, 0 to 65535. */
    @Native public static final int RUMBLE_LOW = 0;
    /** The last rumble's high frequency strength, 0 to 65535. */
    @Native public static final int RUMBLE_HIGH = 1;
    /** How many rumbles SDL delivered, stops included. */
    @Native public static final int RUMBLES = 2;
    /** Ints {@link #rumble} writes. */
    @Native public static final int RUMBLE_INTS = 3;

    /** The vendor ID every pretend joystick reports (pid.codes' test ID). */
    public static final int VENDOR_ID = 0x1209;

    private PretendJoysticks() {
    }

    /**
     * Plugs a pretend racing wheel: axis 0 steering, axis 1 accelerator, axis 2 brake, twelve
     * buttons and one hat.
     *
     * @return its instance ID, or 0 when it could not be plugged
     */
    public static int plugWheel() {
        return plug(Joystick.TYPE_WHEEL, 3, 12, 1, "Pretend wheel");
    }

    /**
     * Plugs a pretend flight stick: axis 0 roll (x), axis 1 pitch (y), axis 2 twist, axis 3 its
     * throttle, twelve buttons and one hat.
     *
     * @return its instance ID, or 0 when it could not be plugged
     */
    public static int plugFlightStick() {
        return plug(Joystick.TYPE_FLIGHT_STICK, 4, 12, 1, "Pretend flight stick");
    }

    /**
     * Plugs a pretend arcade stick: the stick as hat 0, eight buttons and no axes.
     *
     * @return its instance ID, or 0 when it could not be plugged
     */
    public static int plugArcadeStick() {
        return plug(Joystick.TYPE_ARCADE_STICK, 0, 8, 1, "Pretend arcade stick");
    }

    /**
     * Plugs a pretend joystick of any type and counts. Its product ID is its type, so that its
     * GUID, and so a mapping for it, changes with the type and name.
     *
     * @param type a {@code Joystick.TYPE_*} value other than {@link Joystick#TYPE_GAMEPAD}
     * @param axes 0 to {@link Joystick#MOST_AXES}
     * @param buttons 0 to {@link Joystick#MOST_BUTTONS}
     * @param hats 0 to {@link Joystick#MOST_HATS}
     * @param name the name it reports
     * @return its instance ID, or 0 when it could not be plugged (the runtime not running, the
     *     extras library missing, or {@link #PRETEND_JOYSTICKS} plugged already)
     * @throws IllegalArgumentException for a count out of range, a gamepad type (SDL would map it:
     *     {@link PretendPads} plugs pretend gamepads) or a null name
     */
    public static int plug(int type, int axes, int buttons, int hats, String name) {
        checkCount(axes, Joystick.MOST_AXES, "axes");
        checkCount(buttons, Joystick.MOST_BUTTONS, "buttons");
        checkCount(hats, Joystick.MOST_HATS, "hats");
        if (type == Joystick.TYPE_GAMEPAD || type < 0 || type > 0xffff) {
            throw new IllegalArgumentException("a pretend joystick's type is not a gamepad's, nor " + type);
        }
        if (name == null) {
            throw new IllegalArgumentException("the name is null");
        }
        if (!ExtrasNatives.ready()) {
            return 0;
        }
        synchronized (ExtrasNatives.LOCK) {
            return JoystickNatives.nativePretendPlug(type, axes, buttons, hats, VENDOR_ID, type, name);
        }
    }

    private static void checkCount(int count, int most, String what) {
        if (count < 0 || count > most) {
            throw new IllegalArgumentException("a pretend joystick has 0 to " + most + " " + what + ", not " + count);
        }
    }

    /**
     * Unplugs a pretend joystick; trackers see it gone at their next update.
     *
     * @param instanceId what a plug returned
     * @return false when no pretend joystick has that ID
     */
    public static boolean unplug(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return JoystickNatives.nativePretendUnplug(instanceId);
        }
    }

    /**
     * Sets an axis.
     *
     * @param instanceId what a plug returned
     * @param axis the axis
     * @param value -32768 to 32767 (low 16 bits)
     * @return false for another ID or an axis it lacks
     */
    public static boolean axis(int instanceId, int axis, int value) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return JoystickNatives.nativePretendAxis(instanceId, axis, value);
        }
    }

    /**
     * Presses or releases a button.
     *
     * @param instanceId what a plug returned
     * @param button the button
     * @param pressed true to press it
     * @return false for another ID or a button it lacks
     */
    public static boolean button(int instanceId, int button, boolean pressed) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return JoystickNatives.nativePretendButton(instanceId, button, pressed);
        }
    }

    /**
     * Points a hat.
     *
     * @param instanceId what a plug returned
     * @param hat the hat
     * @param directions {@code Joystick.HAT_*} bits, {@link Joystick#HAT_CENTERED} to let go
     * @return false for another ID or a hat it lacks
     */
    public static boolean hat(int instanceId, int hat, int directions) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return JoystickNatives.nativePretendHat(instanceId, hat, directions);
        }
    }

    /**
     * What rumble SDL last delivered to a pretend joystick, into a caller's array.
     *
     * @param instanceId what a plug returned
     * @param out at least {@link #RUMBLE_INTS} ints: {@link #RUMBLE_LOW}, {@link #RUMBLE_HIGH},
     *     {@link #RUMBLES}
     * @return false (out left alone) for another ID
     * @throws IllegalArgumentException if the array is null or too short
     */
    public static boolean rumble(int instanceId, int[] out) {
        if (out == null || out.length < RUMBLE_INTS) {
            throw new IllegalArgumentException("rumble needs an array of " + RUMBLE_INTS + " ints");
        }
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return JoystickNatives.nativePretendRumble(instanceId, out);
        }
    }
}
