package net.quillmarsh.Tidewell.gamepad;

import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_LEFTX;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_EAST;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_SOUTH;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.management.ManagementFactory;
import java.util.ArrayList;
import java.util.List;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;

/**
 * Every sample, touch and time SDL delivers, through pretend pads fed at their own rates and times,
 * read back through a tracker: nothing lost, nothing repeated, the same whatever the frame rate.
 */
@Timeout(120)
class EventStreamsTest {
    private static final long START = 1_000_000_000L;
    /** 250 Hz. */
    private static final long PERIOD = 4_000_000L;
    private static final double SECONDS = PERIOD * 1e-9;

    private final GamepadTracker pads = new GamepadTracker();

    @BeforeEach
    void start() {
        assertTrue(GamepadLibrary.extrasAvailable(), "the jar's natives bring the extras library");
        assertEquals(null, DesktopGamepads.start());
    }

    @AfterEach
    void stop() {
        GamepadLibrary.setStreamCapacity(GamepadLibrary.DEFAULT_STREAM_CAPACITY);
        DesktopGamepads.stop();
    }

    @Test
    void aTrackerMadeAfterAFingerWentDownReadsItWhereItRests() {
        Gamepad first = plug(false);
        int id = first.instanceId();
        assertTrue(PretendPads.finger(id, 1, true, 0.9f, 0.1f, 0.5f));
        pads.update();
        assertTrue(first.fingerDown(1), "the tracker that saw the touch");

        GamepadTracker later = new GamepadTracker();
        later.update();
        Gamepad pad = later.find(id);
        assertNotNull(pad);
        assertEquals(List.of(false, true), List.of(pad.fingerDown(0), pad.fingerDown(1)));
        assertEquals(List.of(0.9f, 0.1f, 0.5f), List.of(pad.fingerX(1), pad.fingerY(1), pad.fingerPressure(1)));
        assertEquals(List.of(0f, 0f), List.of(pad.fingerX(0), pad.fingerY(0)), "the other finger did not move");
        assertTrue(pad.fingerPressed(1), "down as it connects, as a button held at connection is");
        assertEquals(0, pad.touchCount(), "no touch of this update says so");

        later.update();
        assertFalse(pad.fingerPressed(1), "one edge");
        assertTrue(PretendPads.finger(id, 1, false, 0.9f, 0.1f, 0f));
        later.update();
        assertTrue(pad.fingerReleased(1));
        assertFalse(pad.fingerDown(1));
    }

    private Gamepad plug(boolean sensorsOn) {
        int id = PretendPads.plug(0x1209, 0x0001);
        assertTrue(id != 0);
        pads.update();
        Gamepad pad = pads.find(id);
        assertNotNull(pad);
        if (sensorsOn) {
            assertTrue(pad.setSensorEnabled(Sensor.GYRO, true));
            assertTrue(pad.setSensorEnabled(Sensor.ACCEL, true));
        }
        return pad;
    }

    /** A rate that changes from sample to sample, so that a lost or repeated one shows. */
    private static float rate(int sample, int axis) {
        return (float) Math.sin(sample * 0.05 + axis) * (axis + 1);
    }

    /** The samples of a gyro fed at 250 Hz, read back over frames of {@code frameNanos}. */
    private static final class Run {
        final List<float[]> samples = new ArrayList<>();
        final List<Long> times = new ArrayList<>();
        final double[] rotation = new double[3];
    }

    private Run feedGyro(Gamepad pad, int count, long frameNanos) {
        Run run = new Run();
        int sent = 0;
        long frameEnd = START;
        // SDL before 3.4 takes one sample a poll cycle from a pretend pad: updates go on until all came.
        for (int update = 0; update < 10 * count && run.samples.size() < count; update++) {
            frameEnd += frameNanos;
            while (sent < count && START + sent * PERIOD < frameEnd) {
                assertTrue(PretendPads.queueSample(pad.instanceId(), Sensor.GYRO, rate(sent, 0), rate(sent, 1),
                        rate(sent, 2), START + sent * PERIOD));
                sent++;
            }
            pads.update();
            for (int i = 0; i < pad.sampleCount(Sensor.GYRO); i++) {
                run.samples.add(new float[] {pad.sample(Sensor.GYRO, i, 0), pad.sample(Sensor.GYRO, i, 1),
                    pad.sample(Sensor.GYRO, i, 2)});
                run.times.add(pad.sampleNanos(Sensor.GYRO, i));
            }
            for (int axis = 0; axis < 3; axis++) {
                run.rotation[axis] += pad.rotation(axis);
            }
        }
        return run;
    }

