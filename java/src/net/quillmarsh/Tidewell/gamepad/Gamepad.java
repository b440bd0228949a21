package net.quillmarsh.Tidewell.gamepad;

import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;

/**
 * One connected pad as a {@link GamepadTracker} sees it: who it is, which buttons are down, which
 * were pressed or released in the last {@link GamepadTracker#update()}, and its axes; for menus,
 * key repeat, the left stick as a D-pad and how long a button has been held; its motion sensors
 * and touchpad fingers; and talking back to it (rumble, lights).
 *
 * <p>A pad object stands for one connection: when the pad is unplugged (or the runtime stops) it
 * stops being {@linkplain #connected() connected} and reads at rest, but still answers who it was
 * (name, GUID, serial, path, player number). Plugged in again, it is a new object with a new
 * instance ID, which the tracker gives the old one's seat: its player number, player index, light
 * colour, enabled sensors and deadzones (see {@link GamepadTracker}). Edges (pressed, released,
 * repeated) belong to the update that saw them: after the next update, connected or not, the pad
 * reports none from before.
 *
 * <p>Threads: a pad belongs to its tracker's thread, like the tracker. Where the natives did not
 * load (a pad fed to {@link GamepadTracker#update(int[], int)}), the calls that talk to the pad
 * answer false or unknown, as for a pad without the feature.
 *
 * <p>Bad arguments: a button, axis, trigger, sensor or finger the pad does not have reads as at
 * rest (false, 0, nothing); an index into the last update's samples or touches that is not there
 * throws {@link IndexOutOfBoundsException}; a value out of range for what is set on the pad (a
 * rumble's strength or duration, a deadzone, and where the natives loaded a light's colour, a
 * player index or a reading's array) throws {@link IllegalArgumentException}. Each method that
 * throws says so.
 */
public final class Gamepad {
    private static final int FACE_BUTTONS = 4;

    private final PadSettings settings;
    private final int instanceId;
    private final String name;
    private final int type;
    private final int vendorId;
    private final int productId;
    /** The type SDL uses for labels (a mapping may override the device's), and its face labels. */
    private int labelType;
    private final int[] faceLabels = new int[FACE_BUTTONS];
    private boolean connected = true;
    private GyroAim aim;
    // The pad's jobs, each in a class of its own.
    private final PadSticks sticks;
    private final PadEdges edges;
    private final RumbleTimers rumbleTimers;
    private final PadStreams streams;
    private final PadSeat seat = new PadSeat();

    Gamepad(PadSettings settings, int instanceId, String name, int type, int vendorId, int productId) {
        this.settings = settings;
        this.instanceId = instanceId;
        this.name = name;
        this.type = type;
        this.labelType = type;
        this.vendorId = vendorId;
        this.productId = productId;
        sticks = new PadSticks(settings);
        edges = new PadEdges(settings, sticks);
        rumbleTimers = new RumbleTimers(settings, instanceId);
        streams = new PadStreams(settings, edges);
    }

    /**
     * The instance ID of this connection, as in the event records.
     *
     * @return the instance ID (compare it as an unsigned int; never 0)
     */
    public int instanceId() {
        return instanceId;
    }

    /**
     * The player number: the seat the tracker gave the pad when it connected (its own again when it
     * comes back, else the lowest free one), or the one {@link GamepadTracker#assign} gave it; kept
     * while it stays connected, and still answered once it is gone.
     *
     * @return 1 to {@link DesktopGamepads#MAX_GAMEPADS}
     */
    public int player() {
        return seat.player();
    }

    /**
     * The display name the pad had when it was connected.
     *
     * @return printable ASCII, at most 127 characters; where SDL gives none (no natives, records
     *     fed by hand), what the record says: the type's name and the IDs, such as
     *     "XBOX360 045e:028e"
     */
    public String name() {
        return name;
    }

    /**
     * The pad's type, as SDL tells it from the device (a mapping does not change it; see
     * {@link #mappedType()}).
     *
     * @return a {@code DesktopGamepads.TYPE_*} value
     */
    public int type() {
        return type;
    }

