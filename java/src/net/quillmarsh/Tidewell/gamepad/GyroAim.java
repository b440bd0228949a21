package net.quillmarsh.Tidewell.gamepad;

/**
 * Gyro aiming for one pad ({@link Gamepad#aim()}): each update, how far to turn the view, in
 * radians, from every gyroscope sample of the update, with the gyroscope's bias taken out and in a
 * space that does not depend on how the pad is held. Nothing is allocated per update.
 *
 * <p>The player's space: yaw is the turn about the direction of gravity (which the accelerometer
 * gives, followed by the gyroscope between its samples), so that turning the pad left turns left
 * whether it is held flat, upright or anywhere between; a pad's yaw and roll both count, the turn
 * about gravity allowed to grow by up to {@value #YAW_RELAX} times where the pad is tilted, never
 * past the rate of the two together. Pitch is the turn about the pad's own left-to-right axis.
 * {@link #yawDelta()} is positive to the left (counter-clockwise seen from above), {@link
 * #pitchDelta()} positive upwards (the far edge of the pad rising): a camera adds them to its yaw
 * and pitch angles, in the same sense.
 *
 * <p>Bias: a gyroscope lying still reads a little rate of its own, which integrated is a drift.
 * {@link #calibrate(long)} averages it while the pad lies still; with {@link
 * #setStillCalibration(boolean)} on, every second in which the pad is seen still (gyroscope steady
 * within {@value #STILL_SPREAD} rad/s and under {@value #STILL_RATE} rad/s, accelerometer within
 * {@value #STILL_ACCEL} m/s²) takes its average as the bias.
 *
 * <p>Times are the sensors' own ({@link Gamepad#sampleNanos}): the result is the same whatever the
 * frame rate. A sample after a gap of more than {@value Gamepad#GYRO_GAP_MILLIS} ms adds nothing.
 */
public final class GyroAim {
    /** How far yaw about gravity may grow beyond the pad's yaw-and-roll rate's share of it. */
    public static final double YAW_RELAX = 1.41;
    /** The most a still pad's gyroscope readings spread, in radians a second. */
    public static final double STILL_SPREAD = 0.03;
    /** The most a still pad's accelerometer readings spread, in m/s². */
    public static final double STILL_ACCEL = 0.3;
    /**
     * The fastest a still pad's gyroscope reads, in radians a second: a turn at an even rate about
     * gravity leaves both sensors steady, so it is told apart by its speed (a bias is far less).
     */
    public static final double STILL_RATE = 0.2;
    private static final long STILL_NANOS = 1_000_000_000L;
    /** How fast gravity follows the accelerometer: its time constant, in seconds. */
    private static final double GRAVITY_SECONDS = 0.25;
    private static final int X = 0;
    private static final int Y = 1;
    private static final int Z = 2;

    private final double[] bias = new double[3];
    /** Where "up" is, a unit vector on the pad's axes (the accelerometer's direction at rest). */
    private final double[] gravity = {0.0, 1.0, 0.0};
    private boolean gravitySeen;
    private double yaw;
    private double pitch;
    private long lastGyro;
    private long lastAccel;
    // An explicit calibration: how long it still has to run, and its sums.
    private long calibrationLeft;
    private long calibrationFrom;
    private final double[] calibrationSum = new double[3];
    private long calibrationSamples;
    // Still detection: the window so far, the readings it started with, and its sums.
    private boolean stillCalibration;
    private long stillFrom;
    private final double[] stillFirst = new double[3];
    private final double[] stillAccel = new double[3];
    private boolean stillAccelSeen;
    private final double[] stillSum = new double[3];
    private long stillSamples;

    GyroAim() {
    }

    /**
     * How far to turn the view left, over the last update.
     *
     * @return radians; positive to the left
     */
    public double yawDelta() {
        return yaw;
    }

    /**
     * How far to turn the view up, over the last update.
     *
     * @return radians; positive upwards
     */
    public double pitchDelta() {
        return pitch;
    }