    @Test
    void aGyroAt250HzReadsBackEverySampleInOrderWithItsTimeAndTheSameRotationAtAnyFrameRate() {
        int count = 250;
        double[] expected = new double[3];
        for (int sample = 1; sample < count; sample++) {
            for (int axis = 0; axis < 3; axis++) {
                expected[axis] += rate(sample, axis) * SECONDS;
            }
        }
        // 30, 60 and 144 frames a second, one frame a sample and a whole second in one frame.
        for (long frame : new long[] {33_333_333L, 16_666_667L, 6_944_444L, PERIOD, 1_000_000_000L}) {
            Gamepad pad = plug(true);
            Run run = feedGyro(pad, count, frame);
            assertEquals(count, run.samples.size(), "every sample, frames of " + frame + " ns");
            for (int sample = 0; sample < count; sample++) {
                assertEquals(START + sample * PERIOD, run.times.get(sample), "its own time, sample " + sample);
                for (int axis = 0; axis < 3; axis++) {
                    assertEquals(rate(sample, axis), run.samples.get(sample)[axis], "sample " + sample);
                }
            }
            for (int axis = 0; axis < 3; axis++) {
                assertEquals(expected[axis], run.rotation[axis], 1e-9, "rotation on " + axis + ", frames of " + frame);
            }
            assertEquals(0, pad.droppedSamples(Sensor.GYRO));
            assertTrue(PretendPads.unplug(pad.instanceId()));
            pads.update();
        }
    }

    @Test
    void theRotationOfAnUpdateIsTheSameWhetherOrNotEarlierUpdatesAskedForIt() {
        Gamepad pad = plug(true);
        long before = 0;
        int sent = 0;
        for (int update = 0; update < 30; update++) {
            for (int i = 0; i < 2; i++, sent++) {
                assertTrue(PretendPads.queueSample(pad.instanceId(), Sensor.GYRO, rate(sent, 0), rate(sent, 1),
                        rate(sent, 2), START + sent * PERIOD));
            }
            pads.update();
            double[] expected = new double[3];
            for (int i = 0; i < pad.sampleCount(Sensor.GYRO); i++) {
                long time = pad.sampleNanos(Sensor.GYRO, i);
                double seconds = Gamepad.sampleSeconds(time, before);
                before = time;
                for (int axis = 0; axis < 3; axis++) {
                    expected[axis] += pad.sample(Sensor.GYRO, i, axis) * seconds;
                }
            }
            // Asked for in one update of three only, and twice then.
            if (update % 3 == 2) {
                for (int axis = 0; axis < 3; axis++) {
                    assertEquals(expected[axis], pad.rotation(axis), "update " + update + ", axis " + axis);
                    assertEquals(expected[axis], pad.rotation(axis), "asked again, update " + update);
                }
            }
        }
    }

    @Test
    void aPausedOrDisabledGyroAddsNothing() {
        Gamepad pad = plug(true);
        feedGyro(pad, 10, 16_666_667L);
        // Paused: no sample for a second, then one. It stands for no time.
        long late = START + 9 * PERIOD + 1_000_000_000L;
        assertTrue(PretendPads.queueSample(pad.instanceId(), Sensor.GYRO, 5f, 5f, 5f, late));
        pads.update();
        assertEquals(1, pad.sampleCount(Sensor.GYRO));
        assertEquals(0.0, pad.rotation(1), "no rate over the pause");
        pads.update();
        assertEquals(0, pad.sampleCount(Sensor.GYRO), "a sample is read once");
        assertEquals(0.0, pad.rotation(1), "nor is the last rate read again");

        assertTrue(pad.setSensorEnabled(Sensor.GYRO, false));
        for (int i = 1; i <= 5; i++) {
            assertTrue(PretendPads.queueSample(pad.instanceId(), Sensor.GYRO, 1f, 1f, 1f, late + i * PERIOD));
            pads.update();
            assertEquals(0, pad.sampleCount(Sensor.GYRO), "off: SDL delivers nothing");
            assertEquals(0.0, pad.rotation(1));
        }
    }

