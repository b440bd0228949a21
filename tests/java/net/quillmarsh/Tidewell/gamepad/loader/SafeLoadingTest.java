package net.quillmarsh.Tidewell.gamepad.loader;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.Enumeration;
import java.util.List;
import java.util.Map;
import java.util.zip.ZipEntry;
import java.util.zip.ZipFile;
import java.util.zip.ZipOutputStream;
import net.quillmarsh.Tidewell.gamepad.Jvm;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * What the loader refuses to load, and where it refuses to put what it loads: each case in a
 * fresh JVM, as in {@link NativeLoaderTest}.
 */
@Tag("posix")
class SafeLoadingTest {
    private static final String JAR = System.getProperty("test.jar");
    private static final String TESTS_JAR = System.getProperty("test.tests.jar");
    private static final Path NATIVES = Paths.get(System.getProperty("test.natives"));
    private static final String SDL3_STUB = System.getProperty("test.sdl3.stub");
    private static final int LOADER_ROUNDS = Integer.getInteger("test.loader.rounds", 50);

    @TempDir
    Path temporary;

    /** Runs the probe on the jar with these places; nothing else of the machine's is used. */
    private String probe(String jar, Path tmpdir, Map<String, String> environment, List<String> prefix,
            String... properties) throws IOException, InterruptedException {
        List<String> options = new ArrayList<>(List.of("-Djava.io.tmpdir=" + tmpdir, "-Djava.library.path=/nonexistent"));
        for (String property : properties) {
            options.add("-D" + property);
        }
        Jvm.Result result = Jvm.run(prefix, environment, options, jar + ":" + TESTS_JAR, LoaderProbe.class.getName());
        assertEquals(0, result.status, result.output);
        return result.output;
    }

    private Path directory(String name, String mode) throws IOException {
        Path directory = Files.createDirectories(temporary.resolve(name));
        Files.setPosixFilePermissions(directory, PosixFilePermissions.fromString(mode));
        return directory;
    }

    private static List<String> filesIn(Path directory) throws IOException {
        try (var files = Files.list(directory)) {
            return files.map(Path::toString).toList();
        }
    }

    private static String ownTarget() throws IOException {
        return NativeLoader.targetFor(System.getProperty("os.name"), System.getProperty("os.arch"),
                List.of(new String(NativeLoader.class.getClassLoader()
                        .getResourceAsStream(PackagedNatives.TARGETS_FILE).readAllBytes()).split("\n")));
    }

    /** The jar with one byte of the main library changed, and its recorded hashes kept. */
    private Path tamperedJar() throws IOException {
        String library = ownTarget();
        String tampered = "native/" + library + "/" + System.mapLibraryName(NativeLoader.LIBRARY_NAME);
        Path copy = temporary.resolve("tampered.jar");
        try (ZipFile in = new ZipFile(JAR); OutputStream file = Files.newOutputStream(copy);
             ZipOutputStream out = new ZipOutputStream(file)) {
            for (Enumeration<? extends ZipEntry> entries = in.entries(); entries.hasMoreElements();) {
                ZipEntry entry = entries.nextElement();
                byte[] content;
                try (InputStream stream = in.getInputStream(entry)) {
                    content = stream.readAllBytes();
                }
                if (entry.getName().equals(tampered)) {
                    content[content.length - 1] ^= 1;
                }
                out.putNextEntry(new ZipEntry(entry.getName()));
                out.write(content);
                out.closeEntry();
            }
        }
        return copy;
    }

    @Test
    void aFileWhoseBytesAreNotWhatTheJarRecordsIsNotLoaded() throws Exception {
        Path tmpdir = directory("tmp", "rwx------");
        String output = probe(tamperedJar().toString(), tmpdir, Map.of("XDG_RUNTIME_DIR", "", "XDG_CACHE_HOME", ""), List.of(),
                "user.home=" + directory("home", "rwx------"));
        assertTrue(output.contains("failed: "), output);
        assertTrue(output.matches("(?s).*libtidewell_gamepad.so has SHA-256 [0-9a-f]{64}, but the jar records [0-9a-f]{64}.*"),
                output);
        assertEquals(List.of(), filesIn(tmpdir), "nothing is left behind");
    }