    /**
     * Where "up" is, as the pad sees it: a unit vector on its sensor axes (see
     * {@link Sensor#ACCEL}); (0, 1, 0) until the accelerometer reports.
     *
     * @param axis 0 for x, 1 for y, 2 for z
     * @return the component, -1 to 1
     * @throws IndexOutOfBoundsException if the axis is not 0 to 2
     */
    public double gravity(int axis) {
        return gravity[axis];
    }

    /**
     * The gyroscope's bias that is taken out of every sample.
     *
     * @param axis 0 for x, 1 for y, 2 for z
     * @return radians a second
     * @throws IndexOutOfBoundsException if the axis is not 0 to 2
     */
    public double bias(int axis) {
        return bias[axis];
    }

    /**
     * Sets the bias, for one a game kept from an earlier calibration.
     *
     * @param x radians a second on x
     * @param y on y
     * @param z on z
     */
    public void setBias(double x, double y, double z) {
        bias[X] = x;
        bias[Y] = y;
        bias[Z] = z;
    }

    /**
     * Averages the gyroscope over the next {@code millis} of its samples, with the pad lying
     * still, and takes that as the bias; until then the view does not turn.
     *
     * @param millis how long, by the sensor's time: 1 or more (a second or two is plenty)
     * @throws IllegalArgumentException if it is less than 1
     */
    public void calibrate(long millis) {
        if (millis < 1) {
            throw new IllegalArgumentException("a calibration lasts 1 ms or more, not " + millis);
        }
        calibrationLeft = millis * 1_000_000L;
        calibrationFrom = 0;
        calibrationSamples = 0;
        java.util.Arrays.fill(calibrationSum, 0.0);
    }

    /**
     * Whether a {@link #calibrate(long)} is still running.
     *
     * @return true until its time's samples have come
     */
    public boolean calibrating() {
        return calibrationLeft > 0;
    }

    /**
     * Turns still detection on or off (off unless set): each second the pad is seen lying still
     * sets the bias to its average.
     *
     * @param on true to detect
     */
    public void setStillCalibration(boolean on) {
        stillCalibration = on;
        stillFrom = 0;
    }

    /**
     * Whether still detection is on.
     *
     * @return true when on
     */
    public boolean stillCalibration() {
        return stillCalibration;
    }

    /** This update's samples of both sensors, in the order of their times. */
    void feed(Gamepad pad) {
        yaw = 0.0;
        pitch = 0.0;
        int gyros = pad.sampleCount(Sensor.GYRO);
        int accels = pad.sampleCount(Sensor.ACCEL);
        int g = 0;
        int a = 0;
        while (g < gyros || a < accels) {
            boolean gyroNext = a == accels
                    || g < gyros && pad.sampleNanos(Sensor.GYRO, g)
                            <= pad.sampleNanos(Sensor.ACCEL, a);
            if (gyroNext) {
                gyroSample(pad, g++);
            } else {
                accelSample(pad, a++);
            }
        }
    }

    private void accelSample(Gamepad pad, int index) {
        long time = pad.sampleNanos(Sensor.ACCEL, index);
        double x = pad.sample(Sensor.ACCEL, index, X);
        double y = pad.sample(Sensor.ACCEL, index, Y);
        double z = pad.sample(Sensor.ACCEL, index, Z);
        double seconds = Gamepad.sampleSeconds(time, lastAccel);
        lastAccel = time;
        if (stillCalibration) {
            watchAccel(x, y, z, time);
        }
        double length = Math.sqrt(x * x + y * y + z * z);
        if (length < 1e-3) {
            return;
        }
        // Gravity follows the accelerometer slowly, so that the pad's own accelerations fade.
        double follow = gravitySeen && seconds > 0.0 ? 1.0 - Math.exp(-seconds / GRAVITY_SECONDS)
                : gravitySeen ? 0.0 : 1.0;
        gravitySeen = true;
        gravity[X] += (x / length - gravity[X]) * follow;
        gravity[Y] += (y / length - gravity[Y]) * follow;
        gravity[Z] += (z / length - gravity[Z]) * follow;
        normaliseGravity();
    }

