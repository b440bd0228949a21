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

import java.io.BufferedReader;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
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
import net.quillmarsh.Tidewell.gamepad.Sensor;
import net.quillmarsh.Tidewell.gamepad.pretend.SessionRecorder;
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

    /** The shipped session: recorded from an emulated DualSense through the kernel's and SDL's drivers. */
    private static final String SHIPPED = "dualsense-over-hidraw.session";

    /** One update of a session file: its time, and its samples and touches as {@link #read} words them. */
    private record Recorded(long nanos, List<String> samples, List<String> touches) {
    }

    /** The shipped session's updates, read straight from its lines. */
    private static List<Recorded> shippedUpdates() throws IOException {
        List<Recorded> updates = new ArrayList<>();
        try (BufferedReader lines = new BufferedReader(
                new InputStreamReader(example(SHIPPED), StandardCharsets.US_ASCII))) {
            for (String line = lines.readLine(); line != null; line = lines.readLine()) {
                String[] words = line.split(" ");
                if (words[0].equals("u")) {
                    updates.add(new Recorded(Long.parseLong(words[1]), new ArrayList<>(), new ArrayList<>()));
                } else if (words[0].equals("m")) {
                    updates.get(updates.size() - 1).samples().add(words[2] + "@" + words[3] + " " + bits(words[4]) + " "
                            + bits(words[5]) + " " + bits(words[6]));
                } else if (words[0].equals("p")) {
                    updates.get(updates.size() - 1).touches().add(words[2] + "/" + words[3] + " " + bits(words[5]) + " "
                            + bits(words[6]) + " " + bits(words[7]));
                }
            }
        }
        return updates;
    }

    private static float bits(String word) {
        return Float.intBitsToFloat(Integer.parseInt(word));
    }

    /** What a pad read this update, worded as {@link #shippedUpdates} words it: samples sensor by sensor, touches. */
    private static void read(Gamepad pad, List<String> samples, List<String> touches) {
        for (int sensor : new int[] {Sensor.ACCEL, Sensor.GYRO}) {
            for (int i = 0; i < pad.sampleCount(sensor); i++) {
                samples.add(sensor + "@" + pad.sampleNanos(sensor, i) + " " + pad.sample(sensor, i, 0) + " "
                        + pad.sample(sensor, i, 1) + " " + pad.sample(sensor, i, 2));
            }
        }
        for (int i = 0; i < pad.touchCount(); i++) {
            touches.add(pad.touchKind(i) + "/" + pad.touchFinger(i) + " " + pad.touchX(i) + " " + pad.touchY(i) + " "
                    + pad.touchPressure(i));
        }
    }

    /** Turns the sensors on in the frame a pad connects, as the game that recorded the session did. */
    private static void sensorsOn(Gamepad pad) {
        if (pad != null && pad.connected() && !pad.sensorEnabled(Sensor.GYRO)) {
            assertTrue(pad.setSensorEnabled(Sensor.GYRO, true));
            assertTrue(pad.setSensorEnabled(Sensor.ACCEL, true));
        }
    }

    /** The listener's lines, one list an update. */
    private static List<List<String>> byUpdate(List<String> heard) {
        List<List<String>> updates = new ArrayList<>();
        List<String> update = new ArrayList<>();
        for (String line : heard) {
            if (line.equals("--")) {
                updates.add(update);
                update = new ArrayList<>();
            } else {
                update.add(line);
            }
        }
        return updates;
    }

    /** Whether one update heard all of LINES. */
    private static boolean oneUpdateHeard(List<List<String>> updates, String... lines) {
        return updates.stream().anyMatch(update -> update.containsAll(List.of(lines)));
    }

    @Test
    void theShippedSessionReplaysFrameByFrameAsItWasRecorded(PadSession session) throws IOException {
        List<Recorded> recorded = shippedUpdates();
        SessionReplay replay = SessionReplay.of(session, example(SHIPPED), SHIPPED);
        assertEquals(recorded.size(), replay.updates());
        Heard heard = new Heard(session.tracker());
        int samples = 0;
        int touches = 0;
        for (int i = 0; replay.step(); i++) {
            heard.update();
            assertEquals(PadSession.START_NANOS + recorded.get(i).nanos(), session.now(), "update " + i + "'s time");
            Gamepad pad = session.tracker().player(1);
            List<String> read = new ArrayList<>();
            List<String> touched = new ArrayList<>();
            if (pad != null) {
                read(pad, read, touched);
            }
            sensorsOn(pad);
            assertEquals(recorded.get(i).samples(), read, "update " + i + "'s samples");
            assertEquals(recorded.get(i).touches(), touched, "update " + i + "'s touches");
            samples += read.size();
            touches += touched.size();
        }
        assertTrue(samples > 400, samples + " samples");
        assertEquals(5, touches, "a finger down, moved and lifted, and a tap");

        List<List<String>> updates = byUpdate(heard.lines);
        assertEquals(List.of("P1 connected type " + DesktopGamepads.TYPE_PS5), updates.get(0));
        assertEquals(List.of("P1 disconnected"), updates.get(updates.size() - 1));
        assertTrue(oneUpdateHeard(updates, "P1 SOUTH down"), heard.lines.toString());
        assertTrue(oneUpdateHeard(updates, "P1 EAST down", "P1 EAST up"), "circle tapped inside an update");
        assertTrue(oneUpdateHeard(updates, "P1 DPAD_RIGHT down"), heard.lines.toString());
        assertTrue(oneUpdateHeard(updates, "P1 LEFTX 1.0"), heard.lines.toString());
        assertTrue(oneUpdateHeard(updates, "P1 RIGHT_TRIGGER 1.0"), heard.lines.toString());
    }

    @Test
    void theMonitorRecordsItsScriptAsBefore(PadSession session, @TempDir Path directory) throws Exception {
        session.close(); // the monitor's JVM has an SDL of its own
        Path file = directory.resolve("monitor.session");
        Process monitor = new ProcessBuilder(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "-jar", System.getProperty("test.jar"), "monitor", "--record", file.toString())
                .redirectErrorStream(true).redirectOutput(directory.resolve("monitor.out").toFile()).start();
        assertTrue(monitor.waitFor(60, TimeUnit.SECONDS), "the monitor did not end");
        assertEquals(0, monitor.exitValue(), Files.readString(directory.resolve("monitor.out")));
        String before;
        try (InputStream in = ReplayTest.class.getResourceAsStream("pretend-road.session")) {
            assertTrue(in != null, "the tests' jar has no pretend-road.session");
            before = new String(in.readAllBytes(), StandardCharsets.US_ASCII);
        }
        assertEquals(withoutTimes(before), withoutTimes(Files.readString(file)));
    }

    /** A session's lines but the times of its updates, which differ from run to run. */
    private static List<String> withoutTimes(String session) {
        List<String> lines = new ArrayList<>(List.of(session.split("\n")));
        lines.replaceAll(line -> line.startsWith("u ") ? "u" : line);
        return lines;
    }

    @Test
    void atRecordedSpeedAGameLoopTakesEachUpdateWhenItIsDue(PadSession session) throws IOException {
        List<Recorded> recorded = shippedUpdates();
        SessionReplay replay = SessionReplay.of(session, example(SHIPPED), SHIPPED);
        // A game loop at 50 Hz on the session's clock, over a session recorded at about 60.
        long frameNanos = 20_000_000L;
        session.setFrameNanos(frameNanos);
        Heard heard = new Heard(session.tracker());
        Gamepad seen = null;
        int played = 0;
        int frames = 0;
        int southPresses = 0;
        while (!replay.done() && frames < 10_000) {
            frames++;
            int from = played;
            played += replay.playDue(frames * frameNanos);
            session.advance();
            heard.update();
            // What the updates due by this frame recorded, each sensor's samples in order, then the touches.
            List<String> due = new ArrayList<>();
            List<String> dueTouches = new ArrayList<>();
            for (int sensor : new int[] {Sensor.ACCEL, Sensor.GYRO}) {
                for (Recorded update : recorded.subList(from, played)) {
                    update.samples().stream().filter(sample -> sample.startsWith(sensor + "@")).forEach(due::add);
                }
            }
            recorded.subList(from, played).forEach(update -> dueTouches.addAll(update.touches()));
            for (int at = from; at < played; at++) {
                assertTrue(recorded.get(at).nanos() <= frames * frameNanos, "update " + at + " played early");
            }
            Gamepad pad = session.tracker().player(1);
            List<String> read = new ArrayList<>();
            List<String> touched = new ArrayList<>();
            if (pad != null) {
                seen = pad;
                read(pad, read, touched);
                southPresses += pad.wasPressed(BUTTON_SOUTH) ? 1 : 0;
            }
            sensorsOn(pad);
            assertEquals(due, read, "frame " + frames + "'s samples");
            assertEquals(dueTouches, touched, "frame " + frames + "'s touches");
        }
        assertTrue(replay.done());
        long recordedNanos = recorded.get(recorded.size() - 1).nanos();
        assertEquals((recordedNanos + frameNanos - 1) / frameNanos, frames,
                "frames over the recorded " + recordedNanos / 1_000_000 + " ms");
        assertEquals(1, southPresses);
        assertTrue(oneUpdateHeard(byUpdate(heard.lines), "P1 EAST down", "P1 EAST up"), "circle's tap inside a frame");
        assertFalse(seen.connected());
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

    private static InputStream example(String name) {
        InputStream in = SessionReplay.class.getResourceAsStream(name);
        if (in == null) {
            throw new AssertionError("the test kit's jar has no " + name);
        }
        return in;
    }

    private static InputStream stream(String text) {
        return new ByteArrayInputStream(text.getBytes(StandardCharsets.US_ASCII));
    }
}
