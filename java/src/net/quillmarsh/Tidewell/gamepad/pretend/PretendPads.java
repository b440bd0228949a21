package net.quillmarsh.Tidewell.gamepad.pretend;

import java.lang.annotation.Native;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.PadsById;
import net.quillmarsh.Tidewell.gamepad.Sensor;
import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;

/**
 * Full pretend gamepads for a game's tests and demos: SDL virtual pads that run the whole path,
 * from {@code poll}'s records to a {@link GamepadTracker}'s {@link Gamepad}, with no hardware.
 * {@link #plug(int, int)} plugs one, several at once: every button and axis, two motion sensors
 * ({@link Sensor#ACCEL}, {@link Sensor#GYRO}), a touchpad of
 * {@link #PRETEND_FINGERS} fingers, rumble, trigger rumble and an RGB light, recording what SDL
 * delivered to it ({@link #feedback}). Each is driven by the instance ID its plug returned; the
 * next poll cycle reports a plug, a change or an unplug. Every method may be called from any
 * thread, serialised with {@code poll}; all need the extras library.
 *
 * <p>Where a game loads the main library alone, its input-only pad is
 * {@link DesktopGamepads#pretendPlug}'s. A game's own tests script either kind through the test
 * kit ({@code PadSession.plug} and {@code plugInputOnly}).
 */
public final class PretendPads {
    private PretendPads() {
    }

    /** In {@link #feedback}: the last rumble's low frequency strength, 0 to 65535. */
    @Native public static final int FEEDBACK_RUMBLE_LOW = 0;

    /** The last rumble's high frequency strength, 0 to 65535. */
    @Native public static final int FEEDBACK_RUMBLE_HIGH = 1;

    /** How many rumbles SDL delivered, its stops (strength 0, at a rumble's end) included. */
    @Native public static final int FEEDBACK_RUMBLES = 2;

    /** The last trigger rumble's left strength, 0 to 65535. */
    @Native public static final int FEEDBACK_TRIGGER_LEFT = 3;

    /** The last trigger rumble's right strength, 0 to 65535. */
    @Native public static final int FEEDBACK_TRIGGER_RIGHT = 4;

    /** How many trigger rumbles SDL delivered, stops included. */
    @Native public static final int FEEDBACK_TRIGGER_RUMBLES = 5;

    /** The light's red, 0 to 255. */
    @Native public static final int FEEDBACK_RED = 6;

    /** The light's green, 0 to 255. */
    @Native public static final int FEEDBACK_GREEN = 7;

    /** The light's blue, 0 to 255. */
    @Native public static final int FEEDBACK_BLUE = 8;

    /** How many light colours SDL delivered. */
    @Native public static final int FEEDBACK_LIGHTS = 9;

    /** The player index SDL last gave it (player number - 1), or -1 for none. */
    @Native public static final int FEEDBACK_PLAYER_INDEX = 10;

    /** How many player indexes SDL delivered. */
    @Native public static final int FEEDBACK_PLAYER_INDEXES = 11;

    /** Ints {@link #feedback} writes. */
    @Native public static final int FEEDBACK_INTS = 12;

    /** How many of these pretend pads can be plugged at a time. */
    @Native public static final int PRETEND_PADS = 16;

    /** Fingers on a pretend pad's one touchpad. */
    @Native public static final int PRETEND_FINGERS = 2;

    /** The data rate, in samples a second, that a pretend pad's sensors report. */
    @Native public static final int PRETEND_SENSOR_RATE = 250;

    /** Samples, and touches, that one pretend pad keeps queued for its next poll cycle. */
    @Native public static final int PRETEND_QUEUE = 512;

