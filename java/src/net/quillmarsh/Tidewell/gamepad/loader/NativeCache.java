package net.quillmarsh.Tidewell.gamepad.loader;

import java.io.FileInputStream;
import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.AclEntry;
import java.nio.file.attribute.AclEntryFlag;
import java.nio.file.attribute.AclEntryPermission;
import java.nio.file.attribute.AclEntryType;
import java.nio.file.attribute.AclFileAttributeView;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFilePermissions;
import java.nio.file.attribute.UserPrincipal;
import java.time.Duration;
import java.time.Instant;
import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Collections;
import java.util.Deque;
import java.util.HexFormat;
import java.util.List;
import java.util.Set;
import java.util.zip.CRC32;

/**
 * A per-user cache of the jar's native files: loaded from where they stay, so that a start needs
 * neither to write them again nor to compare them with the jar again, and on Windows, which does not let a loaded
 * library's file be deleted, the only way that leaves nothing behind each time.
 *
 * <p>The files of one build live in a directory named by their recorded SHA-256s. A file there is
 * used as it is when it is a plain file (not a link), private to this user, unchanged (same file,
 * size and time) since the cache wrote it or compared it with the jar's bytes, as its stamp says,
 * and still of the jar's CRC-32; otherwise it is compared with the jar's bytes and written again
 * if it differs. One JVM at a time writes, holding a lock in the directory; the others wait and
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
    /** Temporary files older than this were left by a JVM that died while writing. */
    private static final Duration STALE = Duration.ofMinutes(10);
    private static final String PART = ".part";
    private static final String LOCK = ".lock";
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
    /** What this cache made in this run, in order, for {@link #discard()}. */
    private final List<Path> made = new ArrayList<>();
    private Path directory;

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
            FileChannel lock = lock();
            try {
                for (String library : natives.libraries()) {
                    Path path = directory.resolve(library);
                    // Another JVM may have written it while this one waited.
                    if (!isStamped(path, natives, library)) {
                        refresh(path, natives, library, false);
                    }
                }
            } finally {
                lock.close();
            }
        }
        return paths;
    }

    /**
     * After a file failed to load: compares every file with the jar's bytes again, and writes again
     * the one that failed and any that differ.
     */
    void heal(PackagedNatives natives, String failed) throws IOException {
        FileChannel lock = lock();
        try {
            for (String library : natives.libraries()) {
                refresh(directory.resolve(library), natives, library, library.equals(failed));
            }
        } finally {
            lock.close();
        }
    }

    /**
     * Removes what this cache made in this run, newest first, for a place where the files were
     * written but cannot be loaded from. Nothing it did not make is touched: another JVM may be
     * loading it.
     */
    void discard() throws IOException {
        for (int i = made.size() - 1; i >= 0; i--) {
            try {
                Files.deleteIfExists(made.get(i));
            } catch (java.nio.file.DirectoryNotEmptyException e) {
                // Holds what another JVM made: it stays.
            }
        }
        made.clear();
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
     * Whether the cached file may be loaded as it is: its stamp says it is unchanged since it was
     * written or compared, and it still has the jar's length and CRC-32, which costs a start about
     * a millisecond a megabyte and catches what the disk lost or scrambled since (a library whose
     * code is damaged may load and crash the game later). A file or stamp that is not this user's
     * alone fails.
     */
    private boolean isStamped(Path path, PackagedNatives natives, String library) throws IOException {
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
        String expected = stamp(path, natives.recordedHash(library));
        return recorded.equals(expected)
                && holds(path, Files.size(path), natives.recordedCrc(library));
    }

    /**
     * Holding the lock: leaves the jar's bytes at PATH and stamps it. A file that is there with
     * those bytes is only stamped (another JVM may have it loaded, which on Windows keeps it from
     * being replaced), unless REWRITE.
     */
    private void refresh(Path path, PackagedNatives natives, String library, boolean rewrite) throws IOException {
        byte[] content = natives.read(library);
        boolean there = Files.exists(path, LinkOption.NOFOLLOW_LINKS);
        if (there) {
            checkFile(path);
        }
        if (rewrite || !there || !holds(path, content.length, natives.recordedCrc(library))) {
            writeAtomically(path, content, true);
            checkFile(path);
        }
        writeAtomically(stampOf(path), stamp(path, natives.recordedHash(library)).getBytes(StandardCharsets.US_ASCII), false);
    }

    /**
     * Whether the file holds the jar's bytes: their length and CRC-32. (Read in blocks that a file
     * stream fills with one read each: 2 MB take about a millisecond, where comparing them byte
     * for byte or reading them into one array costs a JVM that has compiled nothing yet several.)
     */
    private static boolean holds(Path path, long length, long crc) throws IOException {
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

    private static Path stampOf(Path path) {
        return path.resolveSibling(path.getFileName() + ".checked");
    }

    /** What identifies the file as the one that was compared with the jar's bytes. */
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
            createPrivateDirectory(directory);
        }
        if (!Files.isDirectory(directory, LinkOption.NOFOLLOW_LINKS)) {
            throw new AccessDeniedException(directory.toString(), null, "a link or file where the native cache needs a directory");
        }
        rules.checkOwn(directory);
        return directory;
    }

    private void createPrivateDirectory(Path directory) throws IOException {
        try {
            if (directory.getFileSystem().supportedFileAttributeViews().contains("posix")) {
                Files.createDirectory(directory,
                        PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
            } else {
                Files.createDirectory(directory);
            }
            made.add(directory);
        } catch (java.nio.file.FileAlreadyExistsException e) {
            // Made at the same moment by another JVM: checked like any other.
        }
    }

    /**
     * Takes the directory's lock, waiting for another JVM (or another class loader of this one)
     * that holds it; closing the channel lets it go.
     */
    private FileChannel lock() throws IOException {
        Path file = directory.resolve(LOCK);
        FileChannel channel;
        try {
            channel = FileChannel.open(file, Set.of(StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE,
                    LinkOption.NOFOLLOW_LINKS), privateFile(file));
            made.add(file);
        } catch (java.nio.file.FileAlreadyExistsException e) {
            channel = FileChannel.open(file, StandardOpenOption.WRITE, LinkOption.NOFOLLOW_LINKS);
        }
        try {
            checkFile(file);
            while (true) {
                try {
                    channel.lock();
                    return channel;
                } catch (java.nio.channels.OverlappingFileLockException e) {
                    Thread.sleep(5);
                }
            }
        } catch (IOException | RuntimeException e) {
            channel.close();
            throw e;
        } catch (InterruptedException e) {
            channel.close();
            Thread.currentThread().interrupt();
            throw new java.io.InterruptedIOException("interrupted while waiting for " + file);
        }
    }

    private static FileAttribute<?>[] privateFile(Path file) {
        if (file.getFileSystem().supportedFileAttributeViews().contains("posix")) {
            return new FileAttribute<?>[] {PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rw-------"))};
        }
        return new FileAttribute<?>[0];
    }

    /** Removes temporary files old enough that their writer must have died; another JVM may remove them first. */
    private void removeStaleParts() throws IOException {
        Instant before = Instant.now().minus(STALE);
        String[] names = directory.toFile().list();
        for (String name : names != null ? names : new String[0]) {
            Path file = directory.resolve(name);
            try {
                if (name.endsWith(PART)
                        && Files.getLastModifiedTime(file, LinkOption.NOFOLLOW_LINKS).toInstant().isBefore(before)) {
                    Files.deleteIfExists(file);
                }
            } catch (java.nio.file.NoSuchFileException e) {
                // Gone already.
            }
        }
    }

    /**
     * Writes CONTENT under a temporary name, and for a library (LIBRARY) syncs it to the disk and
     * compares it, then moves it to PATH, replacing what is there. A stamp is not synced: one
     * lost makes the next start compare its file again, and its file was synced before it. (The
     * name is not Files.createTempFile's: that starts a SecureRandom, which costs a first start
     * tens of milliseconds of security providers; the lock keeps writers apart, and a name taken
     * already is passed over.)
     */
    private void writeAtomically(Path path, byte[] content, boolean library) throws IOException {
        Path temporary;
        FileChannel out;
        while (true) {
            temporary = path.resolveSibling(path.getFileName() + "." + Long.toHexString(System.nanoTime()) + PART);
            try {
                out = FileChannel.open(temporary, Set.of(StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE,
                        LinkOption.NOFOLLOW_LINKS), privateFile(temporary));
                break;
            } catch (java.nio.file.FileAlreadyExistsException e) {
                // Another name.
            }
        }
        try {
            try (FileChannel channel = out) {
                ByteBuffer buffer = ByteBuffer.wrap(content);
                while (buffer.hasRemaining()) {
                    channel.write(buffer);
                }
                if (library) {
                    channel.force(true);
                }
            }
            if (library && !holds(temporary, content.length, PackagedNatives.crc32(content))) {
                throw new IOException(temporary + " does not hold what was written to it");
            }
            // Within one directory a move is atomic; it replaces an existing file.
            Files.move(temporary, path, StandardCopyOption.ATOMIC_MOVE);
            if (!made.contains(path)) {
                made.add(path);
            }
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

        @Override
        public void checkLink(Path link) throws IOException {
            UserPrincipal me = acls.me();
            UserPrincipal owner = acls.owner(link);
            if (!trusted(owner, me)) {
                throw new AccessDeniedException(link.toString(), null,
                        "is a link that belongs to " + owner.getName() + ", not to " + me.getName());
            }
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
