package net.quillmarsh.Tidewell.gamepad.testkit;

import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_LEFTX;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_RIGHT_TRIGGER;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_EAST;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_NORTH;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_SOUTH;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadListener;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.SessionRecorder;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/** Sessions recorded from a tracker and replayed into another: the game sees the same input. */
@GamepadTest
@Timeout(60)
class ReplayTest {
    /** What a game's listener heard, by player, with a line per update. */
    private static final class Heard implements GamepadListener {
        final List<String> lines = new ArrayList<>();

        Heard(GamepadTracker tracker) {
            tracker.setListener(this);
        }

        void update() {
            lines.add("--");
        }

        @Override
        public void connected(Gamepad pad) {
            lines.add("P" + pad.player() + " connected type " + pad.type());
        }

        @Override
        public void disconnected(Gamepad pad) {
            lines.add("P" + pad.player() + " disconnected");
        }

        @Override
        public void button(Gamepad pad, int button, boolean pressed) {
            lines.add("P" + pad.player() + " " + DesktopGamepads.buttonName(button) + (pressed ? " down" : " up"));
        }

        @Override
        public void axis(Gamepad pad, int axis, float value) {
            lines.add("P" + pad.player() + " " + DesktopGamepads.axisName(axis) + " " + value);
        }
    }

    private static void advance(PadSession session, Heard heard, int updates) {
        for (int i = 0; i < updates; i++) {
            session.advance();
            heard.update();
        }
    }

    private static List<String> replay(PadSession session, SessionReplay replay) {
        Heard heard = new Heard(session.tracker());
        while (replay.step()) {
            heard.update();
        }
        return heard.lines;
    }

    @Test
    void aRecordedSessionReplaysFrameByFrame(PadSession session, @TempDir Path directory) throws IOException {
        Path file = directory.resolve("two-pads.session");
        Heard heard = new Heard(session.tracker());
        try (SessionRecorder recorder = SessionRecorder.toFile(file)) {
            session.tracker().setRecorder(recorder);
            ScriptedPad first = session.plug(PadFamily.PS5);
            ScriptedPad second = session.plug(PadFamily.SWITCH_PRO, BUTTON_NORTH);
            advance(session, heard, 1);
            first.tap(BUTTON_SOUTH);
            second.stick(AXIS_LEFTX, -1f, 0.5f);
            advance(session, heard, 1);
            first.press(BUTTON_EAST);
            advance(session, heard, 3);
            first.release(BUTTON_EAST);
            second.trigger(AXIS_RIGHT_TRIGGER, 0.75f).release(BUTTON_NORTH);
            advance(session, heard, 2);
            second.unplug();
            advance(session, heard, 1);
            first.center().tap(BUTTON_SOUTH).tap(BUTTON_SOUTH);
            advance(session, heard, 1);
            first.unplug();
            advance(session, heard, 1);
            session.tracker().setRecorder(null);
        }
        List<String> recorded = heard.lines;
        assertTrue(recorded.contains("P2 NORTH down"), recorded.toString());

        // A new session, as a test that replays the file has (the extension's close is then a no-op).
        session.close();
        try (PadSession fresh = PadSession.open()) {
            SessionReplay replay = SessionReplay.of(fresh, file);
            assertEquals(recorded.stream().filter("--"::equals).count(), replay.updates());
            assertEquals(recorded, replay(fresh, replay));
            assertTrue(replay.done());
        }
    }

    @Test
    void theShippedSessionReplaysAsItWasRecorded(PadSession session) throws IOException {
        SessionReplay replay = SessionReplay.of(session, example(), "pretend-road.session");
        List<String> heard = replay(session, replay);
        List<String> events = new ArrayList<>(heard);
        events.removeIf("--"::equals);
        assertEquals(List.of("P1 connected type " + DesktopGamepads.TYPE_XBOX360, "P1 SOUTH down", "P1 SOUTH up",
                "P1 LEFTX 1.0", "P1 LEFTX 0.0", "P1 RIGHT_TRIGGER 1.0", "P1 RIGHT_TRIGGER 0.0", "P1 disconnected"),
                events);
        assertEquals(replay.updates(), heard.size() - events.size());
    }

