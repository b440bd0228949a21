package net.quillmarsh.Tidewell.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Each case loads the library in a fresh JVM. The build passes the jars and the library file in
 * system properties, and where the suite runs under an emulator, the command that starts a JVM
 * there (test.java.command, its words separated by spaces).
 */
class NativeLoaderTest {
    private static final String JAR = System.getProperty("test.jar");
    private static final String DECLARATIONS_JAR = System.getProperty("test.declarations.jar");
    private static final String TESTS_JAR = System.getProperty("test.tests.jar");
    private static final String LIBRARY = System.getProperty("test.library");
    private static final String JAVA_COMMAND = System.getProperty("test.java.command",
            Paths.get(System.getProperty("java.home"), "bin", "java").toString());

    @TempDir
    Path temporary;

    private String probe(String classPath, String... properties) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(List.of(JAVA_COMMAND.split(" ")));
        command.add("--enable-native-access=ALL-UNNAMED");
        command.add("-Djava.io.tmpdir=" + temporary);
        for (String property : properties) {
            command.add("-D" + property);
        }
        command.add("-cp");
        command.add(classPath);
        command.add(LoaderProbe.class.getName());
        Process process = new ProcessBuilder(command).redirectErrorStream(true).start();
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertEquals(0, process.waitFor(), output);
        return output;
    }

    private long filesLeftInTemporary() throws IOException {
        try (Stream<Path> files = Files.list(temporary)) {
            return files.count();
        }
    }

    @Test
    void loadsFromTheJarAloneAndRemovesWhatItExtracted() throws Exception {
        String output = probe(JAR + ":" + TESTS_JAR, "java.library.path=/nonexistent");
        assertTrue(output.contains("loaded from: the jar's native/linux-"), output);
        assertTrue(output.contains("start: ok"), output);
        assertEquals(0, filesLeftInTemporary(), "extracted files are removed once loaded");
    }

    @Test
    void systemPropertyComesFirst() throws Exception {
        String output = probe(JAR + ":" + TESTS_JAR, NativeLoader.LIBRARY_PROPERTY + "=" + LIBRARY);
        assertTrue(output.contains("loaded from: " + LIBRARY), output);
        assertTrue(output.contains("start: ok"), output);
    }

    @Test
    void withoutPackagedFilesJavaLibraryPathIsSearched() throws Exception {
        String directory = Paths.get(LIBRARY).getParent().toString();
        String output = probe(DECLARATIONS_JAR + ":" + TESTS_JAR, "java.library.path=" + directory);
        assertTrue(output.contains("loaded from: java.library.path"), output);
        assertTrue(output.contains("start: ok"), output);
    }

    @Test
    void failureNamesEveryPlaceTried() throws Exception {
        String output = probe(DECLARATIONS_JAR + ":" + TESTS_JAR,
                NativeLoader.LIBRARY_PROPERTY + "=/nonexistent/libnothing.so",
                "java.library.path=/nonexistent/lib");
        assertTrue(output.contains("failed: Could not load the tidewell_gamepad native library"), output);
        assertTrue(output.contains(NativeLoader.LIBRARY_PROPERTY + "=/nonexistent/libnothing.so"), output);
        assertTrue(output.contains("the jar's natives: none for os.name="), output);
        assertTrue(output.contains("java.library.path=/nonexistent/lib"), output);
    }

    @Test
    void anArchitectureTheJarDoesNotCarryIsNamedWithWhatItCarries() throws Exception {
        String output = probe(JAR + ":" + TESTS_JAR, "os.arch=riscv64", "java.library.path=/nonexistent");
        assertTrue(output.contains("the jar's natives: none for os.name=Linux, os.arch=riscv64; the jar carries "
                + "linux-x86_64"), output);
    }

    @Test
    void theTargetsTablePicksTheFolderForEachOsAndArchitecture() throws IOException {
        List<String> table;
        try (InputStream in = NativeLoader.class.getClassLoader().getResourceAsStream("native/targets.txt")) {
            assertNotNull(in, "the jar carries the targets table");
            table = List.of(new String(in.readAllBytes(), StandardCharsets.UTF_8).split("\n"));
        }
        String[][] cases = {
            {"Linux", "amd64", "linux-x86_64"},
            {"Linux", "x86_64", "linux-x86_64"},
            {"Linux", "aarch64", "linux-aarch64"},
            {"Windows 11", "amd64", "windows-x86_64"},
            {"Windows Server 2022", "AMD64", "windows-x86_64"},
            {"Linux", "riscv64", null},
            {"Linux", "arm", null},
            {"Mac OS X", "aarch64", null},
            {"FreeBSD", "amd64", null},
        };
        for (String[] c : cases) {
            assertEquals(c[2], NativeLoader.targetFor(c[0], c[1], table), c[0] + " " + c[1]);
        }
    }
}
