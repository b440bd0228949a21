package net.quillmarsh.Tidewell.gamepad;

import java.nio.FloatBuffer;
import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;

/**
 * An open gamepad by its instance ID, for a game that works from {@link DesktopGamepads}' records
 * without a {@link GamepadTracker} ({@link Gamepad} does the same for a tracked pad, and keeps its
 * haptics paused with the tracker's): what it says (the gamepads {@link #openGamepads open} now, a
 * pad's face {@link #buttonLabel labels}, {@link #batteryState battery},
 * {@link #batteryPercent charge}, {@link #connectionState wired or wireless},
 * {@link #capabilities capabilities}, {@link #mapping mapping}, {@link #guid GUID},
 * {@link #serial serial}, {@link #path path} and {@link #playerIndex player index}), what it can
 * sense (its {@link #readSensor accelerometer and gyroscope}, every {@link #readSamples sample} of
 * them, its {@link #fingers touchpad fingers}) and talking back to it ({@link #rumble rumble},
 * {@link #rumbleTriggers trigger rumble}, the {@link #setLightColor light bar} and the
 * {@link #setPlayerIndex player lights}).
 *
 * <p>These come from the extras library, {@code tidewell_gamepad_extras}. A bad or gone instance
 * ID answers false, or unknown, never with an exception; bad arguments throw
 * {@link IllegalArgumentException}; a pad that lacks a feature answers false (see
 * {@link #capabilities(int)}). Sensors are off until a game turns them on. Where the extras library
 * is missing ({@link GamepadLibrary#extrasAvailable()}), every call answers as for a pad that is
 * not open; where the natives did not load, they throw {@link UnsatisfiedLinkError} with the
 * reason. Every method may be called from any thread, serialised with {@code poll}; a call that
 * answers false leaves SDL's reason for {@link GamepadLibrary#extrasFailureReason()}. The readings
 * go into a caller's arrays, allocating nothing; mappings, GUIDs, serials and paths come back as new
 * strings.
 */
public final class PadsById {
    private PadsById() {
    }

    /**
     * The highest player index {@link #setPlayerIndex} takes. SDL keeps a table of player indexes
     * as long as the highest one set (it grew to gigabytes for an index near
     * {@code Integer.MAX_VALUE}); an index is a player number - 1, and at most
     * {@link DesktopGamepads#MAX_GAMEPADS} pads are open, so 15 is the most a player needs.
     */
    public static final int MAX_PLAYER_INDEX = DesktopGamepads.MAX_GAMEPADS - 1;

    /**
     * The instance IDs of the gamepads open now: those that {@code poll} reported added and not
     * yet removed, in SDL's order. A gamepad whose removal is still queued is no longer among them.
     *
     * @param ids filled from index 0 with as many IDs as fit
     * @return how many gamepads are open (may exceed {@code ids.length}); 0 while the runtime is
     *     not running
     * @throws IllegalArgumentException if the array is null
     */
    public static int openGamepads(int[] ids) {
        if (ids == null) {
            throw new IllegalArgumentException("the ids array is null");
        }
        if (!ExtrasNatives.ready()) {
            return 0;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeOpenGamepads(ids);
        }
    }

    /**
     * What an open gamepad's face button shows, as SDL tells it from the pad's type and mapping.
     *
     * @param instanceId an instance ID from the records
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return a {@link FaceLabel} value; {@link FaceLabel#UNKNOWN} for a button that is not a face button,
     *     a bad button or a gamepad that is not open
     */
    public static int buttonLabel(int instanceId, int button) {
        if (!ExtrasNatives.ready()) {
            return FaceLabel.UNKNOWN;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeButtonLabel(instanceId, button);
        }
    }