    /**
     * The pad's type as SDL uses it for labels: {@link #type()}, unless a mapping's {@code type:}
     * field overrides it (read again at the update after a mapping is added, since SDL applies
     * new mappings to open pads at once).
     *
     * @return a {@code DesktopGamepads.TYPE_*} value; {@link #type()} without the extras library
     */
    public int mappedType() {
        return labelType;
    }

    /**
     * The USB vendor ID.
     *
     * @return 0 to 0xffff; 0 when unknown
     */
    public int vendorId() {
        return vendorId;
    }

    /**
     * The USB product ID.
     *
     * @return 0 to 0xffff; 0 when unknown, and whenever the vendor ID is 0 (SDL then keeps no
     *     product ID)
     */
    public int productId() {
        return productId;
    }

    /**
     * Whether the pad is still connected.
     *
     * @return false once its removal has been seen
     */
    public boolean connected() {
        return connected;
    }

    /**
     * Whether a button is held down now.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return true while it is down; false for a button the pad does not have
     */
    public boolean isDown(int button) {
        return edges.isDown(button);
    }

    /**
     * Whether a button went down in the last update, even if it has already come up again.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return true if it was pressed in the last update
     */
    public boolean wasPressed(int button) {
        return edges.wasPressed(button);
    }

    /**
     * Whether a button came up in the last update, even if it has already gone down again.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return true if it was released in the last update
     */
    public boolean wasReleased(int button) {
        return edges.wasReleased(button);
    }

    /**
     * Whether any button went down in the last update: for "press any button" screens.
     *
     * @return true if at least one button was pressed in the last update
     */
    public boolean wasAnyPressed() {
        return edges.wasAnyPressed();
    }

    /**
     * Key repeat: whether a button was pressed in the last update, or has been held so long that
     * it repeats (after the tracker's repeat delay, then once per repeat interval, counted from the
     * press whatever the frame rate).
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return true on the press and on each repeat
     */
    public boolean wasRepeated(int button) {
        return edges.wasRepeated(button);
    }

    /**
     * How long a button has been held down.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return milliseconds from its press to the last update's time; 0 when it is up
     */
    public long heldMillis(int button) {
        return edges.heldMillis(button);
    }

    /**
     * A menu direction: the D-pad button, or the left stick pushed that way (past the tracker's
     * press threshold, and until it falls back under its release threshold).
     *
     * @param dpadButton {@code BUTTON_DPAD_UP}, {@code _DOWN}, {@code _LEFT} or {@code _RIGHT}
     * @return true while either holds that direction
     */
    public boolean menuDown(int dpadButton) {
        return edges.menuDown(dpadButton);
    }

    /**
     * Key repeat for a menu direction (D-pad or left stick, see {@link #menuDown(int)}): true when
     * the direction was taken in the last update (a D-pad tap or a stick flick that let go within
     * the update too), then after the repeat delay once per interval.
     *
     * @param dpadButton {@code BUTTON_DPAD_UP}, {@code _DOWN}, {@code _LEFT} or {@code _RIGHT}
     * @return true on the first update of the direction and on each repeat
     */
    public boolean menuRepeated(int dpadButton) {
        return edges.menuRepeated(dpadButton);
    }

    /**
     * What the button is called on this pad, such as "A" or "Cross" for the south face button.
     * Where the extras library is there, the face buttons are as SDL labels them and the rest as
     * the family of SDL's type for the pad (both honour a mapping's overrides, read again at the
     * update after a mapping is added); otherwise as
     * {@link ButtonLabels#label(int, int)} gives them for {@link #type()}.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return the label
     */
    public String buttonLabel(int button) {
        if (button >= 0 && button < FACE_BUTTONS) {
            String label = ButtonLabels.sdlLabel(faceLabels[button]);
            if (label != null) {
                return label;
            }
        }
        return ButtonLabels.label(labelType, button);
    }

