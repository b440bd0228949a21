package net.quillmarsh.Tidewell.gamepad;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.AclEntry;
import java.nio.file.attribute.AclEntryPermission;
import java.nio.file.attribute.AclEntryType;
import java.nio.file.attribute.AclFileAttributeView;
import java.nio.file.attribute.PosixFileAttributeView;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.file.attribute.UserPrincipal;
import java.security.MessageDigest;
import java.security.NoSuchAlgorithmException;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.Map;
import java.util.Set;

/**
 * A per-user cache of the jar's native files, for systems (Windows) that do not let a loaded
 * library's file be deleted, so that extracting afresh on every start would leave a copy behind
 * each time.
 *
 * <p>The files of one build live in a directory named by the SHA-256 of their names and contents.
 * A file found there is used only when its own SHA-256 matches the jar's copy; any other file is
 * replaced. Each file is written under a temporary name and moved into place atomically, so a
 * JVM starting at the same moment never sees half a file. The cache directory and everything on
 * its path that the cache made must belong to this user and be writable by nobody else.
 */
final class NativeCache {
    private static final Set<AclEntryPermission> WRITE_PERMISSIONS = Set.of(
            AclEntryPermission.WRITE_DATA, AclEntryPermission.APPEND_DATA,
            AclEntryPermission.DELETE, AclEntryPermission.DELETE_CHILD,
            AclEntryPermission.WRITE_ACL, AclEntryPermission.WRITE_OWNER);
    /** Principals that Windows always lets write a user's files. */
    private static final Set<String> SYSTEM_PRINCIPALS = Set.of(
            "NT AUTHORITY\\SYSTEM", "BUILTIN\\Administrators");

    private final Path root;

    NativeCache(Path root) {
        this.root = root;
    }

    /** The default root: under %LOCALAPPDATA%, else under the user's home directory. */
    static Path defaultRoot() {
        String local = System.getenv("LOCALAPPDATA");
        Path base = local != null ? Path.of(local) : Path.of(System.getProperty("user.home"), "AppData", "Local");
        return base.resolve("tidewell-gamepad").resolve("natives");
    }

    /**
     * Makes sure the cache holds exactly these files (name to content, in load order) and returns
     * their paths in the same order.
     */
    List<Path> provide(Map<String, byte[]> files) throws IOException {
        Path directory = root.resolve(digestOf(files));
        makePrivateDirectories(directory);
        List<Path> paths = new ArrayList<>();
        for (Map.Entry<String, byte[]> file : files.entrySet()) {
            Path path = directory.resolve(file.getKey());
            if (!Files.isRegularFile(path) || !sha256(Files.readAllBytes(path)).equals(sha256(file.getValue()))) {
                writeAtomically(path, file.getValue());
            }
            paths.add(path);
        }
        return paths;
    }

    private static String digestOf(Map<String, byte[]> files) {
        MessageDigest digest = newSha256();
        for (Map.Entry<String, byte[]> file : files.entrySet()) {
            digest.update(file.getKey().getBytes(StandardCharsets.UTF_8));
            digest.update((byte) 0);
            digest.update(sha256(file.getValue()).getBytes(StandardCharsets.US_ASCII));
        }
        return HexFormat.of().formatHex(digest.digest());
    }

    private static String sha256(byte[] content) {
        return HexFormat.of().formatHex(newSha256().digest(content));
    }

    private static MessageDigest newSha256() {
        try {
            return MessageDigest.getInstance("SHA-256");
        } catch (NoSuchAlgorithmException e) {
            throw new IllegalStateException("every JVM has SHA-256", e);
        }
    }

    /** Creates the directory and its missing parents privately, and checks every one from root. */
    private void makePrivateDirectories(Path directory) throws IOException {
        List<Path> chain = new ArrayList<>();
        for (Path at = directory; at != null && !at.equals(root.getParent()); at = at.getParent()) {
            chain.add(0, at);
        }
        for (Path at : chain) {
            if (!Files.isDirectory(at)) {
                createPrivateDirectory(at);
            }
            checkPrivate(at);
        }
    }

    private static void createPrivateDirectory(Path directory) throws IOException {
        if (directory.getFileSystem().supportedFileAttributeViews().contains("posix")) {
            Files.createDirectories(directory,
                    PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
        } else {
            Files.createDirectories(directory);
        }
    }

    /** Fails unless this user owns the directory and nobody else may write to it. */
    private static void checkPrivate(Path directory) throws IOException {
        UserPrincipal owner = Files.getOwner(directory);
        UserPrincipal me = directory.getFileSystem().getUserPrincipalLookupService()
                .lookupPrincipalByName(System.getProperty("user.name"));
        if (!owner.equals(me)) {
            throw new AccessDeniedException(directory.toString(), null,
                    "the native cache directory belongs to " + owner.getName() + ", not to " + me.getName());
        }
        PosixFileAttributeView posix = Files.getFileAttributeView(directory, PosixFileAttributeView.class);
        if (posix != null) {
            Set<PosixFilePermission> permissions = posix.readAttributes().permissions();
            if (permissions.contains(PosixFilePermission.GROUP_WRITE)
                    || permissions.contains(PosixFilePermission.OTHERS_WRITE)) {
                throw new AccessDeniedException(directory.toString(), null,
                        "the native cache directory is writable by others ("
                        + PosixFilePermissions.toString(permissions) + ")");
            }
            return;
        }
        AclFileAttributeView acl = Files.getFileAttributeView(directory, AclFileAttributeView.class);
        if (acl != null) {
            for (AclEntry entry : acl.getAcl()) {
                String who = entry.principal().getName();
                boolean writes = entry.permissions().stream().anyMatch(WRITE_PERMISSIONS::contains);
                if (entry.type() == AclEntryType.ALLOW && writes && !entry.principal().equals(owner)
                        && !SYSTEM_PRINCIPALS.contains(who)) {
                    throw new AccessDeniedException(directory.toString(), null,
                            "the native cache directory is writable by " + who);
                }
            }
        }
    }

    private static void writeAtomically(Path path, byte[] content) throws IOException {
        Path temporary = Files.createTempFile(path.getParent(), path.getFileName() + ".", ".part");
        try {
            Files.write(temporary, content);
            // Within one directory a move is atomic; it replaces an existing file.
            Files.move(temporary, path, StandardCopyOption.ATOMIC_MOVE);
        } finally {
            Files.deleteIfExists(temporary);
        }
    }
}
