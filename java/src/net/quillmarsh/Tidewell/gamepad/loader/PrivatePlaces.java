package net.quillmarsh.Tidewell.gamepad.loader;

import java.io.IOException;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * Where the natives are kept on POSIX systems, and the rules that make a place this user's alone.
 *
 * <p>A directory above the natives is safe when it belongs to root or to this user and nobody
 * else may write to it, unless it is sticky (like {@code /tmp}, where others may add entries but
 * not rename or remove this user's). A link on the way is followed only when it belongs to root
 * or to this user. The natives' own directories and files must be this user's and writable by no
 * one else. Then nobody else can swap them between the check and the load.
 *
 * <p>In a user namespace that does not map root, a directory of the overflow user's may stand for
 * root's (see {@link UserNamespace}).
 */
final class PrivatePlaces {
    private static final int GROUP_OR_OTHERS_WRITE = 0022;
    private static final int STICKY = 01000;

    /**
     * A place to try: what it is, and its path, or why it is refused before anything is made. A
     * place for this start only is removed once the natives are loaded from it.
     */
    static final class Place {
        final String name;
        final Path path;
        final String refused;
        final boolean thisStartOnly;

        Place(String name, Path path, String refused, boolean thisStartOnly) {
            this.name = name;
            this.path = path;
            this.refused = refused;
            this.thisStartOnly = thisStartOnly;
        }
    }

    private PrivatePlaces() {
    }

    /**
     * The first place to try. In order, the places are: a directory of this user's in
     * {@code java.io.tmpdir}, then in {@code $XDG_RUNTIME_DIR}, then in the user's cache directory
     * ({@code $XDG_CACHE_HOME}, else {@code ~/.cache}), and last a fresh directory in
     * {@code java.io.tmpdir} named by the clock and checked like the others, for this start only:
     * what another user made under the first name cannot keep the game from its controllers. A
     * place that is not absolute is refused: it would be made in the working directory.
     */
    static Place temporary() throws IOException {
        return place("java.io.tmpdir", "java.io.tmpdir", System.getProperty("java.io.tmpdir"),
                "tidewell-gamepad-" + currentUser());
    }

    /**
     * The places to try after {@link #temporary()}, in ENVIRONMENT (read only when the first will
     * not do: the JVM's environment map costs a start).
     */
    static List<Place> others(Map<String, String> environment) throws IOException {
        List<Place> places = new ArrayList<>();
        String runtime = environment.get("XDG_RUNTIME_DIR");
        if (runtime != null && !runtime.isEmpty()) {
            places.add(place("$XDG_RUNTIME_DIR", "XDG_RUNTIME_DIR", runtime, "tidewell-gamepad"));
        }
        String cache = environment.get("XDG_CACHE_HOME");
        if (cache != null && !cache.isEmpty()) {
            places.add(place("the user's cache directory", "XDG_CACHE_HOME", cache, "tidewell-gamepad"));
        } else {
            places.add(place("the user's cache directory", "user.home", System.getProperty("user.home"),
                    ".cache/tidewell-gamepad"));
        }
        Place fresh = place("a directory for this start only", "java.io.tmpdir", System.getProperty("java.io.tmpdir"),
                "tidewell-gamepad-" + currentUser() + "-" + Long.toHexString(System.nanoTime()));
        places.add(new Place(fresh.name, fresh.path, fresh.refused, true));
        return places;
    }

    /** BASE/CHILD (BASE itself for a null CHILD), refused unless BASE, the value of SOURCE, is an absolute path. */
    static Place place(String name, String source, String base, String child) {
        String refused = whyNotAbsolute(source, base);
        Path path = refused != null ? null : child != null ? Path.of(base, child) : Path.of(base);
        return new Place(name, path, refused, false);
    }

    /** Why the value of SOURCE cannot be the base of a place, or null when it can. */
    static String whyNotAbsolute(String source, String value) {
        if (value == null || value.isEmpty()) {
            return source + " is not set";
        }
        if ("?".equals(value)) {
            return source + " is \"?\": this user has no entry in the user database (as with docker run --user)";
        }
        if (!Path.of(value).isAbsolute()) {
            return source + "=" + value + " is not an absolute path (nothing is made in the working directory)";
        }
        return null;
    }

    /** Fails unless the directory, which must exist and not be a link, is safe to hold this user's own. */
    static void checkAbove(Path directory) throws IOException {
        Map<String, Object> attributes = Files.readAttributes(directory, "unix:uid,mode", LinkOption.NOFOLLOW_LINKS);
        int owner = (Integer) attributes.get("uid");
        int mode = (Integer) attributes.get("mode");
        int me = currentUser();
        if (owner != 0 && owner != me && !UserNamespace.standsForRoot(owner, directory)) {
            throw new AccessDeniedException(directory.toString(), null,
                    "belongs to user " + owner + ", neither root nor this user (" + me + ")" + UserNamespace.note(owner));
        }
        if ((mode & GROUP_OR_OTHERS_WRITE) != 0 && (mode & STICKY) == 0) {
            throw new AccessDeniedException(directory.toString(), null,
                    "may be written by others and is not sticky (mode " + Integer.toOctalString(mode & 07777) + ")");
        }
    }

    /** Fails unless the link, on the way to the natives, belongs to root or to this user. */
    static void checkLink(Path link) throws IOException {
        int owner = (Integer) Files.getAttribute(link, "unix:uid", LinkOption.NOFOLLOW_LINKS);
        int me = currentUser();
        if (owner != 0 && owner != me && !UserNamespace.standsForRoot(owner, link)) {
            throw new AccessDeniedException(link.toString(), null, "is a link that belongs to user " + owner
                    + ", neither root nor this user (" + me + "); only their links are followed" + UserNamespace.note(owner));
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

    /** This process's user ID, once found. */
    private static int user = -1;

    /**
     * This process's (effective) user ID, which owns what it makes: everything the loader asks of
     * the system about this user goes through here. Where the process has its own /proc entry (on
     * Linux), that entry's owner, which proc(5) documents as the process's effective user ID;
     * elsewhere the owner of a directory this process makes for the purpose (see {@link UserProbe}),
     * which costs a start a directory made and removed.
     */
    static synchronized int currentUser() throws IOException {
        if (user < 0) {
            Path self = Path.of("/proc/self");
            user = Files.isDirectory(self) ? (Integer) Files.getAttribute(self, "unix:uid") : UserProbe.find();
        }
        return user;
    }
}
