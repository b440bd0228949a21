package net.quillmarsh.Tidewell.gamepad.tools;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import net.quillmarsh.Tidewell.gamepad.GamepadLibrary;
import net.quillmarsh.Tidewell.gamepad.Jvm;
import net.quillmarsh.Tidewell.gamepad.pretend.SessionRecorder;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The jar's tools as a script sees them: exit statuses and what they print. */
@Timeout(60)
class ToolsTest {
    private static final String JAR = System.getProperty("test.jar");

    @TempDir
    Path root;

    private static Jvm.Result main(List<String> options, String... args) throws Exception {
        return Jvm.run(options, JAR, Main.class.getName(), args);
    }

    @Test
    void helpExitsZeroAndNamesEveryTool() throws Exception {
        Jvm.Result result = main(List.of(), "--help");
        assertEquals(0, result.status, result.output);
        for (String tool : List.of("monitor", "viewer", "doctor", "version")) {
            assertTrue(result.output.contains(tool), result.output);
        }
        Jvm.Result unknown = main(List.of(), "nonsense");
        assertEquals(2, unknown.status);
        assertTrue(unknown.output.startsWith("unknown command: nonsense"), unknown.output);
    }

    @Test
    void viewerWithoutADisplaySaysSoInOneLineAndFails() throws Exception {
        Jvm.Result result = main(List.of("-Djava.awt.headless=true"), "viewer");
        assertEquals(1, result.status, result.output);
        assertEquals(1, result.output.strip().lines().count(), result.output);
        assertTrue(result.output.startsWith("viewer: no display"), result.output);
    }

    @Test
    void versionNamesTheLibraryAndForEachPlatformTheSdlItBundles() throws Exception {
        Jvm.Result result = main(List.of(), "version");
        assertEquals(0, result.status, result.output);
        assertTrue(result.output.startsWith("tidewell-gamepad " + GamepadLibrary.VERSION + "\n"), result.output);
        assertTrue(result.output.contains(":\n  sdl: 3."), result.output);
        assertTrue(result.output.matches("(?s).*  sdl source sha256: [0-9a-f]{64}\n.*"), result.output);
        assertTrue(result.output.contains("  compiler: "), result.output);
    }

    @Test
    void doctorFailsWhenItFindsAProblem() throws Exception {
        // An empty stand-in tree: no device nodes and no udev.
        Jvm.Result result = main(List.of(), "doctor", "--root", root.toString());
        assertEquals(1, result.status, result.output);
        assertTrue(result.output.contains("Problems"), result.output);
        assertTrue(result.output.matches("(?s).*SDL 3 version loaded: 3\\.[0-9]+\\.[0-9]+; the jar bundles 3\\.[0-9]+\\.[0-9]+; loaded from .*"),
                result.output);
    }

    /** Makes what a case finds in its directory, and returns the path the tool is given. */
    private interface Setup {
        Path make(Path directory) throws Exception;
    }

    /** A file that is there, with something a write would lose. */
    private static Path existing(Path directory, String name) throws IOException {
        return Files.writeString(directory.resolve(name), "the user's own\n");
    }

    private static Stream<Arguments> pathsTheMonitorRefuses() {
        return Stream.of(
            Arguments.of("a file that is there", false, (Setup) d -> existing(d, "old.session"),
                    "it exists (--force replaces it)"),
            Arguments.of("a link to a file", false,
                    (Setup) d -> Files.createSymbolicLink(d.resolve("link.session"), existing(d, "target.txt")),
                    "it is a symbolic link, which is not followed"),
            Arguments.of("a link to a file, even with --force", true,
                    (Setup) d -> Files.createSymbolicLink(d.resolve("link.session"), existing(d, "target.txt")),
                    "it is a symbolic link, which is not followed"),
            Arguments.of("a dangling link", false,
                    (Setup) d -> Files.createSymbolicLink(d.resolve("link.session"), d.resolve("made.txt")),
                    "it is a symbolic link, which is not followed"),
            Arguments.of("a FIFO", false, (Setup) d -> fifo(d.resolve("pipe")), "it is not a regular file"),
            Arguments.of("a directory", false, (Setup) d -> Files.createDirectory(d.resolve("folder")),
                    "it is not a regular file"),
            Arguments.of("a directory that is not there", false, (Setup) d -> d.resolve("missing/play.session"),
                    "its directory does not exist"),
            Arguments.of("a file for a directory", false, (Setup) d -> existing(d, "file.txt").resolve("play.session"),
                    "Not a directory"),
            Arguments.of("a directory no one may write, even root", false, (Setup) d -> Path.of("/sys/play.session"),
                    "permission denied"));
    }

    private static Path fifo(Path path) throws Exception {
        Process mkfifo = new ProcessBuilder("mkfifo", path.toString()).inheritIO().start();
        assertEquals(0, mkfifo.waitFor());
        return path;
    }

    /** Every entry under a directory with what it holds: a file's text, a link's target. */
    private static List<String> contents(Path directory) throws IOException {
        List<String> entries = new ArrayList<>();
        try (Stream<Path> walk = Files.walk(directory)) {
            for (Path path : (Iterable<Path>) walk.sorted()::iterator) {
                String what = Files.isSymbolicLink(path) ? "-> " + Files.readSymbolicLink(path)
                        : Files.isRegularFile(path, LinkOption.NOFOLLOW_LINKS) ? Files.readString(path) : "";
                entries.add(directory.relativize(path) + " " + what);
            }
        }
        return entries;
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("pathsTheMonitorRefuses")
    @Timeout(value = 60, threadMode = Timeout.ThreadMode.SEPARATE_THREAD) // a FIFO would block the monitor
    void theMonitorRefusesAPathItWouldHarmInOneLineAndChangesNothing(String what, boolean force, Setup setup,
            String reason) throws Exception {
        Path path = setup.make(root);
        List<String> before = contents(root);
        List<String> args = new ArrayList<>(List.of("monitor", "--record", path.toString()));
        if (force) {
            args.add("--force");
        }
        Jvm.Result result = main(List.of(), args.toArray(String[]::new));
        assertEquals(1, result.status, result.output);
        assertEquals("monitor: cannot write " + path + ": " + reason, result.output.strip(), "one line, no stack trace");
        assertEquals(before, contents(root), "nothing moved");
    }

    @Test
    void withForceTheMonitorReplacesARegularFile() throws Exception {
        Path path = existing(root, "old.session");
        Jvm.Result result = main(List.of(), "monitor", "--record", path.toString(), "--force");
        assertEquals(0, result.status, result.output);
        assertTrue(Files.readString(path, StandardCharsets.US_ASCII).startsWith(SessionRecorder.FORMAT + " "),
                "a session in place of the user's file");
    }
}
