package net.quillmarsh.Tidewell.gamepad;

import java.lang.annotation.Native;

/**
 * A pad's motion sensors, as the sensor calls of {@link Gamepad} and {@link PadsById} take them,
 * and the values of one reading.
 */
public final class Sensor {
    private Sensor() {
    }

    /**
     * The accelerometer, in m/s² (gravity included: a pad lying still reads about +9.8 on y).
     * Axes for a pad held in front of you: x left to right, y bottom to top, z away from you to
     * towards you.
     */
    @Native public static final int ACCEL = 1;

    /**
     * The gyroscope, in radians a second, counter-clockwise positive when looking from the
     * positive end of an axis: x is pitch, y is yaw, z is roll, on the accelerometer's axes.
     */
    @Native public static final int GYRO = 2;

    /** A left Joy-Con's accelerometer (when a pair is one pad), as {@link #ACCEL}. */
    @Native public static final int ACCEL_L = 3;

    /** A left Joy-Con's gyroscope, as {@link #GYRO}. */
    @Native public static final int GYRO_L = 4;

    /** A right Joy-Con's accelerometer, as {@link #ACCEL}. */
    @Native public static final int ACCEL_R = 5;

    /** A right Joy-Con's gyroscope, as {@link #GYRO}. */
    @Native public static final int GYRO_R = 6;

    /** Values a sensor reading has: x, y and z. */
    @Native public static final int VALUES = 3;
}
