package net.quillmarsh.Tidewell.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;

import java.io.BufferedReader;
import java.io.ByteArrayOutputStream;
import java.io.IOException;
import java.io.StringReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.List;
import java.util.Map;
import java.util.stream.Collectors;
import net.quillmarsh.Tidewell.gamepad.pretend.SessionRecorder;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;

/** The recorder's files and arguments, without the natives: what it refuses and what it writes. */
@Timeout(10)
class SessionRecorderTest {
    @Test
    void aSessionGoesOnlyToANewFileAndNeverThroughALink(@TempDir Path directory) throws IOException {
        Path target = Files.writeString(directory.resolve("target.txt"), "the user's own\n");
        Path existing = Files.writeString(directory.resolve("old.session"), "the user's own\n");
        Path link = Files.createSymbolicLink(directory.resolve("link.session"), target);
        Path dangling = Files.createSymbolicLink(directory.resolve("dangling.session"), directory.resolve("made.txt"));
        for (Path path : List.of(existing, link, dangling)) {
            FileAlreadyExistsException refused = assertThrows(FileAlreadyExistsException.class,
                    () -> SessionRecorder.toFile(path).close());
            assertEquals(path + ": already exists; a session goes to a new file", refused.getMessage());
        }
        assertEquals("the user's own\n", Files.readString(target));
        assertEquals("the user's own\n", Files.readString(existing));
        assertFalse(Files.exists(directory.resolve("made.txt")), "a dangling link's target is not made");

        Path fresh = directory.resolve("new.session");
        SessionRecorder.toFile(fresh).close();
        assertEquals(SessionRecorder.FORMAT + " " + SessionRecorder.VERSION + "\n", Files.readString(fresh));
    }

    @Test
    void badArgumentsThrowIllegalArgumentExceptionAtOnce() throws IOException {
        try (SessionRecorder recorder = new SessionRecorder(new ByteArrayOutputStream())) {
            Map<String, Executable> calls = Map.of(
                    "update with no array", () -> recorder.update(0, null, 0),
                    "update with fewer records than its count", () -> recorder.update(0, new int[7], 2),
                    "update with a negative count", () -> recorder.update(0, new int[4], -1),
                    "held with no array", () -> recorder.held(1, null),
                    "held with one axis short", () -> recorder.held(1, new int[DesktopGamepads.AXIS_COUNT]),
                    "comment with no text", () -> recorder.comment(null),
                    "toFile with no path", () -> SessionRecorder.toFile(null),
                    "a recorder on no stream", () -> new SessionRecorder(null));
            calls.forEach((what, call) -> assertThrows(IllegalArgumentException.class, call, what));
        }
    }

    @Test
    void aCommentStaysOneLineForAReaderThatEndsLinesAtACarriageReturn() throws IOException {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        try (SessionRecorder recorder = new SessionRecorder(out)) {
            recorder.comment("a note\rr 2 5 0 0\nu 9");
        }
        String text = out.toString(StandardCharsets.US_ASCII);
        List<String> lines = new BufferedReader(new StringReader(text)).lines().collect(Collectors.toList());
        assertEquals(List.of(SessionRecorder.FORMAT + " " + SessionRecorder.VERSION, "# a note r 2 5 0 0 u 9"), lines);
    }
}
