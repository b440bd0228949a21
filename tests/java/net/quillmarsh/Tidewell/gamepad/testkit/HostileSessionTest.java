package net.quillmarsh.Tidewell.gamepad.testkit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.RandomAccessFile;
import java.nio.charset.StandardCharsets;
import java.nio.file.Path;
import java.util.Map;
import java.util.stream.Stream;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;
import net.quillmarsh.Tidewell.gamepad.pretend.SessionRecorder;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** Session files that are huge, endless, not files, or hold what no pretend pad can play. */
@GamepadTest
@Timeout(value = 60, threadMode = Timeout.ThreadMode.SEPARATE_THREAD) // a FIFO would block the read
class HostileSessionTest {
    private static final String HEADER = SessionRecorder.FORMAT + " " + SessionRecorder.VERSION + "\n";
    private static final int XBOX360 = 0x045e << 16 | 0x028e;

    private static String added(int id) {
        return "r " + DesktopGamepads.KIND_ADDED + " " + id + " " + XBOX360 + " 2\n";
    }

    private static InputStream stream(String text) {
        return new ByteArrayInputStream(text.getBytes(StandardCharsets.US_ASCII));
    }

    private static int bits(float value) {
        return Float.floatToRawIntBits(value);
    }

    /** Lines that parse but that no pretend pad can play, each as line 4 after a pad 5 connected. */
    private static Stream<Arguments> unplayableLines() {
        return Stream.of(
            Arguments.of("r 3 5 26 1", "no button 26 (SDL's are 0 to 25)"),
            Arguments.of("r 3 5 -1 0", "no button -1 (SDL's are 0 to 25)"),
            Arguments.of("r 4 5 6 100", "no axis 6 (SDL's are 0 to 5)"),
            Arguments.of("r 4 5 0 40000", "axis 0 reports -32768 to 32767, not 40000"),
            Arguments.of("r 4 5 5 -1", "axis 5 reports 0 to 32767, not -1"),
            Arguments.of("h 5 -1 0 0 0 0 0 0", "held buttons -1 have bits past button 25, the last of SDL's"),
            Arguments.of("h 5 0 0 0 0 0 -5 0", "axis 4 reports 0 to 32767, not -5"),
            Arguments.of("m 5 2 100 99999999999 0 0", "99999999999 is not an int"),
            Arguments.of("p 5 0 0 100 " + bits(Float.NaN) + " 0 0", "a touch's x, y and pressure are 0 to 1, not NaN"),
            Arguments.of("p 5 0 0 100 0 " + bits(2f) + " 0", "a touch's x, y and pressure are 0 to 1, not 2.0"),
            Arguments.of("p 5 1 0 100 0 0 " + bits(-0.5f), "a touch's x, y and pressure are 0 to 1, not -0.5"),
            Arguments.of("p 5 7 0 100 0 0 0", "no touch kind 7 (Touch.DOWN, Touch.MOTION or Touch.UP)"));
    }

    @ParameterizedTest(name = "{0}")
    @MethodSource("unplayableLines")
    void ofRefusesALineNoPretendPadCanPlayNamingTheLine(String line, String reason, PadSession session) {
        String text = HEADER + "u 0\n" + added(5) + line + "\nu 16000000\n";
        IOException refused = assertThrows(IOException.class, () -> SessionReplay.of(session, stream(text), "bad"));
        assertEquals("bad:4: " + reason, refused.getMessage());
    }

    @Test
    void morePadsAtOnceThanThereArePretendPadsAreRefusedButPadsMayComeAndGo(PadSession session) throws IOException {
        StringBuilder text = new StringBuilder(HEADER + "u 0\n");
        for (int id = 1; id <= PretendPads.PRETEND_PADS; id++) {
            text.append(added(id));
        }
        String full = text.toString();
        String cycled = full + "u 16000000\nr " + DesktopGamepads.KIND_REMOVED + " 1 0 0\n" + added(99)
                + "u 32000000\n";
        SessionReplay replay = SessionReplay.of(session, stream(cycled), "cycled");
        replay.stepAll();
        assertEquals(PretendPads.PRETEND_PADS, session.tracker().count(), "pad 1 went, pad 99 came");
        assertTrue(replay.pad(99).plugged());
        replay.unplugAll();

        IOException refused = assertThrows(IOException.class,
                () -> SessionReplay.of(session, stream(full + added(100) + added(101) + added(102)), "crowd"));
        assertEquals("crowd:" + (3 + PretendPads.PRETEND_PADS) + ": more than " + PretendPads.PRETEND_PADS
                + " pads at once, the most pretend pads there are", refused.getMessage());
    }