    /** Where the cache keeps the main library, SDL and the extras, as the jar names them for this platform. */
    private static Path cachedFile(Path place, String library) throws IOException {
        PackagedNatives natives = PackagedNatives.open(NativeLoader.class.getClassLoader(), ownTarget());
        return place.resolve(NativeCache.directoryName(natives)).resolve(library);
    }

    @ParameterizedTest(name = "{0}, {1}")
    @CsvSource({
        // header: what the loader refuses; code: what would load and then crash the game.
        "libtidewell_gamepad.so, header", "libSDL3.so.0, header", "libtidewell_gamepad_extras.so, header",
        "libtidewell_gamepad.so, code", "libSDL3.so.0, code",
    })
    void aDamagedCachedFileIsWrittenAgainAndLoads(String library, String damage) throws Exception {
        assumeTrue(System.getProperty("os.name").startsWith("Linux"), "the damage is done to Linux libraries");
        Path tmpdir = directory("tmp", "rwx------");
        Map<String, String> environment = Map.of("XDG_RUNTIME_DIR", "", "XDG_CACHE_HOME", "");
        assertTrue(probe(JAR, tmpdir, environment, List.of()).contains("start: ok"));
        Path file = cachedFile(tmpdir.resolve("tidewell-gamepad-" + PrivatePlaces.currentUser()), library);
        byte[] good = Files.readAllBytes(file);

        // What a lost write looks like: the same file, size and time, other bytes.
        byte[] damaged = good.clone();
        if (damage.equals("header")) {
            java.util.Arrays.fill(damaged, 0, 64, (byte) 0);
        } else {
            for (int i = damaged.length / 3; i < 2 * damaged.length / 3; i++) {
                damaged[i] ^= 0x5a;
            }
        }
        var time = Files.getLastModifiedTime(file);
        try (var out = Files.newOutputStream(file, java.nio.file.StandardOpenOption.WRITE)) {
            out.write(damaged);
        }
        Files.setLastModifiedTime(file, time);

        String output = probe(JAR, tmpdir, environment, List.of());
        assertTrue(output.contains("start: ok"), library + ", " + damage + ": " + output);
        assertTrue(java.util.Arrays.equals(good, Files.readAllBytes(file)), library + ", " + damage + ": the file is the jar's again");
    }

    @Test
    void aFileThatStillFailsWhenWrittenAgainNamesTheCacheToDelete() throws Exception {
        // A jar whose main library is not a library at all, recorded as it is.
        String folder = "native/" + ownTarget() + "/";
        String main = System.mapLibraryName(NativeLoader.LIBRARY_NAME);
        byte[] notALibrary = "not a library".getBytes(java.nio.charset.StandardCharsets.US_ASCII);
        java.util.zip.CRC32 crc = new java.util.zip.CRC32();
        crc.update(notALibrary);
        Path copy = temporary.resolve("broken.jar");
        try (ZipFile in = new ZipFile(JAR); OutputStream file = Files.newOutputStream(copy);
             ZipOutputStream out = new ZipOutputStream(file)) {
            for (Enumeration<? extends ZipEntry> entries = in.entries(); entries.hasMoreElements();) {
                ZipEntry entry = entries.nextElement();
                String content;
                byte[] bytes;
                try (InputStream stream = in.getInputStream(entry)) {
                    bytes = stream.readAllBytes();
                }
                content = new String(bytes, java.nio.charset.StandardCharsets.ISO_8859_1);
                if (entry.getName().equals(folder + main)) {
                    bytes = notALibrary;
                } else if (entry.getName().equals(folder + PackagedNatives.HASHES_FILE)) {
                    bytes = content.replaceFirst("[0-9a-f]{64}(  " + main + ")", PackagedNatives.sha256(notALibrary) + "$1")
                            .getBytes(java.nio.charset.StandardCharsets.ISO_8859_1);
                } else if (entry.getName().equals(folder + PackagedNatives.CRCS_FILE)) {
                    bytes = content.replaceFirst("[0-9a-f]{8}(  " + main + ")", String.format("%08x", crc.getValue()) + "$1")
                            .getBytes(java.nio.charset.StandardCharsets.ISO_8859_1);
                }
                out.putNextEntry(new ZipEntry(entry.getName()));
                out.write(bytes);
                out.closeEntry();
            }
        }
        Path tmpdir = directory("tmp", "rwx------");
        String output = probe(copy.toString(), tmpdir, Map.of("XDG_RUNTIME_DIR", "", "XDG_CACHE_HOME", ""), List.of());
        assertTrue(output.contains("failed: " + main + " from the jar did not load: "), output);
        assertTrue(output.contains("(written again from the jar, it still failed; if this persists, delete "
                + tmpdir.resolve("tidewell-gamepad-" + PrivatePlaces.currentUser()) + "/"), output);
    }

