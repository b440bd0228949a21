package net.quillmarsh.Tidewell.gamepad.testkit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadLibrary;
import net.quillmarsh.Tidewell.gamepad.Sensor;
import net.quillmarsh.Tidewell.gamepad.Touch;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;
import net.quillmarsh.Tidewell.gamepad.pretend.SessionRecorder;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/** Gyroscope, accelerometer and touchpad scripted on pretend pads, and recorded and replayed. */
@GamepadTest
@Timeout(60)
class SensorScriptTest {
    /** What the tracker's pad read in one update: every sample with its time, every touch. */
    private static String streams(Gamepad pad) {
        StringBuilder seen = new StringBuilder();
        for (int sensor : new int[] {Sensor.ACCEL, Sensor.GYRO}) {
            for (int i = 0; i < pad.sampleCount(sensor); i++) {
                seen.append(" s").append(sensor).append('@').append(pad.sampleNanos(sensor, i));
                for (int value = 0; value < 3; value++) {
                    seen.append(' ').append(pad.sample(sensor, i, value));
                }
            }
        }
        for (int i = 0; i < pad.touchCount(); i++) {
            seen.append(" t").append(pad.touchKind(i)).append('/').append(pad.touchFinger(i)).append(' ')
                    .append(pad.touchX(i)).append(' ').append(pad.touchY(i));
        }
        return seen.toString();
    }

    private static ScriptedPad plugWithSensorsOn(PadSession session) {
        ScriptedPad pad = session.plug(PadFamily.PS5);
        session.advance();
        assertTrue(pad.gamepad().setSensorEnabled(Sensor.GYRO, true));
        assertTrue(pad.gamepad().setSensorEnabled(Sensor.ACCEL, true));
        return pad;
    }

    @Test
    void aSampleSentOnceIsReadInOneUpdateOnly(PadSession session) {
        ScriptedPad pad = plugWithSensorsOn(session);
        session.advance();
        Gamepad read = pad.gamepad();
        float[] reading = {7f, 7f, 7f};
        assertEquals("", streams(read), "no sample yet reads as none, not as a zero sample");
        assertFalse(read.readSensor(Sensor.GYRO, reading), "no reading before the first sample");
        assertEquals(7f, reading[0]);

        pad.gyro(0.5f, -1f, 2f);
        session.advance();
        assertEquals(1, read.sampleCount(Sensor.GYRO));
        assertEquals(-1f, read.sample(Sensor.GYRO, 0, 1));
        assertTrue(read.readSensor(Sensor.GYRO, reading));
        assertEquals(-1f, reading[1]);
        session.advance();
        assertEquals(0, read.sampleCount(Sensor.GYRO), "the sample is not read again as new");
        assertEquals(0.0, read.rotation(0));
        // Turned off and on, the sensor reads nothing until its next sample.
        assertTrue(read.setSensorEnabled(Sensor.GYRO, false));
        assertTrue(read.setSensorEnabled(Sensor.GYRO, true));
        assertFalse(read.readSensor(Sensor.GYRO, reading));
        pad.unplug();
    }

    @Test
    void aStreamArrivesAtThePadsRate(PadSession session) {
        ScriptedPad pad = plugWithSensorsOn(session);
        pad.samples(Sensor.GYRO, 5, 0f, 1f, 0f).accel(0f, 9.8f, 0f);
        Gamepad read = pad.gamepad();
        List<Long> times = new ArrayList<>();
        double yaw = 0;
        int updates = 0;
        int accel = 0;
        // SDL before 3.4 takes one sample a poll cycle from a pretend pad; 3.4 takes them all at once.
        while (times.size() < 5 && updates++ < 10) {
            session.advance();
            for (int i = 0; i < read.sampleCount(Sensor.GYRO); i++) {
                times.add(read.sampleNanos(Sensor.GYRO, i));
            }
            accel += read.sampleCount(Sensor.ACCEL);
            yaw += read.rotation(1);
        }
        String[] version = GamepadLibrary.sdlVersion().split("\\.");
        if (Integer.parseInt(version[0]) * 1000 + Integer.parseInt(version[1]) >= 3004) {
            assertEquals(1, updates, "all five in the next update");
            assertEquals(1, accel);
        }
        long period = 1_000_000_000L / PretendPads.PRETEND_SENSOR_RATE;
        assertEquals(5, times.size());
        for (int i = 1; i < 5; i++) {
            assertEquals(period, times.get(i) - times.get(i - 1));
        }
        // Five samples at 1 rad/s, each over its 4 ms (the first has no sample before it).
        assertEquals(4 * period / 1e9, yaw, 1e-6);
        pad.unplug();
    }

    @Test
    void aTouchpadTapArrivesWithinOneUpdate(PadSession session) {
        ScriptedPad pad = plugWithSensorsOn(session);
        pad.tapTouchpad(1, 0.25f, 0.75f);
        session.advance();
        Gamepad read = pad.gamepad();
        assertEquals(2, read.touchCount());
        assertEquals(Touch.DOWN, read.touchKind(0));
        assertEquals(Touch.UP, read.touchKind(1));
        assertEquals(1, read.touchFinger(1));
        assertEquals(0.25f, read.touchX(0));
        session.advance();
        assertEquals(0, read.touchCount());
        pad.unplug();
    }

