package net.quillmarsh.Tidewell.gamepad;

import java.nio.FloatBuffer;

/**
 * An open gamepad's motion sensors ({@link #readSensor accelerometer and gyroscope}) and
 * {@link #fingers touchpad fingers}, by its instance ID ({@link Gamepad} reads them for a tracked
 * pad). Sensors are off until a game turns them on. Availability, threads and failure reasons are
 * as for {@link PadState}; the readings go into a caller's arrays, allocating nothing.
 */
public final class PadSensors {
    private PadSensors() {
    }

    /**
     * Whether the pad has a sensor.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@link Sensor} value
     * @return false for a pad without it, or not open
     */
    public static boolean hasSensor(int instanceId, int sensor) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeHasSensor(instanceId, sensor);
        }
    }

    /**
     * Turns a sensor on or off. Sensors are off until a game turns them on: on real pads they cost
     * battery.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@link Sensor} value
     * @param enabled true to turn it on
     * @return whether the pad took it: false for a pad without that sensor
     */
    public static boolean setSensorEnabled(int instanceId, int sensor, boolean enabled) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeSetSensorEnabled(instanceId, sensor, enabled);
        }
    }

    /**
     * Whether a sensor is on.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@link Sensor} value
     * @return true while it is on
     */
    public static boolean sensorEnabled(int instanceId, int sensor) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeSensorEnabled(instanceId, sensor);
        }
    }

    /**
     * How often a sensor reports.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@link Sensor} value
     * @return samples a second, or 0 when unknown or the pad has no such sensor
     */
    public static float sensorRate(int instanceId, int sensor) {
        if (!ExtrasNatives.ready()) {
            return 0f;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeSensorRate(instanceId, sensor);
        }
    }

    /**
     * The latest reading of a sensor that is on, as of the last poll, into a caller's array,
     * allocating nothing.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@link Sensor} value
     * @param out x, y and z go to indexes 0 to 2 (see {@link Sensor#ACCEL} and {@link Sensor#GYRO}
     *     for units and axes)
     * @return false (out left alone) for a pad without the sensor, with it off, with no sample
     *     since it was turned on (where SDL would read zeros), or not open; true again with the
     *     same reading until the next sample (the samples of each update, each once, are
     *     {@link #readSamples} or {@link Gamepad#sampleCount})
     * @throws IllegalArgumentException if the array is null or shorter than 3
     */
    public static boolean readSensor(int instanceId, int sensor, float[] out) {
        if (out == null || out.length < Sensor.VALUES) {
            throw new IllegalArgumentException("a sensor reading needs an array of " + Sensor.VALUES + " floats");
        }
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            if (!ExtrasNatives.nativeSensorData(instanceId, sensor)) {
                return false;
            }
            FloatBuffer reading = ExtrasNatives.exchangeFloats;
            out[0] = reading.get(0);
            out[1] = reading.get(1);
            out[2] = reading.get(2);
        }
        return true;
    }

    /**
     * How many fingers the pad's touchpads follow together (PlayStation 4 and 5 pads: one touchpad
     * of two fingers).
     *
     * @param instanceId an instance ID from the records
     * @return 0 for a pad without a touchpad, or not open
     */
    public static int fingerCount(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return 0;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeFingerCount(instanceId);
        }
    }

    /**
     * Every finger of the pad's touchpads, as of the last poll, into a caller's array allocating
     * nothing: {@link Touch#FINGER_FLOATS} floats a finger, touchpad by touchpad.
     *
     * @param instanceId an instance ID from the records
     * @param out room for as many fingers as it holds (8 at most are read)
     * @return how many fingers were written; 0 for a pad without a touchpad, or not open
     * @throws IllegalArgumentException if the array is null
     */
    public static int fingers(int instanceId, float[] out) {
        if (out == null) {
            throw new IllegalArgumentException("the fingers array is null");
        }
        if (!ExtrasNatives.ready()) {
            return 0;
        }
        int room = out.length / Touch.FINGER_FLOATS;
        synchronized (ExtrasNatives.LOCK) {
            int written = ExtrasNatives.nativeFingers(instanceId, room);
            FloatBuffer states = ExtrasNatives.exchangeFloats;
            for (int i = 0, floats = written * Touch.FINGER_FLOATS; i < floats; i++) {
                out[i] = states.get(i);
            }
            return written;
        }
    }

    // Every sample, as SDL delivered it.

    /**
     * Sets how many samples of each sensor, and how many touches, the library keeps per pad
     * between two reads ({@value GamepadLibrary#DEFAULT_STREAM_CAPACITY} unless set). Past that,
     * the oldest is dropped and counted ({@link #droppedSamples}). What is kept now is dropped; a
     * pad's buffers are made anew, at this size, at its next sample. A {@link GamepadTracker} reads
     * every pad's at each update, so that this need only hold one frame's: at 250 samples a second
     * and 30 frames, 9 a frame.
     *
     * @param events 1 to {@value GamepadLibrary#MOST_STREAM_CAPACITY}
     * @return false without the extras library
     * @throws IllegalArgumentException if it is outside that range
     */
    public static boolean setStreamCapacity(int events) {
        if (events < 1 || events > GamepadLibrary.MOST_STREAM_CAPACITY) {
            throw new IllegalArgumentException("a stream capacity is 1 to " + GamepadLibrary.MOST_STREAM_CAPACITY
                    + ", not " + events);
        }
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeSetStreamCapacity(events);
        }
    }

    /**
     * Every sample of a sensor that SDL delivered since the last read, oldest first, into a
     * caller's arrays, allocating nothing; those that do not fit stay for the next read. Each
     * sample has its sensor timestamp, in nanoseconds of the pad's own clock (SDL's where the
     * driver has none): differences between them are what the pad measured over. A sensor that
     * is off delivers none. For a pad that a {@link GamepadTracker} holds, read them from its
     * {@link Gamepad} instead: the tracker takes them at each update.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@link Sensor} value
     * @param values x, y and z of each sample, {@link Sensor#VALUES} floats a sample
     * @param nanos the time of each sample
     * @return how many samples were written: at most as many as both arrays hold
     * @throws IllegalArgumentException if an array is null
     */
    public static int readSamples(int instanceId, int sensor, float[] values, long[] nanos) {
        if (values == null || nanos == null) {
            throw new IllegalArgumentException("the samples' arrays are null");
        }
        if (!ExtrasNatives.ready()) {
            return 0;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeReadSamples(instanceId, sensor, values, nanos);
        }
    }

    /**
     * How many samples of a sensor were dropped because its buffer was full when the next came
     * ({@link #setStreamCapacity}), since the pad connected.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@link Sensor} value
     * @return the count; 0 for a pad that is gone
     */
    public static int droppedSamples(int instanceId, int sensor) {
        if (!ExtrasNatives.ready()) {
            return 0;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeDroppedSamples(instanceId, sensor);
        }
    }
}
