package net.quillmarsh.Tidewell.gamepad.loader;

import java.io.FileInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.StringTokenizer;

/**
 * Linux's user namespaces, as sandboxes (bubblewrap, Flatpak, a game runtime's container) use
 * them: one that does not map root shows root's files as owned by the overflow user (65534), as
 * it shows those of every other user it does not map. There such a directory is taken to be
 * root's only above this user's own home: whoever could rename those could take the home itself.
 * Elsewhere (no /proc/self/uid_map, or root mapped) nothing here applies. Read only when an owner
 * is neither root nor this user.
 */
final class UserNamespace {
    private UserNamespace() {
    }

    /**
     * Whether OWNER, seen on PATH, stands for root in a user namespace that hides it: the owner is
     * the overflow user, the namespace does not map root, and PATH is above this user's own home.
     */
    static boolean standsForRoot(int owner, Path path) throws IOException {
        if (owner != overflowUser() || !hidesRoot()) {
            return false;
        }
        String home = System.getProperty("user.home");
        if (PrivatePlaces.whyNotAbsolute("user.home", home) != null) {
            return false;
        }
        Path homePath = Path.of(home);
        if (!Files.isDirectory(homePath) || (Integer) Files.getAttribute(homePath, "unix:uid") != PrivatePlaces.currentUser()) {
            return false;
        }
        try {
            return homePath.startsWith(path) || homePath.toRealPath().startsWith(path);
        } catch (IOException e) {
            return false;
        }
    }

    /** What a refusal of a directory of OWNER's adds when OWNER may stand for root. */
    static String note(int owner) {
        if (owner != overflowUser() || !hidesRoot()) {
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
    static boolean hidesRoot() {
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
