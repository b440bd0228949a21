package net.quillmarsh.Tidewell.gamepad.loader;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

/**
 * This process's user ID on a POSIX system that gives no /proc entry of the process: the owner
 * of a directory it makes and removes at once, which POSIX gives the effective user ID of the
 * process that made it.
 *
 * <p>The directory is made only where root alone may rename what is there (every directory of
 * the real path is root's, and sticky or writable by root alone, as /tmp is), so that no one can
 * swap it for one of their own before its owner is read.
 */
final class UserProbe {
    private static final int GROUP_OR_OTHERS_WRITE = 0022;
    private static final int STICKY = 01000;
    private static final int FILE_TYPE = 0170000;
    private static final int DIRECTORY = 0040000;

    private UserProbe() {
    }

    /** The owner of a new directory in java.io.tmpdir, else in /tmp. */
    static int find() throws IOException {
        List<String> refused = new ArrayList<>();
        for (String base : new String[] {System.getProperty("java.io.tmpdir"), "/tmp"}) {
            try {
                return ownerOfNewDirectory(base);
            } catch (IOException e) {
                refused.add(e.getMessage());
            }
        }
        throw new IOException("cannot tell this process's user ID: " + String.join("; ", refused));
    }

    /** The owner of a directory made and removed in BASE, if root alone may change BASE. */
    static int ownerOfNewDirectory(String base) throws IOException {
        if (PrivatePlaces.whyNotAbsolute("java.io.tmpdir", base) != null) {
            throw new IOException(base + " is not an absolute path");
        }
        Path real = Path.of(base).toRealPath();
        Path at = real.getRoot();
        checkRootsAlone(at);
        for (Path name : real) {
            at = at.resolve(name);
            checkRootsAlone(at);
        }
        Path probe = real.resolve("tidewell-gamepad-who-" + Long.toHexString(System.nanoTime()));
        Files.createDirectory(probe);
        try {
            Map<String, Object> attributes = Files.readAttributes(probe, "unix:uid,mode", LinkOption.NOFOLLOW_LINKS);
            if (((Integer) attributes.get("mode") & FILE_TYPE) != DIRECTORY) {
                throw new IOException(probe + " is not the directory just made");
            }
            return (Integer) attributes.get("uid");
        } finally {
            Files.delete(probe);
        }
    }

    /** Fails unless the directory, not a link, is root's and only root may rename what it holds. */
    private static void checkRootsAlone(Path directory) throws IOException {
        Map<String, Object> attributes = Files.readAttributes(directory, "unix:uid,mode", LinkOption.NOFOLLOW_LINKS);
        int mode = (Integer) attributes.get("mode");
        if ((Integer) attributes.get("uid") != 0 || (mode & FILE_TYPE) != DIRECTORY
                || ((mode & GROUP_OR_OTHERS_WRITE) != 0 && (mode & STICKY) == 0)) {
            throw new IOException(directory + ": not a directory of root's that only root may change, so another"
                    + " user might swap what is made there");
        }
    }
}