    @Test
    void samplesAreRefusedClearlyWhereTheyWouldBeLost(PadSession session) {
        ScriptedPad pad = session.plug(PadFamily.PS5);
        assertThrows(IllegalStateException.class, () -> pad.gyro(0f, 1f, 0f), "before the pad connects");
        assertThrows(IllegalStateException.class, () -> pad.tapTouchpad(0, 0.5f, 0.5f), "before the pad connects");
        session.advance();
        IllegalStateException off = assertThrows(IllegalStateException.class, () -> pad.gyro(0f, 1f, 0f));
        assertTrue(off.getMessage().contains("is off"), off.getMessage());
        // Beneath the kit, a sample queued while the sensor is off is dropped: never read as zeros.
        assertTrue(PretendPads.queueSample(pad.instanceId(), Sensor.GYRO, 0f, 1f, 0f, 1_000_000L));
        session.advance();
        assertTrue(pad.gamepad().setSensorEnabled(Sensor.GYRO, true));
        session.advance();
        assertEquals(0, pad.gamepad().sampleCount(Sensor.GYRO));
        assertFalse(pad.gamepad().readSensor(Sensor.GYRO, new float[3]));
        ScriptedPad inputOnly = session.plugInputOnly(PadFamily.XBOX_360);
        session.advance();
        assertThrows(IllegalStateException.class, () -> inputOnly.accel(0f, 9.8f, 0f));
        assertThrows(IllegalArgumentException.class, () -> pad.samples(Sensor.GYRO, 0, 0f, 0f, 0f));
        pad.unplug();
        inputOnly.unplug();
    }

    @Test
    void samplesAndTouchesReplayAsRecorded(PadSession session, @TempDir Path directory) throws IOException {
        Path file = directory.resolve("gyro.session");
        List<String> recorded = new ArrayList<>();
        try (SessionRecorder recorder = SessionRecorder.toFile(file)) {
            session.tracker().setRecorder(recorder);
            ScriptedPad pad = plugWithSensorsOn(session);
            recorded.add(streams(pad.gamepad()));
            pad.gyro(0.1f, 0.2f, 0.3f).accel(0f, 9.81f, 0.5f);
            session.advance();
            recorded.add(streams(pad.gamepad()));
            pad.samples(Sensor.GYRO, 4, -2f, 0f, 1.5f).touch(0, true, 0.1f, 0.2f);
            session.advance();
            recorded.add(streams(pad.gamepad()));
            pad.touch(0, true, 0.3f, 0.4f).touch(0, false, 0.3f, 0.4f).tapTouchpad(1, 0.9f, 0.1f)
                    .gyro(1f, 1f, 1f);
            session.advance();
            recorded.add(streams(pad.gamepad()));
            pad.unplug();
            session.advance();
            session.tracker().setRecorder(null);
        }
        String text = Files.readString(file);
        assertTrue(text.contains("\nm ") && text.contains("\np "), text);
        assertTrue(recorded.get(3).contains("t" + Touch.UP + "/1"), recorded.toString());

        session.close();
        try (PadSession fresh = PadSession.open()) {
            SessionReplay replay = SessionReplay.of(fresh, file);
            List<String> replayed = new ArrayList<>();
            replay.step();
            Gamepad pad = fresh.tracker().pad(0);
            assertTrue(pad.setSensorEnabled(Sensor.GYRO, true));
            assertTrue(pad.setSensorEnabled(Sensor.ACCEL, true));
            replayed.add(streams(pad));
            for (int i = 0; i < 3; i++) {
                replay.step();
                replayed.add(streams(pad));
            }
            replay.stepAll();
            assertEquals(recorded, replayed);
            assertEquals(0, fresh.tracker().count());
        }
    }

    @Test
    void aReaderOfButtonsAloneReplaysASessionWithSamples(PadSession session) throws IOException {
        String text = SessionRecorder.FORMAT + " " + SessionRecorder.VERSION + "\n"
                + "u 0\nr " + DesktopGamepads.KIND_ADDED + " 9 " + (0x054c << 16 | 0x0ce6) + " 0\n"
                + "u 16000000\nm 9 2 4000000 0 1065353216 0\np 9 0 0 123 1056964608 1056964608 1065353216\n"
                + "u 32000000\nr " + DesktopGamepads.KIND_REMOVED + " 9 0 0\n";
        SessionReplay replay = SessionReplay.of(session, new java.io.ByteArrayInputStream(
                text.getBytes(java.nio.charset.StandardCharsets.US_ASCII)), "inline");
        replay.step();
        Gamepad pad = session.tracker().pad(0);
        assertTrue(pad.setSensorEnabled(Sensor.GYRO, true));
        replay.step();
        assertEquals(" s2@4000000 0.0 1.0 0.0 t0/0 0.5 0.5", streams(pad));
        replay.stepAll();
        assertTrue(replay.done());
    }
}
