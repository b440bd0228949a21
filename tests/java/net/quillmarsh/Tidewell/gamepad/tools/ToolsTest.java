package net.quillmarsh.Tidewell.gamepad.tools;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.nio.file.Path;
import java.util.List;
import net.quillmarsh.Tidewell.gamepad.GamepadLibrary;
import net.quillmarsh.Tidewell.gamepad.Jvm;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The jar's tools as a script sees them: exit statuses and what they print. */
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
}
