package net.quillmarsh.Tidewell.gamepad.joystick;

/**
 * Hears a {@link JoystickTracker}'s joysticks come and go, from within its {@code update()}, on
 * the thread that calls it.
 */
public interface JoystickListener {
    /**
     * A joystick was connected; what it says of itself and its first state are already read.
     *
     * @param joystick the new joystick
     */
    default void connected(Joystick joystick) {
    }

    /**
     * A joystick went away: it is no longer {@linkplain Joystick#connected() connected}, and the
     * buttons and hats it held read released in this update.
     *
     * @param joystick the joystick that went away
     */
    default void disconnected(Joystick joystick) {
    }
}