    /**
     * Plugs a full pretend pad, named "Pretend controller" with every button and axis. Several can
     * be plugged at once, each
     * is driven by its instance ID, and each records what SDL delivers to it (rumble, trigger
     * rumble, light colour, player index; see {@link #feedback}). It reports rumble, trigger
     * rumble and an RGB light among its capabilities. The next poll cycle reports it added.
     *
     * @param vendorId the USB vendor ID it reports (low 16 bits)
     * @param productId the USB product ID it reports (low 16 bits)
     * @return its instance ID, or 0 when the runtime is not running or {@link #PRETEND_PADS} are
     *     plugged already
     */
    public static int plug(int vendorId, int productId) {
        if (!ExtrasNatives.ready()) {
            return 0;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePretendPlug(vendorId, productId);
        }
    }

    /**
     * Unplugs a pretend pad; the next poll cycle releases what it held and reports it removed.
     *
     * @param instanceId what {@link #plug} returned
     * @return false when no pretend pad of this class has that ID
     */
    public static boolean unplug(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePretendUnplug(instanceId);
        }
    }

    /**
     * Presses or releases a button of a pretend pad; the next poll cycle reports it.
     *
     * @param instanceId what {@link #plug} returned
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @param pressed true to press it
     * @return false for another ID or a button outside SDL's numbering
     */
    public static boolean button(int instanceId, int button, boolean pressed) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePretendButton(instanceId, button, pressed);
        }
    }

    /**
     * Sets an axis of a pretend pad; the next poll cycle reports it. Triggers rest at -32768 here
     * and read back 0 to 32767, as on {@code DesktopGamepads.pretendAxis}.
     *
     * @param instanceId what {@link #plug} returned
     * @param axis a {@code DesktopGamepads.AXIS_*} value
     * @param value -32768 to 32767 (low 16 bits)
     * @return false for another ID or an axis outside SDL's numbering
     */
    public static boolean axis(int instanceId, int axis, int value) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePretendAxis(instanceId, axis, value);
        }
    }

    /**
     * What SDL last delivered to a pretend pad: the {@code FEEDBACK_*} values, into a caller's
     * array, allocating nothing. The array's layout, {@link #FEEDBACK_INTS} ints:
     *
     * <table>
     *   <caption>The feedback array</caption>
     *   <tr><th>Index</th><th>Constant</th><th>Value</th></tr>
     *   <tr><td>0</td><td>{@link #FEEDBACK_RUMBLE_LOW}</td><td>the last rumble's low frequency strength, 0 to 65535</td></tr>
     *   <tr><td>1</td><td>{@link #FEEDBACK_RUMBLE_HIGH}</td><td>its high frequency strength, 0 to 65535</td></tr>
     *   <tr><td>2</td><td>{@link #FEEDBACK_RUMBLES}</td><td>rumbles delivered, stops (strength 0) included</td></tr>
     *   <tr><td>3</td><td>{@link #FEEDBACK_TRIGGER_LEFT}</td><td>the last trigger rumble's left strength, 0 to 65535</td></tr>
     *   <tr><td>4</td><td>{@link #FEEDBACK_TRIGGER_RIGHT}</td><td>its right strength, 0 to 65535</td></tr>
     *   <tr><td>5</td><td>{@link #FEEDBACK_TRIGGER_RUMBLES}</td><td>trigger rumbles delivered, stops included</td></tr>
     *   <tr><td>6</td><td>{@link #FEEDBACK_RED}</td><td>the light's red, 0 to 255</td></tr>
     *   <tr><td>7</td><td>{@link #FEEDBACK_GREEN}</td><td>its green, 0 to 255</td></tr>
     *   <tr><td>8</td><td>{@link #FEEDBACK_BLUE}</td><td>its blue, 0 to 255</td></tr>
     *   <tr><td>9</td><td>{@link #FEEDBACK_LIGHTS}</td><td>light colours delivered</td></tr>
     *   <tr><td>10</td><td>{@link #FEEDBACK_PLAYER_INDEX}</td><td>the last player index (player number - 1), -1 for none</td></tr>
     *   <tr><td>11</td><td>{@link #FEEDBACK_PLAYER_INDEXES}</td><td>player indexes delivered</td></tr>
     * </table>
     *
     * <p>SDL is not told a rumble's duration: {@link Gamepad#rumbleMillis(boolean)} and
     * {@link Gamepad#rumbleEndsAt(boolean)} say what was asked and when the tracker ends it.
     *
     * @param instanceId what {@link #plug} returned
     * @param out at least {@link #FEEDBACK_INTS} ints
     * @return false (out left alone) when no pretend pad of this class has that ID; after
     *     {@code DesktopGamepads.stop()} the pads' last records (the stops SDL delivered as it shut
     *     down) stay readable until their slots are plugged again
     * @throws IllegalArgumentException if the array is null or too short
     */
    public static boolean feedback(int instanceId, int[] out) {
        if (out == null || out.length < FEEDBACK_INTS) {
            throw new IllegalArgumentException("feedback needs an array of " + FEEDBACK_INTS + " ints");
        }
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePretendFeedback(instanceId, out);
        }
    }

    /**
     * Gives a pretend pad one sensor sample, which it sends at its next poll cycle; from then on it
     * is the sensor's reading, if the sensor is on (a pretend pad has {@link Sensor#ACCEL} and
     * {@link Sensor#GYRO}). A later sample not yet sent replaces it. SDL before 3.4 takes one
     * sample a poll cycle from a pretend pad, so there the two sensors take turns: give both, and
     * both read back after two poll cycles. SDL drops a sample of a sensor that is off: it is not
     * kept for when the sensor is turned on, and the reading stays none
     * ({@link PadsById#readSensor} answers false), never zeros.
     *
     * @param instanceId what {@link #plug} returned
     * @param sensor {@link Sensor#ACCEL} or {@link Sensor#GYRO}
     * @param x the first value
     * @param y the second value
     * @param z the third value
     * @return false for another ID or a sensor it lacks
     */
    public static boolean sensor(int instanceId, int sensor, float x, float y, float z) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePretendSensor(instanceId, sensor, x, y, z);
        }
    }

    /**
     * Puts a finger on a pretend pad's touchpad, moves it, or lifts it; a poll cycle later it reads
     * back through {@link PadsById#fingers}.
     *
     * @param instanceId what {@link #plug} returned
     * @param finger 0 or 1
     * @param down true while the finger touches
     * @param x 0 (left) to 1 (right)
     * @param y 0 (top) to 1 (bottom)
     * @param pressure 0 to 1
     * @return false for another ID or a finger it lacks
     * @throws IllegalArgumentException if x, y or pressure is outside 0 to 1
     */
    public static boolean finger(int instanceId, int finger, boolean down, float x, float y, float pressure) {
        for (float value : new float[] {x, y, pressure}) {
            if (!(value >= 0f && value <= 1f)) {
                throw new IllegalArgumentException("a finger's x, y and pressure are 0 to 1, not " + value);
            }
        }
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePretendFinger(instanceId, finger, down, x, y, pressure);
        }
    }

    /**
     * Queues a sensor sample with its own sensor timestamp, to be sent at the pad's next poll
     * cycle after those queued before it: a test can give many a frame (250 Hz of gyroscope at 60
     * frames is 4 or 5) and read each back, in order, with its time ({@link Gamepad#sampleNanos},
     * {@link PadsById#readSamples}). SDL delivers them only while the sensor is on: those sent
     * while it is off are dropped, not kept (the test kit's scripted pads refuse them). SDL before
     * 3.4 takes one a poll cycle from a pretend pad: there the rest wait for the cycles after.
     *
     * @param instanceId what {@link #plug} returned
     * @param sensor {@link Sensor#ACCEL} or {@link Sensor#GYRO}
     * @param x the first value
     * @param y the second value
     * @param z the third value
     * @param sensorNanos the sample's time on the pad's clock, nanoseconds (rising)
     * @return false for another ID, a sensor it lacks, or {@link #PRETEND_QUEUE} samples queued already
     */
    public static boolean queueSample(int instanceId, int sensor, float x, float y, float z, long sensorNanos) {
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePretendQueueSample(instanceId, sensor, x, y, z, sensorNanos);
        }
    }

    /**
     * Queues several samples of one sensor at once, as {@link #queueSample} queues each, in one
     * call rather than one a sample (250 Hz of gyroscope from a test's recording, say), allocating
     * nothing: sample {@code i} is {@code values[3 * i]} to {@code values[3 * i + 2]} with the time
     * {@code sensorNanos[i]}.
     *
     * @param instanceId what {@link #plug} returned
     * @param sensor {@link Sensor#ACCEL} or {@link Sensor#GYRO}
     * @param values at least {@code 3 * count} floats, three a sample
     * @param sensorNanos at least {@code count} times on the pad's clock, nanoseconds (rising)
     * @param count how many samples, from the arrays' starts
     * @return how many it queued, in order from the first: 0 for another ID or a sensor it lacks,
     *     fewer than {@code count} where {@link #PRETEND_QUEUE} samples are queued already
     * @throws IllegalArgumentException if count is negative or an array is null or too short
     */
    public static int queueSamples(int instanceId, int sensor, float[] values, long[] sensorNanos, int count) {
        if (count < 0 || values == null || sensorNanos == null || values.length / Sensor.VALUES < count
                || sensorNanos.length < count) {
            throw new IllegalArgumentException("queueSamples needs " + count + " samples: three values and a time each");
        }
        if (!ExtrasNatives.ready()) {
            return 0;
        }
        // More than a queue holds would be refused anyway; the exchange has room for a queue's worth.
        int sent = Math.min(count, PRETEND_QUEUE);
        synchronized (ExtrasNatives.LOCK) {
            ExtrasNatives.exchangeFloats.put(0, values, 0, sent * Sensor.VALUES);
            ExtrasNatives.exchangeLongs.put(0, sensorNanos, 0, sent);
            return ExtrasNatives.nativePretendQueueSamples(instanceId, sensor, sent);
        }
    }

    /**
     * Queues a finger's touch, move or lift with its time, delivered at the pad's next poll cycle
     * after those queued before it as SDL's touchpad event (down, motion or up, by whether the
     * finger was down): a touch shorter than a frame, or a lift and a new touch in one, reaches a
     * tracker as it happened ({@link Gamepad#touchCount()}). These events do not move the finger
     * state SDL keeps ({@link PadsById#fingers}), which {@link #finger} sets.
     *
     * @param instanceId what {@link #plug} returned
     * @param finger 0 or 1
     * @param down true while the finger touches; a lift of a finger that is up sends nothing
     * @param x 0 (left) to 1 (right)
     * @param y 0 (top) to 1 (bottom)
     * @param pressure 0 to 1
     * @param sdlNanos the event's time on SDL's clock, nanoseconds; 0 for the moment it is sent
     * @return false for another ID, a finger it lacks, or {@link #PRETEND_QUEUE} touches queued already
     * @throws IllegalArgumentException if x, y or pressure is outside 0 to 1
     */
    public static boolean queueTouch(int instanceId, int finger, boolean down, float x, float y, float pressure,
            long sdlNanos) {
        if (!(x >= 0f && x <= 1f && y >= 0f && y <= 1f && pressure >= 0f && pressure <= 1f)) {
            throw new IllegalArgumentException("a touch's x, y and pressure are 0 to 1, not " + x + ", " + y + ", "
                    + pressure);
        }
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePretendQueueTouch(instanceId, finger, down, x, y, pressure, sdlNanos);
        }
    }

    /**
     * Turns what the pretend pads changed since the last poll into queued events, so that the next
     * poll returns them together with what changes after: a press and a release with a commit
     * between arrive as two records of the same poll, like a real pad's quick tap. Without it a
     * pretend pad reports only its state at each poll, and a press released before the poll is
     * not seen. It runs SDL's joystick update, as the poll does, so it works on
     * {@link DesktopGamepads#pretendPlug}'s pad too; a pad's changes before its first poll (before the poll reported it added) are reported as
     * what it holds when it connects, not as events.
     */
    public static void commit() {
        if (!ExtrasNatives.ready()) {
            return;
        }
        synchronized (ExtrasNatives.LOCK) {
            ExtrasNatives.nativePretendCommit();
        }
    }
}
