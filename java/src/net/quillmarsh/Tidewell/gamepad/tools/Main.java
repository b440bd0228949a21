package net.quillmarsh.Tidewell.gamepad.tools;

import java.util.Arrays;

/** {@code java -jar tidewell-gamepad.jar monitor|viewer|doctor|version [options]}. */
public final class Main {
    private static final String USAGE = String.join("\n",
            "usage: java -jar tidewell-gamepad.jar COMMAND [options]",
            "  monitor              plug the pretend controller and print its events",
            "  monitor --listen     print the events of real controllers until Ctrl+C",
            "  monitor --record FILE      and write every poll into a new session file",
            "  viewer               a window that shows every controller live",
            "  viewer --screenshot FILE   save a picture of the viewer driving the pretend controller",
            "  viewer --record FILE       and write every update into a new session file",
            "  ... --force          with --record or --screenshot: replace a regular file that is there",
            "  doctor               explain why a controller does not show up",
            "  doctor --root DIR    the same, reading the device tree under DIR",
            "  version              this library's version, and the SDL it bundles for each platform",
            "  --help               this text");

    private Main() {
    }

    /**
     * Runs one of the jar's tools.
     *
     * @param args the tool's name, then its options
     * @throws Exception if the tool fails
     */
    public static void main(String[] args) throws Exception {
        if (args.length == 0) {
            System.err.println("no command given");
            System.err.println(USAGE);
            System.exit(2);
        }
        String[] rest = Arrays.copyOfRange(args, 1, args.length);
        switch (args[0]) {
            case "--help":
            case "-h":
            case "help":
                System.out.println(USAGE);
                break;
            case "monitor":
                Monitor.main(rest);
                break;
            case "viewer":
                // A runtime made for a game that only polls may have no windowing at all.
                if (ModuleLayer.boot().findModule("java.desktop").isEmpty()) {
                    System.err.println("viewer: this Java runtime has no java.desktop module, which the viewer needs");
                    System.exit(1);
                }
                Viewer.main(rest);
                break;
            case "doctor":
                Doctor.main(rest);
                break;
            case "version":
                Version.print(System.out);
                break;
            default:
                System.err.println("unknown command: " + args[0]);
                System.err.println(USAGE);
                System.exit(2);
        }
    }
}
