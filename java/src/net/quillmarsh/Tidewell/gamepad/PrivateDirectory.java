package net.quillmarsh.Tidewell.gamepad;

import java.io.IOException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

/**
 * Where the natives are extracted on POSIX systems: a directory that only this user can reach.
 *
 * <p>A place is safe when every directory from the root down to it belongs to root or to this user
 * and nobody else may write to it, unless it is sticky (like {@code /tmp}, where others may add
 * entries but not rename or remove this user's). Inside a safe place this user's own directory,
 * made with mode 0700, cannot be swapped or entered by anyone else between the hash check and the
 * load.
 */
final class PrivateDirectory {
    private static final int GROUP_OR_OTHERS_WRITE = 0022;
    private static final int STICKY = 01000;

    private PrivateDirectory() {
    }

    /**
     * The places to try, in order, each with what it is: {@code java.io.tmpdir}, then
     * {@code $XDG_RUNTIME_DIR}, then the user's cache directory ({@code $XDG_CACHE_HOME}, else
     * {@code ~/.cache}), in which a {@code tidewell-gamepad} directory is made.
     */
    static Map<String, Path> places(Map<String, String> environment) {
        Map<String, Path> places = new LinkedHashMap<>();
        places.put("java.io.tmpdir", Path.of(System.getProperty("java.io.tmpdir")));
        String runtime = environment.get("XDG_RUNTIME_DIR");
        if (runtime != null && !runtime.isEmpty()) {
            places.put("$XDG_RUNTIME_DIR", Path.of(runtime));
        }
        String cache = environment.get("XDG_CACHE_HOME");
        Path cacheDirectory = cache != null && !cache.isEmpty()
                ? Path.of(cache) : Path.of(System.getProperty("user.home"), ".cache");
        places.put("the user's cache directory", cacheDirectory.resolve("tidewell-gamepad"));
        return places;
    }

    /**
     * Makes this process's directory in the place, after checking the place and everything above
     * it. The name is the same for every class loader of the process, so that the JVM itself
     * refuses a second copy of a library loaded from it.
     *
     * @throws IOException saying why the place is not safe or cannot hold the directory
     */
    static Path create(Path place, String name) throws IOException {
        if (!Files.isDirectory(place) && place.getFileName().toString().equals("tidewell-gamepad")) {
            // The cache directory's own folder is made here, private from the start.
            Path parent = place.getParent();
            checkChain(parent);
            try {
                Files.createDirectory(place, PosixFilePermissions.asFileAttribute(
                        PosixFilePermissions.fromString("rwx------")));
            } catch (FileAlreadyExistsException e) {
                // Made at the same moment by another JVM: checked below like any other.
            }
        }
        Path real = checkChain(place);
        Path directory = real.resolve(name);
        try {
            Files.createDirectory(directory, PosixFilePermissions.asFileAttribute(
                    PosixFilePermissions.fromString("rwx------")));
        } catch (FileAlreadyExistsException e) {
            // Left by an earlier process with this ID, or by a class loader of this one that is
            // still loading: use it only if it is this user's and private, emptied.
            checkPrivate(directory);
            removeContents(directory);
        }
        checkPrivate(directory);
        return directory;
    }

    /** Removes the directory and everything the loader wrote in it. */
    static void remove(Path directory) throws IOException {
        removeContents(directory);
        Files.deleteIfExists(directory);
    }

    private static void removeContents(Path directory) throws IOException {
        List<Path> files = new ArrayList<>();
        try (var entries = Files.newDirectoryStream(directory)) {
            entries.forEach(files::add);
        }
        for (Path file : files) {
            Files.deleteIfExists(file);
        }
    }

    /**
     * Checks every directory from the root down to the place, which must exist; returns the
     * place's real path (what was checked).
     */
    static Path checkChain(Path place) throws IOException {
        Path real = place.toRealPath();
        int me = currentUser();
        for (Path at = real; at != null; at = at.getParent()) {
            int owner = (Integer) Files.getAttribute(at, "unix:uid", LinkOption.NOFOLLOW_LINKS);
            int mode = (Integer) Files.getAttribute(at, "unix:mode", LinkOption.NOFOLLOW_LINKS);
            if (owner != 0 && owner != me) {
                throw new IOException(at + " belongs to user " + owner + ", neither root nor this user (" + me + ")");
            }
            if ((mode & GROUP_OR_OTHERS_WRITE) != 0 && (mode & STICKY) == 0) {
                throw new IOException(at + " may be written by others and is not sticky (mode "
                        + Integer.toOctalString(mode & 07777) + ")");
            }
        }
        return real;
    }

    private static void checkPrivate(Path directory) throws IOException {
        if (!Files.isDirectory(directory, LinkOption.NOFOLLOW_LINKS)) {
            throw new IOException(directory + " is not a directory");
        }
        int owner = (Integer) Files.getAttribute(directory, "unix:uid", LinkOption.NOFOLLOW_LINKS);
        int mode = (Integer) Files.getAttribute(directory, "unix:mode", LinkOption.NOFOLLOW_LINKS);
        if (owner != currentUser() || (mode & 0077) != 0) {
            throw new IOException(directory + " is not this user's private directory (owner " + owner
                    + ", mode " + Integer.toOctalString(mode & 07777) + ")");
        }
    }

    /** Fails unless this user owns the file or directory and nobody else may write to it. */
    static void checkOwnedAndUnwritable(Path path) throws IOException {
        int owner = (Integer) Files.getAttribute(path, "unix:uid", LinkOption.NOFOLLOW_LINKS);
        int mode = (Integer) Files.getAttribute(path, "unix:mode", LinkOption.NOFOLLOW_LINKS);
        if (owner != currentUser()) {
            throw new IOException(path + " belongs to user " + owner + ", not to this user (" + currentUser() + ")");
        }
        if ((mode & GROUP_OR_OTHERS_WRITE) != 0) {
            throw new IOException(path + " may be written by others (mode " + Integer.toOctalString(mode & 07777) + ")");
        }
    }

    /** This process's user ID: the owner of its own /proc entry. */
    static int currentUser() throws IOException {
        return (Integer) Files.getAttribute(Path.of("/proc/self"), "unix:uid");
    }
}
