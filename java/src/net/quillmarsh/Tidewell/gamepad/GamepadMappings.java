package net.quillmarsh.Tidewell.gamepad;

import java.nio.charset.StandardCharsets;

/**
 * Mappings at run time, for pads SDL does not know or maps wrongly: {@link #addMapping(String) one},
 * or {@link #addMappings(String) a whole file's text}. Pads already open take them at once, and a
 * {@link GamepadTracker} reads their labels again at its next update. Every method may be called
 * from any thread, serialised with {@code poll}.
 */
public final class GamepadMappings {
    private GamepadMappings() {
    }

    /** Counts the mappings added, so that a tracker can read open pads' labels again. */
    private static volatile int mappingChanges;

    /** How many times mappings were added; a tracker reads open pads' labels again when it moves. */
    static int mappingChanges() {
        return mappingChanges;
    }

    /**
     * Adds or replaces one mapping, as {@code SDL_GAMECONTROLLERCONFIG} would give it, for a pad
     * SDL does not know or maps wrongly; the runtime must be running. SDL applies it at once to
     * the pads already open with that GUID (their buttons, type and labels); a
     * {@link GamepadTracker} reads their labels again at its next update.
     *
     * @param mapping "GUID,name,a:b0,b:b1,..."
     * @return true when it was new, false when it replaced a mapping for that GUID
     * @throws IllegalArgumentException if the mapping is null, or SDL refuses it (with SDL's text)
     * @throws IllegalStateException if the extras library is not there (saying where the main
     *     library was loaded from)
     * @throws UnsatisfiedLinkError if the natives did not load (with the reason)
     */
    public static boolean addMapping(String mapping) {
        if (mapping == null) {
            throw new IllegalArgumentException("the mapping is null");
        }
        ExtrasNatives.checkAvailable();
        synchronized (ExtrasNatives.LOCK) {
            int result = ExtrasNatives.nativeAddMapping(mapping);
            if (result < 0) {
                throw new IllegalArgumentException("SDL refused the mapping: " + ExtrasNatives.nativeError());
            }
            mappingChanges++;
            return result == 1;
        }
    }

    /**
     * Adds the mappings of a whole file's text (one a line, as a game ships a
     * {@code gamecontrollerdb.txt} in its jar). As SDL reads such files, a line counts only with a
     * {@code platform:} field naming SDL's platform ("Linux", "Windows", "Mac OS X"): lines for
     * other platforms, and lines that name none, are passed over. As with
     * {@link #addMapping(String)}, pads already open take the new mappings at once.
     *
     * @param text the file's text
     * @return how many mappings were added
     * @throws IllegalArgumentException if the text is null, or SDL cannot read it (with SDL's text)
     * @throws IllegalStateException if the extras library is not there
     * @throws UnsatisfiedLinkError if the natives did not load (with the reason)
     */
    public static int addMappings(String text) {
        if (text == null) {
            throw new IllegalArgumentException("the mappings text is null");
        }
        ExtrasNatives.checkAvailable();
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        synchronized (ExtrasNatives.LOCK) {
            int added = ExtrasNatives.nativeAddMappings(bytes);
            if (added < 0) {
                throw new IllegalArgumentException("SDL could not read the mappings: " + ExtrasNatives.nativeError());
            }
            mappingChanges++;
            return added;
        }
    }
}