    /**
     * A trigger as a button: down once pulled past the tracker's press threshold (deadzone
     * applied), up again only under its release threshold
     * ({@link GamepadTracker#setTriggerThresholds}), judged at each move, so that a pull and let go
     * inside one update shows as both {@link #triggerPressed} and {@link #triggerReleased}. The
     * listener is not told of these.
     *
     * @param trigger {@link DesktopGamepads#AXIS_LEFT_TRIGGER} or {@link DesktopGamepads#AXIS_RIGHT_TRIGGER}
     * @return true while it is held past the threshold; false for another axis
     */
    public boolean triggerDown(int trigger) {
        return edges.triggerDown(trigger);
    }

    /**
     * Whether a trigger went down as a button (see {@link #triggerDown}) in the last update.
     *
     * @param trigger {@link DesktopGamepads#AXIS_LEFT_TRIGGER} or {@link DesktopGamepads#AXIS_RIGHT_TRIGGER}
     * @return true if it was pressed in the last update
     */
    public boolean triggerPressed(int trigger) {
        return edges.triggerPressed(trigger);
    }

    /**
     * Whether a trigger came up as a button (see {@link #triggerDown}) in the last update.
     *
     * @param trigger {@link DesktopGamepads#AXIS_LEFT_TRIGGER} or {@link DesktopGamepads#AXIS_RIGHT_TRIGGER}
     * @return true if it was released in the last update
     */
    public boolean triggerReleased(int trigger) {
        return edges.triggerReleased(trigger);
    }

    /**
     * Gives one of this pad's sticks a radial deadzone of its own, in place of the tracker's for
     * that stick; the listener hears values that this moves at the next update.
     *
     * @param stickAxis an axis of the stick: {@code AXIS_LEFTX} or {@code AXIS_LEFTY} for the left,
     *     {@code AXIS_RIGHTX} or {@code AXIS_RIGHTY} for the right
     * @param deadzone 0 (none) up to, but not including, 1; or NaN to use the tracker's again
     * @throws IllegalArgumentException if the axis is not a stick's or the deadzone is out of range
     */
    public void setStickDeadzone(int stickAxis, float deadzone) {
        sticks.setDeadzone(stickAxis, deadzone);
    }

    /**
     * An axis as the records report it.
     *
     * @param axis a {@code DesktopGamepads.AXIS_*} value
     * @return -32768 to 32767 for a stick, 0 to 32767 for a trigger; 0 for an unknown axis
     */
    public int rawAxis(int axis) {
        return sticks.rawAxis(axis);
    }

    /**
     * An axis normalised, with the tracker's deadzones applied: a stick's radially (both of its
     * axes together), a trigger's as a threshold. Outside the deadzone the value is rescaled so
     * that it still reaches the full range.
     *
     * @param axis a {@code DesktopGamepads.AXIS_*} value
     * @return -1 to 1 for a stick (right and down are positive), 0 to 1 for a trigger
     */
    public float axis(int axis) {
        return sticks.axis(axis);
    }

    // Talking back and what the pad says, through the extras library (see ExtrasNatives).

    /**
     * Rumbles the pad, replacing any rumble it has.
     *
     * @param low the low frequency (left, heavy) motor's strength, 0 to 1
     * @param high the high frequency (right, light) motor's strength, 0 to 1
     * @param millis how long, in milliseconds; 0 stops it. It ends at the first update after
     *     that, by the tracker's clock (see {@link GamepadTracker#pauseHaptics()} for screens that
     *     do not update, and {@link #rumbleEndsAt(boolean)})
     * @return whether the pad took it: false when it cannot rumble or is gone (the reason is in
     *     {@link GamepadLibrary#extrasFailureReason()}); true while the tracker's haptics are paused, the
     *     rumble then starting at {@link GamepadTracker#resumeHaptics()}
     * @throws IllegalArgumentException if a strength is outside 0 to 1 or the duration negative
     */
    public boolean rumble(float low, float high, int millis) {
        return rumbleTimers.rumble(0, low, high, millis);
    }

    /**
     * Stops the pad's rumble.
     *
     * @return whether the pad took it
     */
    public boolean stopRumble() {
        return rumbleTimers.rumble(0, 0f, 0f, 0);
    }

