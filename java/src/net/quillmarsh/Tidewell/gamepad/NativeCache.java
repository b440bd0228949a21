package net.quillmarsh.Tidewell.gamepad;

import java.io.FileInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.AclEntry;
import java.nio.file.attribute.AclEntryFlag;
import java.nio.file.attribute.AclEntryPermission;
import java.nio.file.attribute.AclEntryType;
import java.nio.file.attribute.AclFileAttributeView;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.file.attribute.UserPrincipal;
import java.time.Duration;
import java.time.Instant;
import java.util.ArrayList;
import java.util.Collections;
import java.util.HexFormat;
import java.util.List;
import java.util.Set;

/**
 * A per-user cache of the jar's native files: loaded from where they stay, so that a start needs
 * neither to write them again nor to hash them again, and on Windows, which does not let a loaded
 * library's file be deleted, the only way that leaves nothing behind each time.
 *
 * <p>The files of one build live in a directory named by their recorded SHA-256s. A file there is
 * used only when it is a plain file (not a link), private to this user, and either has the SHA-256
 * the jar records or is unchanged (same file, size and time) since the cache checked that it had;
 * any other file is written again and checked. Each file is written under a temporary name and
 * moved into place atomically, so a JVM starting at the same moment never sees half a file;
 * temporary files that a killed JVM left behind are removed. Every directory above the cache must
 * let no one else rename or replace what is in it, and the cache's own directories and files must
 * be writable by no one else, so that nothing can change between the check and the load.
 */
final class NativeCache {
    /** Temporary files older than this were left by a JVM that died while writing. */
    private static final Duration STALE = Duration.ofMinutes(10);
    private static final String PART = ".part";

    /** Who may do what to a path, by the rules of its file system. */
    interface Rules {
        /** Fails unless no one else may rename, replace or re-permit what the directory holds. */
        void checkAncestor(Path directory) throws IOException;

        /** Fails unless the cache's own directory or file is this user's and writable by no one else. */
        void checkOwn(Path path) throws IOException;
    }

    private final Path root;
    private final Rules rules;

    NativeCache(Path root, Rules rules) {
        this.root = root;
        this.rules = rules;
    }

    /** The rules of the root's file system: its ACLs where it has them, else POSIX modes. */
    static Rules rulesFor(Path root) {
        if (root.getFileSystem().supportedFileAttributeViews().contains("acl")) {
            return new AclRules(new FileSystemAcls(root));
        }
        return new PosixRules();
    }

    /** The default root: under %LOCALAPPDATA%, else under the user's home directory. */
    static Path defaultRoot() {
        String local = System.getenv("LOCALAPPDATA");
        Path base = local != null ? Path.of(local) : Path.of(System.getProperty("user.home"), "AppData", "Local");
        return base.resolve("tidewell-gamepad").resolve("natives");
    }

    /**
     * Makes sure the cache holds exactly the jar's files for this folder and returns their paths in
     * load order, each checked just before it is returned.
     */
    List<Path> provide(PackagedNatives natives) throws IOException {
        Path directory = bundleDirectory(natives);
        makePrivateDirectories(directory);
        removeStaleParts(directory);
        List<Path> paths = new ArrayList<>();
        for (String library : natives.libraries()) {
            Path path = directory.resolve(library);
            if (!isVerified(path, natives, library)) {
                // A good file without its stamp (another JVM may have it loaded, which on Windows
                // keeps it from being replaced) is only stamped.
                if (!hasRecordedHash(path, natives, library)) {
                    writeAtomically(path, natives.read(library));
                    checkFile(path);
                    natives.verify(path, library);
                }
                writeAtomically(stampOf(path), stamp(path, natives.recordedHash(library)).getBytes(StandardCharsets.US_ASCII));
            }
            paths.add(path);
        }
        return paths;
    }

    /**
     * Removes this folder's files from the cache, and the cache's directories that are left empty:
     * for a place where they were written but cannot be loaded from.
     */
    void discard(PackagedNatives natives) throws IOException {
        Path directory = bundleDirectory(natives);
        if (Files.isDirectory(directory, LinkOption.NOFOLLOW_LINKS)) {
            try (DirectoryStream<Path> files = Files.newDirectoryStream(directory)) {
                for (Path file : files) {
                    Files.deleteIfExists(file);
                }
            }
        }
        for (Path at = directory; at != null && !at.equals(root.getParent()); at = at.getParent()) {
            try {
                Files.deleteIfExists(at);
            } catch (java.nio.file.DirectoryNotEmptyException e) {
                return;
            }
        }
    }

    /**
     * The folder's directory, named by its files' recorded SHA-256s folded into one: no hashing is
     * needed to find it.
     */
    private Path bundleDirectory(PackagedNatives natives) {
        byte[] folded = new byte[32];
        for (String library : natives.libraries()) {
            byte[] hash = HexFormat.of().parseHex(natives.recordedHash(library));
            for (int i = 0; i < folded.length; i++) {
                folded[i] ^= hash[i];
            }
        }
        return root.resolve(HexFormat.of().formatHex(folded));
    }

