package net.quillmarsh.Tidewell.gamepad;

import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.LinkedHashMap;
import java.util.Map;

/**
 * Where the natives are kept on POSIX systems, and the rules that make a place this user's alone.
 *
 * <p>A directory above the natives is safe when it belongs to root or to this user and nobody
 * else may write to it, unless it is sticky (like {@code /tmp}, where others may add entries but
 * not rename or remove this user's). The natives' own directories and files must be this user's
 * and writable by no one else. Then nobody else can swap them between the hash check and the load.
 */
final class PrivatePlaces {
    private static final int GROUP_OR_OTHERS_WRITE = 0022;
    private static final int STICKY = 01000;

    private PrivatePlaces() {
    }

    /**
     * The places to try, in order, each with what it is: a directory of this user's in
     * {@code java.io.tmpdir}, then in {@code $XDG_RUNTIME_DIR}, then in the user's cache directory
     * ({@code $XDG_CACHE_HOME}, else {@code ~/.cache}).
     */
    static Map<String, Path> places(Map<String, String> environment) throws IOException {
        Map<String, Path> places = new LinkedHashMap<>();
        places.put("java.io.tmpdir", Path.of(System.getProperty("java.io.tmpdir"), "tidewell-gamepad-" + currentUser()));
        String runtime = environment.get("XDG_RUNTIME_DIR");
        if (runtime != null && !runtime.isEmpty()) {
            places.put("$XDG_RUNTIME_DIR", Path.of(runtime, "tidewell-gamepad"));
        }
        String cache = environment.get("XDG_CACHE_HOME");
        Path cacheDirectory = cache != null && !cache.isEmpty()
                ? Path.of(cache) : Path.of(System.getProperty("user.home"), ".cache");
        places.put("the user's cache directory", cacheDirectory.resolve("tidewell-gamepad"));
        return places;
    }

    /** Fails unless the directory, which must exist and not be a link, is safe to hold this user's own. */
    static void checkAbove(Path directory) throws IOException {
        Map<String, Object> attributes = Files.readAttributes(directory, "unix:uid,mode", LinkOption.NOFOLLOW_LINKS);
        int owner = (Integer) attributes.get("uid");
        int mode = (Integer) attributes.get("mode");
        int me = currentUser();
        if (owner != 0 && owner != me) {
            throw new AccessDeniedException(directory.toString(), null,
                    "belongs to user " + owner + ", neither root nor this user (" + me + ")");
        }
        if ((mode & GROUP_OR_OTHERS_WRITE) != 0 && (mode & STICKY) == 0) {
            throw new AccessDeniedException(directory.toString(), null,
                    "may be written by others and is not sticky (mode " + Integer.toOctalString(mode & 07777) + ")");
        }
    }

    /** Fails unless this user owns the file or directory and nobody else may write to it. */
    static void checkOwnedAndUnwritable(Path path) throws IOException {
        Map<String, Object> attributes = Files.readAttributes(path, "unix:uid,mode", LinkOption.NOFOLLOW_LINKS);
        int owner = (Integer) attributes.get("uid");
        int mode = (Integer) attributes.get("mode");
        if (owner != currentUser()) {
            throw new AccessDeniedException(path.toString(), null,
                    "belongs to user " + owner + ", not to this user (" + currentUser() + ")");
        }
        if ((mode & GROUP_OR_OTHERS_WRITE) != 0) {
            throw new AccessDeniedException(path.toString(), null,
                    "may be written by others (mode " + Integer.toOctalString(mode & 07777) + ")");
        }
    }

    /** This process's user ID: the owner of its own /proc entry. */
    static int currentUser() throws IOException {
        return (Integer) Files.getAttribute(Path.of("/proc/self"), "unix:uid");
    }
}
