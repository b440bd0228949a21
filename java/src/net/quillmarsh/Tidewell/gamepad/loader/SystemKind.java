package net.quillmarsh.Tidewell.gamepad.loader;

import java.util.Locale;

/**
 * What the loader must know of each kind of operating system, one row each: a new system adds
 * its row here (its natives' folder comes from the jar's table of targets, and this user's
 * identity from {@link PrivatePlaces#currentUser()}).
 */
enum SystemKind {
    /** A loaded library's file cannot be deleted: the natives stay in a per-user cache. */
    WINDOWS("windows", "SDL3.dll", true),
    LINUX("linux", "libSDL3.so.0", false),
    /** Any other system, taken to be POSIX, with SDL 3 under the JDK's name for a library. */
    OTHER("", System.mapLibraryName("SDL3"), false);

    /** The start of the lower-case os.name of the systems of this kind. */
    private final String osPrefix;
    /** The file name of SDL 3's library, as the main library asks the dynamic loader for it. */
    final String sdlFileName;
    /** Whether the natives are kept in a per-user cache rather than in {@link PrivatePlaces}. */
    final boolean keepsCache;

    SystemKind(String osPrefix, String sdlFileName, boolean keepsCache) {
        this.osPrefix = osPrefix;
        this.sdlFileName = sdlFileName;
        this.keepsCache = keepsCache;
    }

    /** The kind of the system named OS_NAME (an os.name value). */
    static SystemKind of(String osName) {
        String os = osName.toLowerCase(Locale.ROOT);
        for (SystemKind kind : values()) {
            if (os.startsWith(kind.osPrefix)) {
                return kind;
            }
        }
        return OTHER;
    }

    /** This JVM's. */
    static SystemKind current() {
        return of(System.getProperty("os.name"));
    }
}