    /**
     * Whether the cached file may be loaded as it is: it is unchanged since the cache checked its
     * hash. A file or stamp that is not this user's alone fails.
     */
    private boolean isVerified(Path path, PackagedNatives natives, String library) throws IOException {
        Path stamp = stampOf(path);
        if (!Files.exists(path, LinkOption.NOFOLLOW_LINKS) || !Files.exists(stamp, LinkOption.NOFOLLOW_LINKS)) {
            return false;
        }
        checkFile(path);
        checkFile(stamp);
        String recorded;
        // A plain stream, which the JVM has loaded already, unlike NIO's channels.
        try (FileInputStream in = new FileInputStream(stamp.toFile())) {
            recorded = new String(in.readAllBytes(), StandardCharsets.US_ASCII);
        }
        return recorded.equals(stamp(path, natives.recordedHash(library)));
    }

    /** Whether the cached file, which must be this user's alone if it is there, has the recorded hash. */
    private boolean hasRecordedHash(Path path, PackagedNatives natives, String library) throws IOException {
        if (!Files.exists(path, LinkOption.NOFOLLOW_LINKS)) {
            return false;
        }
        checkFile(path);
        return PackagedNatives.sha256(Files.readAllBytes(path)).equals(natives.recordedHash(library));
    }

    private static Path stampOf(Path path) {
        return path.resolveSibling(path.getFileName() + ".checked");
    }

