package net.quillmarsh.Tidewell.gamepad;

import java.util.Arrays;

/** {@code java -jar tidewell-gamepad.jar monitor|viewer|doctor [options]}. */
public final class Main {
    private static final String USAGE = String.join("\n",
            "usage: java -jar tidewell-gamepad.jar COMMAND [options]",
            "  monitor              plug the pretend controller and print its events",
            "  monitor --listen     print the events of real controllers until Ctrl+C",
            "  viewer               a window that shows every controller live",
            "  viewer --screenshot FILE   save a picture of the viewer driving the pretend controller",
            "  doctor               explain why a controller does not show up",
            "  doctor --root DIR    the same, reading the device tree under DIR");

    private Main() {
    }

    public static void main(String[] args) throws Exception {
        if (args.length == 0) {
            System.err.println(USAGE);
            System.exit(2);
        }
        String[] rest = Arrays.copyOfRange(args, 1, args.length);
        switch (args[0]) {
            case "monitor":
                Monitor.main(rest);
                break;
            case "viewer":
                Viewer.main(rest);
                break;
            case "doctor":
                Doctor.main(rest);
                break;
            default:
                System.err.println(USAGE);
                System.exit(2);
        }
    }
}
