package net.quillmarsh.Tidewell.gamepad.loader;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.StringTokenizer;

/**
 * Loads the native library, once per process, in the first of these ways that applies:
 *
 * <ol>
 *   <li>the file named by the system property {@value #LIBRARY_PROPERTY}, and the extras library
 *       beside it if there is one; if that file does not load, nothing else is tried;
 *   <li>the copy packaged in the jar under {@code native/<target>/}, together with the extras
 *       library and the SDL 3 library they were built with, each checked against what the jar
 *       records for it (see {@link PackagedNatives}); the jar's {@code native/targets.txt}, the
 *       build's own table of targets, names the folder for this OS and architecture. They are
 *       kept in a per-user cache that only this user can reach (see {@link NativeCache}), so that
 *       a later start loads them as they are: on POSIX systems in the first place that will do of
 *       those {@link PrivatePlaces} names, on Windows under %LOCALAPPDATA% or the directory named
 *       by the system property {@value #CACHE_PROPERTY}. A cached file that fails to load is
 *       written again once;
 *   <li>{@code System.loadLibrary("tidewell_gamepad")}, which searches {@code java.library.path},
 *       and the extras library the same way if it is there.
 * </ol>
 *
 * <p>The extras library is optional where a file or the library path is used: without it the
 * main library works alone ({@code GamepadLibrary.extrasAvailable()} is then false).
 *
 * <p>This package is not exported by the module; the API reaches it through this class's public
 * methods alone, and games through {@code GamepadLibrary}.
 *
 * <p>One copy per process: the natives keep process-wide state in SDL, so a second class loader
 * (a plugin host, a reloaded mod) may not load them while another holds them. Every way loads a
 * given jar's natives from a path that is the same for every class loader of the process, which
 * the JVM then refuses to load a second time; the error names the class loader that holds them.
 * Once that class loader has been collected (after {@code DesktopGamepads.stop()}), another may
 * load them. Two different builds of the jar have different paths, which the JVM cannot tell.
 */
public final class NativeLoader {
    static final String LIBRARY_PROPERTY = "tidewell.gamepad.library";
    static final String LIBRARY_NAME = "tidewell_gamepad";
    /** The extras library's name, as {@link System#loadLibrary} takes it. */
    public static final String EXTRAS_LIBRARY_NAME = "tidewell_gamepad_extras";
    /** Where the native files are cached on systems that keep a loaded library's file. */
    static final String CACHE_PROPERTY = "tidewell.gamepad.cache";
    /** Names, process-wide, the class loader that loaded the natives. */
    static final String HOLDER_PROPERTY = "tidewell.gamepad.natives.holder";
    /** In the JVM's message when another class loader holds a library; see {@link #loadOne}. */
    private static final String JVM_HELD_ELSEWHERE = "in another classloader";

    /**
     * The natives are held by another class loader of this process: no other way is tried after
     * it, since a second copy must not load.
     */
    private static final class HeldElsewhere extends UnsatisfiedLinkError {
        private static final long serialVersionUID = 1L;

        HeldElsewhere(String message) {
            super(message);
        }
    }

    private static String loadedFrom;
    private static String failure;

    private NativeLoader() {
    }

    /**
     * Where the library was loaded from.
     *
     * @return the place, or null before it is loaded
     */
    public static synchronized String loadedFrom() {
        return loadedFrom;
    }

    /**
     * Loads the natives unless that was tried before; a failure is kept, not thrown, so that
     * the classes stay usable and can say why.
     *
     * @return whether the natives are loaded
     */
    public static synchronized boolean loadQuietly() {
        if (loadedFrom == null && failure == null) {
            try {
                loadedFrom = loadNow();
                System.setProperty(HOLDER_PROPERTY, describe(NativeLoader.class.getClassLoader()));
            } catch (UnsatisfiedLinkError e) {
                failure = e.getMessage();
            }
        }
        return loadedFrom != null;
    }

    /**
     * Why the natives are not loaded, loading them unless that was tried before.
     *
     * @return every way that was tried and what each met, or null when they are loaded
     */
    public static synchronized String failure() {
        loadQuietly();
        return failure;
    }