    @Test
    void relativePlacesAreRefusedAndNothingIsMadeInTheWorkingDirectory() throws Exception {
        String relative = "tidewell-relative-" + ProcessHandle.current().pid();
        String runtime = relative + "-runtime";
        boolean questionMarkWasThere = Files.exists(Path.of("?"));
        String output = probe(JAR, Path.of(relative), Map.of("XDG_RUNTIME_DIR", runtime, "XDG_CACHE_HOME", ""),
                List.of(), "user.home=?");
        assertTrue(output.contains("failed: "), output);
        assertTrue(output.contains("java.io.tmpdir: java.io.tmpdir=" + relative + " is not an absolute path"), output);
        assertTrue(output.contains("$XDG_RUNTIME_DIR: XDG_RUNTIME_DIR=" + runtime + " is not an absolute path"), output);
        assertTrue(output.contains("the user's cache directory: user.home is \"?\": this user has no entry"), output);
        assertFalse(Files.exists(Path.of(relative)), "nothing is made in the working directory");
        assertFalse(Files.exists(Path.of(runtime)), "nothing is made in the working directory");
        assertEquals(questionMarkWasThere, Files.exists(Path.of("?")), "nothing is made in the working directory");
    }

    @Test
    void aTemporaryDirectoryOthersMayWriteIsPassedOverForTheRuntimeDirectory() throws Exception {
        Path open = directory("open", "rwxrwxrwx");
        Path runtime = directory("runtime", "rwx------");
        String output = probe(JAR, open, Map.of("XDG_RUNTIME_DIR", runtime.toString()), List.of());
        assertTrue(output.contains("loaded from: the jar's native/"), output);
        assertTrue(output.contains("(from $XDG_RUNTIME_DIR, " + runtime.resolve("tidewell-gamepad") + ")"), output);
        assertTrue(output.contains("start: ok"), output);
        assertEquals(List.of(), filesIn(open));
        assertEquals(List.of(runtime.resolve("tidewell-gamepad").toString()), filesIn(runtime));
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "writable by all, rwxrwxrwx, 0, : may be written by others and is not sticky (mode 777)",
        "another user's, rwx------, 12345, : belongs to user 12345",
    })
    void withNoSafePlaceItSaysWhyEachWasRefused(String what, String mode, int owner, String reason) throws Exception {
        assumeTrue(owner == 0 || PrivatePlaces.currentUser() == 0, "only root can give a directory away");
        List<Path> places = new ArrayList<>();
        for (String name : List.of("tmp", "runtime", "cache")) {
            Path place = directory(name, mode);
            if (owner != 0) {
                Files.setAttribute(place, "unix:uid", owner);
            }
            places.add(place);
        }
        String output = probe(JAR, places.get(0),
                Map.of("XDG_RUNTIME_DIR", places.get(1).toString(), "XDG_CACHE_HOME", places.get(2).toString()),
                List.of());
        assertTrue(output.contains("failed: "), output);
        assertTrue(output.contains("java.io.tmpdir (" + places.get(0).resolve("tidewell-gamepad-" + PrivatePlaces.currentUser())
                + "): " + places.get(0) + reason), output);
        assertTrue(output.contains("$XDG_RUNTIME_DIR (" + places.get(1).resolve("tidewell-gamepad") + "): "
                + places.get(1) + reason), output);
        assertTrue(output.contains("the user's cache directory (" + places.get(2).resolve("tidewell-gamepad") + "): "
                + places.get(2) + reason), output);
        for (Path place : places) {
            assertEquals(List.of(), filesIn(place), "nothing is left in " + place);
        }
    }

    /** Whether this machine lets the tests mount a file system in a private mount namespace. */
    private static boolean canMount() {
        try {
            Process process = new ProcessBuilder("unshare", "-m", "sh", "-c", "mount -t tmpfs tmpfs /mnt")
                    .redirectErrorStream(true).start();
            process.getInputStream().readAllBytes();
            return process.waitFor() == 0;
        } catch (IOException | InterruptedException e) {
            return false;
        }
    }

    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "full, size=64k, No space left on device",
        "noexec, noexec, mounted noexec?",
        "read-only, ro, Read-only file system",
    })
    @Tag("mounts")
    void aPlaceThatCannotHoldOrRunThemSaysSoAndKeepsNothing(String what, String options, String cause) throws Exception {
        assumeTrue(canMount(), "cannot mount a tmpfs in a private mount namespace here (needs root and unshare); "
                + "the " + what + " case was not tried");
        // qemu-user maps a guest library's code itself, so noexec does not stop it loading there.
        assumeTrue(!options.equals("noexec") || !System.getProperty("test.java.command", "").contains("qemu"),
                "under qemu-user a noexec mount does not keep a library from loading; the noexec case was not tried");
        Path mount = directory("mount", "rwx------");
        Path open = directory("open", "rwxrwxrwx");
        // The JVM runs in a mount namespace of its own with a small tmpfs as its temporary
        // directory; afterwards the shell lists what was left there.
        List<String> prefix = List.of("unshare", "-m", "sh", "-c",
                "mount -t tmpfs -o mode=700," + options + " tmpfs \"$0\" && \"$@\"; echo \"left: [$(ls -A \"$0\")]\"",
                mount.toString());
        String output = probe(JAR, mount, Map.of("XDG_RUNTIME_DIR", "", "XDG_CACHE_HOME", open.toString()), prefix);
        assertTrue(output.contains("failed: "), output);
        assertTrue(output.contains("java.io.tmpdir (" + mount.resolve("tidewell-gamepad-" + PrivatePlaces.currentUser()) + "): "), output);
        assertTrue(output.contains(cause), output);
        assertTrue(output.contains("left: []"), output);
    }

    @Test
    void anSdlWithoutAFunctionTheLibraryNeedsFailsAtLoadNamingIt() throws Exception {
        assumeTrue(SDL3_STUB != null, "this suite has no stub SDL built for its platform");
        Path lib = directory("lib", "rwx------");
        String name = System.mapLibraryName(NativeLoader.LIBRARY_NAME);
        Files.copy(NATIVES.resolve(name), lib.resolve(name));
        Path sdl = Files.copy(Path.of(SDL3_STUB), lib.resolve("libSDL3.so.0"));
        String output = probe(JAR, directory("tmp", "rwx------"), Map.of(), List.of(),
                NativeLoader.LIBRARY_PROPERTY + "=" + lib.resolve(name));
        assertTrue(output.contains("failed: system property " + NativeLoader.LIBRARY_PROPERTY), output);
        assertTrue(output.contains("undefined symbol: SDL_"), output);
        assertTrue(output.contains("the SDL 3 it found, " + sdl + ", lacks a function it was built with"), output);
        assertFalse(output.contains("start:"), output);
    }

    @Test
    void aSecondClassLoaderIsRefusedUntilTheFirstIsStoppedAndCollected() throws Exception {
        Jvm.Result result = Jvm.run(List.of("-Djava.io.tmpdir=" + directory("tmp", "rwx------")),
                TESTS_JAR, TwoLoaderProbe.class.getName(), JAR, Integer.toString(LOADER_ROUNDS));
        assertEquals(0, result.status, result.output);
        assertTrue(result.output.contains("second loader: the tidewell_gamepad natives are already loaded in this "
                + "process by another class loader, the class loader \"plugin-1\""), result.output);
        assertTrue(result.output.contains("rounds: " + LOADER_ROUNDS), result.output);
    }
}