    /**
     * Whether a rumble (or trigger rumble) sent through this object is still on: asked for with
     * a duration, and not yet ended or stopped.
     *
     * @param triggers true for the trigger rumble
     * @return true until the update at which it ends
     */
    public boolean rumbling(boolean triggers) {
        return rumbleTimers.rumbling(triggers);
    }

    /**
     * The duration the last rumble (or trigger rumble) sent through this object asked for, in
     * milliseconds; 0 after a stop.
     *
     * @param triggers true for the trigger rumble
     * @return milliseconds
     */
    public int rumbleMillis(boolean triggers) {
        return rumbleTimers.millis(triggers);
    }

    /**
     * When the last rumble (or trigger rumble) sent through this object ends, on the tracker's
     * clock ({@link GamepadTracker#setClock}): the first update at or after this time stops it.
     *
     * @param triggers true for the trigger rumble
     * @return nanoseconds of the tracker's clock
     */
    public long rumbleEndsAt(boolean triggers) {
        return rumbleTimers.endsAt(triggers);
    }

    /** Stops both motors for a pause, keeping what was left of each rumble. */
    void pauseHaptics(long now) {
        rumbleTimers.pause(now, connected);
    }

    /** Sends again what was left of each rumble when the pause began (or was asked for during it). */
    void resumeHaptics(long now) {
        rumbleTimers.resume(now, connected);
    }

    /**
     * Rumbles the pad's triggers (Xbox One and later pads).
     *
     * @param left the left trigger's strength, 0 to 1
     * @param right the right trigger's strength, 0 to 1
     * @param millis how long, in milliseconds; 0 stops it
     * @return whether the pad took it (as for {@link #rumble})
     * @throws IllegalArgumentException if a strength is outside 0 to 1 or the duration negative
     */
    public boolean rumbleTriggers(float left, float right, int millis) {
        return rumbleTimers.rumble(1, left, right, millis);
    }

    /**
     * Sets the colour of the pad's light bar (PlayStation 4 and 5 pads).
     *
     * @param red 0 to 255
     * @param green 0 to 255
     * @param blue 0 to 255
     * @return whether the pad took it
     * @throws IllegalArgumentException if a component is outside 0 to 255
     */
    public boolean setLightColor(int red, int green, int blue) {
        if (!ExtrasNatives.nativesLoaded() || !PadsById.setLightColor(instanceId, red, green, blue)) {
            return false;
        }
        seat.lightSet(red, green, blue);
        return true;
    }

    /**
     * Sets the player index SDL gives the pad (its player lights), in place of the tracker's
     * (player number - 1); it comes back with the pad to its seat.
     *
     * @param index 0 to {@link PadsById#MAX_PLAYER_INDEX}, or -1 for none
     * @return whether SDL took it
     * @throws IllegalArgumentException if the index is outside that range
     */
    public boolean setPlayerIndex(int index) {
        if (!ExtrasNatives.nativesLoaded() || !PadsById.setPlayerIndex(instanceId, index)) {
            return false;
        }
        seat.playerIndexSet(index);
        return true;
    }

    /**
     * The player index SDL gives the pad now: the tracker's (player number - 1) unless the game set
     * its own or turned the tracker's lights off.
     *
     * @return the index, or -1 for none or a pad that is gone
     */
    public int playerIndex() {
        return ExtrasNatives.nativesLoaded() ? PadsById.playerIndex(instanceId) : -1;
    }

    /**
     * The pad's battery.
     *
     * @return a {@link BatteryState} value
     */
    public int batteryState() {
        return ExtrasNatives.nativesLoaded() ? PadsById.batteryState(instanceId) : BatteryState.ERROR;
    }

    /**
     * The pad's battery charge.
     *
     * @return 0 to 100, or -1 when the pad does not say
     */
    public int batteryPercent() {
        return ExtrasNatives.nativesLoaded() ? PadsById.batteryPercent(instanceId) : -1;
    }

    /**
     * Whether the pad is wired or wireless.
     *
     * @return a {@link ConnectionState} value
     */
    public int connectionState() {
        return ExtrasNatives.nativesLoaded() ? PadsById.connectionState(instanceId) : ConnectionState.INVALID;
    }

