package net.quillmarsh.Tidewell.gamepad;

import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;
import net.quillmarsh.Tidewell.gamepad.natives.JoystickNatives;

/**
 * Mappings at run time, for pads SDL does not know or maps wrongly: {@link #addMapping(String) one},
 * or {@link #addMappings(String) a whole file's text}. Pads already open take them at once, and a
 * {@link GamepadTracker} reads their labels again at its next update. Every method may be called
 * from any thread, serialised with {@code poll}.
 */
public final class GamepadMappings {
    private GamepadMappings() {
    }

    /** How long one piece of a file's mappings may hold the lock that {@code poll} takes. */
    private static final long PIECE_NANOS = 2_000_000L;
    private static final int MOST_PIECE_LINES = 4096;

    /**
     * Adds or replaces one mapping, as {@code SDL_GAMECONTROLLERCONFIG} would give it, for a pad
     * SDL does not know or maps wrongly; the runtime must be running. SDL applies it at once to
     * the pads already open with that GUID (their buttons, type and labels); a
     * {@link GamepadTracker} reads their labels again at its next update.
     *
     * @param mapping "GUID,name,a:b0,b:b1,...", the GUID as 32 hex digits (or SDL's
     *     {@code default} or {@code xinput})
     * @return true when it was new, false when it replaced a mapping for that GUID
     * @throws IllegalArgumentException if the mapping is null, its GUID is not 32 hex digits, or
     *     SDL refuses it (with SDL's text)
     * @throws IllegalStateException if the extras library is not there (saying where the main
     *     library was loaded from)
     * @throws UnsatisfiedLinkError if the natives did not load (with the reason)
     */
    public static boolean addMapping(String mapping) {
        if (mapping == null) {
            throw new IllegalArgumentException("the mapping is null");
        }
        int comma = mapping.indexOf(',');
        if (comma >= 0 && !isGuid(mapping, comma)) {
            throw new IllegalArgumentException("the mapping's GUID \"" + mapping.substring(0, comma)
                    + "\" is not 32 hex digits, so it can match no pad");
        }
        ExtrasNatives.checkAvailable();
        synchronized (ExtrasNatives.LOCK) {
            int result = ExtrasNatives.nativeAddMapping(mapping);
            if (result < 0) {
                throw new IllegalArgumentException("SDL refused the mapping: " + ExtrasNatives.nativeError());
            }
            ExtrasNatives.countMappingChange();
            return result == 1;
        }
    }

    /**
     * Adds the mappings of a whole file's text (one a line, as a game ships a
     * {@code gamecontrollerdb.txt} in its jar). As SDL reads such files, a line counts only with a
     * {@code platform:} field naming SDL's platform ("Linux", "Windows", "Mac OS X"): lines for
     * other platforms, lines that name none, and lines whose GUID is not 32 hex digits are passed
     * over. Of several lines for one GUID only the last counts, as it would replace the others.
     * As with {@link #addMapping(String)}, pads already open take the new mappings at once.
     *
     * <p>The mappings go to SDL a few at a time, each few within about two milliseconds, so that
     * a {@code poll} on the game's thread waits at most that long while a large file loads on
     * another thread. SDL's own time for each new GUID grows with the number of mappings it
     * holds.
     *
     * @param text the file's text
     * @return how many mappings were added (not counting those that replaced one)
     * @throws IllegalArgumentException if the text is null, or SDL cannot read it (with SDL's
     *     text; the lines before it stay added)
     * @throws IllegalStateException if the extras library is not there
     * @throws UnsatisfiedLinkError if the natives did not load (with the reason)
     */
    public static int addMappings(String text) {
        if (text == null) {
            throw new IllegalArgumentException("the mappings text is null");
        }
        ExtrasNatives.checkAvailable();
        List<String> lines = lastLinePerGuid(text, JoystickNatives.platform());
        int added = 0;
        int pieceLines = 64;
        StringBuilder piece = new StringBuilder();
        for (int at = 0, end; at < lines.size(); at = end) {
            end = Math.min(lines.size(), at + pieceLines);
            piece.setLength(0);
            for (String line : lines.subList(at, end)) {
                piece.append(line).append('\n');
            }
            byte[] bytes = piece.toString().getBytes(StandardCharsets.UTF_8);
            long began = System.nanoTime();
            synchronized (ExtrasNatives.LOCK) {
                int result = ExtrasNatives.nativeAddMappings(bytes);
                if (result < 0) {
                    throw new IllegalArgumentException("SDL could not read the mappings: " + ExtrasNatives.nativeError());
                }
                added += result;
                ExtrasNatives.countMappingChange();
            }
            long took = System.nanoTime() - began;
            if (took < PIECE_NANOS / 2 && pieceLines < MOST_PIECE_LINES) {
                pieceLines *= 2;
            } else if (took > PIECE_NANOS && pieceLines > 1) {
                pieceLines /= 2;
            }
            // The game's poll, waiting for the lock, takes it now.
            Thread.yield();
        }
        return added;
    }

    /**
     * The lines SDL would take on this platform, only the last of those for one GUID (a line's
     * {@code crc:} field is part of which pad it is for), in the order of those last lines.
     */
    static List<String> lastLinePerGuid(String text, String platform) {
        Map<String, Integer> lastLine = new HashMap<>();
        List<String> taken = new ArrayList<>();
        int start = 0;
        while (start < text.length()) {
            int end = text.indexOf('\n', start);
            if (end < 0) {
                end = text.length();
            }
            String line = text.substring(start, end);
            start = end + 1;
            int comma = line.indexOf(',');
            if (comma < 0 || !isGuid(line, comma) || !forPlatform(line, platform)) {
                continue;
            }
            String key = line.substring(0, comma).toLowerCase(Locale.ROOT) + field(line, "crc:");
            Integer before = lastLine.put(key, taken.size());
            if (before != null) {
                taken.set(before, null);
            }
            taken.add(line);
        }
        taken.removeIf(line -> line == null);
        return taken;
    }

    /** Whether the text before {@code comma} is 32 hex digits, or SDL's "default" or "xinput". */
    static boolean isGuid(String mapping, int comma) {
        String guid = mapping.substring(0, comma);
        if (guid.equalsIgnoreCase("default") || guid.equalsIgnoreCase("xinput")) {
            return true;
        }
        if (guid.length() != 32) {
            return false;
        }
        for (int i = 0; i < guid.length(); i++) {
            if (Character.digit(guid.charAt(i), 16) < 0) {
                return false;
            }
        }
        return true;
    }

    /** As SDL matches a line's platform: its field, compared without case with SDL's name for as long as it is. */
    private static boolean forPlatform(String line, String platform) {
        int at = line.indexOf("platform:");
        int comma = at < 0 ? -1 : line.indexOf(',', at);
        if (comma < 0) {
            return false;
        }
        String named = line.substring(at + "platform:".length(), comma);
        return matchesStart(platform, named) || (platform.equals("macOS") && matchesStart("Mac OS X", named));
    }

    private static boolean matchesStart(String platform, String named) {
        return named.length() <= platform.length() && platform.regionMatches(true, 0, named, 0, named.length());
    }

    /** A field's value up to its comma, lower case, or "" where the line has none. */
    private static String field(String line, String name) {
        int at = line.indexOf(name);
        if (at < 0) {
            return "";
        }
        int comma = line.indexOf(',', at);
        return line.substring(at + name.length(), comma < 0 ? line.length() : comma).toLowerCase(Locale.ROOT);
    }
}
