package net.quillmarsh.Tidewell.gamepad;

/**
 * Told by {@link GamepadTracker#update()} what changed. The rules:
 *
 * <ul>
 *   <li>It is called on the thread that calls {@code update()}, inside that call, never from
 *       another thread.
 *   <li>It is called once the whole update is folded: when a method runs, every pad of the
 *       tracker already reads as of the end of that update. The calls come in the order the
 *       changes happened; an {@code axis} call carries the value after that one change.
 *   <li>If a method throws, the tracker's state is complete and true all the same, the other
 *       calls of that update are still made, and {@code update()} then throws the first exception
 *       (later ones are added to it as suppressed).
 *   <li>It may read the pads and call the tracker's other methods, but not {@code update()} of the
 *       same tracker ({@link IllegalStateException}).
 * </ul>
 *
 * Each method does nothing unless overridden; none is given a new object.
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
     * {@linkplain Gamepad#connected() connected}, but still answers its name, GUID, serial, path
     * and player number.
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
     * A deadzone changed between updates is heard at the next update, for every value it moved.
     * A disconnect is not movement: a pad going away reports no axes.
     *
     * @param pad the pad
     * @param axis the axis, a {@code DesktopGamepads.AXIS_*} value
     * @param value its value after this change, deadzones applied, as {@link Gamepad#axis(int)}
     *     gave it then
     */
    default void axis(Gamepad pad, int axis, float value) {
    }
}
