package net.quillmarsh.Tidewell.gamepad.loader;

import java.io.FileInputStream;
import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.attribute.AclEntry;
import java.nio.file.attribute.AclEntryFlag;
import java.nio.file.attribute.AclEntryPermission;
import java.nio.file.attribute.AclEntryType;
import java.nio.file.attribute.AclFileAttributeView;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileTime;
import java.nio.file.attribute.UserPrincipal;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Deque;
import java.util.HexFormat;
import java.util.List;
import java.util.Set;
import java.util.concurrent.TimeUnit;
import java.util.zip.CRC32;

/**
 * A per-user cache of the jar's native files: loaded from where they stay, so that a start needs
 * neither to write them again nor to compare them with the jar again, and on Windows, which does not let a loaded
 * library's file be deleted, the only way that leaves nothing behind each time.
 *
 * <p>The files of one build live in a directory named by their recorded SHA-256s. A file there is
 * used as it is when it is a plain file (not a link), private to this user, and unchanged since
 * the cache wrote it or compared it with the jar's bytes, as its stamp says (see
 * {@link #isStamped}); otherwise it is compared with the jar's bytes and written again if it
 * differs. One JVM at a time writes, holding a lock in the directory; the others wait and
 * then find its files done. Each file is written under a temporary name, synced, compared and
 * moved into place atomically, so a JVM never sees half a file; temporary files that a killed JVM
 * left are removed after a while.
 *
 * <p>The path is checked from the root of the file system down, one name at a time: every
 * directory above the cache must let no one else rename or replace what is in it, a link on the
 * way is followed only when the rules trust its owner, and the cache's own directories and files
 * must be writable by no one else. The paths returned have no link left in them, so the file the
 * JVM maps is the file that was checked.
 */
final class NativeCache {
    /** Temporary files older than this (10 minutes) were left by a JVM that died while writing. */
    private static final long STALE_MILLIS = 10 * 60 * 1000;
    static final String PART = ".part";
    /** Links followed on the way, at most, as the kernel allows. */
    private static final int MAX_LINKS = 40;

    /** Who may do what to a path, by the rules of its file system. */
    interface Rules {
        /** Fails unless no one else may rename, replace or re-permit what the directory holds. */
        void checkAncestor(Path directory) throws IOException;

        /** Fails unless the cache's own directory or file is this user's and writable by no one else. */
        void checkOwn(Path path) throws IOException;

        /** Fails unless a link above the cache may be followed: its owner is trusted. */
        void checkLink(Path link) throws IOException;
    }

    private final Path root;
    private final Rules rules;
    /** Whether the file system shows change times; see {@link #isStamped}. */
    private final boolean changeTimes;
    /** What this cache made in this run, in order, for {@link #discard()}. */
    private final List<Path> made = new ArrayList<>();
    private Path directory;

    NativeCache(Path root, Rules rules) {
        this.root = root;
        this.rules = rules;
        this.changeTimes = root.getFileSystem().supportedFileAttributeViews().contains("unix");
    }

    /** The rules of the root's file system: its ACLs where it has them, else POSIX modes. */
    static Rules rulesFor(Path root) {
        if (root.getFileSystem().supportedFileAttributeViews().contains("acl")) {
            return AclRules.of(root);
        }
        return new PosixRules();
    }

    /** The default root: under %LOCALAPPDATA%, else under the user's home directory. */
    static PrivatePlaces.Place defaultPlace() {
        String local = System.getenv("LOCALAPPDATA");
        if (local != null && !local.isEmpty()) {
            return PrivatePlaces.place("the native cache", "%LOCALAPPDATA%", local, "tidewell-gamepad/natives");
        }
        return PrivatePlaces.place("the native cache", "user.home", System.getProperty("user.home"),
                "AppData/Local/tidewell-gamepad/natives");
    }

    /** The directory of this build's files, once {@link #provide} has found it; null before. */
    Path directory() {
        return directory;
    }

    /**
     * Makes sure the cache holds exactly the jar's files for this folder and returns their paths in
     * load order, each checked just before it is returned.
     */
    List<Path> provide(PackagedNatives natives) throws IOException {
        directory = makePrivateDirectories(natives);
        removeStaleParts();
        List<Path> paths = new ArrayList<>();
        boolean done = true;
        for (String library : natives.libraries()) {
            Path path = directory.resolve(library);
            done &= isStamped(path, natives, library);
            paths.add(path);
        }
        if (!done) {
            new CacheWriter(this).provide(natives);
        }
        return paths;
    }

