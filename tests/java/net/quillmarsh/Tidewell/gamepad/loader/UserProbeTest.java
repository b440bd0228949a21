package net.quillmarsh.Tidewell.gamepad.loader;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.stream.Stream;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The portable way to this process's user ID, for systems without /proc: it agrees with Linux's
 * record of the process, and is not taken where another user could swap the directory it makes.
 */
@Tag("posix")
class UserProbeTest {
    @TempDir
    Path temporary;

    @Test
    void theOwnerOfANewDirectoryIsThisProcesssUser() throws IOException {
        assertEquals(Files.getAttribute(Path.of("/proc/self"), "unix:uid"), UserProbe.ownerOfNewDirectory("/tmp"));
        assertEquals(PrivatePlaces.currentUser(), UserProbe.ownerOfNewDirectory("/tmp"));
        // Through a link to it, as java.io.tmpdir may be.
        Path link = Files.createSymbolicLink(temporary.resolve("tmp"), Path.of("/tmp"));
        assertEquals(PrivatePlaces.currentUser(), UserProbe.ownerOfNewDirectory(link.toString()));
    }

    @Test
    void aDirectoryOthersMayChangeIsRefused() throws IOException {
        Path open = Files.createDirectory(temporary.resolve("open"));
        Files.setPosixFilePermissions(open, PosixFilePermissions.fromString("rwxrwxrwx"));
        IOException e = assertThrows(IOException.class, () -> UserProbe.ownerOfNewDirectory(open.toString()));
        assertTrue(e.getMessage().contains("another user might swap what is made there"), e.getMessage());
        try (Stream<Path> made = Files.list(open)) {
            assertEquals(0, made.count(), "nothing is made there");
        }
        assertThrows(IOException.class, () -> UserProbe.ownerOfNewDirectory("tmp"));
    }
}
