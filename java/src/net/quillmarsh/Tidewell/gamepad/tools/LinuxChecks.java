package net.quillmarsh.Tidewell.gamepad.tools;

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
import java.util.TreeSet;

/**
 * The doctor's Linux checks: the SDL 3 files mapped into this process, the input device nodes and
 * whether this user may read them, and whether udev runs (without it the library has SDL watch
 * /dev itself, unless the environment keeps SDL on udev).
 *
 * <p>With a root other than {@code /} it reads a stand-in device tree under it:
 * {@code ROOT/dev/input/event*}, {@code ROOT/dev/hidraw*}, {@code ROOT/run/udev/control}, and the
 * user's identity from {@code ROOT/proc/self/status}; access is then judged from the files' owners
 * and modes for that user.
 */
public final class LinuxChecks implements Doctor.Checks {
    private final Path root;
    private final boolean standIn;
    private final Map<String, String> environment;

    LinuxChecks(Path root, Map<String, String> environment) {
        this.environment = environment;
        this.root = root;
        this.standIn = !root.toAbsolutePath().normalize().equals(Paths.get("/"));
    }

    /**
     * The SDL 3 files mapped into this process, read from its own memory map (the benchmark names
     * them too).
     *
     * @return their paths, with " (deleted)" after a file removed since
     * @throws IOException if the map cannot be read
     */
    public static Set<String> mappedSdlLibraries() throws IOException {
        Set<String> files = new TreeSet<>();
        for (String line : Files.readAllLines(Paths.get("/proc/self/maps"), StandardCharsets.UTF_8)) {
            int slash = line.indexOf('/');
            if (slash >= 0 && line.contains("libSDL3.so")) {
                files.add(line.substring(slash));
            }
        }
        return files;
    }

    @Override
    public void reportSdlLibrary(PrintStream out) {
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
                out.println("  (its file was removed after it was loaded)");
            }
        }
    }

    @Override
    public int reportDevices(PrintStream out, List<String> problems) {
        int readable = reportDeviceNodes(out, problems);
        reportUdev(out, problems);
        return readable;
    }

    @Override
    public String noGamepadRemedy() {
        return "SDL can read input devices but none of them is a gamepad it knows. "
                + "Check that the controller is switched on and connected (it should add a "
                + "/dev/input/event* node when plugged in); a pad SDL does not recognise "
                + "needs a mapping in the SDL_GAMECONTROLLERCONFIG environment variable.";
    }

    /** Lists the device nodes; returns how many this user may read. */
    private int reportDeviceNodes(PrintStream out, List<String> problems) {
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
        int unreadableEvents = 0;
        for (Path node : nodes) {
            boolean canRead = mayRead(node);
            out.println("  " + display(node) + "  " + (canRead ? "readable" : "NOT readable")
                    + "  (" + ownership(node) + ")");
            if (canRead) {
                readable++;
            } else {
                unreadable.add(display(node));
                if (node.getFileName().toString().startsWith("event")) {
                    unreadableEvents++;
                }
            }
        }
        if (!unreadable.isEmpty() && unreadableEvents == 0) {
            problems.add("You can read the input event nodes but not " + String.join(", ", unreadable)
                    + ": pads still work through the kernel's drivers (buttons, sticks, rumble, and the "
                    + "motion sensors of PlayStation pads), but SDL's own drivers for PlayStation, Switch "
                    + "and Xbox pads need those nodes, so light bars, player lights, touchpads and "
                    + "battery are lost. Install a udev rule that grants the logged-in user access, for "
                    + "example in /etc/udev/rules.d/70-gamepads.rules: KERNEL==\"hidraw*\", "
                    + "TAG+=\"uaccess\", then: sudo udevadm control --reload && sudo udevadm trigger.");
        } else if (!unreadable.isEmpty()) {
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

    private void reportUdev(PrintStream out, List<String> problems) {
        Path control = root.resolve("run/udev/control");
        out.println();
        if (Files.exists(control)) {
            out.println("udev: running (" + display(control) + " exists)");
            return;
        }
        // Without the daemon start() has SDL watch /dev itself, unless the environment says otherwise.
        List<String> keptOnUdev = new ArrayList<>();
        String joystick = environment.get("SDL_JOYSTICK_DISABLE_UDEV");
        if (joystick != null && isFalse(joystick)) {
            keptOnUdev.add("SDL_JOYSTICK_DISABLE_UDEV=" + joystick);
        }
        String hidapi = environment.get("SDL_HIDAPI_UDEV");
        if (hidapi != null && !isFalse(hidapi)) {
            keptOnUdev.add("SDL_HIDAPI_UDEV=" + hidapi);
        }
        if (keptOnUdev.isEmpty()) {
            out.println("udev: not running (no " + display(control) + "); the library has SDL watch /dev "
                    + "for controllers itself (SDL_JOYSTICK_DISABLE_UDEV=1, SDL_HIDAPI_UDEV=0)");
            return;
        }
        out.println("udev: not running (no " + display(control) + "); " + String.join(" and ", keptOnUdev)
                + " in the environment keeps SDL waiting for it");
        problems.add("udev is not running and " + String.join(" and ", keptOnUdev) + " in the environment "
                + "keeps SDL waiting for it, so SDL sees neither controllers plugged in after the game "
                + "starts nor their removal. Unset it (the library then has SDL watch /dev for "
                + "controllers itself), or start udev (sudo systemctl start systemd-udevd).");
    }

    /** How SDL reads a hint as false: "0" or "false" in any case; anything else is true. */
    private static boolean isFalse(String value) {
        return value.equals("0") || value.equalsIgnoreCase("false");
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