    private static String loadNow() {
        String file = System.getProperty(LIBRARY_PROPERTY);
        if (file != null) {
            Path library = Path.of(file);
            loadByPath(library, besideSdl(library));
            loadExtrasBeside(library);
            return file;
        }

        List<String> tried = new ArrayList<>();
        tried.add("system property " + LIBRARY_PROPERTY + ": not set");
        try {
            List<String> targets = PackagedNatives.readLines(classLoader(), PackagedNatives.TARGETS_FILE);
            String target = targets == null ? null : targetFor(os(), arch(), targets);
            PackagedNatives natives = target == null ? null : PackagedNatives.open(classLoader(), target);
            if (target == null) {
                tried.add("the jar's natives: none for os.name=" + os() + ", os.arch=" + arch()
                        + "; the jar carries " + carriedTargets(targets));
            } else if (natives == null) {
                tried.add("the jar's " + "native/" + target + "/: not packaged; the jar carries "
                        + carriedTargets(targets));
            } else {
                return "the jar's " + natives.folder() + loadPackaged(natives);
            }
        } catch (IOException e) {
            tried.add("the jar's natives: " + e.getMessage());
        }

        try {
            loadOne(null, LIBRARY_NAME);
            try {
                System.loadLibrary(EXTRAS_LIBRARY_NAME);
            } catch (UnsatisfiedLinkError e) {
                // GamepadLibrary.extrasAvailable() then says false.
            }
            return "java.library.path";
        } catch (UnsatisfiedLinkError e) {
            if (e instanceof HeldElsewhere) {
                throw e;
            }
            tried.add("System.loadLibrary(\"" + LIBRARY_NAME + "\") on java.library.path="
                    + System.getProperty("java.library.path") + ": " + e.getMessage());
        }
        throw new UnsatisfiedLinkError("Could not load the " + LIBRARY_NAME
                + " native library. Tried:\n  " + String.join("\n  ", tried));
    }

    /** The file named by the property; any failure is final, with the SDL it found named. */
    private static void loadByPath(Path library, String sdl) {
        try {
            loadOne(library, null);
        } catch (UnsatisfiedLinkError e) {
            throw new UnsatisfiedLinkError("system property " + LIBRARY_PROPERTY + "=" + library
                    + " did not load: " + explain(e, sdl));
        }
    }

    /** The SDL 3 a library loaded by path binds to: the one beside it, else the system's. */
    private static String besideSdl(Path library) {
        Path beside = library.toAbsolutePath().resolveSibling(sdlFileName());
        return Files.isRegularFile(beside) ? beside.toString()
                : "the system's " + sdlFileName() + " (the dynamic loader's search)";
    }

    private static String sdlFileName() {
        return SystemKind.current().sdlFileName;
    }

    /** The main library works without the extras, so a bad or missing one is passed over. */
    private static void loadExtrasBeside(Path library) {
        Path extras = library.resolveSibling(System.mapLibraryName(EXTRAS_LIBRARY_NAME));
        if (Files.isRegularFile(extras)) {
            try {
                System.load(extras.toString());
            } catch (UnsatisfiedLinkError e) {
                // GamepadLibrary.extrasAvailable() then says false.
            }
        }
    }

    /** Loads the jar's folder from the first place that will do; returns which, for {@link #loadedFrom()}. */
    private static String loadPackaged(PackagedNatives natives) throws IOException {
        List<String> refused = new ArrayList<>();
        String loaded = loadFromFirst(natives, keepsCache() ? cachePlaces() : List.of(PrivatePlaces.temporary()), refused);
        if (loaded == null && !keepsCache()) {
            loaded = loadFromFirst(natives, PrivatePlaces.others(System.getenv()), refused);
        }
        if (loaded != null) {
            return loaded;
        }
        throw new IOException("no place to keep them that only this user can reach and that can hold and run them:\n    "
                + String.join("\n    ", refused)
                + "\n  To load a copy of your own instead, name it: -D" + LIBRARY_PROPERTY + "=/path/to/"
                + System.mapLibraryName(LIBRARY_NAME));
    }