    private void gyroSample(Gamepad pad, int index) {
        long time = pad.sampleNanos(Sensor.GYRO, index);
        double rawX = pad.sample(Sensor.GYRO, index, X);
        double rawY = pad.sample(Sensor.GYRO, index, Y);
        double rawZ = pad.sample(Sensor.GYRO, index, Z);
        double seconds = Gamepad.sampleSeconds(time, lastGyro);
        lastGyro = time;
        if (stillCalibration) {
            watchGyro(rawX, rawY, rawZ, time);
        }
        if (calibrationLeft > 0) {
            calibrationSample(rawX, rawY, rawZ, time);
            return;
        }
        double x = rawX - bias[X];
        double y = rawY - bias[Y];
        double z = rawZ - bias[Z];
        // Gravity, fixed in the world, turns the other way in the pad's frame: dg = -(w x g) dt.
        double gx = gravity[X];
        double gy = gravity[Y];
        double gz = gravity[Z];
        gravity[X] = gx - (y * gz - z * gy) * seconds;
        gravity[Y] = gy - (z * gx - x * gz) * seconds;
        gravity[Z] = gz - (x * gy - y * gx) * seconds;
        normaliseGravity();
        double worldYaw = y * gravity[Y] + z * gravity[Z];
        double most = Math.sqrt(y * y + z * z);
        double yawRate = Math.signum(worldYaw) * Math.min(Math.abs(worldYaw) * YAW_RELAX, most);
        yaw += yawRate * seconds;
        pitch += x * seconds;
    }

    private void normaliseGravity() {
        double length = Math.sqrt(gravity[X] * gravity[X] + gravity[Y] * gravity[Y] + gravity[Z] * gravity[Z]);
        if (length < 1e-9) {
            gravity[X] = 0.0;
            gravity[Y] = 1.0;
            gravity[Z] = 0.0;
            return;
        }
        gravity[X] /= length;
        gravity[Y] /= length;
        gravity[Z] /= length;
    }

    private void calibrationSample(double x, double y, double z, long time) {
        if (calibrationSamples == 0) {
            calibrationFrom = time;
        }
        calibrationSum[X] += x;
        calibrationSum[Y] += y;
        calibrationSum[Z] += z;
        calibrationSamples++;
        if (time - calibrationFrom >= calibrationLeft) {
            setBias(calibrationSum[X] / calibrationSamples, calibrationSum[Y] / calibrationSamples,
                    calibrationSum[Z] / calibrationSamples);
            calibrationLeft = 0;
        }
    }

    /** Still detection: a gyroscope sample that leaves the window's spread starts a new window. */
    private void watchGyro(double x, double y, double z, long time) {
        if (Math.abs(x) > STILL_RATE || Math.abs(y) > STILL_RATE || Math.abs(z) > STILL_RATE) {
            stillFrom = 0;
            return;
        }
        if (stillFrom == 0 || Math.abs(x - stillFirst[X]) > STILL_SPREAD || Math.abs(y - stillFirst[Y]) > STILL_SPREAD
                || Math.abs(z - stillFirst[Z]) > STILL_SPREAD) {
            restartStill(x, y, z, time);
            return;
        }
        stillSum[X] += x;
        stillSum[Y] += y;
        stillSum[Z] += z;
        stillSamples++;
        if (time - stillFrom >= STILL_NANOS) {
            setBias(stillSum[X] / stillSamples, stillSum[Y] / stillSamples, stillSum[Z] / stillSamples);
            restartStill(x, y, z, time);
        }
    }

    private void watchAccel(double x, double y, double z, long time) {
        if (!stillAccelSeen || Math.abs(x - stillAccel[X]) > STILL_ACCEL || Math.abs(y - stillAccel[Y]) > STILL_ACCEL
                || Math.abs(z - stillAccel[Z]) > STILL_ACCEL) {
            stillAccel[X] = x;
            stillAccel[Y] = y;
            stillAccel[Z] = z;
            // A pad that moves is not still: the gyroscope's window starts again at its next sample.
            stillFrom = stillAccelSeen ? 0 : stillFrom;
            stillAccelSeen = true;
        }
    }

    private void restartStill(double x, double y, double z, long time) {
        stillFrom = time;
        stillFirst[X] = x;
        stillFirst[Y] = y;
        stillFirst[Z] = z;
        stillSum[X] = x;
        stillSum[Y] = y;
        stillSum[Z] = z;
        stillSamples = 1;
    }
}
