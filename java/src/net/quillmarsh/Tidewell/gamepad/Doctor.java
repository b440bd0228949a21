package net.quillmarsh.Tidewell.gamepad;

import java.io.IOException;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFileAttributes;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.HashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TreeMap;
import java.util.TreeSet;

/**
 * Explains, in plain words, why a controller may not show up: which SDL 3 the process loaded, SDL
 * environment variables that override what {@code start} sets, the input device nodes and whether
 * this user may read them, whether udev runs, and the gamepads SDL reports.
 *
 * <p>{@code --root DIR} (or the system property {@value #ROOT_PROPERTY}) reads the device tree under
 * DIR instead of {@code /}: {@code DIR/dev/input/event*}, {@code DIR/dev/hidraw*},
 * {@code DIR/run/udev/control}, and the user's identity from {@code DIR/proc/self/status}. Under
 * such a stand-in tree, access is judged from the files' owners and modes for that user.
 */
public final class Doctor {
    static final String ROOT_PROPERTY = "tidewell.doctor.root";

    private static final int POLLS = 10;
    private static final long POLL_MILLIS = 50;

    private final Path root;
    private final boolean standIn;
    private final Map<String, String> environment;
    private final PrintStream out;
    private final List<String> problems = new ArrayList<>();

    Doctor(Path root, Map<String, String> environment, PrintStream out) {
        this.root = root;
        this.standIn = !root.toAbsolutePath().normalize().equals(Paths.get("/"));
        this.environment = environment;
        this.out = out;
    }