    @Test
    void aStopEndsThePadsStreamsAndAStartBeginsNewOnes() {
        for (int cycle = 0; cycle < 3; cycle++) {
            Gamepad pad = plug(true);
            Run run = feedGyro(pad, 8, PERIOD);
            assertEquals(8, run.samples.size(), "cycle " + cycle);
            DesktopGamepads.stop();
            pads.update();
            assertFalse(pad.connected());
            assertEquals(0, pad.sampleCount(Sensor.GYRO), "nothing read again after a stop");
            assertEquals(0.0, pad.rotation(1));
            assertEquals(null, DesktopGamepads.start());
        }
    }

    @Test
    void aFullBufferDropsTheOldestAndCountsThem() {
        Gamepad pad = plug(true);
        assertTrue(GamepadLibrary.setStreamCapacity(8));
        int[] records = new int[64 * DesktopGamepads.RECORD_INTS];
        for (int sample = 0; sample < 20; sample++) {
            assertTrue(PretendPads.queueSample(pad.instanceId(), Sensor.GYRO, sample, 0f, 0f, START + sample * PERIOD));
        }
        // Poll cycles with no tracker update in between: the samples wait in the library.
        for (int cycle = 0; cycle < 20; cycle++) {
            DesktopGamepads.poll(records);
        }
        pads.update();
        assertEquals(8, pad.sampleCount(Sensor.GYRO), "as many as the buffer holds");
        for (int i = 0; i < 8; i++) {
            assertEquals(12 + i, pad.sample(Sensor.GYRO, i, 0), "the newest, in order");
        }
        assertEquals(12, pad.droppedSamples(Sensor.GYRO), "the others counted");
        assertEquals(12, PadsById.droppedSamples(pad.instanceId(), Sensor.GYRO));
    }

    @Test
    void moreSamplesBetweenTwoUpdatesThanTheWatchQueuesArriveWholeAndInOrder() {
        Gamepad pad = plug(true);
        int id = pad.instanceId();
        int count = 3 * PretendPads.PRETEND_QUEUE;
        assertTrue(GamepadLibrary.setStreamCapacity(2 * count));
        int[] records = new int[64 * DesktopGamepads.RECORD_INTS];
        // Poll cycles with no tracker update in between, a pretend queue's worth at a time.
        for (int sent = 0; sent < count; ) {
            while (sent < count && PretendPads.queueSample(id, Sensor.GYRO, sent, -sent, 0f, START + sent * PERIOD)) {
                sent++;
            }
            for (int cycle = 0; cycle <= PretendPads.PRETEND_QUEUE; cycle++) {
                DesktopGamepads.poll(records);
            }
        }
        pads.update();
        assertEquals(count, pad.sampleCount(Sensor.GYRO), "every sample");
        for (int i = 0; i < count; i++) {
            assertEquals(i, pad.sample(Sensor.GYRO, i, 0), "sample " + i + " in order");
            assertEquals(-i, pad.sample(Sensor.GYRO, i, 1));
            assertEquals(START + i * PERIOD, pad.sampleNanos(Sensor.GYRO, i));
        }
        assertEquals(0, pad.droppedSamples(Sensor.GYRO));
    }