    /** What identifies the file as the one whose hash was checked. */
    private static String stamp(Path path, String hash) throws IOException {
        BasicFileAttributes attributes = Files.readAttributes(path, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
        return hash + " " + attributes.size() + " " + attributes.lastModifiedTime().toMillis()
                + " " + attributes.fileKey() + "\n";
    }

    private void checkFile(Path path) throws IOException {
        BasicFileAttributes attributes = Files.readAttributes(path, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
        if (!attributes.isRegularFile()) {
            throw new AccessDeniedException(path.toString(), null, "the cached native is a link or not a plain file");
        }
        rules.checkOwn(path);
    }

    /**
     * Checks every existing directory above the root like an ancestor, and creates the root's
     * missing parents, the root and the directory privately, checking each as the cache's own.
     */
    private void makePrivateDirectories(Path directory) throws IOException {
        Path realRoot = withRealParents(root);
        List<Path> chain = new ArrayList<>();
        for (Path at = withRealParents(directory); at != null; at = at.getParent()) {
            chain.add(0, at);
        }
        boolean made = false;
        for (Path at : chain) {
            boolean own = made || at.startsWith(realRoot);
            if (!Files.exists(at, LinkOption.NOFOLLOW_LINKS)) {
                createPrivateDirectory(at);
                made = true;
                own = true;
            }
            if (!Files.isDirectory(at, LinkOption.NOFOLLOW_LINKS)) {
                throw new AccessDeniedException(at.toString(), null, "a link or file where the native cache needs a directory");
            }
            if (own) {
                rules.checkOwn(at);
            } else {
                rules.checkAncestor(at);
            }
        }
    }

    /** The path with its existing part resolved to where it really is (links followed). */
    private static Path withRealParents(Path path) throws IOException {
        Path absolute = path.toAbsolutePath();
        Path existing = absolute;
        while (existing.getParent() != null && !Files.exists(existing)) {
            existing = existing.getParent();
        }
        return existing.toRealPath().resolve(existing.relativize(absolute));
    }

    private static void createPrivateDirectory(Path directory) throws IOException {
        try {
            if (directory.getFileSystem().supportedFileAttributeViews().contains("posix")) {
                Files.createDirectory(directory,
                        PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
            } else {
                Files.createDirectory(directory);
            }
        } catch (java.nio.file.FileAlreadyExistsException e) {
            // Made at the same moment by another JVM: checked like any other.
        }
    }

    private static void removeStaleParts(Path directory) throws IOException {
        Instant before = Instant.now().minus(STALE);
        String[] names = directory.toFile().list();
        for (String name : names != null ? names : new String[0]) {
            Path file = directory.resolve(name);
            if (name.endsWith(PART) && Files.getLastModifiedTime(file, LinkOption.NOFOLLOW_LINKS).toInstant().isBefore(before)) {
                Files.deleteIfExists(file);
            }
        }
    }

    private static void writeAtomically(Path path, byte[] content) throws IOException {
        Path temporary = Files.createTempFile(path.getParent(), path.getFileName() + ".", PART);
        try {
            Files.write(temporary, content);
            // Within one directory a move is atomic; it replaces an existing file.
            Files.move(temporary, path, StandardCopyOption.ATOMIC_MOVE);
        } finally {
            Files.deleteIfExists(temporary);
        }
    }

    /** POSIX owners and modes (see {@link PrivatePlaces}). */
    static final class PosixRules implements Rules {
        @Override
        public void checkAncestor(Path directory) throws IOException {
            PrivatePlaces.checkAbove(directory);
        }

        @Override
        public void checkOwn(Path path) throws IOException {
            PrivatePlaces.checkOwnedAndUnwritable(path);
        }
    }

    /** What the ACL rules read of a path; the tests give their own. */
    interface Acls {
        UserPrincipal owner(Path path) throws IOException;

        List<AclEntry> acl(Path path) throws IOException;

        /** This user. */
        UserPrincipal me() throws IOException;

        /** The principal's security identifier (SID), or null where it is not known. */
        String sid(UserPrincipal principal);
    }

    /**
     * Windows' rules. Trusted are this user and the principals Windows always lets write a user's
     * files: SYSTEM ({@code S-1-5-18}) and the Administrators group ({@code S-1-5-32-544}), told by
     * SID, as their names are translated. A cache made by an elevated administrator belongs to
     * the Administrators group, which is trusted as any writer of it is.
     */
    static final class AclRules implements Rules {
        static final String SYSTEM_SID = "S-1-5-18";
        static final String ADMINISTRATORS_SID = "S-1-5-32-544";
        private static final Set<String> TRUSTED_SIDS = Set.of(SYSTEM_SID, ADMINISTRATORS_SID);
        /** What lets a principal change a file or directory itself. */
        private static final Set<AclEntryPermission> WRITES = Set.of(
                AclEntryPermission.WRITE_DATA, AclEntryPermission.APPEND_DATA,
                AclEntryPermission.WRITE_ATTRIBUTES, AclEntryPermission.WRITE_NAMED_ATTRS,
                AclEntryPermission.DELETE, AclEntryPermission.DELETE_CHILD,
                AclEntryPermission.WRITE_ACL, AclEntryPermission.WRITE_OWNER);
        /**
         * What lets a principal rename or replace what a directory holds, or give itself that
         * right. Adding new entries (WRITE_DATA, APPEND_DATA) is not among them: Windows lets
         * every user create folders in C:\Users, not touch the ones there.
         */
        private static final Set<AclEntryPermission> REPLACES = Set.of(
                AclEntryPermission.DELETE, AclEntryPermission.DELETE_CHILD,
                AclEntryPermission.WRITE_ACL, AclEntryPermission.WRITE_OWNER);

        private final Acls acls;

        AclRules(Acls acls) {
            this.acls = acls;
        }

        @Override
        public void checkAncestor(Path directory) throws IOException {
            check(directory, REPLACES, "lets %s rename or replace what it holds");
        }

        @Override
        public void checkOwn(Path path) throws IOException {
            check(path, WRITES, "is writable by %s");
        }

        private void check(Path path, Set<AclEntryPermission> refused, String what) throws IOException {
            UserPrincipal me = acls.me();
            UserPrincipal owner = acls.owner(path);
            if (!trusted(owner, me)) {
                throw new AccessDeniedException(path.toString(), null,
                        "belongs to " + owner.getName() + ", not to " + me.getName());
            }
            for (AclEntry entry : acls.acl(path)) {
                // An inherit-only entry says what children get, not who may touch this one.
                if (entry.type() != AclEntryType.ALLOW || entry.flags().contains(AclEntryFlag.INHERIT_ONLY)) {
                    continue;
                }
                if (!Collections.disjoint(entry.permissions(), refused) && !trusted(entry.principal(), me)) {
                    throw new AccessDeniedException(path.toString(), null,
                            String.format(what, entry.principal().getName()));
                }
            }
        }

        private boolean trusted(UserPrincipal principal, UserPrincipal me) {
            return principal.equals(me) || TRUSTED_SIDS.contains(acls.sid(principal));
        }
    }

    /** The ACLs of the real file system. */
    static final class FileSystemAcls implements Acls {
        private final Path anywhere;

        FileSystemAcls(Path anywhere) {
            this.anywhere = anywhere;
        }

        @Override
        public UserPrincipal owner(Path path) throws IOException {
            return Files.getOwner(path, LinkOption.NOFOLLOW_LINKS);
        }

        @Override
        public List<AclEntry> acl(Path path) throws IOException {
            return Files.getFileAttributeView(path, AclFileAttributeView.class, LinkOption.NOFOLLOW_LINKS).getAcl();
        }

        @Override
        public UserPrincipal me() throws IOException {
            return anywhere.getFileSystem().getUserPrincipalLookupService()
                    .lookupPrincipalByName(System.getProperty("user.name"));
        }

        /**
         * Java has no call that gives a principal's SID; the JDK's Windows principals are equal,
         * and hash, by their SID's text, so a principal whose hash is that of a trusted SID's text
         * is taken to have it.
         */
        @Override
        public String sid(UserPrincipal principal) {
            for (String sid : AclRules.TRUSTED_SIDS) {
                if (principal.hashCode() == sid.hashCode()) {
                    return sid;
                }
            }
            return null;
        }
    }
}