    /**
     * Prints the report; exits with status 1 when it found a problem, 0 when not.
     *
     * @param args nothing, or {@code --root DIR}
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
        // Scripts can tell from the exit status whether anything was found.
        List<String> problems = new Doctor(Paths.get(root), System.getenv(), System.out).diagnose();
        System.exit(problems.isEmpty() ? 0 : 1);
    }

    /** Prints the whole report; returns the problems found, each with its remedy. */
    List<String> diagnose() throws InterruptedException {
        out.println("Tidewell gamepad doctor");
        out.println();
        List<String> gamepads = gamepadsSdlReports();
        reportSdlLibrary();
        reportEnvironment();
        int readable = reportDeviceNodes();
        reportUdev();
        out.println();
        out.println("Gamepads SDL reports after " + POLLS + " polls:");
        for (String gamepad : gamepads) {
            out.println("  " + gamepad);
        }
        if (gamepads.isEmpty()) {
            out.println("  none");
            if (readable > 0 && problems.isEmpty()) {
                problems.add("SDL can read input devices but none of them is a gamepad it knows. "
                        + "Check that the controller is switched on and connected (it should add a "
                        + "/dev/input/event* node when plugged in); a pad SDL does not recognise "
                        + "needs a mapping in the SDL_GAMECONTROLLERCONFIG environment variable.");
            }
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

    private List<String> gamepadsSdlReports() throws InterruptedException {
        List<String> gamepads = new ArrayList<>();
        String error = DesktopGamepads.start();
        if (error != null) {
            problems.add("The gamepad runtime did not start: " + error);
            return gamepads;
        }
        GamepadEvents events = new GamepadEvents(64);
        for (int i = 0; i < POLLS; i++) {
            events.poll();
            while (events.next()) {
                if (events.kind() == DesktopGamepads.KIND_ADDED) {
                    gamepads.add(String.format("instance %s: \"%s\", type %s, %04x:%04x",
                            Integer.toUnsignedString(events.instanceId()),
                            DesktopGamepads.name(events.instanceId()),
                            DesktopGamepads.typeName(events.gamepadType()), events.vendorId(),
                            events.productId()));
                }
            }
            Thread.sleep(POLL_MILLIS);
        }
        DesktopGamepads.stop();
        return gamepads;
    }

    /** The SDL 3 files mapped into this process, read from its own memory map. */
    static Set<String> mappedSdlLibraries() throws IOException {
        Set<String> files = new TreeSet<>();
        for (String line : Files.readAllLines(Paths.get("/proc/self/maps"), StandardCharsets.UTF_8)) {
            int slash = line.indexOf('/');
            if (slash >= 0 && line.contains("libSDL3.so")) {
                files.add(line.substring(slash));
            }
        }
        return files;
    }

    private void reportSdlLibrary() {
        Set<String> files;
        try {
            files = mappedSdlLibraries();
        } catch (IOException e) {
            out.println("SDL 3 library: cannot read /proc/self/maps (" + e.getMessage() + ")");
            return;
        }
        if (files.isEmpty()) {
            out.println("SDL 3 library: none mapped into this process");
            return;
        }
        for (String file : files) {
            out.println("SDL 3 library: " + file);
            if (file.endsWith("(deleted)")) {
                out.println("  (the copy packaged in the jar, extracted and removed after loading)");
            }
        }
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
        for (String[] hint : DesktopGamepads.START_HINTS) {
            String value = environment.get(hint[0]);
            if (value != null && !value.equals(hint[1])) {
                problems.add(hint[0] + "=" + value + " is set in the environment and overrides the value "
                        + hint[1] + " that the library sets. Unset it unless you meant to change this.");
            }
        }
    }

    /** Lists the device nodes; returns how many this user may read. */
    private int reportDeviceNodes() {
        List<Path> nodes = new ArrayList<>();
        nodes.addAll(list(root.resolve("dev/input"), "event*"));
        nodes.addAll(list(root.resolve("dev"), "hidraw*"));
        out.println();
        out.println("Input device nodes:");
        if (nodes.isEmpty()) {
            out.println("  none");
            problems.add("There are no /dev/input/event* or /dev/hidraw* device nodes. In a container "
                    + "or sandbox, pass them through (for example: --device /dev/input, and mount "
                    + "/run/udev read-only); on a normal system, check that the controller is connected.");
            return 0;
        }
        int readable = 0;
        List<String> unreadable = new ArrayList<>();
        for (Path node : nodes) {
            boolean canRead = mayRead(node);
            out.println("  " + display(node) + "  " + (canRead ? "readable" : "NOT readable")
                    + "  (" + ownership(node) + ")");
            if (canRead) {
                readable++;
            } else {
                unreadable.add(display(node));
            }
        }
        if (!unreadable.isEmpty()) {
            String which = readable == 0 ? "You cannot read any input device"
                    : "You cannot read " + unreadable.size() + " of " + nodes.size() + " input devices";
            problems.add(which + ", so a controller behind them stays invisible. Either add yourself "
                    + "to the group that owns them (usually: sudo usermod -aG input $USER, then log out "
                    + "and in again), or install a udev rule that grants the logged-in user access, "
                    + "for example in /etc/udev/rules.d/70-gamepads.rules: "
                    + "SUBSYSTEM==\"input\", KERNEL==\"event*\", TAG+=\"uaccess\" and "
                    + "KERNEL==\"hidraw*\", TAG+=\"uaccess\", then: sudo udevadm control --reload "
                    + "&& sudo udevadm trigger.");
        }
        return readable;
    }

    private void reportUdev() {
        Path control = root.resolve("run/udev/control");
        boolean running = Files.exists(control);
        out.println();
        out.println("udev: " + (running ? "running (" + display(control) + " exists)" : "not running"));
        if (!running) {
            problems.add("udev is not running, so SDL cannot see controllers plugged in after the game "
                    + "starts. Start it (sudo systemctl start systemd-udevd), or in a container mount "
                    + "the host's /run/udev read-only.");
        }
    }

    private boolean mayRead(Path node) {
        if (!standIn) {
            return Files.isReadable(node);
        }
        // A stand-in tree belongs to another machine: judge by its modes for its user.
        try {
            Identity user = Identity.read(root.resolve("proc/self/status"));
            if (user.uid == 0) {
                return true;
            }
            Set<PosixFilePermission> mode = Files.getPosixFilePermissions(node);
            int owner = (Integer) Files.getAttribute(node, "unix:uid");
            int group = (Integer) Files.getAttribute(node, "unix:gid");
            if (owner == user.uid) {
                return mode.contains(PosixFilePermission.OWNER_READ);
            }
            if (user.groups.contains(group)) {
                return mode.contains(PosixFilePermission.GROUP_READ);
            }
            return mode.contains(PosixFilePermission.OTHERS_READ);
        } catch (IOException | RuntimeException e) {
            return false;
        }
    }

    private String ownership(Path node) {
        try {
            PosixFileAttributes attributes = Files.readAttributes(node, PosixFileAttributes.class);
            return attributes.owner().getName() + ":" + attributes.group().getName() + " "
                    + PosixFilePermissions.toString(attributes.permissions());
        } catch (IOException | UnsupportedOperationException e) {
            return "owner unknown";
        }
    }

    private String display(Path path) {
        return standIn ? path.toString() : "/" + root.relativize(path);
    }

    private static List<Path> list(Path directory, String glob) {
        List<Path> found = new ArrayList<>();
        if (!Files.isDirectory(directory)) {
            return found;
        }
        try (DirectoryStream<Path> stream = Files.newDirectoryStream(directory, glob)) {
            for (Path path : stream) {
                found.add(path);
            }
        } catch (IOException e) {
            return found;
        }
        found.sort(null);
        return found;
    }

    /** A user's IDs, from the Uid: and Groups: lines of a /proc/PID/status file. */
    static final class Identity {
        final int uid;
        final Set<Integer> groups = new HashSet<>();

        private Identity(int uid) {
            this.uid = uid;
        }

        static Identity read(Path status) throws IOException {
            Identity identity = null;
            List<String> lines = Files.readAllLines(status, StandardCharsets.UTF_8);
            for (String line : lines) {
                if (line.startsWith("Uid:")) {
                    identity = new Identity(Integer.parseInt(line.substring(4).trim().split("\\s+")[1]));
                }
            }
            if (identity == null) {
                throw new IOException("no Uid: line in " + status);
            }
            for (String line : lines) {
                if (line.startsWith("Gid:")) {
                    identity.groups.add(Integer.parseInt(line.substring(4).trim().split("\\s+")[1]));
                } else if (line.startsWith("Groups:")) {
                    for (String group : line.substring(7).trim().split("\\s+")) {
                        if (!group.isEmpty()) {
                            identity.groups.add(Integer.parseInt(group));
                        }
                    }
                }
            }
            return identity;
        }
    }
}