    /**
     * Whether the pad can do something.
     *
     * @param capability a {@link Capability} value
     * @return true when SDL's driver says it can
     */
    public boolean can(int capability) {
        return (capabilities() & capability) != 0;
    }

    /**
     * Everything the pad can do, as SDL's driver says.
     *
     * @return {@link Capability} bits; 0 for a pad that is gone
     */
    public int capabilities() {
        return ExtrasNatives.nativesLoaded() ? PadsById.capabilities(instanceId) : 0;
    }

    /**
     * The mapping SDL uses for the pad.
     *
     * @return SDL's mapping string, or null when the pad is gone
     */
    public String mapping() {
        return ExtrasNatives.nativesLoaded() ? PadsById.mapping(instanceId) : null;
    }

    /**
     * The pad's GUID as SDL wrote it when the pad connected; still answered once it is gone. Two
     * pads of one model share it.
     *
     * @return 32 hexadecimal digits, or null without the extras library
     */
    public String guid() {
        return seat.guid();
    }

    /**
     * The pad's serial number as SDL read it when the pad connected, where its driver reads one.
     *
     * @return the serial, or null when it has none
     */
    public String serial() {
        return seat.serial();
    }

    /**
     * The pad's device path as SDL's driver named it when the pad connected.
     *
     * @return the path, or null when SDL has none (virtual pads)
     */
    public String path() {
        return seat.path();
    }

    // Motion sensors and touchpads.

    /**
     * Whether the pad has a sensor.
     *
     * @param sensor a {@link Sensor} value
     * @return false for a pad without it, or gone
     */
    public boolean hasSensor(int sensor) {
        return ExtrasNatives.nativesLoaded() && PadsById.hasSensor(instanceId, sensor);
    }

    /**
     * Turns a sensor on or off; sensors are off until a game turns them on. The sensors turned on
     * here are turned on again when the pad comes back to its seat.
     *
     * @param sensor a {@link Sensor} value
     * @param enabled true to turn it on
     * @return whether the pad took it
     */
    public boolean setSensorEnabled(int sensor, boolean enabled) {
        if (!ExtrasNatives.nativesLoaded() || !PadsById.setSensorEnabled(instanceId, sensor, enabled)) {
            return false;
        }
        seat.sensorSet(sensor, enabled);
        return true;
    }

    /**
     * Whether a sensor is on.
     *
     * @param sensor a {@link Sensor} value
     * @return true while it is on; false for a pad that is gone
     */
    public boolean sensorEnabled(int sensor) {
        return ExtrasNatives.nativesLoaded() && PadsById.sensorEnabled(instanceId, sensor);
    }

    /**
     * How often a sensor reports.
     *
     * @param sensor a {@link Sensor} value
     * @return samples a second, or 0 when unknown
     */
    public float sensorRate(int sensor) {
        return ExtrasNatives.nativesLoaded() ? PadsById.sensorRate(instanceId, sensor) : 0f;
    }

    /**
     * The latest reading of a sensor that is on, into a caller's array, allocating nothing; see
     * {@link Sensor#ACCEL} and {@link Sensor#GYRO} for units and axes.
     *
     * @param sensor a {@link Sensor} value
     * @param out x, y and z go to indexes 0 to 2
     * @return false (out left alone) for a pad without the sensor, with it off, with no sample
     *     since it was turned on, or gone; the same reading stays until the next sample (the
     *     update's new samples are {@link #sampleCount})
     * @throws IllegalArgumentException if the array is null or shorter than 3, where the natives loaded
     */
    public boolean readSensor(int sensor, float[] out) {
        return ExtrasNatives.nativesLoaded() && PadsById.readSensor(instanceId, sensor, out);
    }

    /**
     * How many touchpad fingers the pad follows (all its touchpads together).
     *
     * @return 0 for a pad without a touchpad
     */
    public int fingerCount() {
        return streams.fingerCount();
    }

    /**
     * Whether a finger touches the touchpad, as of the last update.
     *
     * @param finger 0 to {@link #fingerCount()} - 1
     * @return false for a finger the pad does not have
     */
    public boolean fingerDown(int finger) {
        return edges.fingerDown(finger);
    }