    /**
     * After a file failed to load: compares every file with the jar's bytes again, and writes again
     * the one that failed and any that differ.
     */
    void heal(PackagedNatives natives, String failed) throws IOException {
        new CacheWriter(this).heal(natives, failed);
    }

    /**
     * Removes what this cache made in this run, newest first, for a place where the files were
     * written but cannot be loaded from. Nothing it did not make is touched: another JVM may be
     * loading it.
     */
    void discard() throws IOException {
        new CacheWriter(this).discard(made);
    }

    /**
     * The folder's directory name, its files' recorded SHA-256s folded into one: no hashing is
     * needed to find it.
     */
    static String directoryName(PackagedNatives natives) {
        byte[] folded = new byte[32];
        for (String library : natives.libraries()) {
            byte[] hash = HexFormat.of().parseHex(natives.recordedHash(library));
            for (int i = 0; i < folded.length; i++) {
                folded[i] ^= hash[i];
            }
        }
        return HexFormat.of().formatHex(folded);
    }

    /**
     * Whether the cached file may be loaded as it is: its stamp says it is the very file that was
     * written, synced and compared with the jar's bytes, unchanged since. A file or stamp that is
     * not this user's alone fails.
     *
     * <p>Where the file system shows change times (POSIX ctime), the stamp holds the file's
     * device, inode, size, modification and change time, read after the file was synced: any
     * write to the file, or a new file in its place, gives it a change time that no one but root
     * can set back (setting the modification time back is itself a change), and only this user
     * may write it at all. The stamp then says as much as reading the file through its CRC-32
     * would, which costs a start about a millisecond a megabyte, except for damage the disk does
     * under the file system without a write; a library that then fails to load is compared and
     * written again (see {@link #heal}). Where there are no change times (Windows), the file's
     * CRC-32 is checked at every start.
     */
    boolean isStamped(Path path, PackagedNatives natives, String library) throws IOException {
        Path stamp = stampOf(path);
        BasicFileAttributes attributes = fileAttributes(path);
        if (attributes == null || fileAttributes(stamp) == null) {
            return false;
        }
        String recorded;
        // A plain stream, which the JVM has loaded already, unlike NIO's channels.
        try (FileInputStream in = new FileInputStream(stamp.toFile())) {
            recorded = new String(in.readAllBytes(), StandardCharsets.US_ASCII);
        }
        return recorded.equals(stamp(path, attributes, natives.recordedHash(library)))
                && (changeTimes || holds(path, attributes.size(), natives.recordedCrc(library)));
    }

    /**
     * Whether the file holds the jar's bytes: their length and CRC-32. (Read in blocks that a file
     * stream fills with one read each: 2 MB take about a millisecond, where comparing them byte
     * for byte or reading them into one array costs a JVM that has compiled nothing yet several.)
     */
    static boolean holds(Path path, long length, long crc) throws IOException {
        byte[] block = new byte[65536];
        CRC32 found = new CRC32();
        long total = 0;
        try (FileInputStream in = new FileInputStream(path.toFile())) {
            for (int read; (read = in.read(block)) > 0; total += read) {
                found.update(block, 0, read);
            }
        }
        return total == length && found.getValue() == crc;
    }

    static Path stampOf(Path path) {
        return path.resolveSibling(path.getFileName() + ".checked");
    }

    /**
     * What identifies the file at PATH, whose ATTRIBUTES were just read, as the one that was
     * compared with the jar's bytes: see {@link #isStamped}.
     */
    String stamp(Path path, BasicFileAttributes attributes, String hash) throws IOException {
        String stamp = hash + " " + attributes.size() + " " + attributes.lastModifiedTime().toMillis()
                + " " + attributes.fileKey();
        if (changeTimes) {
            FileTime changed = (FileTime) Files.getAttribute(path, "unix:ctime", LinkOption.NOFOLLOW_LINKS);
            stamp += " changed " + changed.to(TimeUnit.NANOSECONDS);
        }
        return stamp + "\n";
    }