    @Test
    void theMonitorRecordsTheShippedSessionAgain(PadSession session, @TempDir Path directory) throws Exception {
        session.close(); // the monitor's JVM has an SDL of its own
        Path file = directory.resolve("monitor.session");
        Process monitor = new ProcessBuilder(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-jar", System.getProperty("test.jar"), "monitor", "--record", file.toString())
                .redirectErrorStream(true).redirectOutput(directory.resolve("monitor.out").toFile()).start();
        assertTrue(monitor.waitFor(60, TimeUnit.SECONDS), "the monitor did not end");
        assertEquals(0, monitor.exitValue(), Files.readString(directory.resolve("monitor.out")));
        String shipped;
        try (InputStream in = example()) {
            shipped = new String(in.readAllBytes(), StandardCharsets.US_ASCII);
        }
        assertEquals(withoutTimes(shipped), withoutTimes(Files.readString(file)));
    }

    /** A session's lines but the times of its updates, which differ from run to run. */
    private static List<String> withoutTimes(String session) {
        List<String> lines = new ArrayList<>(List.of(session.split("\n")));
        lines.replaceAll(line -> line.startsWith("u ") ? "u" : line);
        return lines;
    }

    @Test
    void atRecordedSpeedAGameLoopTakesEachUpdateWhenItIsDue(PadSession session) throws IOException {
        SessionReplay replay = SessionReplay.of(session, example(), "pretend-road.session");
        Gamepad[] seen = new Gamepad[1];
        int presses = 0;
        int frames = 0;
        // A game loop at 50 Hz over a session recorded at about 60.
        for (long elapsed = 0; !replay.done() && frames < 10_000; elapsed += 20_000_000L) {
            replay.playDue(elapsed);
            session.advance();
            frames++;
            Gamepad pad = session.tracker().player(1);
            if (pad != null) {
                seen[0] = pad;
                presses += pad.wasPressed(BUTTON_SOUTH) ? 1 : 0;
            }
        }
        session.advance();
        assertTrue(replay.done());
        assertEquals(1, presses);
        assertFalse(seen[0].connected());
    }

    @Test
    void linesOfLaterVersionsArePassedOverAndOtherVersionsRefused(PadSession session) throws IOException {
        String later = SessionRecorder.FORMAT + " 1\n# a comment\nu 0\nr " + DesktopGamepads.KIND_ADDED + " 5 "
                + (0x045e << 16 | 0x028e) + " 2\ns 5 2 123456 0.5 0.25 0\nu 16000000\nr " + DesktopGamepads.KIND_BUTTON
                + " 5 0 1\nf 5 0 1 0.5 0.5 1\nu 32000000\nr " + DesktopGamepads.KIND_REMOVED + " 5 0 0\n";
        SessionReplay replay = SessionReplay.of(session, stream(later), "later");
        List<String> heard = replay(session, replay);
        assertEquals(List.of("P1 connected type " + DesktopGamepads.TYPE_XBOX360, "--", "P1 SOUTH down", "--",
                "P1 SOUTH up", "P1 disconnected", "--"), heard, "an unplug releases what the pad held");

        IOException version = assertThrows(IOException.class,
                () -> SessionReplay.of(session, stream(SessionRecorder.FORMAT + " 2\n"), "v2"));
        assertTrue(version.getMessage().contains("version 2"), version.getMessage());
        assertThrows(IOException.class, () -> SessionReplay.of(session, stream("hello\n"), "text"));
        assertThrows(IOException.class,
                () -> SessionReplay.of(session, stream(SessionRecorder.FORMAT + " 1\nu 0\nr 1 x 0 0\n"), "bad"));
    }

    private static InputStream example() {
        InputStream in = SessionReplay.class.getResourceAsStream("pretend-road.session");
        if (in == null) {
            throw new AssertionError("the test kit's jar has no pretend-road.session");
        }
        return in;
    }

    private static InputStream stream(String text) {
        return new ByteArrayInputStream(text.getBytes(StandardCharsets.US_ASCII));
    }
}
