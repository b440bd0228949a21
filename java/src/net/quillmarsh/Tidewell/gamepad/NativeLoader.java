package net.quillmarsh.Tidewell.gamepad;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;

/**
 * Loads the native library, trying in turn:
 *
 * <ol>
 *   <li>the file named by the system property {@value #LIBRARY_PROPERTY}, and the extras library
 *       beside it if there is one;
 *   <li>the copy packaged in the jar under {@code native/<target>/}, together with the extras
 *       library and the SDL 3 library they were built with, extracted to a fresh private temporary directory that is
 *       removed again once they are loaded; the jar's {@code native/targets.txt}, the build's own
 *       table of targets, names the folder for this OS and architecture; on Windows, which does not
 *       let a loaded library's file be deleted, into a per-user cache instead (see
 *       {@link NativeCache}), under the directory named by the system property
 *       {@value #CACHE_PROPERTY} if it is set;
 *   <li>{@code System.loadLibrary("tidewell_gamepad")}, which searches {@code java.library.path},
 *       and the extras library the same way if it is there.
 * </ol>
 *
 * <p>The extras library ({@link GamepadExtras}) is optional where a file or the library path is
 * used: without it the main library works alone.
 */
final class NativeLoader {
    static final String LIBRARY_PROPERTY = "tidewell.gamepad.library";
    static final String LIBRARY_NAME = "tidewell_gamepad";
    static final String EXTRAS_LIBRARY_NAME = "tidewell_gamepad_extras";
    /** Where the native files are cached on systems that keep a loaded library's file. */
    static final String CACHE_PROPERTY = "tidewell.gamepad.cache";

    /** Lists the folder's libraries, one file name a line, in the order they must be loaded. */
    private static final String INDEX_FILE = "libraries.txt";
    /** One line a target: its folder, an os.name prefix, then the os.arch values it serves. */
    private static final String TARGETS_FILE = "native/targets.txt";

    private static String loadedFrom;

    private NativeLoader() {
    }

    /** Where the library was loaded from, or null before it is. */
    static synchronized String loadedFrom() {
        return loadedFrom;
    }

    static synchronized void load() {
        if (loadedFrom != null) {
            return;
        }
        List<String> tried = new ArrayList<>();
        String file = System.getProperty(LIBRARY_PROPERTY);
        if (file == null) {
            tried.add("system property " + LIBRARY_PROPERTY + ": not set");
        } else {
            try {
                System.load(file);
                loadedFrom = file;
                loadExtrasBeside(Path.of(file));
                return;
            } catch (UnsatisfiedLinkError e) {
                tried.add("system property " + LIBRARY_PROPERTY + "=" + file + ": " + e.getMessage());
            }
        }

        try {
            List<String> targets = readLines(TARGETS_FILE);
            String target = targets == null ? null : targetFor(os(), arch(), targets);
            if (target == null) {
                tried.add("the jar's natives: none for os.name=" + os() + ", os.arch=" + arch()
                        + "; the jar carries " + carriedTargets(targets));
            } else if (loadFromJar("native/" + target)) {
                loadedFrom = "the jar's native/" + target;
                return;
            } else {
                tried.add("the jar's native/" + target + "/: not packaged; the jar carries "
                        + carriedTargets(targets));
            }
        } catch (IOException | UnsatisfiedLinkError | UnsupportedOperationException e) {
            tried.add("the jar's natives: " + e);
        }

        try {
            System.loadLibrary(LIBRARY_NAME);
            loadedFrom = "java.library.path";
            try {
                System.loadLibrary(EXTRAS_LIBRARY_NAME);
            } catch (UnsatisfiedLinkError e) {
                // GamepadExtras.available() then says false.
            }
            return;
        } catch (UnsatisfiedLinkError e) {
            tried.add("System.loadLibrary(\"" + LIBRARY_NAME + "\") on java.library.path="
                    + System.getProperty("java.library.path") + ": " + e.getMessage());
        }
        throw new UnsatisfiedLinkError("Could not load the " + LIBRARY_NAME
                + " native library. Tried:\n  " + String.join("\n  ", tried));
    }

    /** The main library works without the extras, so a bad or missing one is passed over. */
    private static void loadExtrasBeside(Path library) {
        Path extras = library.resolveSibling(System.mapLibraryName(EXTRAS_LIBRARY_NAME));
        if (Files.isRegularFile(extras)) {
            try {
                System.load(extras.toString());
            } catch (UnsatisfiedLinkError e) {
                // GamepadExtras.available() then says false.
            }
        }
    }

    private static String os() {
        return System.getProperty("os.name");
    }

    private static String arch() {
        return System.getProperty("os.arch");
    }

