package net.quillmarsh.Tidewell.gamepad.tools;

import java.io.PrintStream;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.TreeMap;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.GamepadEvents;
import net.quillmarsh.Tidewell.gamepad.GamepadLibrary;
import net.quillmarsh.Tidewell.gamepad.PadsById;
import net.quillmarsh.Tidewell.gamepad.joystick.JoystickTracker;

/**
 * Explains, in plain words, why a controller may not show up: which SDL 3 the process loaded, SDL
 * environment variables that override what {@code start} sets, what this operating system needs
 * for SDL to see a pad (see {@link LinuxChecks} and {@link WindowsChecks}), and the gamepads SDL
 * reports, each with its battery, connection, capabilities and mapping, and every joystick SDL sees,
 * mapped as a gamepad or not.
 *
 * <p>On Linux, {@code --root DIR} (or the system property {@value #ROOT_PROPERTY}) reads the device
 * tree under DIR instead of {@code /}.
 */
public final class Doctor {
    static final String ROOT_PROPERTY = "tidewell.doctor.root";

    /**
     * The SDL hints that the native {@code start()} sets, with their values; an environment
     * variable of the same name wins over each.
     */
    static final String[][] START_HINTS = {
        {"SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1"},
        {"SDL_JOYSTICK_THREAD", "1"},
        {"SDL_JOYSTICK_MFI", "0"},
        {"SDL_NO_SIGNAL_HANDLERS", "1"},
    };

    private static final int POLLS = 10;
    private static final long POLL_MILLIS = 50;

    /** What the doctor checks that only one operating system has. */
    interface Checks {
        /** Prints which SDL 3 library the process loaded. */
        void reportSdlLibrary(PrintStream out);

        /**
         * Prints what this system needs for SDL to see a pad, and adds each problem with its remedy.
         *
         * @return how many input devices this user may read, or -1 where the system does not say
         */
        int reportDevices(PrintStream out, List<String> problems);

        /** The remedy when devices are there but SDL reports no gamepad among them. */
        String noGamepadRemedy();
    }

    private final Checks checks;
    private final Map<String, String> environment;
    private final PrintStream out;
    private final List<String> problems = new ArrayList<>();
    private final List<String> joysticks = new ArrayList<>();

    Doctor(Checks checks, Map<String, String> environment, PrintStream out) {
        this.checks = checks;
        this.environment = environment;
        this.out = out;
    }

    /** The checks for an operating system by its os.name, or null when the doctor has none. */
    static Checks checksFor(String osName, String root, Map<String, String> environment) {
        String os = osName.toLowerCase(Locale.ROOT);
        if (os.startsWith("linux")) {
            return new LinuxChecks(Paths.get(root), environment);
        }
        if (os.startsWith("windows")) {
            return new WindowsChecks(environment, WindowsChecks::loadedModules);
        }
        return null;
    }

    /**
     * Prints the report; exits with status 1 when it found a problem, 0 when not.
     *
     * @param args nothing, or {@code --root DIR} on Linux
     * @throws InterruptedException if interrupted while polling
     */
    public static void main(String[] args) throws InterruptedException {
        String root = System.getProperty(ROOT_PROPERTY, "/");
        if (args.length == 2 && args[0].equals("--root")) {
            root = args[1];
        } else if (args.length != 0) {
            System.err.println("usage: doctor [--root DIR]");
            System.exit(2);
        }
        Checks checks = checksFor(System.getProperty("os.name"), root, System.getenv());
        // Scripts can tell from the exit status whether anything was found.
        List<String> problems = new Doctor(checks, System.getenv(), System.out).diagnose();
        System.exit(problems.isEmpty() ? 0 : 1);
    }

