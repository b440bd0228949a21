package net.quillmarsh.Tidewell.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.IOException;
import java.io.RandomAccessFile;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import net.quillmarsh.Tidewell.gamepad.joystick.MappingCapture;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;

/**
 * A game's mapping file as {@link MappingCapture} reads and writes it, when the file is hostile:
 * huge, a FIFO, a directory or a link. Everything here is refused before SDL is asked.
 */
@Timeout(value = 30, threadMode = Timeout.ThreadMode.SEPARATE_THREAD) // a FIFO would block the read
class MappingFilesTest {
    private static final String LINE = "03000000de2800000112000001000000,Pretend,a:b0,platform:Linux,";

    @TempDir
    Path directory;

    private Path fifo() throws Exception {
        Path path = directory.resolve("pipe");
        Process mkfifo = new ProcessBuilder("mkfifo", path.toString()).inheritIO().start();
        assertEquals(0, mkfifo.waitFor());
        return path;
    }

    /** A file that reads as SIZE bytes and takes no room on the disk. */
    private Path sparse(String name, long size) throws IOException {
        Path path = directory.resolve(name);
        try (RandomAccessFile file = new RandomAccessFile(path.toFile(), "rw")) {
            file.setLength(size);
        }
        return path;
    }

    private static void assertRefused(Path path, String reason, Executable call) {
        IOException refused = assertThrows(IOException.class, call);
        assertEquals(path + reason, refused.getMessage());
    }

    @Test
    void loadReadsOnlyARegularFileOfAtMostTheLimit() throws Exception {
        String tooLarge = " is larger than " + MappingCapture.MAX_FILE_BYTES + " bytes, the most a mapping file may be";
        for (Path huge : new Path[] {sparse("over.txt", MappingCapture.MAX_FILE_BYTES + 1L), sparse("1g.txt", 1L << 30)}) {
            assertRefused(huge, tooLarge, () -> MappingCapture.load(huge));
        }
        Path pipe = fifo();
        assertRefused(pipe, " is not a regular file, which a mapping file is", () -> MappingCapture.load(pipe));
        assertRefused(directory, " is not a regular file, which a mapping file is", () -> MappingCapture.load(directory));
        Path dangling = Files.createSymbolicLink(directory.resolve("dangling.txt"), directory.resolve("gone.txt"));
        assertEquals(0, MappingCapture.load(dangling), "a link to nothing is a missing file");
    }

    @Test
    void saveFollowsNoLinkAndReadsOnlyARegularFileOfAtMostTheLimit() throws Exception {
        Path target = Files.writeString(directory.resolve("target.txt"), "# the user's own\n");
        Path link = Files.createSymbolicLink(directory.resolve("link.txt"), target);
        Path dangling = Files.createSymbolicLink(directory.resolve("dangling.txt"), directory.resolve("made.txt"));
        for (Path path : new Path[] {link, dangling}) {
            assertRefused(path, " is a symbolic link, which a mapping file may not be",
                    () -> MappingCapture.save(path, LINE));
        }
        assertEquals("# the user's own\n", Files.readString(target));
        assertFalse(Files.exists(directory.resolve("made.txt")), "a dangling link's target is not made");
        Path pipe = fifo();
        assertRefused(pipe, " is not a regular file, which a mapping file is", () -> MappingCapture.save(pipe, LINE));
        Path huge = sparse("huge.txt", 1L << 30);
        assertRefused(huge, " is larger than " + MappingCapture.MAX_FILE_BYTES + " bytes, the most a mapping file may be",
                () -> MappingCapture.save(huge, LINE));

        Path fresh = directory.resolve("mappings.txt");
        MappingCapture.save(fresh, LINE);
        assertEquals(LINE + System.lineSeparator(), Files.readString(fresh));
    }

    /** A call with a bad argument, and what it throws. */
    private record Call(String what, Class<? extends Exception> thrown, Executable call) {
    }

    @Test
    void badArgumentsThrowAsTheClassSays() {
        for (Call call : List.of(
                new Call("load(null)", IllegalArgumentException.class, () -> MappingCapture.load(null)),
                new Call("save(null, ...)", IllegalArgumentException.class, () -> MappingCapture.save(null, LINE)),
                new Call("element(-1)", IndexOutOfBoundsException.class, () -> MappingCapture.element(-1)),
                new Call("element(stepCount())", IndexOutOfBoundsException.class,
                        () -> MappingCapture.element(MappingCapture.stepCount())))) {
            assertEquals(call.thrown(), assertThrows(Exception.class, call.call(), call.what()).getClass(), call.what());
        }
    }
}
