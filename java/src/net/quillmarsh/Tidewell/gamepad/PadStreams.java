package net.quillmarsh.Tidewell.gamepad;

import java.util.Arrays;
import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;

/**
 * A {@link Gamepad}'s part of its tracker's {@link EventStreams}, read in place: the last update's
 * sensor samples, touches and button and axis times (valid while {@code streamFrame} is the
 * tracker's current update), the gyroscope's rotation over them, and the touchpad's fingers as the
 * touches left them.
 */
final class PadStreams {
    /** Sensor types are 1 to 6 ({@link Sensor}): one bit each. */
    static final int SENSOR_TYPES = 7;

    private final PadSettings settings;
    /** Where the touches' finger edges go. */
    private final PadEdges edges;
    private EventStreams streams;
    private int streamFrame;
    /** The sensor types that delivered samples in the update: bit n for type n. */
    private int sampleTypes;
    private final int[] sampleFloat = new int[SENSOR_TYPES];
    private final int[] sampleLong = new int[SENSOR_TYPES];
    private final int[] sampleCount = new int[SENSOR_TYPES];
    private final int[] samplesDropped = new int[SENSOR_TYPES];
    private int touchInt;
    private int touchFloat;
    private int touchLong;
    private int touchCount;
    private int touchesDropped;
    /** This update's button and axis times, and how far the records have been paired with them. */
    private int changeInt;
    private int changeLong;
    private int changesPaired;
    /** The buttons and axes whose time this update's pairing gave already (their last change). */
    private int buttonsTimed;
    private int axesTimed;
    /** Whether this update's times may be paired with its records (not before the first collect of a pad found open). */
    private boolean pairTimes;
    private boolean connectedByRecord;
    private boolean pairedBefore;
    private final long[] buttonNanos = new long[DesktopGamepads.BUTTON_COUNT];
    private final long[] axisNanos = new long[DesktopGamepads.AXIS_COUNT];
    /**
     * The gyroscope's rotation over this update's samples, summed at the first {@link #rotation}
     * of the update ({@code rotationFrame}); the time of the sample before them, and of the last.
     */
    private final double[] rotation = new double[Sensor.VALUES];
    private int rotationFrame;
    private long gyroBeforeNanos;
    private long lastGyroNanos;
    /** The touchpads' fingers as the last update read them; null for a pad without a touchpad. */
    private float[] fingers;

    PadStreams(PadSettings settings, PadEdges edges) {
        this.settings = settings;
        this.edges = edges;
    }

    /** Whether the streams are the current update's. */
    boolean current() {
        return streamFrame == settings.frame;
    }

    int sampleCount(int sensor) {
        return current() && sensor > 0 && sensor < SENSOR_TYPES && (sampleTypes & 1 << sensor) != 0
                ? sampleCount[sensor] : 0;
    }

    float sample(int sensor, int index, int value) {
        checkIndex(index, sampleCount(sensor), "sample");
        if (value < 0 || value >= Sensor.VALUES) {
            throw new IndexOutOfBoundsException("value " + value + " of a sample's " + Sensor.VALUES);
        }
        return streams.floats[sampleFloat[sensor] + index * Sensor.VALUES + value];
    }

    long sampleNanos(int sensor, int index) {
        checkIndex(index, sampleCount(sensor), "sample");
        return streams.longs[sampleLong[sensor] + index];
    }

    int droppedSamples(int sensor) {
        return sensor > 0 && sensor < SENSOR_TYPES ? samplesDropped[sensor] : 0;
    }

    double rotation(int axis) {
        if (axis < 0 || axis >= Sensor.VALUES) {
            throw new IndexOutOfBoundsException("axis " + axis + " of the gyroscope's " + Sensor.VALUES);
        }
        if (!current() || (sampleTypes & 1 << Sensor.GYRO) == 0) {
            return 0.0;
        }
        if (rotationFrame != streamFrame) {
            rotationFrame = streamFrame;
            integrateGyro();
        }
        return rotation[axis];
    }

    /** The rotation over this update's gyroscope samples (see {@link #rotation(int)}). */
    private void integrateGyro() {
        Arrays.fill(rotation, 0.0);
        int count = sampleCount[Sensor.GYRO];
        long before = gyroBeforeNanos;
        for (int i = 0; i < count; i++) {
            long time = streams.longs[sampleLong[Sensor.GYRO] + i];
            double seconds = Gamepad.sampleSeconds(time, before);
            before = time;
            int at = sampleFloat[Sensor.GYRO] + i * Sensor.VALUES;
            for (int axis = 0; axis < Sensor.VALUES; axis++) {
                rotation[axis] += streams.floats[at + axis] * seconds;
            }
        }
    }

    int touchCount() {
        return current() ? touchCount : 0;
    }

    int touchKind(int index) {
        // The index is checked before the streams are read: a pad fed by hand has none.
        int at = touchInt(index);
        return streams.ints[at];
    }

    int touchFinger(int index) {
        int at = touchInt(index);
        return streams.ints[at + 1];
    }

    float touchValue(int index, int value) {
        checkIndex(index, touchCount(), "touch");
        return streams.floats[touchFloat + index * Touch.VALUES + value];
    }

    long touchNanos(int index) {
        checkIndex(index, touchCount(), "touch");
        return streams.longs[touchLong + index];
    }

    int droppedTouches() {
        return touchesDropped;
    }