    /**
     * The player index SDL gives the pad now, as {@link #setPlayerIndex} or the tracker set it.
     *
     * @param instanceId an instance ID from the records
     * @return the index, or -1 for none or a pad that is not open
     */
    public static int playerIndex(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return -1;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePlayerIndex(instanceId);
        }
    }

    /**
     * The pad's battery, as it says.
     *
     * @param instanceId an instance ID from the records
     * @return a {@link BatteryState} value; {@link BatteryState#UNKNOWN} when the pad does not say,
     *     {@link BatteryState#ERROR} when it is not open
     */
    public static int batteryState(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return BatteryState.ERROR;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePowerState(instanceId);
        }
    }

    /**
     * The pad's battery charge.
     *
     * @param instanceId an instance ID from the records
     * @return 0 to 100, or -1 when the pad does not say or is not open
     */
    public static int batteryPercent(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return -1;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePowerPercent(instanceId);
        }
    }

    /**
     * Whether the pad is wired or wireless.
     *
     * @param instanceId an instance ID from the records
     * @return a {@link ConnectionState} value
     */
    public static int connectionState(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return ConnectionState.INVALID;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeConnectionState(instanceId);
        }
    }

    /**
     * What the pad can do, as SDL's driver for it says.
     *
     * @param instanceId an instance ID from the records
     * @return {@link Capability} bits; 0 for a pad that is not open
     */
    public static int capabilities(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return 0;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeCapabilities(instanceId);
        }
    }

    /**
     * The mapping SDL uses for the pad, for a settings screen or a bug report.
     *
     * @param instanceId an instance ID from the records
     * @return SDL's mapping string, or null when the pad is not open
     */
    public static String mapping(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return null;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeMapping(instanceId);
        }
    }

    /**
     * The pad's GUID as SDL writes it (the first field of a mapping string).
     *
     * @param instanceId an instance ID from the records
     * @return 32 hexadecimal digits, or null when the pad is not open
     */
    public static String guid(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return null;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeGuid(instanceId);
        }
    }

    /**
     * The pad's serial number, where its driver reads one (most wireless pads, some wired ones):
     * it tells apart two pads of one model, which share a GUID.
     *
     * @param instanceId an instance ID from the records
     * @return the serial, or null when the pad has none or is not open
     */
    public static String serial(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return null;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeSerial(instanceId);
        }
    }

    /**
     * The pad's device path as SDL's driver names it (such as a hidraw or event device on Linux):
     * the same port gives the same path, so a pad unplugged and plugged into it again has it back.
     *
     * @param instanceId an instance ID from the records
     * @return the path, or null when SDL has none for the pad (virtual pads) or it is not open
     */
    public static String path(int instanceId) {
        if (!ExtrasNatives.ready()) {
            return null;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativePath(instanceId);
        }
    }

    // Motion sensors and touchpads.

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

    /** Whether a sensor is on: a read-back of what {@link #setSensorEnabled} set, for {@link Gamepad}. */
    static boolean sensorEnabled(int instanceId, int sensor) {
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
     * ({@link GamepadLibrary#setStreamCapacity}), since the pad connected.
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

    // Talking back to the pad.

    /**
     * Rumbles the pad, replacing any rumble it has; a duration of 0 stops it (SDL itself would
     * take 0 as a rumble without end, so it is sent as strengths of 0). SDL ends a rumble only
     * inside a poll: while a game stops polling (a loading screen), stop it or use
     * {@link GamepadTracker#pauseHaptics()}.
     *
     * @param instanceId an instance ID from the records
     * @param low the low frequency (left, heavy) motor's strength, 0 to 1
     * @param high the high frequency (right, light) motor's strength, 0 to 1
     * @param millis how long, in milliseconds; SDL stops the motors at the first poll after it
     * @return whether the pad took it: false for a pad that cannot rumble or is not open
     * @throws IllegalArgumentException if a strength is outside 0 to 1 or the duration negative
     */
    public static boolean rumble(int instanceId, float low, float high, int millis) {
        int lowStrength = ExtrasNatives.strength(low, "low");
        int highStrength = ExtrasNatives.strength(high, "high");
        ExtrasNatives.checkDuration(millis);
        return ExtrasNatives.ready() && send(instanceId, 0, lowStrength, highStrength, millis);
    }

    /**
     * Rumbles the pad's triggers (Xbox One and later pads), replacing any trigger rumble.
     *
     * @param instanceId an instance ID from the records
     * @param left the left trigger's strength, 0 to 1
     * @param right the right trigger's strength, 0 to 1
     * @param millis how long, in milliseconds; 0 stops the triggers' rumble
     * @return whether the pad took it: false for a pad whose triggers cannot rumble
     * @throws IllegalArgumentException if a strength is outside 0 to 1 or the duration negative
     */
    public static boolean rumbleTriggers(int instanceId, float left, float right, int millis) {
        int leftStrength = ExtrasNatives.strength(left, "left");
        int rightStrength = ExtrasNatives.strength(right, "right");
        ExtrasNatives.checkDuration(millis);
        return ExtrasNatives.ready() && send(instanceId, 1, leftStrength, rightStrength, millis);
    }

    /**
     * Sends strengths already checked (0 to 65535) to the body's motors (0) or the triggers' (1);
     * a duration of 0 sends strengths of 0. The extras library is there.
     */
    static boolean send(int instanceId, int motors, int first, int second, int millis) {
        int firstStrength = millis == 0 ? 0 : first;
        int secondStrength = millis == 0 ? 0 : second;
        synchronized (ExtrasNatives.LOCK) {
            return motors == 0 ? ExtrasNatives.nativeRumble(instanceId, firstStrength, secondStrength, millis)
                    : ExtrasNatives.nativeRumbleTriggers(instanceId, firstStrength, secondStrength, millis);
        }
    }

    /**
     * Sets the colour of the pad's light bar (PlayStation 4 and 5 pads).
     *
     * @param instanceId an instance ID from the records
     * @param red 0 to 255
     * @param green 0 to 255
     * @param blue 0 to 255
     * @return whether the pad took it: false for a pad without such a light
     * @throws IllegalArgumentException if a component is outside 0 to 255
     */
    public static boolean setLightColor(int instanceId, int red, int green, int blue) {
        ExtrasNatives.checkColour(red, "red");
        ExtrasNatives.checkColour(green, "green");
        ExtrasNatives.checkColour(blue, "blue");
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeSetLight(instanceId, red, green, blue);
        }
    }

    /**
     * Sets the player index SDL gives the pad, which its player lights show where it has them
     * (Xbox 360, PlayStation 5, Switch). {@link GamepadTracker} does this for every pad it
     * connects unless told not to.
     *
     * @param instanceId an instance ID from the records
     * @param index the player number - 1, 0 to {@link #MAX_PLAYER_INDEX}, or -1 for none
     * @return whether SDL took it
     * @throws IllegalArgumentException if the index is less than -1 or more than
     *     {@link #MAX_PLAYER_INDEX}
     */
    public static boolean setPlayerIndex(int instanceId, int index) {
        if (index < -1 || index > MAX_PLAYER_INDEX) {
            throw new IllegalArgumentException("a player index is -1 (none) or 0 to " + MAX_PLAYER_INDEX
                    + ", not " + index);
        }
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeSetPlayerIndex(instanceId, index);
        }
    }
}
