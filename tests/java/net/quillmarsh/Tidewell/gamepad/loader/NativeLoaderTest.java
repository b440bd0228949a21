package net.quillmarsh.Tidewell.gamepad.loader;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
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
import net.quillmarsh.Tidewell.gamepad.Jvm;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * Each case loads the library in a fresh JVM. The build passes the jars, the directory of the
 * natives built for this JVM's platform (with their libraries.txt) and the Windows target's folder
 * in system properties; the platforms come from the jar's table of targets.
 */
class NativeLoaderTest {
    private static final String JAR = System.getProperty("test.jar");
    private static final String DECLARATIONS_JAR = System.getProperty("test.declarations.jar");
    private static final String TESTS_JAR = System.getProperty("test.tests.jar");
    private static final Path NATIVES = Paths.get(System.getProperty("test.natives"));
    private static final String WINDOWS_RULES_JAR = System.getProperty("test.windows.rules.jar");
    private static final String WINDOWS_FOLDER = System.getProperty("test.windows.folder");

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

    /** The main library's file among the natives, as their index lists it. */
    private static String library() throws IOException {
        String name = System.mapLibraryName(NativeLoader.LIBRARY_NAME);
        assertTrue(Files.readAllLines(NATIVES.resolve("libraries.txt")).contains(name), "the index lists " + name);
        return NATIVES.resolve(name).toString();
    }

    private static List<String> targetsTable() throws IOException {
        try (InputStream in = NativeLoader.class.getClassLoader().getResourceAsStream("native/targets.txt")) {
            assertNotNull(in, "the jar carries the targets table");
            return List.of(new String(in.readAllBytes(), StandardCharsets.UTF_8).split("\n"));
        }
    }

    /** The table's rows with a folder, as their fields: folder, os.name prefix, os.arch values. */
    private static List<String[]> targetRows() throws IOException {
        List<String[]> rows = new ArrayList<>();
        for (String line : targetsTable()) {
            String[] fields = line.replaceFirst("#.*", "").trim().split("\\s+");
            if (fields.length >= 3) {
                rows.add(fields);
            }
        }
        return rows;
    }

    /** The folder the table gives this JVM's own platform. */
    private static String ownFolder() throws IOException {
        return NativeLoader.targetFor(System.getProperty("os.name"), System.getProperty("os.arch"), targetsTable());
    }

    private long filesLeftInTemporary() throws IOException {
        try (Stream<Path> files = Files.list(temporary)) {
            return files.count();
        }
    }

    @Test
    void loadsFromTheJarAloneKeepingItsFilesPrivateForTheNextStart() throws Exception {
        String output = probe(JAR + ":" + TESTS_JAR, "java.library.path=/nonexistent");
        assertTrue(output.contains("loaded from: the jar's native/" + ownFolder()), output);
        assertTrue(output.contains("start: ok"), output);
        Path mine = temporary.resolve("tidewell-gamepad-" + PrivatePlaces.currentUser());
        assertEquals(1, filesLeftInTemporary(), "only this user's directory");
        assertEquals("rwx------", PosixFilePermissions.toString(Files.getPosixFilePermissions(mine)));

        Path library;
        try (Stream<Path> files = Files.walk(mine)) {
            library = files.filter(file -> file.getFileName().toString().equals(System.mapLibraryName(NativeLoader.LIBRARY_NAME)))
                    .findFirst().orElseThrow();
        }
        Object[] before = {Files.getAttribute(library, "fileKey"), Files.getLastModifiedTime(library)};
        assertTrue(probe(JAR + ":" + TESTS_JAR, "java.library.path=/nonexistent").contains("start: ok"));
        Object[] after = {Files.getAttribute(library, "fileKey"), Files.getLastModifiedTime(library)};
        assertArrayEquals(before, after, "the next start loads the same files");
    }

    @Test
    void systemPropertyComesFirst() throws Exception {
        String library = library();
        String output = probe(JAR + ":" + TESTS_JAR, NativeLoader.LIBRARY_PROPERTY + "=" + library);
        assertTrue(output.contains("loaded from: " + library), output);
        assertTrue(output.contains("start: ok"), output);
    }

    @Test
    void withoutPackagedFilesJavaLibraryPathIsSearched() throws Exception {
        String output = probe(DECLARATIONS_JAR + ":" + TESTS_JAR, "java.library.path=" + NATIVES);
        assertTrue(output.contains("loaded from: java.library.path"), output);
        assertTrue(output.contains("start: ok"), output);
    }

