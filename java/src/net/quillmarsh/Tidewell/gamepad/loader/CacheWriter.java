package net.quillmarsh.Tidewell.gamepad.loader;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.nio.file.attribute.FileAttribute;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import java.util.Set;

/**
 * What {@link NativeCache} does when it must write: its directories, the writers' lock, the
 * files and their stamps. A start that finds everything in place never loads this class, so the
 * JVM need not read and verify its code then.
 */
final class CacheWriter {
    private static final String LOCK = ".lock";

    private final NativeCache cache;

    CacheWriter(NativeCache cache) {
        this.cache = cache;
    }

    /** Holding the lock, writes what another JVM has not written meanwhile. */
    void provide(PackagedNatives natives) throws IOException {
        FileChannel lock = lock();
        try {
            for (String library : natives.libraries()) {
                Path path = cache.directory().resolve(library);
                // Another JVM may have written it while this one waited.
                if (!cache.isStamped(path, natives, library)) {
                    refresh(path, natives, library, false);
                }
            }
        } finally {
            lock.close();
        }
    }

    /** Holding the lock, compares every file with the jar's bytes and writes FAILED and any that differ. */
    void heal(PackagedNatives natives, String failed) throws IOException {
        FileChannel lock = lock();
        try {
            for (String library : natives.libraries()) {
                refresh(cache.directory().resolve(library), natives, library, library.equals(failed));
            }
        } finally {
            lock.close();
        }
    }

    /** Removes MADE, newest first, and forgets them; a directory another JVM wrote into stays. */
    void discard(List<Path> made) throws IOException {
        for (int i = made.size() - 1; i >= 0; i--) {
            try {
                Files.deleteIfExists(made.get(i));
            } catch (java.nio.file.DirectoryNotEmptyException e) {
                // Holds what another JVM made: it stays.
            }
        }
        made.clear();
    }

    void createPrivateDirectory(Path directory) throws IOException {
        try {
            if (directory.getFileSystem().supportedFileAttributeViews().contains("posix")) {
                Files.createDirectory(directory,
                        PosixFilePermissions.asFileAttribute(PosixFilePermissions.fromString("rwx------")));
            } else {
                Files.createDirectory(directory);
            }
            cache.remember(directory);
        } catch (java.nio.file.FileAlreadyExistsException e) {
            // Made at the same moment by another JVM: checked like any other.
        }
    }

    /**
     * Takes the directory's lock, waiting for another JVM (or another class loader of this one)
     * that holds it; closing the channel lets it go.
     */
    private FileChannel lock() throws IOException {
        Path file = cache.directory().resolve(LOCK);
        FileChannel channel;
        try {
            channel = FileChannel.open(file, Set.of(StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE,
                    LinkOption.NOFOLLOW_LINKS), privateFile(file));
            cache.remember(file);
        } catch (java.nio.file.FileAlreadyExistsException e) {
            channel = FileChannel.open(file, StandardOpenOption.WRITE, LinkOption.NOFOLLOW_LINKS);
        }
        try {
            if (cache.fileAttributes(file) == null) {
                throw new java.nio.file.NoSuchFileException(file.toString(), null, "removed while it was being opened");
            }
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

    /**
     * Holding the lock: leaves the jar's bytes at PATH and stamps it. A file that is there with
     * those bytes is only stamped (another JVM may have it loaded, which on Windows keeps it from
     * being replaced), unless REWRITE.
     */
    private void refresh(Path path, PackagedNatives natives, String library, boolean rewrite) throws IOException {
        byte[] content = natives.read(library);
        BasicFileAttributes there = cache.fileAttributes(path);
        if (rewrite || there == null || !NativeCache.holds(path, content.length, natives.recordedCrc(library))) {
            writeAtomically(path, content, true);
        }
        BasicFileAttributes written = cache.fileAttributes(path);
        if (written == null) {
            throw new java.nio.file.NoSuchFileException(path.toString(), null, "removed while it was being stamped");
        }
        writeAtomically(NativeCache.stampOf(path),
                cache.stamp(path, written, natives.recordedHash(library)).getBytes(StandardCharsets.US_ASCII), false);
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
            temporary = path.resolveSibling(path.getFileName() + "." + Long.toHexString(System.nanoTime()) + NativeCache.PART);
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
            if (library && !NativeCache.holds(temporary, content.length, PackagedNatives.crc32(content))) {
                throw new IOException(temporary + " does not hold what was written to it");
            }
            // Within one directory a move is atomic; it replaces an existing file.
            Files.move(temporary, path, StandardCopyOption.ATOMIC_MOVE);
            cache.remember(path);
        } finally {
            Files.deleteIfExists(temporary);
        }
    }
}