    private int touchInt(int index) {
        checkIndex(index, touchCount(), "touch");
        return touchInt + index * ExtrasNatives.TOUCH_INTS;
    }

    private static void checkIndex(int index, int count, String what) {
        if (index < 0 || index >= count) {
            throw new IndexOutOfBoundsException(what + " " + index + " of " + count);
        }
    }

    long buttonNanos(int button) {
        return button >= 0 && button < buttonNanos.length ? buttonNanos[button] : 0L;
    }

    long axisNanos(int axis) {
        return axis >= 0 && axis < axisNanos.length ? axisNanos[axis] : 0L;
    }

    int fingerCount() {
        return fingers == null ? 0 : fingers.length / Touch.FINGER_FLOATS;
    }

    float fingerValue(int finger, int value) {
        return finger >= 0 && finger < fingerCount() ? fingers[finger * Touch.FINGER_FLOATS + value] : 0f;
    }

    /** A pad with a touchpad keeps its fingers from here on. */
    void followFingers(int count) {
        fingers = count > 0 ? new float[count * Touch.FINGER_FLOATS] : null;
    }

    // What the tracker hands over from EventStreams.collect, in this order, every update: the
    // start, then only the sensor types and touches that brought something (the counts of dropped
    // ones change only then).

    void begin(EventStreams from) {
        streams = from;
        streamFrame = settings.frame;
        sampleTypes = 0;
        touchCount = 0;
    }

    void takeSamples(int sensor, int atFloat, int atLong, int count, int dropped) {
        sampleTypes |= 1 << sensor;
        sampleFloat[sensor] = atFloat;
        sampleLong[sensor] = atLong;
        sampleCount[sensor] = count;
        samplesDropped[sensor] = dropped;
        if (sensor == Sensor.GYRO) {
            // Summed only when asked for: most games never read it.
            gyroBeforeNanos = lastGyroNanos;
            lastGyroNanos = streams.longs[atLong + count - 1];
        }
    }

    /** The touches: the fingers' edges and places come from them, in order. */
    void takeTouches(int atInt, int atFloat, int atLong, int count, int dropped) {
        touchInt = atInt;
        touchFloat = atFloat;
        touchLong = atLong;
        touchCount = count;
        touchesDropped = dropped;
        for (int i = 0; i < count; i++) {
            int finger = streams.ints[atInt + i * ExtrasNatives.TOUCH_INTS + 1];
            if (finger < 0 || finger >= fingerCount() || finger >= Integer.SIZE) {
                continue;
            }
            boolean down = streams.ints[atInt + i * ExtrasNatives.TOUCH_INTS] != Touch.UP;
            edges.setFinger(finger, down);
            int values = atFloat + i * Touch.VALUES;
            int state = finger * Touch.FINGER_FLOATS;
            fingers[state] = down ? 1f : 0f;
            fingers[state + 1] = streams.floats[values];
            fingers[state + 2] = streams.floats[values + 1];
            fingers[state + 3] = streams.floats[values + 2];
        }
    }

    /**
     * The fingers that rest on the touchpad as the pad connects, as SDL holds them
     * ({@link PadsById#fingers}): down, with an edge, as a button held at connection is.
     */
    void holdFingers(float[] states, int count) {
        for (int finger = 0; finger < count && finger < fingerCount() && finger < Integer.SIZE; finger++) {
            int state = finger * Touch.FINGER_FLOATS;
            if (states[state] != 0f && edges.setFinger(finger, true)) {
                System.arraycopy(states, state, fingers, state, Touch.FINGER_FLOATS);
            }
        }
    }

    void takeChanges(int atInt, int atLong, int count, boolean fresh) {
        changeInt = atInt;
        changeLong = atLong;
        changesPaired = count;
        buttonsTimed = 0;
        axesTimed = 0;
        // A pad found open, not announced by a record, may have times queued that no record of
        // this tracker's matches: its first update pairs none.
        pairTimes = !fresh && (connectedByRecord || pairedBefore);
        pairedBefore = true;
    }

    void markConnectedByRecord() {
        connectedByRecord = true;
    }

    /**
     * Gives a folded button or axis record its time, the records taken from the last: the latest
     * of this update's times not yet given, with the same control and value. Times of events that
     * another reader polled are older than this update's own, so they are never reached unless a
     * record has no time of its own (then its control keeps the time it had).
     */
    void pairChange(int control, int value) {
        if (!pairTimes) {
            return;
        }
        int[] ints = streams.ints;
        for (int i = changesPaired - 1; i >= 0; i--) {
            int at = changeInt + i * ExtrasNatives.CHANGE_INTS;
            if (ints[at] == control && ints[at + 1] == value) {
                long time = streams.longs[changeLong + i];
                if (control >= ExtrasNatives.CONTROL_AXIS) {
                    int axis = control - ExtrasNatives.CONTROL_AXIS;
                    if (axis < axisNanos.length && (axesTimed & 1 << axis) == 0) {
                        axesTimed |= 1 << axis;
                        axisNanos[axis] = time;
                    }
                } else if (control < buttonNanos.length && (buttonsTimed & 1 << control) == 0) {
                    buttonsTimed |= 1 << control;
                    buttonNanos[control] = time;
                }
                changesPaired = i;
                return;
            }
        }
    }

    /** Gone: the fingers read at rest. */
    void rest() {
        if (fingers != null) {
            Arrays.fill(fingers, 0f);
        }
    }
}