    /**
     * The attributes of a cached file, after checking that it is a plain file this user's alone,
     * or null when there is none.
     */
    BasicFileAttributes fileAttributes(Path path) throws IOException {
        BasicFileAttributes attributes;
        try {
            attributes = Files.readAttributes(path, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
        } catch (java.nio.file.NoSuchFileException e) {
            return null;
        }
        if (!attributes.isRegularFile()) {
            throw new AccessDeniedException(path.toString(), null, "the cached native is a link or not a plain file");
        }
        rules.checkOwn(path);
        return attributes;
    }

    /**
     * Finds the folder's directory from the root of the file system down, checking each name on
     * the way: existing directories above the cache's root as ancestors, links by their owner
     * before they are followed, the root and what is below it (and missing parents, which are
     * made) as the cache's own. Returns its path with every link resolved.
     */
    private Path makePrivateDirectories(PackagedNatives natives) throws IOException {
        Path absolute = root.toAbsolutePath();
        Path parent = walkAbove(absolute.getParent());
        Path realRoot = makeOwn(parent.resolve(absolute.getFileName().toString()));
        return makeOwn(realRoot.resolve(directoryName(natives)));
    }

    /** Walks PATH's names from the top; see {@link #makePrivateDirectories}. */
    private Path walkAbove(Path path) throws IOException {
        Deque<String> names = new ArrayDeque<>();
        for (Path name : path) {
            names.add(name.toString());
        }
        Path at = path.getRoot();
        rules.checkAncestor(at);
        int links = 0;
        boolean making = false;
        while (!names.isEmpty()) {
            String name = names.removeFirst();
            if (name.equals(".") || name.isEmpty()) {
                continue;
            }
            if (name.equals("..")) {
                // AT has no link in it, so its parent is what the kernel would take.
                at = at.getParent() != null ? at.getParent() : at;
                continue;
            }
            Path next = at.resolve(name);
            if (making) {
                at = makeOwn(next);
                continue;
            }
            BasicFileAttributes attributes;
            try {
                attributes = Files.readAttributes(next, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
            } catch (java.nio.file.NoSuchFileException e) {
                making = true;
                at = makeOwn(next);
                continue;
            }
            if (attributes.isSymbolicLink() || (attributes.isOther() && Files.isDirectory(next))) {
                if (++links > MAX_LINKS) {
                    throw new java.nio.file.FileSystemException(path.toString(), null, "too many links on the way");
                }
                rules.checkLink(next);
                // A Windows junction is not a link Java can read: where it leads is its real path.
                Path target = attributes.isSymbolicLink() ? Files.readSymbolicLink(next) : next.toRealPath();
                List<String> front = new ArrayList<>();
                for (Path part : target) {
                    front.add(part.toString());
                }
                for (int i = front.size() - 1; i >= 0; i--) {
                    names.addFirst(front.get(i));
                }
                if (target.isAbsolute()) {
                    at = target.getRoot();
                    rules.checkAncestor(at);
                }
                continue;
            }
            if (!attributes.isDirectory()) {
                throw new AccessDeniedException(next.toString(), null, "a file where the native cache needs a directory");
            }
            rules.checkAncestor(next);
            at = next;
        }
        return at;
    }

    /** Makes the directory privately unless it is there; it must be a directory, not a link, and the cache's own. */
    private Path makeOwn(Path directory) throws IOException {
        if (!Files.exists(directory, LinkOption.NOFOLLOW_LINKS)) {
            new CacheWriter(this).createPrivateDirectory(directory);
        }
        if (!Files.isDirectory(directory, LinkOption.NOFOLLOW_LINKS)) {
            throw new AccessDeniedException(directory.toString(), null, "a link or file where the native cache needs a directory");
        }
        rules.checkOwn(directory);
        return directory;
    }

    /**
     * Removes temporary files old enough that their writer must have died; another JVM may remove
     * them first. (The clock in milliseconds: java.time's classes cost a start milliseconds.)
     */
    private void removeStaleParts() throws IOException {
        String[] names = directory.toFile().list();
        long before = System.currentTimeMillis() - STALE_MILLIS;
        for (String name : names != null ? names : new String[0]) {
            if (!name.endsWith(PART)) {
                continue;
            }
            Path file = directory.resolve(name);
            try {
                if (Files.getLastModifiedTime(file, LinkOption.NOFOLLOW_LINKS).toMillis() < before) {
                    Files.deleteIfExists(file);
                }
            } catch (java.nio.file.NoSuchFileException e) {
                // Gone already.
            }
        }
    }

    /** What this cache made in this run, for {@link #discard()}. */
    void remember(Path path) {
        if (!made.contains(path)) {
            made.add(path);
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

        @Override
        public void checkLink(Path link) throws IOException {
            PrivatePlaces.checkLink(link);
        }
    }

    /** What the ACL rules read of a path; the tests give their own. */
    interface Acls {
        UserPrincipal owner(Path path) throws IOException;

        List<AclEntry> acl(Path path) throws IOException;

        /** This user. */
        UserPrincipal me() throws IOException;

        /** The directory of the system's own libraries (%SystemRoot%\System32), or null where it is not known. */
        Path systemDirectory();
    }

    /**
     * Windows' rules. Trusted are this user and whoever may already replace the system's own
     * libraries: the owner of %SystemRoot%\System32 and every principal its ACL lets rename or
     * replace what it holds (by default TrustedInstaller, SYSTEM and the Administrators group).
     * They run code in every process, the game's included, so trusting them gives nobody more.
     * Principals are compared by equality, which the JDK's Windows principals take from their
     * SIDs; their names, translated by the system's language, decide nothing. Where that
     * directory cannot be read, only this user is trusted, and the places above the cache that
     * belong to others are refused. A cache made by an elevated administrator belongs to the
     * Administrators group, which is trusted as any writer of it is.
     */
    static final class AclRules implements Rules {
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
        /** Those who may replace the system's libraries; read once, when first needed. */
        private List<UserPrincipal> system;

        AclRules(Acls acls) {
            this.acls = acls;
        }

        /** The rules of the real file system ROOT is on. */
        static AclRules of(Path root) {
            return new AclRules(new FileSystemAcls(root));
        }

        @Override
        public void checkAncestor(Path directory) throws IOException {
            check(directory, REPLACES, " lets ", " rename or replace what it holds");
        }

        @Override
        public void checkOwn(Path path) throws IOException {
            check(path, WRITES, " is writable by ", "");
        }

        @Override
        public void checkLink(Path link) throws IOException {
            UserPrincipal me = acls.me();
            UserPrincipal owner = acls.owner(link);
            if (!trusted(owner, me)) {
                throw new AccessDeniedException(link.toString(), null,
                        "is a link that belongs to " + owner.getName() + ", not to " + me.getName() + untrustedNote());
            }
        }

        private void check(Path path, Set<AclEntryPermission> refused, String before, String after) throws IOException {
            UserPrincipal me = acls.me();
            UserPrincipal owner = acls.owner(path);
            if (!trusted(owner, me)) {
                throw new AccessDeniedException(path.toString(), null,
                        "belongs to " + owner.getName() + ", not to " + me.getName() + untrustedNote());
            }
            for (AclEntry entry : acls.acl(path)) {
                if (grants(entry, refused) && !trusted(entry.principal(), me)) {
                    throw new AccessDeniedException(path.toString(), null,
                            (before + entry.principal().getName() + after).trim());
                }
            }
        }

        /** Whether the entry lets its principal do any of WHAT to the path itself. */
        private static boolean grants(AclEntry entry, Set<AclEntryPermission> what) {
            // An inherit-only entry says what children get, not who may touch this one.
            return entry.type() == AclEntryType.ALLOW && !entry.flags().contains(AclEntryFlag.INHERIT_ONLY)
                    && !Collections.disjoint(entry.permissions(), what);
        }

        private boolean trusted(UserPrincipal principal, UserPrincipal me) {
            return principal.equals(me) || system().contains(principal);
        }

        private List<UserPrincipal> system() {
            if (system == null) {
                List<UserPrincipal> found = new ArrayList<>();
                Path directory = acls.systemDirectory();
                try {
                    if (directory != null) {
                        found.add(acls.owner(directory));
                        for (AclEntry entry : acls.acl(directory)) {
                            if (grants(entry, REPLACES)) {
                                found.add(entry.principal());
                            }
                        }
                    }
                } catch (IOException e) {
                    // Then it cannot tell who they are, and trusts no one else.
                    found.clear();
                }
                system = found;
            }
            return system;
        }

        private String untrustedNote() {
            return system().isEmpty() ? " (the system's own directory, %SystemRoot%\\System32, could not be read,"
                    + " so no one but this user is trusted)" : "";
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

        @Override
        public Path systemDirectory() {
            String root = System.getenv("SystemRoot");
            if (PrivatePlaces.whyNotAbsolute("%SystemRoot%", root) != null) {
                return null;
            }
            Path directory = anywhere.getFileSystem().getPath(root, "System32");
            return Files.isDirectory(directory, LinkOption.NOFOLLOW_LINKS) ? directory : null;
        }
    }
}
