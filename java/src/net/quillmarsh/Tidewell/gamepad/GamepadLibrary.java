package net.quillmarsh.Tidewell.gamepad;

import java.lang.annotation.Native;
import net.quillmarsh.Tidewell.gamepad.loader.NativeLoader;
import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;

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

    /**
     * Samples of each sensor, and touches, kept per pad between two reads unless
     * {@link #setStreamCapacity set}.
     */
    @Native public static final int DEFAULT_STREAM_CAPACITY = 256;

    /** The most {@link #setStreamCapacity} takes. */
    @Native public static final int MOST_STREAM_CAPACITY = 65536;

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

    /**
     * Whether the extras library, which does everything beyond {@link DesktopGamepads}' records
     * ({@link PadsById}, {@link GamepadMappings}, {@link PretendPads#plug(int, int)} and the same
     * calls on a {@link Gamepad}), is loaded; when it is not, those answer as for a gamepad that is
     * not open.
     *
     * @return true when the jar's natives, or a library beside the one loaded by path, brought it
     */
    public static boolean extrasAvailable() {
        return ExtrasNatives.AVAILABLE;
    }

    /**
     * Why the last call of the extras library on this thread that answered false did so: SDL's
     * error text of that call (such as "no gamepad is open under instance ID 12", or the driver's
     * reason), kept until another call on this thread fails. For a game's log or a settings
     * screen; a call that succeeds leaves it alone.
     *
     * @return the reason, or null when no call has failed on this thread
     */
    public static String extrasFailureReason() {
        if (!ExtrasNatives.AVAILABLE) {
            return ExtrasNatives.LOAD_FAILED ? "the gamepad natives did not load: " + NativeLoader.failure()
                    : ExtrasNatives.missingReason();
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeFailureReason();
        }
    }

    /**
     * The version of the SDL 3 library this process loaded, as "major.minor.micro"; it can be
     * told apart from {@link #bundledSdlVersion()} when a library was loaded by path.
     *
     * @return the version, or null when the extras library is not loaded
     */
    public static String sdlVersion() {
        if (!ExtrasNatives.AVAILABLE) {
            return null;
        }
        int version = ExtrasNatives.nativeSdlVersion();
        return version / 1000000 + "." + version / 1000 % 1000 + "." + version % 1000;
    }

    /**
     * Sets how many samples of each sensor, and how many touches, the library keeps per pad
     * between two reads ({@value #DEFAULT_STREAM_CAPACITY} unless set). Past that, the oldest is
     * dropped and counted ({@link Gamepad#droppedSamples}, {@link PadsById#droppedSamples}). What
     * is kept now is dropped; a pad's buffers are made anew, at this size, at its next sample. A
     * {@link GamepadTracker} reads every pad's at each update, so that this need only hold one
     * frame's: at 250 samples a second and 30 frames, 9 a frame.
     *
     * @param events 1 to {@value #MOST_STREAM_CAPACITY}
     * @return false without the extras library
     * @throws IllegalArgumentException if it is outside that range
     */
    public static boolean setStreamCapacity(int events) {
        if (events < 1 || events > MOST_STREAM_CAPACITY) {
            throw new IllegalArgumentException("a stream capacity is 1 to " + MOST_STREAM_CAPACITY + ", not " + events);
        }
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeSetStreamCapacity(events);
        }
    }
}
