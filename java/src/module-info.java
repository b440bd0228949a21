/**
 * Game controllers for Java desktop games, through SDL 3 in a small native library: the event
 * records of {@link net.quillmarsh.Tidewell.gamepad.DesktopGamepads}, the per-pad state of
 * {@link net.quillmarsh.Tidewell.gamepad.GamepadTracker}, and the pretend controller for tests
 * without hardware.
 *
 * <p>Only the jar's viewer tool needs {@code java.desktop}; a game that only polls does not. The
 * jar's tools ({@code java -jar}: monitor, viewer, doctor), the natives' loader (whose public face
 * is {@link net.quillmarsh.Tidewell.gamepad.GamepadLibrary}) and the natives' declarations live in
 * packages the module does not export.
 */
module net.quillmarsh.tidewell.gamepad {
    requires static java.desktop;

    exports net.quillmarsh.Tidewell.gamepad;
    exports net.quillmarsh.Tidewell.gamepad.joystick;
}
