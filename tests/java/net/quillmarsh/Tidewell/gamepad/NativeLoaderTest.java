package net.quillmarsh.Tidewell.gamepad;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;
import java.util.stream.Stream;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Each case loads the library in a fresh JVM. The build passes the jars and the library file in
 * system properties.
 */
class NativeLoaderTest {
    private static final String JAR = System.getProperty("test.jar");
    private static final String DECLARATIONS_JAR = System.getProperty("test.declarations.jar");
    private static final String TESTS_JAR = System.getProperty("test.tests.jar");
    private static final String LIBRARY = System.getProperty("test.library");
    private static final String WINDOWS_RULES_JAR = System.getProperty("test.windows.rules.jar");

    @TempDir
    Path temporary;

    private String probe(String classPath, String... properties) throws IOException, InterruptedException {
        List<String> options = new ArrayList<>();
        options.add("-Djava.io.tmpdir=" + temporary);
        for (String property : properties) {
            options.add("-D" + property);
        }
        Jvm.Result result = Jvm.run(options, classPath, LoaderProbe.class.getName());
        assertEquals(0, result.status, result.output);
        return result.output;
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

    /**
     * Loads as on Windows: the windows-x86_64 folder, through a per-user cache. The folder holds
     * this host's own natives under the Windows names (tag windows-rules: only where the suite
     * runs on the host's JDKs).
     */
    private String probeAsWindows(Path cache) throws IOException, InterruptedException {
        return probe(DECLARATIONS_JAR + ":" + WINDOWS_RULES_JAR + ":" + TESTS_JAR, "os.name=Windows 11",
                NativeLoader.CACHE_PROPERTY + "=" + cache, "java.library.path=/nonexistent");
    }

    private static List<Path> filesIn(Path cache) throws IOException {
        try (Stream<Path> files = Files.walk(cache)) {
            return files.filter(Files::isRegularFile).sorted().toList();
        }
    }

    @Test
    @Tag("windows-rules")
    void onWindowsTheFilesStayInAPrivateCacheNamedByTheirHashAndAreReused() throws Exception {
        Path cache = temporary.resolve("cache");
        String output = probeAsWindows(cache);
        assertTrue(output.contains("loaded from: the jar's native/windows-x86_64"), output);
        assertTrue(output.contains("start: ok"), output);

        List<Path> files = filesIn(cache);
        assertEquals(2, files.size(), "only the two libraries, no partial files: " + files);
        Path directory = files.get(0).getParent();
        assertTrue(directory.getFileName().toString().matches("[0-9a-f]{64}"), directory.toString());
        assertEquals(List.of("SDL3.dll", "tidewell_gamepad.dll"),
                files.stream().map(file -> file.getFileName().toString()).toList());
        assertEquals("rwx------", PosixFilePermissions.toString(Files.getPosixFilePermissions(cache)));
        assertEquals(0, filesLeftInTemporary() - 1, "nothing but the cache is left behind");

        Object[] before = {Files.getAttribute(files.get(1), "fileKey"), Files.getLastModifiedTime(files.get(1))};
        assertTrue(probeAsWindows(cache).contains("start: ok"));
        Object[] after = {Files.getAttribute(files.get(1), "fileKey"), Files.getLastModifiedTime(files.get(1))};
        assertArrayEquals(before, after, "a good cached file is used as it is");
    }

    @Test
    @Tag("windows-rules")
    void onWindowsATamperedCachedFileIsReplacedNotLoaded() throws Exception {
        Path cache = temporary.resolve("cache");
        assertTrue(probeAsWindows(cache).contains("start: ok"));
        Path library = filesIn(cache).get(1);
        byte[] good = Files.readAllBytes(library);
        Files.write(library, "not a library".getBytes(StandardCharsets.US_ASCII));

        String output = probeAsWindows(cache);
        assertTrue(output.contains("start: ok"), output);
        assertArrayEquals(good, Files.readAllBytes(library));
    }

    @Test
    @Tag("windows-rules")
    void onWindowsJvmsStartingAtOnceShareTheCache() throws Exception {
        Path cache = temporary.resolve("cache");
        List<Thread> threads = new ArrayList<>();
        List<String> outputs = Collections.synchronizedList(new ArrayList<>());
        for (int i = 0; i < 4; i++) {
            Thread thread = new Thread(() -> {
                try {
                    outputs.add(probeAsWindows(cache));
                } catch (Exception | AssertionError e) {
                    outputs.add(e.toString());
                }
            });
            threads.add(thread);
            thread.start();
        }
        for (Thread thread : threads) {
            thread.join();
        }
        for (String output : outputs) {
            assertTrue(output.contains("start: ok"), output);
        }
        assertEquals(2, filesIn(cache).size(), filesIn(cache).toString());
    }

    @Test
    @Tag("windows-rules")
    void onWindowsACacheOthersMayWriteIsNotUsed() throws Exception {
        Path cache = Files.createDirectories(temporary.resolve("cache"));
        Files.setPosixFilePermissions(cache, PosixFilePermissions.fromString("rwxrwxrwx"));
        String output = probeAsWindows(cache);
        assertTrue(output.contains("failed: Could not load"), output);
        assertTrue(output.contains("the native cache directory is writable by others"), output);
        assertEquals(List.of(), filesIn(cache));
    }
}