    @Test
    void samplesQueuedTogetherArriveInOrderWithThoseQueuedOneByOne() {
        Gamepad pad = plug(true);
        int id = pad.instanceId();
        int count = PretendPads.PRETEND_QUEUE + 3;
        float[] values = new float[count * Sensor.VALUES];
        long[] times = new long[count];
        for (int sample = 0; sample < count; sample++) {
            values[sample * 3] = sample + 1;
            values[sample * 3 + 2] = -sample;
            times[sample] = START + (sample + 1) * PERIOD;
        }
        assertTrue(PretendPads.queueSample(id, Sensor.GYRO, 0f, 0f, 0f, START));
        assertEquals(5, PretendPads.queueSamples(id, Sensor.GYRO, values, times, 5));
        assertTrue(PretendPads.queueSample(id, Sensor.GYRO, 6f, 0f, -5f, START + 6 * PERIOD));
        // SDL before 3.4 takes one sample a poll cycle.
        int[] records = new int[64 * DesktopGamepads.RECORD_INTS];
        for (int cycle = 0; cycle < 7; cycle++) {
            DesktopGamepads.poll(records);
        }
        pads.update();
        assertEquals(7, pad.sampleCount(Sensor.GYRO));
        for (int i = 0; i < 7; i++) {
            assertEquals(i, pad.sample(Sensor.GYRO, i, 0), "sample " + i + " in the order queued");
            assertEquals(0f, pad.sample(Sensor.GYRO, i, 1));
            assertEquals(i == 0 ? 0 : 1 - i, pad.sample(Sensor.GYRO, i, 2));
            assertEquals(START + i * PERIOD, pad.sampleNanos(Sensor.GYRO, i));
        }

        assertEquals(0, PretendPads.queueSamples(id + 1000, Sensor.GYRO, values, times, 5), "another ID");
        assertEquals(0, PretendPads.queueSamples(id, 99, values, times, 5), "a sensor it lacks");
        assertEquals(0, PretendPads.queueSamples(id, Sensor.GYRO, values, times, 0));
        assertEquals(PretendPads.PRETEND_QUEUE, PretendPads.queueSamples(id, Sensor.GYRO, values, times, count),
                "as many as the queue holds, from the first");
        assertEquals(0, PretendPads.queueSamples(id, Sensor.GYRO, values, times, 1), "the queue is full");
        assertFalse(PretendPads.queueSample(id, Sensor.GYRO, 0f, 0f, 0f, START));

        assertThrows(IllegalArgumentException.class, () -> PretendPads.queueSamples(id, Sensor.GYRO, values, times, -1));
        assertThrows(IllegalArgumentException.class,
                () -> PretendPads.queueSamples(id, Sensor.GYRO, new float[5], times, 2), "two samples need six values");
        assertThrows(IllegalArgumentException.class,
                () -> PretendPads.queueSamples(id, Sensor.GYRO, values, new long[1], 2));
        assertThrows(IllegalArgumentException.class, () -> PretendPads.queueSamples(id, Sensor.GYRO, null, times, 0));
    }

    @Test
    void aGameWithoutATrackerReadsSamplesByIdAsManyAsFit() {
        int id = PretendPads.plug(0x1209, 0x0001);
        int[] records = new int[64 * DesktopGamepads.RECORD_INTS];
        DesktopGamepads.poll(records);
        assertTrue(PadsById.setSensorEnabled(id, Sensor.ACCEL, true));
        for (int sample = 0; sample < 10; sample++) {
            assertTrue(PretendPads.queueSample(id, Sensor.ACCEL, 0f, 9.8f, sample, START + sample * PERIOD));
        }
        for (int cycle = 0; cycle < 10; cycle++) {
            DesktopGamepads.poll(records);
        }
        float[] values = new float[4 * Sensor.VALUES];
        long[] times = new long[8];
        assertEquals(4, PadsById.readSamples(id, Sensor.ACCEL, values, times), "as many as the values hold");
        assertEquals(3f, values[3 * Sensor.VALUES + 2]);
        assertEquals(START + 3 * PERIOD, times[3]);
        assertEquals(4, PadsById.readSamples(id, Sensor.ACCEL, values, times));
        assertEquals(4f, values[2], "the rest, from where the last read stopped");
        assertEquals(2, PadsById.readSamples(id, Sensor.ACCEL, values, times));
        assertEquals(0, PadsById.readSamples(id, Sensor.ACCEL, values, times));
        assertEquals(0, PadsById.readSamples(id, Sensor.GYRO, values, times), "the gyroscope is off");
    }