    /**
     * The folder of the first line of the targets table that serves this OS and architecture, or
     * null. A line is a folder name, a prefix of the lower-case os.name, then os.arch values; text
     * after a # is a comment.
     */
    static String targetFor(String osName, String osArch, List<String> targets) {
        String os = osName.toLowerCase(Locale.ROOT);
        String arch = osArch.toLowerCase(Locale.ROOT);
        for (String line : targets) {
            String[] fields = fields(line);
            if (fields.length < 3 || !os.startsWith(fields[1])) {
                continue;
            }
            for (int i = 2; i < fields.length; i++) {
                if (fields[i].equals(arch)) {
                    return fields[0];
                }
            }
        }
        return null;
    }

    private static String[] fields(String line) {
        return line.replaceFirst("#.*", "").trim().split("\\s+");
    }

    /** The targets of the table whose natives the jar really holds, for error messages. */
    private static String carriedTargets(List<String> targets) throws IOException {
        List<String> carried = new ArrayList<>();
        if (targets != null) {
            for (String line : targets) {
                String folder = fields(line)[0];
                if (!folder.isEmpty() && readLines("native/" + folder + "/" + INDEX_FILE) != null) {
                    carried.add(folder);
                }
            }
        }
        return carried.isEmpty() ? "no natives" : String.join(", ", carried);
    }

    private static boolean loadFromJar(String folder) throws IOException {
        List<String> libraries = readIndex(folder);
        if (libraries == null) {
            return false;
        }
        if (os().toLowerCase(Locale.ROOT).startsWith("windows")) {
            loadThroughCache(folder, libraries);
        } else {
            loadFromPrivateCopies(folder, libraries);
        }
        return true;
    }

    /** Windows does not let a loaded library's file be deleted: keep one copy per user instead. */
    private static void loadThroughCache(String folder, List<String> libraries) throws IOException {
        Map<String, byte[]> files = new LinkedHashMap<>();
        for (String library : libraries) {
            try (InputStream in = packaged(folder, library)) {
                files.put(library, in.readAllBytes());
            }
        }
        String root = System.getProperty(CACHE_PROPERTY);
        NativeCache cache = new NativeCache(root != null ? Path.of(root) : NativeCache.defaultRoot());
        // Dependencies come first, so the library finds them already loaded.
        for (Path library : cache.provide(files)) {
            System.load(library.toString());
        }
    }

    /** Loads fresh copies from a private temporary directory, deleted again once loaded. */
    private static void loadFromPrivateCopies(String folder, List<String> libraries) throws IOException {
        Path directory = Files.createTempDirectory("tidewell-gamepad-",
                PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
        List<Path> extracted = new ArrayList<>();
        try {
            for (String library : libraries) {
                Path target = directory.resolve(library);
                try (InputStream in = packaged(folder, library)) {
                    Files.copy(in, target, StandardCopyOption.REPLACE_EXISTING);
                }
                extracted.add(target);
            }
            // Dependencies come first, so the library finds them already loaded.
            for (Path library : extracted) {
                System.load(library.toString());
            }
        } finally {
            // A loaded library stays mapped after its file is gone.
            for (Path library : extracted) {
                Files.deleteIfExists(library);
            }
            Files.deleteIfExists(directory);
        }
    }

    private static List<String> readIndex(String folder) throws IOException {
        List<String> lines = readLines(folder + "/" + INDEX_FILE);
        if (lines == null) {
            return null;
        }
        List<String> libraries = new ArrayList<>();
        for (String line : lines) {
            String name = line.trim();
            // Only plain file names: nothing in the index may point outside the directory.
            if (name.isEmpty()) {
                continue;
            }
            if (name.contains("/") || name.contains("\\") || name.startsWith(".")) {
                throw new IOException("bad library name in " + INDEX_FILE + ": " + name);
            }
            libraries.add(name);
        }
        return libraries;
    }

    /** The lines of a resource of the jar, or null when it has none by that name. */
    private static List<String> readLines(String path) throws IOException {
        try (InputStream in = resource(path)) {
            if (in == null) {
                return null;
            }
            BufferedReader reader = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8));
            List<String> lines = new ArrayList<>();
            for (String line = reader.readLine(); line != null; line = reader.readLine()) {
                lines.add(line);
            }
            return lines;
        }
    }

    private static InputStream packaged(String folder, String library) throws IOException {
        InputStream in = resource(folder + "/" + library);
        if (in == null) {
            throw new IOException(library + " is listed but not packaged");
        }
        return in;
    }

    private static InputStream resource(String path) {
        return NativeLoader.class.getClassLoader().getResourceAsStream(path);
    }
}