    /** Loads from the first of PLACES that will do and returns which, or adds to REFUSED why none would. */
    private static String loadFromFirst(PackagedNatives natives, List<PrivatePlaces.Place> places, List<String> refused) {
        for (PrivatePlaces.Place place : places) {
            String failure = place.refused;
            if (failure == null) {
                NativeCache cache = new NativeCache(place.path, NativeCache.rulesFor(place.path));
                failure = tryPlace(natives, cache);
                if (failure == null) {
                    if (place.thisStartOnly) {
                        // Loaded files may go: the process keeps what it mapped.
                        discard(cache);
                    }
                    return " (from " + place.name + ", " + place.path + ")";
                }
            }
            refused.add(place.name + (place.path != null ? " (" + place.path + ")" : "") + ": " + failure);
        }
        return null;
    }

    /**
     * Where the natives are kept where a cache is kept (Windows): the per-user cache. (Elsewhere a
     * directory of this user's in the first of the places {@link PrivatePlaces} names that will do.)
     */
    private static List<PrivatePlaces.Place> cachePlaces() {
        String root = System.getProperty(CACHE_PROPERTY);
        return List.of(root != null ? PrivatePlaces.place("the native cache", CACHE_PROPERTY, root, null)
                : NativeCache.defaultPlace());
    }

    /**
     * Provides, checks and loads the natives in one place. Returns why the place would not do, or
     * null when they loaded; what it wrote in a place that cannot hold or run them is removed. A
     * file that fails to load is written again from the jar, with any other that differs from it,
     * once before the failure counts.
     */
    private static String tryPlace(PackagedNatives natives, NativeCache cache) {
        List<Path> files;
        try {
            files = cache.provide(natives);
        } catch (java.nio.file.AccessDeniedException e) {
            // Refused for who may touch it: nothing there is this loader's to remove.
            return reason(e);
        } catch (IOException | RuntimeException e) {
            discard(cache);
            return reason(e);
        }
        boolean healed = false;
        for (int i = 0; i < files.size(); i++) {
            Path file = files.get(i);
            try {
                loadOne(file, null);
            } catch (UnsatisfiedLinkError e) {
                if (e instanceof HeldElsewhere) {
                    throw e;
                }
                if (i == 0 && String.valueOf(e.getMessage()).contains("failed to map segment")) {
                    // The JDK gives no type for it, so the text only picks this explanation and
                    // spares writing again what cannot run here; without it the file is written
                    // again, fails again and the place is refused all the same. Nothing is loaded
                    // yet, so another place, checked like this one, may still serve.
                    discard(cache);
                    return "its file system does not let programs run from it (mounted noexec?): " + e.getMessage();
                }
                String healing = "written again from the jar, it still failed";
                if (!healed) {
                    healed = true;
                    try {
                        cache.heal(natives, file.getFileName().toString());
                        i--;
                        continue;
                    } catch (IOException | RuntimeException again) {
                        healing = "it could not be written again from the jar: " + reason(again);
                    }
                }
                String failure = (i == 0 ? e.getMessage() : file.getFileName() + " from the jar did not load: "
                        + explain(e, files.get(0).toString()))
                        + " (" + healing + "; if this persists, delete " + cache.directory() + ")";
                if (i == 0) {
                    // Nothing is loaded yet, so another place may still serve. The files stay:
                    // they are the jar's, and another JVM may be loading them.
                    return failure;
                }
                throw new UnsatisfiedLinkError(failure);
            }
        }
        return null;
    }

    private static void discard(NativeCache cache) {
        try {
            cache.discard();
        } catch (IOException e) {
            // What is left is this user's alone, and is checked again before any use.
        }
    }

    /**
     * Loads one file, or a library by name from java.library.path, turning the JVM's refusal of a
     * second class loader into its reason. The JDK gives that refusal no type of its own, so its
     * text is read: it can only stop the loader from trying other ways (a missed one would try
     * the next, whose file the JVM then refuses or loads as a second copy); it trusts nothing.
     * (No lambda here: the first one a JVM meets costs it tens of milliseconds, which a game's
     * start would pay.)
     */
    private static void loadOne(Path file, String name) {
        try {
            if (file != null) {
                System.load(file.toString());
            } else {
                System.loadLibrary(name);
            }
        } catch (UnsatisfiedLinkError e) {
            String message = String.valueOf(e.getMessage());
            if (message.contains(JVM_HELD_ELSEWHERE)) {
                throw new HeldElsewhere("the " + LIBRARY_NAME + " natives are already loaded in this process by another class loader"
                        + ", " + System.getProperty(HOLDER_PROPERTY, "one that is still loading them")
                        + "; one copy serves a process: load this jar once (from a class loader the others"
                        + " share), or call DesktopGamepads.stop() and let that class loader be collected first ("
                        + message + ")");
            }
            throw e;
        }
    }

