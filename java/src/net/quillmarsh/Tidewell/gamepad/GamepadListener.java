package net.quillmarsh.Tidewell.gamepad;

/**
 * Told by {@link GamepadTracker#update()} what changed, on the thread that calls it, in the order
 * the changes happened. Each method does nothing unless overridden; none is given a new object.
 */
public interface GamepadListener {
    /**
     * A pad was connected; its name, type, IDs and player number are already set.
     *
     * @param pad the new pad
     */
    default void connected(Gamepad pad) {
    }

    /**
     * A pad was disconnected, after its held buttons were reported released; it is no longer
     * {@linkplain Gamepad#connected() connected}.
     *
     * @param pad the pad that went away
     */
    default void disconnected(Gamepad pad) {
    }

    /**
     * A button was pressed or released.
     *
     * @param pad the pad
     * @param button the button, a {@code DesktopGamepads.BUTTON_*} value
     * @param pressed true when pressed, false when released
     */
    default void button(Gamepad pad, int button, boolean pressed) {
    }

    /**
     * An axis's normalised value changed: called for both axes of a stick when the radial deadzone
     * moves the pair, and not while the value stays the same (a stick moving inside the deadzone).
     * A disconnect is not movement: a pad going away reports no axes.
     *
     * @param pad the pad
     * @param axis the axis, a {@code DesktopGamepads.AXIS_*} value
     * @param value its value as {@link Gamepad#axis(int)} gives it, deadzones applied
     */
    default void axis(Gamepad pad, int axis, float value) {
    }
}