    @Test
    void failureNamesEveryPlaceTried() throws Exception {
        String output = probe(DECLARATIONS_JAR + ":" + TESTS_JAR, "java.library.path=/nonexistent/lib");
        assertTrue(output.contains("failed: Could not load the tidewell_gamepad native library"), output);
        assertTrue(output.contains(NativeLoader.LIBRARY_PROPERTY + ": not set"), output);
        assertTrue(output.contains("the jar's natives: none for os.name="), output);
        assertTrue(output.contains("java.library.path=/nonexistent/lib"), output);
        assertTrue(output.contains("kinds: KIND_ADDED"), "the classes stay usable: " + output);
    }

    @Test
    void aNamedFileThatDoesNotLoadIsAnErrorWithoutFallingBack() throws Exception {
        String output = probe(JAR + ":" + TESTS_JAR, NativeLoader.LIBRARY_PROPERTY + "=/nonexistent/libnothing.so");
        assertTrue(output.contains("failed: system property " + NativeLoader.LIBRARY_PROPERTY
                + "=/nonexistent/libnothing.so did not load"), output);
        assertFalse(output.contains("loaded from"), output);
    }
    /** An architecture no row of the table serves, for this JVM's OS. */
    private static String architectureNotInTheTable() throws IOException {
        for (String arch : List.of("riscv64", "s390x", "ppc64le", "loongarch64", "sparcv9")) {
            if (NativeLoader.targetFor(System.getProperty("os.name"), arch, targetsTable()) == null) {
                return arch;
            }
        }
        throw new AssertionError("the table serves every architecture tried");
    }

    @Test
    void anArchitectureTheJarDoesNotCarryIsNamedWithWhatItCarries() throws Exception {
        String arch = architectureNotInTheTable();
        String output = probe(JAR + ":" + TESTS_JAR, "os.arch=" + arch, "java.library.path=/nonexistent");
        assertTrue(output.contains("the jar's natives: none for os.name=" + System.getProperty("os.name")
                + ", os.arch=" + arch + "; the jar carries "), output);
        assertTrue(output.contains(ownFolder()), output);
    }

    @Test
    void theTargetsTablePicksTheFolderForEachOsAndArchitecture() throws IOException {
        List<String> table = targetsTable();
        for (String[] row : targetRows()) {
            // os.name as Java spells it starts with a capital and may go on (Windows 11); os.arch
            // is matched whatever its case.
            String os = Character.toUpperCase(row[1].charAt(0)) + row[1].substring(1) + " 11";
            for (int i = 2; i < row.length; i++) {
                assertEquals(row[0], NativeLoader.targetFor(os, row[i], table), os + " " + row[i]);
                assertEquals(row[0], NativeLoader.targetFor(os, row[i].toUpperCase(), table), os + " " + row[i]);
            }
            assertEquals(null, NativeLoader.targetFor(os, "no-such-arch", table), os);
            assertEquals(null, NativeLoader.targetFor("Plan 9", row[2], table), "Plan 9 " + row[2]);
        }
    }

    /**
     * Loads as on Windows: the Windows target's folder, through a per-user cache. The folder holds
     * this host's own natives under the Windows names (tag windows-rules: only where the suite
     * runs on the host's JDKs).
     */
    private String probeAsWindows(Path cache) throws IOException, InterruptedException {
        return probe(DECLARATIONS_JAR + ":" + WINDOWS_RULES_JAR + ":" + TESTS_JAR, "os.name=Windows 11",
                NativeLoader.CACHE_PROPERTY + "=" + cache, "java.library.path=/nonexistent");
    }

    /** The cache's libraries, without the stamps that say each was checked and the writers' lock. */
    private static List<Path> filesIn(Path cache) throws IOException {
        try (Stream<Path> files = Files.walk(cache)) {
            return files.filter(Files::isRegularFile).filter(file -> !file.toString().endsWith(".checked"))
                    .filter(file -> !file.getFileName().toString().equals(".lock")).sorted().toList();
        }
    }

    @Test
    @Tag("windows-rules")
    void onWindowsTheFilesStayInAPrivateCacheNamedByTheirHashAndAreReused() throws Exception {
        Path cache = temporary.resolve("cache");
        String output = probeAsWindows(cache);
        assertTrue(output.contains("loaded from: the jar's native/" + WINDOWS_FOLDER), output);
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
        assertTrue(output.contains("may be written by others"), output);
        assertEquals(List.of(), filesIn(cache));
    }
}
