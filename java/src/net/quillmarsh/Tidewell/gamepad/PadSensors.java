package net.quillmarsh.Tidewell.gamepad;

import java.lang.annotation.Native;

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
     * The accelerometer, in m/s² (gravity included: a pad lying still reads about +9.8 on y).
     * Axes for a pad held in front of you: x left to right, y bottom to top, z away from you to
     * towards you.
     */
    @Native public static final int SENSOR_ACCEL = 1;

    /**
     * The gyroscope, in radians a second, counter-clockwise positive when looking from the
     * positive end of an axis: x is pitch, y is yaw, z is roll, on the accelerometer's axes.
     */
    @Native public static final int SENSOR_GYRO = 2;

    /** A left Joy-Con's accelerometer (when a pair is one pad), as {@link #SENSOR_ACCEL}. */
    @Native public static final int SENSOR_ACCEL_L = 3;

    /** A left Joy-Con's gyroscope, as {@link #SENSOR_GYRO}. */
    @Native public static final int SENSOR_GYRO_L = 4;

    /** A right Joy-Con's accelerometer, as {@link #SENSOR_ACCEL}. */
    @Native public static final int SENSOR_ACCEL_R = 5;

    /** A right Joy-Con's gyroscope, as {@link #SENSOR_GYRO}. */
    @Native public static final int SENSOR_GYRO_R = 6;

    /** Values a sensor reading has: x, y and z. */
    @Native public static final int SENSOR_VALUES = 3;

    /**
     * Floats of one finger in {@link #fingers}: 1 while down (else 0), then x and y from 0 (left,
     * top) to 1 (right, bottom), then pressure from 0 to 1.
     */
    @Native public static final int FINGER_FLOATS = 4;

    /**
     * Whether the pad has a sensor.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@code SENSOR_*} value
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
     * @param sensor a {@code SENSOR_*} value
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
     * @param sensor a {@code SENSOR_*} value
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
     * @param sensor a {@code SENSOR_*} value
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
     * @param sensor a {@code SENSOR_*} value
     * @param out x, y and z go to indexes 0 to 2 (see {@link #SENSOR_ACCEL} and {@link #SENSOR_GYRO}
     *     for units and axes)
     * @return false (out left alone) for a pad without the sensor, with it off, or not open
     * @throws IllegalArgumentException if the array is null or shorter than 3
     */
    public static boolean readSensor(int instanceId, int sensor, float[] out) {
        if (out == null || out.length < SENSOR_VALUES) {
            throw new IllegalArgumentException("a sensor reading needs an array of " + SENSOR_VALUES + " floats");
        }
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeSensorData(instanceId, sensor, out);
        }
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
     * nothing: {@link #FINGER_FLOATS} floats a finger, touchpad by touchpad.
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
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeFingers(instanceId, out);
        }
    }
}
