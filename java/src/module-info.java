/**
 * Game controllers for Java desktop games, through SDL 3 in a small native library: the event
 * records of {@link net.quillmarsh.Tidewell.gamepad.DesktopGamepads}, the per-pad state of
 * {@link net.quillmarsh.Tidewell.gamepad.GamepadTracker}, and the pretend controller for tests
 * without hardware.
 *
 * <p>It exports three packages: {@code net.quillmarsh.Tidewell.gamepad}, what a game's loop uses;
 * {@code ...gamepad.joystick}, every joystick and mapping capture; {@code ...gamepad.pretend}, the
 * pretend devices and the session recorder.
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
    exports net.quillmarsh.Tidewell.gamepad.pretend;
}
