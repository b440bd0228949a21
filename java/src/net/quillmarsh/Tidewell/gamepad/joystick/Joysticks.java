package net.quillmarsh.Tidewell.gamepad.joystick;

import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;
import net.quillmarsh.Tidewell.gamepad.natives.JoystickNatives;

/**
 * Every device SDL's joystick layer sees now, by instance ID, gamepads among them; a
 * {@link JoystickTracker} keeps them frame by frame. Every method may be called from any thread,
 * serialised with {@code poll}.
 */
public final class Joysticks {
    private Joysticks() {
    }

    /**
     * The instance IDs of the joysticks connected now, into a caller's array, allocating nothing.
     *
     * @param ids where to write them
     * @return how many are connected (more than {@code ids.length} when it is too short); 0 when the
     *     runtime is not running or the extras library is not there
     * @throws IllegalArgumentException if the array is null
     * @throws UnsatisfiedLinkError if the natives did not load (with the reason)
     */
    public static int connected(int[] ids) {
        if (ids == null) {
            throw new IllegalArgumentException("the IDs array is null");
        }
        if (!ExtrasNatives.ready()) {
            return 0;
        }
        synchronized (ExtrasNatives.LOCK) {
            return JoystickNatives.nativeConnected(ids);
        }
    }

    /**
     * Whether SDL maps a joystick as a gamepad (then {@code poll} reports it as one).
     *
     * @param instanceId an ID from {@link #connected(int[])}
     * @return false for an ID no joystick has, or when the runtime is not running
     * @throws UnsatisfiedLinkError if the natives did not load (with the reason)
     */
    public static boolean isGamepad(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return JoystickNatives.nativeIsGamepad(instanceId);
        }
    }
}