    /**
     * Whether a finger came down on the touchpad in the last update.
     *
     * @param finger 0 to {@link #fingerCount()} - 1
     * @return true in the update that saw it come down
     */
    public boolean fingerPressed(int finger) {
        return edges.fingerPressed(finger);
    }

    /**
     * Whether a finger left the touchpad in the last update.
     *
     * @param finger 0 to {@link #fingerCount()} - 1
     * @return true in the update that saw it lift
     */
    public boolean fingerReleased(int finger) {
        return edges.fingerReleased(finger);
    }

    /**
     * Where a finger is, from left to right.
     *
     * @param finger 0 to {@link #fingerCount()} - 1
     * @return 0 (left) to 1 (right); 0 for a finger the pad does not have
     */
    public float fingerX(int finger) {
        return streams.fingerValue(finger, 1);
    }

    /**
     * Where a finger is, from top to bottom.
     *
     * @param finger 0 to {@link #fingerCount()} - 1
     * @return 0 (top) to 1 (bottom); 0 for a finger the pad does not have
     */
    public float fingerY(int finger) {
        return streams.fingerValue(finger, 2);
    }

    /**
     * How hard a finger presses.
     *
     * @param finger 0 to {@link #fingerCount()} - 1
     * @return 0 to 1; 0 for a finger the pad does not have
     */
    public float fingerPressure(int finger) {
        return streams.fingerValue(finger, 3);
    }

    // Every sample, touch and time of the last update (see EventStreams).

    /**
     * How many samples of a sensor SDL delivered in the last update, each in order with its time
     * ({@link #sample}, {@link #sampleNanos}); a sensor that is off or paused delivers none.
     *
     * @param sensor a {@link Sensor} value
     * @return 0 or more; 0 without the extras library
     */
    public int sampleCount(int sensor) {
        return streams.sampleCount(sensor);
    }

    /**
     * A value of one of the last update's samples (units and axes as {@link Sensor#GYRO}
     * and {@link Sensor#ACCEL} say).
     *
     * @param sensor a {@link Sensor} value
     * @param index 0 to {@link #sampleCount(int)} - 1, oldest first
     * @param value 0 for x, 1 for y, 2 for z
     * @return the value
     * @throws IndexOutOfBoundsException if there is no such sample or value
     */
    public float sample(int sensor, int index, int value) {
        return streams.sample(sensor, index, value);
    }

    /**
     * When one of the last update's samples was taken: the sensor's timestamp, nanoseconds of the
     * pad's own clock (SDL's where the driver has none); only differences between them mean
     * something.
     *
     * @param sensor a {@link Sensor} value
     * @param index 0 to {@link #sampleCount(int)} - 1
     * @return the time in nanoseconds
     * @throws IndexOutOfBoundsException if there is no such sample
     */
    public long sampleNanos(int sensor, int index) {
        return streams.sampleNanos(sensor, index);
    }

    /**
     * How many samples of a sensor were dropped since the pad connected, because more came between
     * two updates than {@link GamepadLibrary#setStreamCapacity} keeps.
     *
     * @param sensor a {@link Sensor} value
     * @return the count
     */
    public int droppedSamples(int sensor) {
        return streams.droppedSamples(sensor);
    }

    /**
     * How far the gyroscope turned over the last update's samples, about one of its axes: each
     * sample's rate over the time since the sample before it, by the sensor's timestamps, so that
     * the sum over updates is the same whatever the frame rate and the pad's rate. A sample after
     * a gap of more than {@value #GYRO_GAP_MILLIS} ms (a paused sensor, a sensor turned on again)
     * adds nothing, nor does the first. Not corrected for bias: see {@link #aim()}.
     *
     * @param axis 0 for x (pitch), 1 for y (yaw), 2 for z (roll), as {@link Sensor#GYRO}
     * @return radians, counter-clockwise positive; 0 without the gyroscope on
     * @throws IndexOutOfBoundsException if the axis is not 0 to 2
     */
    public double rotation(int axis) {
        return streams.rotation(axis);
    }