    /**
     * The JVM's reason, with what it means when SDL lacks a function the library needs (read from
     * the text, for which the JDK has no type: it only adds to the explanation).
     */
    private static String explain(UnsatisfiedLinkError e, String sdl) {
        String message = e.getMessage();
        if (message != null && message.contains("undefined symbol")) {
            String bundled = bundledSdlVersion();
            return message + ": the SDL 3 it found, " + sdl + ", lacks a function it was built with"
                    + (bundled != null ? " (the jar bundles SDL " + bundled + ")" : "")
                    + "; it needs that SDL 3 or a newer one";
        }
        return message;
    }

    private static String reason(Exception e) {
        String message = e.getMessage();
        if (e instanceof java.nio.file.FileSystemException) {
            java.nio.file.FileSystemException file = (java.nio.file.FileSystemException) e;
            message = file.getFile() + ": " + (file.getReason() != null ? file.getReason()
                    : e instanceof java.nio.file.AccessDeniedException ? "permission denied (this user may not make or open it)"
                    : e.getClass().getSimpleName());
        }
        return message != null ? message : e.toString();
    }

    private static String describe(ClassLoader loader) {
        if (loader == null) {
            return "the boot class loader";
        }
        String name = loader.getName() != null ? "\"" + loader.getName() + "\" " : "";
        return "the class loader " + name + loader.getClass().getName() + "@"
                + Integer.toHexString(System.identityHashCode(loader));
    }

    /**
     * The version of SDL the jar bundles for this OS and architecture, from the folder's
     * provenance.txt.
     *
     * @return "major.minor.micro", or null when the jar carries none
     */
    public static String bundledSdlVersion() {
        try {
            List<String> targets = PackagedNatives.readLines(classLoader(), PackagedNatives.TARGETS_FILE);
            String target = targets == null ? null : targetFor(os(), arch(), targets);
            List<String> provenance = target == null ? null
                    : PackagedNatives.readLines(classLoader(), "native/" + target + "/provenance.txt");
            if (provenance != null) {
                for (String line : provenance) {
                    if (line.startsWith("sdl: ")) {
                        return line.substring("sdl: ".length()).trim();
                    }
                }
            }
        } catch (IOException e) {
            // As if the jar carried none.
        }
        return null;
    }

    /** Whether the natives live in a per-user cache that is kept (on Windows). */
    private static boolean keepsCache() {
        return SystemKind.current().keepsCache;
    }

    private static String os() {
        return System.getProperty("os.name");
    }

    private static String arch() {
        return System.getProperty("os.arch");
    }

    private static ClassLoader classLoader() {
        return NativeLoader.class.getClassLoader();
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

    /** The line's fields before any #, split at white space (without a regular expression, which costs a start). */
    private static String[] fields(String line) {
        int comment = line.indexOf('#');
        StringTokenizer tokens = new StringTokenizer(comment >= 0 ? line.substring(0, comment) : line);
        String[] fields = new String[Math.max(1, tokens.countTokens())];
        fields[0] = "";
        for (int i = 0; tokens.hasMoreTokens(); i++) {
            fields[i] = tokens.nextToken();
        }
        return fields;
    }

    /** The targets of the table whose natives the jar really holds, for error messages. */
    private static String carriedTargets(List<String> targets) throws IOException {
        List<String> carried = new ArrayList<>();
        if (targets != null) {
            for (String line : targets) {
                String folder = fields(line)[0];
                if (!folder.isEmpty() && PackagedNatives.readLines(classLoader(),
                        "native/" + folder + "/" + PackagedNatives.INDEX_FILE) != null) {
                    carried.add(folder);
                }
            }
        }
        return carried.isEmpty() ? "no natives" : String.join(", ", carried);
    }
}