    @Test
    void touchesInsideOneFrameAreEdgesInThatUpdate() {
        Gamepad pad = plug(false);
        int id = pad.instanceId();
        // A tap shorter than a frame.
        assertTrue(PretendPads.queueTouch(id, 0, true, 0.25f, 0.5f, 0.75f, 5_000L));
        assertTrue(PretendPads.queueTouch(id, 0, false, 0.25f, 0.5f, 0f, 9_000L));
        pads.update();
        assertEquals(2, pad.touchCount());
        assertEquals(Touch.DOWN, pad.touchKind(0));
        assertEquals(Touch.UP, pad.touchKind(1));
        assertEquals(5_000L, pad.touchNanos(0), "the time given");
        assertEquals(9_000L, pad.touchNanos(1));
        assertEquals(0.75f, pad.touchPressure(0));
        assertTrue(pad.fingerPressed(0) && pad.fingerReleased(0), "pressed and released in the one update");
        assertFalse(pad.fingerDown(0));

        // Down, a move, then a lift and a new touch in one frame: a release and a press.
        assertTrue(PretendPads.queueTouch(id, 1, true, 0.1f, 0.2f, 0.5f, 10_000L));
        assertTrue(PretendPads.queueTouch(id, 1, true, 0.15f, 0.25f, 0.5f, 11_000L));
        pads.update();
        assertEquals(Touch.MOTION, pad.touchKind(1));
        assertEquals(1, pad.touchFinger(1));
        assertTrue(pad.fingerPressed(1) && pad.fingerDown(1));
        assertEquals(0.15f, pad.fingerX(1));
        assertTrue(PretendPads.queueTouch(id, 1, false, 0.15f, 0.25f, 0f, 12_000L));
        assertTrue(PretendPads.queueTouch(id, 1, true, 0.8f, 0.9f, 0.5f, 13_000L));
        pads.update();
        assertTrue(pad.fingerReleased(1), "the lift");
        assertTrue(pad.fingerPressed(1), "the new touch");
        assertTrue(pad.fingerDown(1));
        assertEquals(0.8f, pad.fingerX(1));
        assertEquals(0.9f, pad.fingerY(1));
        pads.update();
        assertEquals(0, pad.touchCount());
        assertFalse(pad.fingerPressed(1) || pad.fingerReleased(1), "edges belong to their update");
        assertTrue(pad.fingerDown(1));
    }

    @Test
    void eachButtonAndAxisChangeCarriesSdlsTimeOnceTheLibraryFollowsSdl() {
        // toNanoTime gives System.nanoTime()'s times whatever clock the tracker has (a replay's here).
        for (boolean ownClock : new boolean[] {false, true}) {
            GamepadTracker tracker = new GamepadTracker();
            if (ownClock) {
                tracker.setClock(() -> 7_000_000_000_000_000L);
            }
            int id = PretendPads.plug(0x1209, 0x0001);
            tracker.update();
            Gamepad pad = tracker.find(id);
            assertTrue(PretendPads.button(id, BUTTON_EAST, true));
            tracker.update();
            assertTrue(pad.isDown(BUTTON_EAST));

            long before = System.nanoTime();
            assertTrue(PretendPads.button(id, BUTTON_SOUTH, true));
            assertTrue(PretendPads.axis(id, AXIS_LEFTX, 12345));
            tracker.update();
            long after = System.nanoTime();
            assertTrue(pad.isDown(BUTTON_SOUTH));
            long press = tracker.toNanoTime(pad.buttonNanos(BUTTON_SOUTH));
            long move = tracker.toNanoTime(pad.axisNanos(AXIS_LEFTX));
            long slack = 2_000_000L;
            String clock = ownClock ? ", own clock" : "";
            assertTrue(press >= before - slack && press <= after + slack,
                    press + " within " + before + ".." + after + clock);
            assertTrue(move >= before - slack && move <= after + slack, move + " within " + before + ".." + after + clock);
            assertEquals(0L, pad.buttonNanos(DesktopGamepads.BUTTON_NORTH), "never changed");

            // An update of one record: the tracker pairs the clocks with its own time where it may.
            before = System.nanoTime();
            assertTrue(PretendPads.button(id, BUTTON_SOUTH, false));
            tracker.update();
            after = System.nanoTime();
            long release = tracker.toNanoTime(pad.buttonNanos(BUTTON_SOUTH));
            assertTrue(release > press, "a later change, a later time" + clock);
            assertTrue(release >= before - slack && release <= after + slack,
                    release + " within " + before + ".." + after + clock);
            assertTrue(PretendPads.unplug(id));
            tracker.update();
        }
    }

