package net.quillmarsh.Tidewell.gamepad.tools;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.InvalidPathException;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;

/**
 * A file a tool writes (a session, a screenshot): always a new file. What is at the path already
 * stays, unless the user gave {@code --force}, which replaces a regular file; a symbolic link
 * there is never followed, nor replaced, nor is a directory, FIFO or device.
 */
final class OutputFile {
    private OutputFile() {
    }

    /**
     * Makes a new file to write, or says in one line why it cannot ("TOOL: cannot write PATH:
     * REASON") and exits with status 1.
     *
     * @param tool the tool's name, which begins the line
     * @param name the path the user gave
     * @param force whether a regular file at the path is replaced
     * @return the new file's stream
     */
    static OutputStream createOrExit(String tool, String name, boolean force) {
        try {
            return create(name, force);
        } catch (IOException e) {
            System.err.println(tool + ": cannot write " + name + ": " + e.getMessage());
            System.exit(1);
            return null;
        }
    }

    /** A new file's stream, or an IOException whose message is the reason alone. */
    private static OutputStream create(String name, boolean force) throws IOException {
        try {
            Path path = Paths.get(name);
            BasicFileAttributes there = attributes(path);
            if (there != null) {
                if (there.isSymbolicLink()) {
                    throw new FileSystemException(name, null, "it is a symbolic link, which is not followed");
                }
                if (!there.isRegularFile()) {
                    throw new FileSystemException(name, null, "it is not a regular file");
                }
                if (!force) {
                    throw new FileAlreadyExistsException(name);
                }
                Files.delete(path);
            }
            // CREATE_NEW is the kernel's O_EXCL: it fails on anything at the path, a link too.
            return Files.newOutputStream(path, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE);
        } catch (InvalidPathException e) {
            throw new IOException("it is not a path (" + e.getReason() + ")", e);
        } catch (IOException e) {
            throw new IOException(reason(e), e);
        }
    }

    /** What is at a path, the link itself for a link, or null for nothing. */
    private static BasicFileAttributes attributes(Path path) throws IOException {
        try {
            return Files.readAttributes(path, BasicFileAttributes.class, LinkOption.NOFOLLOW_LINKS);
        } catch (NoSuchFileException e) {
            return null;
        }
    }

    /** Why a file could not be made, in a few words. */
    private static String reason(IOException e) {
        if (e instanceof FileAlreadyExistsException) {
            return "it exists (--force replaces it)";
        }
        if (e instanceof NoSuchFileException) {
            return "its directory does not exist";
        }
        if (e instanceof AccessDeniedException) {
            return "permission denied";
        }
        if (e instanceof FileSystemException && ((FileSystemException) e).getReason() != null) {
            return ((FileSystemException) e).getReason();
        }
        return e.getMessage();
    }
}