    /** Prints the whole report; returns the problems found, each with its remedy. */
    List<String> diagnose() throws InterruptedException {
        out.println("Tidewell gamepad doctor");
        out.println();
        List<String> gamepads = gamepadsSdlReports();
        reportSdlVersions();
        if (checks != null) {
            checks.reportSdlLibrary(out);
        } else {
            out.println("This operating system (" + System.getProperty("os.name") + ") has no checks of "
                    + "its own here; what follows is SDL's view alone.");
        }
        reportEnvironment();
        int readable = checks != null ? checks.reportDevices(out, problems) : -1;
        out.println();
        out.println("Gamepads SDL reports after " + POLLS + " polls:");
        for (String gamepad : gamepads) {
            out.println("  " + gamepad);
        }
        if (gamepads.isEmpty()) {
            out.println("  none");
            if (readable != 0 && checks != null && problems.isEmpty()) {
                problems.add(checks.noGamepadRemedy());
            }
        }
        out.println();
        out.println("Joysticks SDL sees (every device, gamepads among them):");
        for (String joystick : joysticks) {
            out.println("  " + joystick);
        }
        if (joysticks.isEmpty()) {
            out.println("  none");
        } else if (joysticks.stream().anyMatch(line -> line.endsWith("not mapped as a gamepad"))) {
            out.println("  A game reads one that is not mapped as a joystick; the viewer's \"Map as a gamepad\" "
                    + "makes it a gamepad.");
        }
        out.println();
        if (problems.isEmpty()) {
            out.println("No problems found.");
        } else {
            out.println("Problems found, and what usually fixes them:");
            for (String problem : problems) {
                out.println("  - " + problem);
            }
        }
        return problems;
    }

    /** The SDL loaded beside the one the jar bundles: a library loaded by path may bring another. */
    private void reportSdlVersions() {
        String loaded = GamepadLibrary.sdlVersion();
        String bundled = GamepadLibrary.bundledSdlVersion();
        out.println("SDL 3 version loaded: " + (loaded != null ? loaded : "unknown (the extras library is not loaded)")
                + "; the jar bundles " + (bundled != null ? bundled : "none for this platform")
                + "; loaded from " + GamepadLibrary.loadedFrom());
    }

    private List<String> gamepadsSdlReports() throws InterruptedException {
        List<String> gamepads = new ArrayList<>();
        String error = DesktopGamepads.start();
        if (error != null) {
            problems.add("The gamepad runtime did not start: " + error);
            return gamepads;
        }
        GamepadEvents events = new GamepadEvents(64);
        JoystickTracker sticks = new JoystickTracker();
        for (int i = 0; i < POLLS; i++) {
            events.poll();
            while (events.next()) {
                if (events.kind() == DesktopGamepads.KIND_ADDED) {
                    int id = events.instanceId();
                    gamepads.add(String.format("instance %s: \"%s\", type %s, %04x:%04x%n    %s%n    mapping: %s",
                            Integer.toUnsignedString(id), DesktopGamepads.name(id),
                            DesktopGamepads.typeName(events.gamepadType()), events.vendorId(),
                            events.productId(), PadFacts.line(id), PadsById.mapping(id)));
                }
            }
            sticks.update();
            Thread.sleep(POLL_MILLIS);
        }
        for (int i = 0; i < sticks.count(); i++) {
            joysticks.add(JoystickFacts.line(sticks.joystick(i)));
        }
        DesktopGamepads.stop();
        return gamepads;
    }

    private void reportEnvironment() {
        out.println();
        out.println("SDL environment variables:");
        Map<String, String> sdl = new TreeMap<>();
        for (Map.Entry<String, String> entry : environment.entrySet()) {
            if (entry.getKey().startsWith("SDL_")) {
                sdl.put(entry.getKey(), entry.getValue());
            }
        }
        if (sdl.isEmpty()) {
            out.println("  none set");
        }
        for (Map.Entry<String, String> entry : sdl.entrySet()) {
            out.println("  " + entry.getKey() + "=" + entry.getValue());
        }
        for (String[] hint : START_HINTS) {
            String value = environment.get(hint[0]);
            if (value != null && !value.equals(hint[1])) {
                problems.add(hint[0] + "=" + value + " is set in the environment and overrides the value "
                        + hint[1] + " that the library sets. Unset it unless you meant to change this.");
            }
        }
    }
}