    @Test
    void aChangeTakesItsOwnTimeNotThatOfAnEqualOneAnotherReaderPolled() throws InterruptedException {
        Gamepad pad = plug(false);
        int id = pad.instanceId();
        int[] records = new int[64 * DesktopGamepads.RECORD_INTS];
        // A press and release that the game polled itself: their times stay in the library.
        assertTrue(PretendPads.button(id, BUTTON_SOUTH, true));
        DesktopGamepads.poll(records);
        assertTrue(PretendPads.button(id, BUTTON_SOUTH, false));
        DesktopGamepads.poll(records);
        Thread.sleep(30);
        long before = System.nanoTime();
        assertTrue(PretendPads.button(id, BUTTON_SOUTH, true));
        pads.update();
        assertTrue(pad.isDown(BUTTON_SOUTH));
        long press = pads.toNanoTime(pad.buttonNanos(BUTTON_SOUTH));
        assertTrue(press >= before - 2_000_000L, "its own time, not the press 30 ms before: " + (before - press));
    }

    /**
     * Feeds a still or turning pad at 250 Hz, both sensors, for {@code count} samples, four a frame,
     * adding up the aim's turns. SDL before 3.4 takes one sample a poll cycle from a pretend pad:
     * each frame's updates go on until its samples came.
     */
    private void feedMotion(Gamepad pad, int from, int count, float[] accel, float[] gyro, double[] turned) {
        for (int sample = from; sample < from + count; sample += 4) {
            for (int i = sample; i < sample + 4; i++) {
                long time = START + i * PERIOD;
                assertTrue(PretendPads.queueSample(pad.instanceId(), Sensor.ACCEL, accel[0], accel[1], accel[2], time));
                assertTrue(PretendPads.queueSample(pad.instanceId(), Sensor.GYRO, gyro[0], gyro[1], gyro[2], time));
            }
            int received = 0;
            for (int update = 0; update < 20 && received < 8; update++) {
                pads.update();
                received += pad.sampleCount(Sensor.ACCEL) + pad.sampleCount(Sensor.GYRO);
                turned[0] += pad.aim().yawDelta();
                turned[1] += pad.aim().pitchDelta();
            }
            assertEquals(8, received, "every sample of the frame at " + sample);
        }
    }

    @Test
    void aimTakesOutTheBiasAndTurnsTheSameWhateverTheGrip() {
        float[] bias = {0.01f, -0.02f, 0.005f};
        float g = 9.80665f;
        // Flat, face up (gravity on +y); upright, its face to the player (the far edge up: gravity on -z).
        float[][] grips = {{0f, g, 0f}, {0f, 0f, -g}};
        float[][] turnLeft = {{bias[0], 1f + bias[1], bias[2]}, {bias[0], bias[1], -1f + bias[2]}};
        for (int grip = 0; grip < grips.length; grip++) {
            Gamepad pad = plug(true);
            GyroAim aim = pad.aim();
            aim.calibrate(500);
            double[] turned = new double[2];
            feedMotion(pad, 0, 252, grips[grip], bias, turned);
            assertFalse(aim.calibrating());
            for (int axis = 0; axis < 3; axis++) {
                assertEquals(bias[axis], aim.bias(axis), 1e-6, "bias on " + axis);
            }
            assertEquals(grips[grip][1] / g, aim.gravity(1), 1e-3, "gravity");
            assertEquals(grips[grip][2] / g, aim.gravity(2), 1e-3);
            double stillYaw = turned[0];
            assertEquals(0.0, stillYaw, 1e-6, "a still pad does not drift once calibrated");

            // 124 samples turning left at 1 rad/s: yaw 0.496, whatever the grip; no pitch.
            turned[0] = 0;
            turned[1] = 0;
            feedMotion(pad, 252, 124, grips[grip], turnLeft[grip], turned);
            assertEquals(0.496, turned[0], 1e-4, "yaw, grip " + grip);
            assertEquals(0.0, turned[1], 1e-4, "pitch, grip " + grip);
            // Tilting the far edge up is pitch.
            turned[0] = 0;
            turned[1] = 0;
            feedMotion(pad, 376, 48, grips[grip], new float[] {0.5f + bias[0], bias[1], bias[2]}, turned);
            assertEquals(0.096, turned[1], 1e-4, "pitch, grip " + grip);
            assertTrue(PretendPads.unplug(pad.instanceId()));
            pads.update();
        }
    }