    /** A session's header, then comment lines, for SIZE bytes in all (Long.MAX_VALUE: without end). */
    private static InputStream comments(long size) {
        byte[] header = HEADER.getBytes(StandardCharsets.US_ASCII);
        return new InputStream() {
            private long at;

            @Override
            public int read() {
                if (at == size) {
                    return -1;
                }
                long index = at++;
                return index < header.length ? header[(int) index] : index % 64 == 63 || index == size - 1 ? '\n' : '#';
            }
        };
    }

    @Test
    void ofReadsAtMostItsLimitFromAStreamAndOnlyARegularFileOfAtMostItFromAPath(PadSession session,
            @TempDir Path directory) throws Exception {
        assertEquals(0, SessionReplay.of(session, comments(SessionReplay.MAX_BYTES), "full").updates());
        String tooLarge = " is larger than " + SessionReplay.MAX_BYTES + " bytes, the most a replay reads";
        IOException endless = assertThrows(IOException.class,
                () -> SessionReplay.of(session, comments(Long.MAX_VALUE), "endless"));
        assertEquals("endless" + tooLarge, endless.getMessage());

        Path huge = directory.resolve("huge.session");
        try (RandomAccessFile file = new RandomAccessFile(huge.toFile(), "rw")) {
            file.setLength(1L << 30); // a gigabyte that takes no room on the disk
        }
        assertEquals(huge + tooLarge, assertThrows(IOException.class, () -> SessionReplay.of(session, huge)).getMessage());

        Path pipe = directory.resolve("pipe");
        Process mkfifo = new ProcessBuilder("mkfifo", pipe.toString()).inheritIO().start();
        assertEquals(0, mkfifo.waitFor());
        for (Path notAFile : new Path[] {pipe, directory}) {
            assertEquals(notAFile + " is not a regular file",
                    assertThrows(IOException.class, () -> SessionReplay.of(session, notAFile)).getMessage());
        }
    }

    @Test
    void aNullArgumentIsAnIllegalArgument(PadSession session, @TempDir Path directory) {
        Path file = directory.resolve("any.session");
        Map<String, Executable> calls = Map.of(
                "no session for a file", () -> SessionReplay.of(null, file),
                "no file", () -> SessionReplay.of(session, (Path) null),
                "no session for a stream", () -> SessionReplay.of(null, stream(HEADER), "s"),
                "no stream", () -> SessionReplay.of(session, null, "s"),
                "no name", () -> SessionReplay.of(session, stream(HEADER), null));
        calls.forEach((what, call) -> assertThrows(IllegalArgumentException.class, call, what));
    }

    /** Each record of an update is kept once, however many the update has. */
    @Test
    // Reading these lines took minutes while each record copied the update's records before it.
    @Timeout(value = 30, threadMode = Timeout.ThreadMode.SEPARATE_THREAD)
    void anUpdateOfAQuarterMillionRecordsIsReadAndPlayed(PadSession session) throws IOException {
        // Presses of a pad that never connects, which the replay passes over, then one of pad 5.
        StringBuilder text = new StringBuilder(HEADER + "u 0\n" + added(5) + "u 16000000\n");
        for (int i = 0; i < 250_000; i++) {
            text.append("r ").append(DesktopGamepads.KIND_BUTTON).append(" 6 0 ").append(i % 2).append('\n');
        }
        text.append("r ").append(DesktopGamepads.KIND_BUTTON).append(" 5 ").append(DesktopGamepads.BUTTON_EAST)
                .append(" 1\n");
        SessionReplay replay = SessionReplay.of(session, stream(text.toString()), "long");
        assertEquals(2, replay.updates());
        replay.stepAll();
        assertTrue(replay.pad(5).gamepad().isDown(DesktopGamepads.BUTTON_EAST), "the update's last record played");
        replay.unplugAll();
    }
}