    /**
     * Gyro aiming for this pad: bias calibration, gravity and yaw and pitch in the player's space
     * (see {@link GyroAim}); made on the first call, then fed at each update. Turn the gyroscope on
     * ({@link #setSensorEnabled}), and the accelerometer for gravity.
     *
     * @return the pad's aim
     */
    public GyroAim aim() {
        if (aim == null) {
            aim = new GyroAim();
        }
        return aim;
    }

    /**
     * How many touchpad events SDL delivered in the last update, in order: a finger's down, each
     * motion and its up, even for a tap shorter than a frame.
     *
     * @return 0 or more
     */
    public int touchCount() {
        return streams.touchCount();
    }

    /**
     * What one of the last update's touches was.
     *
     * @param index 0 to {@link #touchCount()} - 1
     * @return {@link Touch#DOWN}, {@link Touch#MOTION} or {@link Touch#UP}
     * @throws IndexOutOfBoundsException if there is no such touch
     */
    public int touchKind(int index) {
        return streams.touchKind(index);
    }

    /**
     * Which finger touched, numbered over all the pad's touchpads as {@link #fingerDown} does.
     *
     * @param index 0 to {@link #touchCount()} - 1
     * @return the finger
     * @throws IndexOutOfBoundsException if there is no such touch
     */
    public int touchFinger(int index) {
        return streams.touchFinger(index);
    }

    /**
     * Where a touch was, from left (0) to right (1).
     *
     * @param index 0 to {@link #touchCount()} - 1
     * @return 0 to 1
     * @throws IndexOutOfBoundsException if there is no such touch
     */
    public float touchX(int index) {
        return streams.touchValue(index, 0);
    }

    /**
     * Where a touch was, from top (0) to bottom (1).
     *
     * @param index 0 to {@link #touchCount()} - 1
     * @return 0 to 1
     * @throws IndexOutOfBoundsException if there is no such touch
     */
    public float touchY(int index) {
        return streams.touchValue(index, 1);
    }

    /**
     * How hard a touch pressed.
     *
     * @param index 0 to {@link #touchCount()} - 1
     * @return 0 to 1
     * @throws IndexOutOfBoundsException if there is no such touch
     */
    public float touchPressure(int index) {
        return streams.touchValue(index, 2);
    }

    /**
     * When SDL saw a touch, in nanoseconds of SDL's clock ({@link GamepadTracker#toNanoTime}).
     *
     * @param index 0 to {@link #touchCount()} - 1
     * @return the time
     * @throws IndexOutOfBoundsException if there is no such touch
     */
    public long touchNanos(int index) {
        return streams.touchNanos(index);
    }

    /**
     * How many touches were dropped since the pad connected, because more came between two updates
     * than {@link GamepadLibrary#setStreamCapacity} keeps.
     *
     * @return the count
     */
    public int droppedTouches() {
        return streams.droppedTouches();
    }

    /**
     * When a button last changed, as SDL stamped its event: nanoseconds of SDL's clock, which
     * {@link GamepadTracker#toNanoTime} turns into {@link System#nanoTime()}'s. Within one update,
     * a press at its start and one at its end have different times.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return the time, or 0 when unknown (no change seen with the extras library)
     */
    public long buttonNanos(int button) {
        return streams.buttonNanos(button);
    }

    /**
     * When an axis last changed, as for {@link #buttonNanos}.
     *
     * @param axis a {@code DesktopGamepads.AXIS_*} value
     * @return the time, or 0 when unknown
     */
    public long axisNanos(int axis) {
        return streams.axisNanos(axis);
    }

    /** Samples further apart than this are a gap: the later one adds nothing (here and in {@link GyroAim}). */
    static final long GYRO_GAP_MILLIS = 50;

    /** What a sample at {@code time} stands for, after one at {@code before} (0 for none). */
    static double sampleSeconds(long time, long before) {
        long nanos = time - before;
        if (before == 0 || nanos <= 0 || nanos > GYRO_GAP_MILLIS * 1_000_000L) {
            return 0.0;
        }
        return nanos * 1e-9;
    }

