package net.quillmarsh.Tidewell.gamepad.loader;

import java.io.FileInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.StringTokenizer;

/**
 * Where the natives are kept on POSIX systems, and the rules that make a place this user's alone.
 *
 * <p>A directory above the natives is safe when it belongs to root or to this user and nobody
 * else may write to it, unless it is sticky (like {@code /tmp}, where others may add entries but
 * not rename or remove this user's). A link on the way is followed only when it belongs to root
 * or to this user. The natives' own directories and files must be this user's and writable by no
 * one else. Then nobody else can swap them between the check and the load.
 *
 * <p>In a user namespace that does not map root (a sandbox such as bubblewrap, Flatpak or a game
 * runtime's container), root's files show as owned by the overflow user (65534), as do those of
 * every other user the namespace does not map. There such a directory is taken to be root's only
 * above this user's own home: whoever could rename those could take the home itself.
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
     * The places to try, in order: a directory of this user's in {@code java.io.tmpdir}, then in
     * {@code $XDG_RUNTIME_DIR}, then in the user's cache directory ({@code $XDG_CACHE_HOME}, else
     * {@code ~/.cache}), and last a fresh directory in {@code java.io.tmpdir} named by the clock
     * and checked like the others, for this start only: what another user made under the first name cannot keep
     * the game from its controllers. A place that is not absolute is refused: it would be made in
     * the working directory.
     */
    static List<Place> places(Map<String, String> environment) throws IOException {
        List<Place> places = new ArrayList<>();
        places.add(place("java.io.tmpdir", "java.io.tmpdir", System.getProperty("java.io.tmpdir"),
                "tidewell-gamepad-" + currentUser()));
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
        if (owner != 0 && owner != me && !isRootInSandbox(owner, directory)) {
            throw new AccessDeniedException(directory.toString(), null,
                    "belongs to user " + owner + ", neither root nor this user (" + me + ")" + sandboxNote(owner));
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
        if (owner != 0 && owner != me && !isRootInSandbox(owner, link)) {
            throw new AccessDeniedException(link.toString(), null, "is a link that belongs to user " + owner
                    + ", neither root nor this user (" + me + "); only their links are followed" + sandboxNote(owner));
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

    /**
     * Whether OWNER, seen on PATH, stands for root in a user namespace that hides it: the owner is
     * the overflow user, the namespace does not map root, and PATH is above this user's own home.
     */
    private static boolean isRootInSandbox(int owner, Path path) throws IOException {
        if (owner != overflowUser() || !namespaceHidesRoot()) {
            return false;
        }
        String home = System.getProperty("user.home");
        if (whyNotAbsolute("user.home", home) != null) {
            return false;
        }
        Path homePath = Path.of(home);
        if (!Files.isDirectory(homePath) || (Integer) Files.getAttribute(homePath, "unix:uid") != currentUser()) {
            return false;
        }
        try {
            return homePath.startsWith(path) || homePath.toRealPath().startsWith(path);
        } catch (IOException e) {
            return false;
        }
    }

    private static String sandboxNote(int owner) throws IOException {
        if (owner != overflowUser() || !namespaceHidesRoot()) {
            return "";
        }
        return "; this user namespace does not map root, so root's files show as user " + owner
                + ", as do every unmapped user's: only directories above this user's own home ("
                + System.getProperty("user.home") + ") are taken to be root's";
    }

    /** The user ID the kernel shows for owners a user namespace does not map. */
    private static int overflowUser() {
        String value = readSmallFile(Path.of("/proc/sys/kernel/overflowuid"));
        try {
            return value == null ? 65534 : Integer.parseInt(value.trim());
        } catch (NumberFormatException e) {
            return 65534;
        }
    }

    /** Whether this process is in a user namespace whose uid_map does not map root (outside ID 0). */
    static boolean namespaceHidesRoot() {
        String map = readSmallFile(Path.of("/proc/self/uid_map"));
        if (map == null) {
            return false;
        }
        for (String line : map.split("\n")) {
            StringTokenizer fields = new StringTokenizer(line);
            if (fields.countTokens() == 3) {
                fields.nextToken();
                long outside = Long.parseLong(fields.nextToken());
                long count = Long.parseLong(fields.nextToken());
                if (outside == 0 && count > 0) {
                    return false;
                }
            }
        }
        return true;
    }

    private static String readSmallFile(Path file) {
        try (FileInputStream in = new FileInputStream(file.toFile())) {
            return new String(in.readAllBytes(), StandardCharsets.US_ASCII);
        } catch (IOException e) {
            return null;
        }
    }
}
