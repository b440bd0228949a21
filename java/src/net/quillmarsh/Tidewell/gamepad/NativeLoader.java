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
import java.util.List;
import java.util.Locale;

/**
 * Loads the native library, trying in turn:
 *
 * <ol>
 *   <li>the file named by the system property {@value #LIBRARY_PROPERTY};
 *   <li>the copy packaged in the jar under {@code native/<os>-<arch>/}, together with the SDL 3
 *       library it was built with, extracted to a fresh private temporary directory that is
 *       removed again once they are loaded;
 *   <li>{@code System.loadLibrary("tidewell_gamepad")}, which searches {@code java.library.path}.
 * </ol>
 */
final class NativeLoader {
    static final String LIBRARY_PROPERTY = "tidewell.gamepad.library";
    static final String LIBRARY_NAME = "tidewell_gamepad";

    /** Lists the folder's libraries, one file name a line, in the order they must be loaded. */
    private static final String INDEX_FILE = "libraries.txt";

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
                return;
            } catch (UnsatisfiedLinkError e) {
                tried.add("system property " + LIBRARY_PROPERTY + "=" + file + ": " + e.getMessage());
            }
        }

        String folder = "native/" + platform();
        try {
            if (loadFromJar(folder)) {
                loadedFrom = "the jar's " + folder;
                return;
            }
            tried.add("the jar's " + folder + "/: not packaged for this platform");
        } catch (IOException | UnsatisfiedLinkError | UnsupportedOperationException e) {
            tried.add("the jar's " + folder + "/: " + e);
        }

        try {
            System.loadLibrary(LIBRARY_NAME);
            loadedFrom = "java.library.path";
            return;
        } catch (UnsatisfiedLinkError e) {
            tried.add("System.loadLibrary(\"" + LIBRARY_NAME + "\") on java.library.path="
                    + System.getProperty("java.library.path") + ": " + e.getMessage());
        }
        throw new UnsatisfiedLinkError("Could not load the " + LIBRARY_NAME
                + " native library. Tried:\n  " + String.join("\n  ", tried));
    }

    /** The folder name for this OS and architecture, such as "linux-x86_64". */
    static String platform() {
        String os = System.getProperty("os.name").toLowerCase(Locale.ROOT);
        if (os.startsWith("linux")) {
            os = "linux";
        } else if (os.startsWith("mac")) {
            os = "macos";
        } else if (os.startsWith("windows")) {
            os = "windows";
        }
        String arch = System.getProperty("os.arch").toLowerCase(Locale.ROOT);
        if (arch.equals("amd64") || arch.equals("x86_64")) {
            arch = "x86_64";
        } else if (arch.equals("arm64") || arch.equals("aarch64")) {
            arch = "aarch64";
        }
        return os + "-" + arch;
    }

    private static boolean loadFromJar(String folder) throws IOException {
        List<String> libraries = readIndex(folder);
        if (libraries == null) {
            return false;
        }
        Path directory = Files.createTempDirectory("tidewell-gamepad-",
                PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
        List<Path> extracted = new ArrayList<>();
        try {
            for (String library : libraries) {
                Path target = directory.resolve(library);
                try (InputStream in = resource(folder + "/" + library)) {
                    if (in == null) {
                        throw new IOException(library + " is listed but not packaged");
                    }
                    Files.copy(in, target, StandardCopyOption.REPLACE_EXISTING);
                }
                extracted.add(target);
            }
            // Dependencies come first, so the library finds them already loaded.
            for (Path library : extracted) {
                System.load(library.toString());
            }
            return true;
        } finally {
            // A loaded library stays mapped after its file is gone.
            for (Path library : extracted) {
                Files.deleteIfExists(library);
            }
            Files.deleteIfExists(directory);
        }
    }

    private static List<String> readIndex(String folder) throws IOException {
        try (InputStream in = resource(folder + "/" + INDEX_FILE)) {
            if (in == null) {
                return null;
            }
            List<String> libraries = new ArrayList<>();
            BufferedReader reader = new BufferedReader(new InputStreamReader(in, StandardCharsets.UTF_8));
            for (String line = reader.readLine(); line != null; line = reader.readLine()) {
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
    }

    private static InputStream resource(String path) {
        return NativeLoader.class.getClassLoader().getResourceAsStream(path);
    }
}
