package net.quillmarsh.Tidewell.gamepad;

/**
 * The library itself: its version, and whether its natives loaded on this machine, so that a game
 * can offer keyboard controls instead, with the reason, without catching linkage errors.
 *
 * <pre>{@code
 * if (!GamepadLibrary.available()) {
 *     log.warn("No controllers: " + GamepadLibrary.unavailableReason());
 * }
 * }</pre>
 */
public final class GamepadLibrary {
    /** This library's version, as in the jar's manifest, its module descriptor and its pom. */
    public static final String VERSION = BuildVersion.VERSION;

    private GamepadLibrary() {
    }

    /**
     * Whether the natives are loaded, loading them on first use. When they are not, calling
     * {@link DesktopGamepads}' natives throws the JVM's {@link UnsatisfiedLinkError}, which names
     * only the method: {@link #unavailableReason()} says why. Its constants and
     * {@link GamepadEvents} still work.
     *
     * @return true when controllers can be used
     */
    public static boolean available() {
        return NativeLoader.loadQuietly();
    }

    /**
     * Why the natives did not load: every way that was tried and what each met.
     *
     * @return the reason as text, or null when they are loaded
     */
    public static String unavailableReason() {
        return NativeLoader.failure();
    }

    /**
     * Where the natives came from: the file named by {@code -Dtidewell.gamepad.library}, the jar's
     * folder for this platform (and where it was extracted), or {@code java.library.path}.
     *
     * @return the place, or null when they are not loaded
     */
    public static String loadedFrom() {
        NativeLoader.loadQuietly();
        return NativeLoader.loadedFrom();
    }

    /**
     * The version of SDL 3 the jar bundles for this operating system and processor.
     *
     * @return "major.minor.micro", or null when the jar carries no natives for this platform
     */
    public static String bundledSdlVersion() {
        return NativeLoader.bundledSdlVersion();
    }
}