    @Test
    void stillDetectionFindsTheBiasOfAPadLyingStill() {
        Gamepad pad = plug(true);
        GyroAim aim = pad.aim();
        aim.setStillCalibration(true);
        float[] bias = {-0.015f, 0.02f, 0.01f};
        double[] turned = new double[2];
        // Turning evenly about gravity for over a second leaves both sensors steady: not still.
        feedMotion(pad, 0, 300, new float[] {0f, 9.8f, 0f}, new float[] {0f, 0.5f, 0f}, turned);
        assertEquals(0.0, aim.bias(1), "not still");
        feedMotion(pad, 300, 300, new float[] {0f, 9.8f, 0f}, bias, turned);
        for (int axis = 0; axis < 3; axis++) {
            assertEquals(bias[axis], aim.bias(axis), 1e-6, "bias on " + axis);
        }
    }

    @Test
    @Timeout(300)
    void readingAFramesSamplesTouchesAndAimAllocatesNothing() {
        Gamepad pad = plug(true);
        GyroAim aim = pad.aim();
        aim.setStillCalibration(true);
        com.sun.management.ThreadMXBean threads =
                (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
        double sum = 0;
        int sample = 0;
        long before = threads.getCurrentThreadAllocatedBytes();
        for (int frame = 0; frame < 15_000; frame++) {
            if (frame == 5_000) {
                before = threads.getCurrentThreadAllocatedBytes();
            }
            for (int i = 0; i < 4; i++, sample++) {
                PretendPads.queueSample(pad.instanceId(), Sensor.GYRO, 0.1f, 0.2f, 0.3f, START + sample * PERIOD);
                PretendPads.queueSample(pad.instanceId(), Sensor.ACCEL, 0f, 9.8f, 0f, START + sample * PERIOD);
            }
            PretendPads.queueTouch(pad.instanceId(), 0, frame % 2 == 0, 0.5f, 0.5f, 0.5f, 0L);
            PretendPads.button(pad.instanceId(), BUTTON_SOUTH, frame % 2 == 0);
            pads.update();
            for (int i = 0; i < pad.sampleCount(Sensor.GYRO); i++) {
                sum += pad.sample(Sensor.GYRO, i, 1) + pad.sampleNanos(Sensor.GYRO, i);
            }
            for (int i = 0; i < pad.touchCount(); i++) {
                sum += pad.touchX(i) + pad.touchNanos(i) + pad.touchKind(i);
            }
            sum += pad.rotation(1) + aim.yawDelta() + aim.pitchDelta() + pads.toNanoTime(pad.buttonNanos(BUTTON_SOUTH));
            sum += pad.fingerPressed(0) ? 1 : 0;
        }
        long allocated = threads.getCurrentThreadAllocatedBytes() - before;
        // Nothing per frame: one allocation a frame would be 10,000 of them. The JIT may allocate
        // a few hundred bytes once, when it recompiles.
        assertTrue(allocated < 10_000, allocated + " bytes allocated over 10,000 frames (" + sum + ")");
    }
}