    // Changes, made by the tracker only, each handed to the part whose job it is.

    // The seat (PadSeat): who the pad is, and what comes back with it.

    void seat(int number) {
        seat.seat(number);
    }

    void setIdentity(String guid, String serial, String path) {
        seat.setIdentity(guid, serial, path);
    }

    /** Whether SDL gave the pad anything to know it again by. */
    boolean identified() {
        return seat.identified();
    }

    /**
     * Whether this new pad is that one come back: by serial where both have one, else by device
     * path where both have one, else by GUID.
     */
    boolean sameDeviceAs(Gamepad gone) {
        return seat.sameDeviceAs(gone.seat);
    }

    /** Takes what the game set on the pad that had the seat before, and gives it to the device. */
    void restoreFrom(Gamepad gone) {
        sticks.takeDeadzones(gone.sticks);
        gone.seat.restoreTo(this);
    }

    /** The player index the game gave the pad, or {@link PadSeat#NO_PLAYER_INDEX}. */
    int ownPlayerIndex() {
        return seat.ownPlayerIndex();
    }

    // What the tracker hands over from EventStreams.collect, and what it leaves (PadStreams).

    void beginStreams(EventStreams from) {
        streams.begin(from);
    }

    void takeSamples(int sensor, int atFloat, int atLong, int count, int dropped) {
        streams.takeSamples(sensor, atFloat, atLong, count, dropped);
    }

    void takeTouches(int atInt, int atFloat, int atLong, int count, int dropped) {
        streams.takeTouches(atInt, atFloat, atLong, count, dropped);
    }

    void takeChanges(int atInt, int atLong, int count, boolean fresh) {
        streams.takeChanges(atInt, atLong, count, fresh);
    }

    /** The fingers resting on the touchpad as the pad connects ({@link PadsById#fingers}). */
    void holdFingers(float[] states, int count) {
        streams.holdFingers(states, count);
    }

    void markConnectedByRecord() {
        streams.markConnectedByRecord();
    }

    /** Gives a folded button or axis record its time (see {@link PadStreams#pairChange}). */
    void pairChange(int control, int value) {
        streams.pairChange(control, value);
    }

    /** Feeds the aim, if the game asked for it, with this update's samples. */
    void feedAim() {
        if (aim != null && streams.current()) {
            aim.feed(this);
        }
    }

    /** A pad with a touchpad keeps its fingers from here on. */
    void followFingers(int count) {
        streams.followFingers(count);
    }

    // Labels, buttons and axes.

    /** SDL's type for the labels and its face labels ({@link FaceLabel}), from {@code at}. */
    void setLabels(int sdlType, int[] sdlFaceLabels, int at) {
        labelType = sdlType;
        System.arraycopy(sdlFaceLabels, at, faceLabels, 0, FACE_BUTTONS);
    }

    /** Returns false when nothing changed. */
    boolean setButton(int button, boolean press) {
        return edges.setButton(button, press);
    }

    /**
     * An axis record's value; returns false when nothing changed. A move of the left stick takes
     * menu directions, a trigger's presses or releases it as a button.
     */
    boolean setAxis(int axis, int value) {
        if (!sticks.setAxis(axis, value)) {
            return false;
        }
        if (axis <= DesktopGamepads.AXIS_LEFTY) {
            edges.stickMoved();
        } else if (axis >= DesktopGamepads.AXIS_LEFT_TRIGGER) {
            edges.triggerMoved(axis);
        }
        return true;
    }

    /** Records a normalised value for the listener; returns false when it is the one last told. */
    boolean report(int axis, float value) {
        return sticks.report(axis, value);
    }

    /** At the end of an update: rumbles that are over, key repeat of held buttons, and the menu directions. */
    void finishUpdate() {
        rumbleTimers.endExpired(settings.now, connected);
        edges.finishUpdate();
    }

    /** Gone: reads at rest from now on. The tracker has reported the held buttons released. */
    void disconnect() {
        connected = false;
        rumbleTimers.forget();
        edges.releaseAll();
        streams.rest();
        sticks.rest();
    }
}
