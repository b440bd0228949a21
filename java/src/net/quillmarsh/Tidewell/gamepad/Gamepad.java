package net.quillmarsh.Tidewell.gamepad;

import java.util.Arrays;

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
    private static final float AXIS_SCALE = 32767f;
    private static final int FACE_BUTTONS = 4;
    private static final int DIRECTIONS = 4;

    /** Sensor types are 1 to 6 ({@code PadSensors.SENSOR_*}): one bit each. */
    private static final int SENSOR_TYPES = 7;
    private static final int TRIGGERS = 2;
    /** A player index of the game's own is not set: the tracker's lights decide. */
    static final int NO_PLAYER_INDEX = Integer.MIN_VALUE;

    private final PadSettings settings;
    private final int instanceId;
    private int player;
    private final String name;
    private final int type;
    private final int vendorId;
    private final int productId;
    /** The type SDL uses for labels (a mapping may override the device's), and its face labels. */
    private int labelType;
    private final int[] faceLabels = new int[FACE_BUTTONS];
    private String guid;
    private String serial;
    private String path;
    // What the game set through this object, given back when the pad returns to its seat.
    private int light = -1;
    private int sensorsOn;
    private int playerIndex = NO_PLAYER_INDEX;
    /** Per stick (left, right): the pad's own radial deadzone, or NaN for the tracker's. */
    private final float[] stickDeadzones = {Float.NaN, Float.NaN};
    // Rumble as this object sent it: strengths and when it ends (tracker clock), for pausing.
    private final int[] rumbleStrengths = new int[4];
    private final long[] rumbleEnds = new long[2];
    private final long[] rumbleLeft = new long[2];
    /** Per motor pair: the duration asked for, and whether a rumble waits for its end. */
    private final int[] rumbleMillis = new int[2];
    private final boolean[] rumbleTimed = new boolean[2];
    /** What SDL is asked for when the tracker's own clock ends rumbles: its longest. */
    private static final int LONGEST_RUMBLE_MILLIS = 0xFFFF;
    private final int[] axes = new int[DesktopGamepads.AXIS_COUNT];
    /** The sticks' axes normalised, and the raw values (none yet: out of range) and deadzones they came from. */
    private final float[] stickValues = new float[4];
    private final int[] stickFrom = {Integer.MIN_VALUE, Integer.MIN_VALUE, Integer.MIN_VALUE, Integer.MIN_VALUE};
    private final float[] stickFromDeadzone = new float[2];
    /** The normalised values the listener was last told. */
    private final float[] reported = new float[DesktopGamepads.AXIS_COUNT];
    private int down;
    // Edges, valid while edgeFrame is the tracker's current update.
    private int edgeFrame;
    private int pressed;
    private int released;
    private int repeated;
    private int menuRepeated;
    private final long[] downSince = new long[DesktopGamepads.BUTTON_COUNT];
    private final long[] nextRepeat = new long[DesktopGamepads.BUTTON_COUNT];
    /** No held button repeats before this: at most the earliest of their nextRepeat (a release leaves it early). */
    private long firstRepeat = Long.MAX_VALUE;
    /** Menu directions held (bit 0 up, 1 down, 2 left, 3 right): D-pad or left stick. */
    private int menuHeld;
    private int stickDirections;
    /** Directions the stick took during this update's records, even if it let go again. */
    private int stickTaken;
    /** Triggers held as buttons (bit 0 left, 1 right), and this update's edges. */
    private int triggersDown;
    private int triggersPressed;
    private int triggersReleased;
    private final long[] nextMenuRepeat = new long[DIRECTIONS];
    /** The touchpads' fingers as the last update read them; null for a pad without a touchpad. */
    private float[] fingers;
    private int fingersDown;
    private int fingersPressed;
    private int fingersReleased;
    private boolean connected = true;
    // Streams: this update's part of the tracker's EventStreams, valid while streamFrame is the update.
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
    private int changeCount;
    private int changesPaired;
    /** The buttons and axes whose time this update's pairing gave already (their last change). */
    private int buttonsTimed;
    private int axesTimed;
    /** Whether this update's times may be paired with its records (not before the first collect of a pad found open). */
    private boolean pairTimes;
    private boolean connectedByRecord;
    private final long[] buttonNanos = new long[DesktopGamepads.BUTTON_COUNT];
    private final long[] axisNanos = new long[DesktopGamepads.AXIS_COUNT];
    /**
     * The gyroscope's rotation over this update's samples, summed at the first {@link #rotation}
     * of the update ({@code rotationFrame}); the time of the sample before them, and of the last.
     */
    private final double[] rotation = new double[PadSensors.SENSOR_VALUES];
    private int rotationFrame;
    private long gyroBeforeNanos;
    private long lastGyroNanos;
    private GyroAim aim;

    Gamepad(PadSettings settings, int instanceId, String name, int type, int vendorId, int productId) {
        this.settings = settings;
        this.instanceId = instanceId;
        this.name = name;
        this.type = type;
        this.labelType = type;
        this.vendorId = vendorId;
        this.productId = productId;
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
        return player;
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
        return isSet(down, button);
    }

    /**
     * Whether a button went down in the last update, even if it has already come up again.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return true if it was pressed in the last update
     */
    public boolean wasPressed(int button) {
        return isSet(edges(pressed), button);
    }

    /**
     * Whether a button came up in the last update, even if it has already gone down again.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return true if it was released in the last update
     */
    public boolean wasReleased(int button) {
        return isSet(edges(released), button);
    }

    /**
     * Whether any button went down in the last update: for "press any button" screens.
     *
     * @return true if at least one button was pressed in the last update
     */
    public boolean wasAnyPressed() {
        return edges(pressed) != 0;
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
        return isSet(edges(repeated), button);
    }

    /**
     * How long a button has been held down.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return milliseconds from its press to the last update's time; 0 when it is up
     */
    public long heldMillis(int button) {
        if (!isDown(button)) {
            return 0;
        }
        return (settings.now - downSince[button]) / 1_000_000L;
    }

    /**
     * A menu direction: the D-pad button, or the left stick pushed that way (past the tracker's
     * press threshold, and until it falls back under its release threshold).
     *
     * @param dpadButton {@code BUTTON_DPAD_UP}, {@code _DOWN}, {@code _LEFT} or {@code _RIGHT}
     * @return true while either holds that direction
     */
    public boolean menuDown(int dpadButton) {
        return isSet(menuHeld, dpadButton - DesktopGamepads.BUTTON_DPAD_UP);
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
        return isSet(edges(menuRepeated), dpadButton - DesktopGamepads.BUTTON_DPAD_UP);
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
        return isSet(triggersDown, trigger - DesktopGamepads.AXIS_LEFT_TRIGGER, TRIGGERS);
    }

    /**
     * Whether a trigger went down as a button (see {@link #triggerDown}) in the last update.
     *
     * @param trigger {@link DesktopGamepads#AXIS_LEFT_TRIGGER} or {@link DesktopGamepads#AXIS_RIGHT_TRIGGER}
     * @return true if it was pressed in the last update
     */
    public boolean triggerPressed(int trigger) {
        return isSet(edges(triggersPressed), trigger - DesktopGamepads.AXIS_LEFT_TRIGGER, TRIGGERS);
    }

    /**
     * Whether a trigger came up as a button (see {@link #triggerDown}) in the last update.
     *
     * @param trigger {@link DesktopGamepads#AXIS_LEFT_TRIGGER} or {@link DesktopGamepads#AXIS_RIGHT_TRIGGER}
     * @return true if it was released in the last update
     */
    public boolean triggerReleased(int trigger) {
        return isSet(edges(triggersReleased), trigger - DesktopGamepads.AXIS_LEFT_TRIGGER, TRIGGERS);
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
        if (stickAxis < DesktopGamepads.AXIS_LEFTX || stickAxis > DesktopGamepads.AXIS_RIGHTY) {
            throw new IllegalArgumentException("not an axis of a stick: " + stickAxis);
        }
        stickDeadzones[stickAxis >> 1] = Float.isNaN(deadzone) ? deadzone : PadSettings.checkDeadzone(deadzone);
        settings.deadzonesChanged = true;
    }

    /**
     * An axis as the records report it.
     *
     * @param axis a {@code DesktopGamepads.AXIS_*} value
     * @return -32768 to 32767 for a stick, 0 to 32767 for a trigger; 0 for an unknown axis
     */
    public int rawAxis(int axis) {
        return axis >= 0 && axis < axes.length ? axes[axis] : 0;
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
        switch (axis) {
            case DesktopGamepads.AXIS_LEFTX:
            case DesktopGamepads.AXIS_LEFTY:
            case DesktopGamepads.AXIS_RIGHTX:
            case DesktopGamepads.AXIS_RIGHTY:
                return stick(axis);
            case DesktopGamepads.AXIS_LEFT_TRIGGER:
            case DesktopGamepads.AXIS_RIGHT_TRIGGER:
                return trigger(axes[axis]);
            default:
                return 0f;
        }
    }

    /** A stick's axis: both of the stick's are worked out at once, again only when a value or the deadzone moved. */
    private float stick(int axis) {
        int x = axis & ~1;
        float own = stickDeadzones[x >> 1];
        float deadzone = Float.isNaN(own) ? settings.stickDeadzones[x >> 1] : own;
        if (axes[x] != stickFrom[x] || axes[x + 1] != stickFrom[x + 1] || deadzone != stickFromDeadzone[x >> 1]) {
            normaliseStick(x, deadzone);
        }
        return stickValues[axis];
    }

    private void normaliseStick(int x, float deadzone) {
        stickFrom[x] = axes[x];
        stickFrom[x + 1] = axes[x + 1];
        stickFromDeadzone[x >> 1] = deadzone;
        float fx = clamp(axes[x] / AXIS_SCALE, -1f);
        float fy = clamp(axes[x + 1] / AXIS_SCALE, -1f);
        float magnitude = (float) Math.sqrt(fx * fx + fy * fy);
        if (magnitude <= deadzone || magnitude == 0f) {
            stickValues[x] = 0f;
            stickValues[x + 1] = 0f;
            return;
        }
        float scaled = Math.min(1f, (magnitude - deadzone) / (1f - deadzone));
        stickValues[x] = fx / magnitude * scaled;
        stickValues[x + 1] = fy / magnitude * scaled;
    }

    private float trigger(int value) {
        float t = clamp(value / AXIS_SCALE, 0f);
        float threshold = settings.triggerDeadzone;
        return t <= threshold ? 0f : (t - threshold) / (1f - threshold);
    }

    private static float clamp(float value, float low) {
        return Math.max(low, Math.min(1f, value));
    }

    private static boolean isSet(int bits, int bit) {
        return isSet(bits, bit, DesktopGamepads.BUTTON_COUNT);
    }

    private static boolean isSet(int bits, int bit, int limit) {
        return bit >= 0 && bit < limit && (bits & (1 << bit)) != 0;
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
        return rumble(0, low, high, millis);
    }

    /**
     * Stops the pad's rumble.
     *
     * @return whether the pad took it
     */
    public boolean stopRumble() {
        return rumble(0, 0f, 0f, 0);
    }

    /** Motor 0 the body, 1 the triggers: sends it, or keeps it while the tracker's haptics pause. */
    private boolean rumble(int motors, float first, float second, int millis) {
        int firstStrength = ExtrasNatives.strength(first, "first");
        int secondStrength = ExtrasNatives.strength(second, "second");
        ExtrasNatives.checkDuration(millis);
        if (!ExtrasNatives.nativesLoaded()) {
            return false;
        }
        boolean paused = settings.hapticsPaused;
        boolean took = paused || sendRumble(motors, firstStrength, secondStrength, millis);
        if (took) {
            rumbleStrengths[motors * 2] = firstStrength;
            rumbleStrengths[motors * 2 + 1] = secondStrength;
            long now = settings.clock.getAsLong();
            rumbleEnds[motors] = millis == 0 ? now : now + millis * 1_000_000L;
            rumbleLeft[motors] = millis * 1_000_000L;
            rumbleMillis[motors] = millis;
            rumbleTimed[motors] = millis > 0 && (first > 0f || second > 0f);
        }
        return took;
    }

    /** Strengths 0 to 65535, checked. */
    private boolean sendRumble(int motors, int first, int second, int millis) {
        int sdlMillis = settings.ownClock && millis > 0 ? LONGEST_RUMBLE_MILLIS : millis;
        return ExtrasNatives.ready() && PadOutput.send(instanceId, motors, first, second, sdlMillis);
    }

    /** At an update: stops each rumble whose duration is over by the tracker's clock. */
    private void endExpiredRumbles(long now) {
        if (settings.hapticsPaused) {
            return;
        }
        for (int motors = 0; motors < 2; motors++) {
            if (rumbleTimed[motors] && now >= rumbleEnds[motors]) {
                rumbleTimed[motors] = false;
                if (connected) {
                    sendRumble(motors, 0, 0, 0);
                }
            }
        }
    }

    /**
     * Whether a rumble (or trigger rumble) sent through this object is still on: asked for with
     * a duration, and not yet ended or stopped.
     *
     * @param triggers true for the trigger rumble
     * @return true until the update at which it ends
     */
    public boolean rumbling(boolean triggers) {
        return rumbleTimed[triggers ? 1 : 0];
    }

    /**
     * The duration the last rumble (or trigger rumble) sent through this object asked for, in
     * milliseconds; 0 after a stop.
     *
     * @param triggers true for the trigger rumble
     * @return milliseconds
     */
    public int rumbleMillis(boolean triggers) {
        return rumbleMillis[triggers ? 1 : 0];
    }

    /**
     * When the last rumble (or trigger rumble) sent through this object ends, on the tracker's
     * clock ({@link GamepadTracker#setClock}): the first update at or after this time stops it.
     *
     * @param triggers true for the trigger rumble
     * @return nanoseconds of the tracker's clock
     */
    public long rumbleEndsAt(boolean triggers) {
        return rumbleEnds[triggers ? 1 : 0];
    }

    /** Stops both motors for a pause, keeping what was left of each rumble. */
    void pauseHaptics(long now) {
        for (int motors = 0; motors < 2; motors++) {
            rumbleLeft[motors] = Math.max(0L, rumbleEnds[motors] - now);
            if (rumbleLeft[motors] > 0 && connected) {
                sendRumble(motors, 0, 0, 0);
            }
        }
    }

    /** Sends again what was left of each rumble when the pause began (or was asked for during it). */
    void resumeHaptics(long now) {
        for (int motors = 0; motors < 2; motors++) {
            long left = rumbleLeft[motors];
            if (left > 0 && connected) {
                int millis = (int) Math.min(Integer.MAX_VALUE, Math.max(1L, left / 1_000_000L));
                sendRumble(motors, rumbleStrengths[motors * 2], rumbleStrengths[motors * 2 + 1], millis);
                rumbleEnds[motors] = now + left;
            }
            rumbleLeft[motors] = 0;
        }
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
        return rumble(1, left, right, millis);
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
        if (!ExtrasNatives.nativesLoaded() || !PadOutput.setLightColor(instanceId, red, green, blue)) {
            return false;
        }
        light = red << 16 | green << 8 | blue;
        return true;
    }

    /**
     * Sets the player index SDL gives the pad (its player lights), in place of the tracker's
     * (player number - 1); it comes back with the pad to its seat.
     *
     * @param index 0 to {@link PadOutput#MAX_PLAYER_INDEX}, or -1 for none
     * @return whether SDL took it
     * @throws IllegalArgumentException if the index is outside that range
     */
    public boolean setPlayerIndex(int index) {
        if (!ExtrasNatives.nativesLoaded() || !PadOutput.setPlayerIndex(instanceId, index)) {
            return false;
        }
        playerIndex = index;
        return true;
    }

    /**
     * The player index SDL gives the pad now: the tracker's (player number - 1) unless the game set
     * its own or turned the tracker's lights off.
     *
     * @return the index, or -1 for none or a pad that is gone
     */
    public int playerIndex() {
        return ExtrasNatives.nativesLoaded() ? PadState.playerIndex(instanceId) : -1;
    }

    /**
     * The pad's battery.
     *
     * @return a {@code PadState.POWER_*} value
     */
    public int batteryState() {
        return ExtrasNatives.nativesLoaded() ? PadState.batteryState(instanceId) : PadState.POWER_ERROR;
    }

    /**
     * The pad's battery charge.
     *
     * @return 0 to 100, or -1 when the pad does not say
     */
    public int batteryPercent() {
        return ExtrasNatives.nativesLoaded() ? PadState.batteryPercent(instanceId) : -1;
    }

    /**
     * Whether the pad is wired or wireless.
     *
     * @return a {@code PadState.CONNECTION_*} value
     */
    public int connectionState() {
        return ExtrasNatives.nativesLoaded() ? PadState.connectionState(instanceId) : PadState.CONNECTION_INVALID;
    }

    /**
     * Whether the pad can do something.
     *
     * @param capability a {@code PadState.CAP_*} value
     * @return true when SDL's driver says it can
     */
    public boolean can(int capability) {
        return (capabilities() & capability) != 0;
    }

    /**
     * Everything the pad can do, as SDL's driver says.
     *
     * @return {@code PadState.CAP_*} bits; 0 for a pad that is gone
     */
    public int capabilities() {
        return ExtrasNatives.nativesLoaded() ? PadState.capabilities(instanceId) : 0;
    }

    /**
     * The mapping SDL uses for the pad.
     *
     * @return SDL's mapping string, or null when the pad is gone
     */
    public String mapping() {
        return ExtrasNatives.nativesLoaded() ? PadState.mapping(instanceId) : null;
    }

    /**
     * The pad's GUID as SDL wrote it when the pad connected; still answered once it is gone. Two
     * pads of one model share it.
     *
     * @return 32 hexadecimal digits, or null without the extras library
     */
    public String guid() {
        return guid;
    }

    /**
     * The pad's serial number as SDL read it when the pad connected, where its driver reads one.
     *
     * @return the serial, or null when it has none
     */
    public String serial() {
        return serial;
    }

    /**
     * The pad's device path as SDL's driver named it when the pad connected.
     *
     * @return the path, or null when SDL has none (virtual pads)
     */
    public String path() {
        return path;
    }

    // Motion sensors and touchpads.

    /**
     * Whether the pad has a sensor.
     *
     * @param sensor a {@code PadSensors.SENSOR_*} value
     * @return false for a pad without it, or gone
     */
    public boolean hasSensor(int sensor) {
        return ExtrasNatives.nativesLoaded() && PadSensors.hasSensor(instanceId, sensor);
    }

    /**
     * Turns a sensor on or off; sensors are off until a game turns them on. The sensors turned on
     * here are turned on again when the pad comes back to its seat.
     *
     * @param sensor a {@code PadSensors.SENSOR_*} value
     * @param enabled true to turn it on
     * @return whether the pad took it
     */
    public boolean setSensorEnabled(int sensor, boolean enabled) {
        if (!ExtrasNatives.nativesLoaded() || !PadSensors.setSensorEnabled(instanceId, sensor, enabled)) {
            return false;
        }
        if (sensor > 0 && sensor < SENSOR_TYPES) {
            sensorsOn = enabled ? sensorsOn | 1 << sensor : sensorsOn & ~(1 << sensor);
        }
        return true;
    }

    /**
     * Whether a sensor is on.
     *
     * @param sensor a {@code PadSensors.SENSOR_*} value
     * @return true while it is on; false for a pad that is gone
     */
    public boolean sensorEnabled(int sensor) {
        return ExtrasNatives.nativesLoaded() && PadSensors.sensorEnabled(instanceId, sensor);
    }

    /**
     * How often a sensor reports.
     *
     * @param sensor a {@code PadSensors.SENSOR_*} value
     * @return samples a second, or 0 when unknown
     */
    public float sensorRate(int sensor) {
        return ExtrasNatives.nativesLoaded() ? PadSensors.sensorRate(instanceId, sensor) : 0f;
    }

    /**
     * The latest reading of a sensor that is on, into a caller's array, allocating nothing; see
     * {@link PadSensors#SENSOR_ACCEL} and {@link PadSensors#SENSOR_GYRO} for units and axes.
     *
     * @param sensor a {@code PadSensors.SENSOR_*} value
     * @param out x, y and z go to indexes 0 to 2
     * @return false (out left alone) for a pad without the sensor, with it off, with no sample
     *     since it was turned on, or gone; the same reading stays until the next sample (the
     *     update's new samples are {@link #sampleCount})
     * @throws IllegalArgumentException if the array is null or shorter than 3, where the natives loaded
     */
    public boolean readSensor(int sensor, float[] out) {
        return ExtrasNatives.nativesLoaded() && PadSensors.readSensor(instanceId, sensor, out);
    }

    /**
     * How many touchpad fingers the pad follows (all its touchpads together).
     *
     * @return 0 for a pad without a touchpad
     */
    public int fingerCount() {
        return fingers == null ? 0 : fingers.length / PadSensors.FINGER_FLOATS;
    }

    /**
     * Whether a finger touches the touchpad, as of the last update.
     *
     * @param finger 0 to {@link #fingerCount()} - 1
     * @return false for a finger the pad does not have
     */
    public boolean fingerDown(int finger) {
        return isSet(fingersDown, finger);
    }

    /**
     * Whether a finger came down on the touchpad in the last update.
     *
     * @param finger 0 to {@link #fingerCount()} - 1
     * @return true in the update that saw it come down
     */
    public boolean fingerPressed(int finger) {
        return isSet(edges(fingersPressed), finger);
    }

    /**
     * Whether a finger left the touchpad in the last update.
     *
     * @param finger 0 to {@link #fingerCount()} - 1
     * @return true in the update that saw it lift
     */
    public boolean fingerReleased(int finger) {
        return isSet(edges(fingersReleased), finger);
    }

    /**
     * Where a finger is, from left to right.
     *
     * @param finger 0 to {@link #fingerCount()} - 1
     * @return 0 (left) to 1 (right); 0 for a finger the pad does not have
     */
    public float fingerX(int finger) {
        return fingerValue(finger, 1);
    }

    /**
     * Where a finger is, from top to bottom.
     *
     * @param finger 0 to {@link #fingerCount()} - 1
     * @return 0 (top) to 1 (bottom); 0 for a finger the pad does not have
     */
    public float fingerY(int finger) {
        return fingerValue(finger, 2);
    }

    /**
     * How hard a finger presses.
     *
     * @param finger 0 to {@link #fingerCount()} - 1
     * @return 0 to 1; 0 for a finger the pad does not have
     */
    public float fingerPressure(int finger) {
        return fingerValue(finger, 3);
    }

    private float fingerValue(int finger, int value) {
        return finger >= 0 && finger < fingerCount() ? fingers[finger * PadSensors.FINGER_FLOATS + value] : 0f;
    }

    // Every sample, touch and time of the last update (see EventStreams).

    /**
     * How many samples of a sensor SDL delivered in the last update, each in order with its time
     * ({@link #sample}, {@link #sampleNanos}); a sensor that is off or paused delivers none.
     *
     * @param sensor a {@code PadSensors.SENSOR_*} value
     * @return 0 or more; 0 without the extras library
     */
    public int sampleCount(int sensor) {
        return streamFrame == settings.frame && sensor > 0 && sensor < SENSOR_TYPES && (sampleTypes & 1 << sensor) != 0
                ? sampleCount[sensor] : 0;
    }

    /**
     * A value of one of the last update's samples (units and axes as {@link PadSensors#SENSOR_GYRO}
     * and {@link PadSensors#SENSOR_ACCEL} say).
     *
     * @param sensor a {@code PadSensors.SENSOR_*} value
     * @param index 0 to {@link #sampleCount(int)} - 1, oldest first
     * @param value 0 for x, 1 for y, 2 for z
     * @return the value
     * @throws IndexOutOfBoundsException if there is no such sample or value
     */
    public float sample(int sensor, int index, int value) {
        checkIndex(index, sampleCount(sensor), "sample");
        if (value < 0 || value >= PadSensors.SENSOR_VALUES) {
            throw new IndexOutOfBoundsException("value " + value + " of a sample's " + PadSensors.SENSOR_VALUES);
        }
        return streams.floats[sampleFloat[sensor] + index * PadSensors.SENSOR_VALUES + value];
    }

    /**
     * When one of the last update's samples was taken: the sensor's timestamp, nanoseconds of the
     * pad's own clock (SDL's where the driver has none); only differences between them mean
     * something.
     *
     * @param sensor a {@code PadSensors.SENSOR_*} value
     * @param index 0 to {@link #sampleCount(int)} - 1
     * @return the time in nanoseconds
     * @throws IndexOutOfBoundsException if there is no such sample
     */
    public long sampleNanos(int sensor, int index) {
        checkIndex(index, sampleCount(sensor), "sample");
        return streams.longs[sampleLong[sensor] + index];
    }

    /**
     * How many samples of a sensor were dropped since the pad connected, because more came between
     * two updates than {@link PadSensors#setStreamCapacity} keeps.
     *
     * @param sensor a {@code PadSensors.SENSOR_*} value
     * @return the count
     */
    public int droppedSamples(int sensor) {
        return sensor > 0 && sensor < SENSOR_TYPES ? samplesDropped[sensor] : 0;
    }

    /**
     * How far the gyroscope turned over the last update's samples, about one of its axes: each
     * sample's rate over the time since the sample before it, by the sensor's timestamps, so that
     * the sum over updates is the same whatever the frame rate and the pad's rate. A sample after
     * a gap of more than {@value #GYRO_GAP_MILLIS} ms (a paused sensor, a sensor turned on again)
     * adds nothing, nor does the first. Not corrected for bias: see {@link #aim()}.
     *
     * @param axis 0 for x (pitch), 1 for y (yaw), 2 for z (roll), as {@link PadSensors#SENSOR_GYRO}
     * @return radians, counter-clockwise positive; 0 without the gyroscope on
     * @throws IndexOutOfBoundsException if the axis is not 0 to 2
     */
    public double rotation(int axis) {
        if (axis < 0 || axis >= PadSensors.SENSOR_VALUES) {
            throw new IndexOutOfBoundsException("axis " + axis + " of the gyroscope's " + PadSensors.SENSOR_VALUES);
        }
        if (streamFrame != settings.frame || (sampleTypes & 1 << PadSensors.SENSOR_GYRO) == 0) {
            return 0.0;
        }
        if (rotationFrame != streamFrame) {
            rotationFrame = streamFrame;
            integrateGyro();
        }
        return rotation[axis];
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
        return streamFrame == settings.frame ? touchCount : 0;
    }

    /**
     * What one of the last update's touches was.
     *
     * @param index 0 to {@link #touchCount()} - 1
     * @return {@link PadSensors#TOUCH_DOWN}, {@link PadSensors#TOUCH_MOTION} or {@link PadSensors#TOUCH_UP}
     * @throws IndexOutOfBoundsException if there is no such touch
     */
    public int touchKind(int index) {
        int at = touchInt(index);
        return streams.ints[at];
    }

    /**
     * Which finger touched, numbered over all the pad's touchpads as {@link #fingerDown} does.
     *
     * @param index 0 to {@link #touchCount()} - 1
     * @return the finger
     * @throws IndexOutOfBoundsException if there is no such touch
     */
    public int touchFinger(int index) {
        int at = touchInt(index);
        return streams.ints[at + 1];
    }

    /**
     * Where a touch was, from left (0) to right (1).
     *
     * @param index 0 to {@link #touchCount()} - 1
     * @return 0 to 1
     * @throws IndexOutOfBoundsException if there is no such touch
     */
    public float touchX(int index) {
        return touchValue(index, 0);
    }

    /**
     * Where a touch was, from top (0) to bottom (1).
     *
     * @param index 0 to {@link #touchCount()} - 1
     * @return 0 to 1
     * @throws IndexOutOfBoundsException if there is no such touch
     */
    public float touchY(int index) {
        return touchValue(index, 1);
    }

    /**
     * How hard a touch pressed.
     *
     * @param index 0 to {@link #touchCount()} - 1
     * @return 0 to 1
     * @throws IndexOutOfBoundsException if there is no such touch
     */
    public float touchPressure(int index) {
        return touchValue(index, 2);
    }

    /**
     * When SDL saw a touch, in nanoseconds of SDL's clock ({@link GamepadTracker#toNanoTime}).
     *
     * @param index 0 to {@link #touchCount()} - 1
     * @return the time
     * @throws IndexOutOfBoundsException if there is no such touch
     */
    public long touchNanos(int index) {
        checkIndex(index, touchCount(), "touch");
        return streams.longs[touchLong + index];
    }

    /**
     * How many touches were dropped since the pad connected, because more came between two updates
     * than {@link PadSensors#setStreamCapacity} keeps.
     *
     * @return the count
     */
    public int droppedTouches() {
        return touchesDropped;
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
        return button >= 0 && button < buttonNanos.length ? buttonNanos[button] : 0L;
    }

    /**
     * When an axis last changed, as for {@link #buttonNanos}.
     *
     * @param axis a {@code DesktopGamepads.AXIS_*} value
     * @return the time, or 0 when unknown
     */
    public long axisNanos(int axis) {
        return axis >= 0 && axis < axisNanos.length ? axisNanos[axis] : 0L;
    }

    private int touchInt(int index) {
        checkIndex(index, touchCount(), "touch");
        return touchInt + index * ExtrasNatives.TOUCH_INTS;
    }

    private float touchValue(int index, int value) {
        checkIndex(index, touchCount(), "touch");
        return streams.floats[touchFloat + index * PadSensors.TOUCH_VALUES + value];
    }

    private static void checkIndex(int index, int count, String what) {
        if (index < 0 || index >= count) {
            throw new IndexOutOfBoundsException(what + " " + index + " of " + count);
        }
    }

    /** Edges of an earlier update read as none. */
    private int edges(int bits) {
        return edgeFrame == settings.frame ? bits : 0;
    }

    // Changes, made by the tracker only.

    /** Starts this update's edges, once per update, on the first change. */
    private void touchEdges() {
        if (edgeFrame != settings.frame) {
            edgeFrame = settings.frame;
            pressed = 0;
            released = 0;
            repeated = 0;
            menuRepeated = 0;
            fingersPressed = 0;
            fingersReleased = 0;
            triggersPressed = 0;
            triggersReleased = 0;
        }
    }

    // The seat: who the pad is, and what comes back with it.

    void seat(int number) {
        player = number;
    }

    void setIdentity(String guid, String serial, String path) {
        this.guid = guid;
        this.serial = serial;
        this.path = path;
    }

    /** Whether SDL gave the pad anything to know it again by. */
    boolean identified() {
        return guid != null || serial != null || path != null;
    }

    /**
     * Whether this new pad is that one come back: by serial where both have one, else by device
     * path where both have one, else by GUID.
     */
    boolean sameDeviceAs(Gamepad gone) {
        if (serial != null && gone.serial != null) {
            return serial.equals(gone.serial);
        }
        if (path != null && gone.path != null) {
            return path.equals(gone.path);
        }
        return guid != null && guid.equals(gone.guid);
    }

    /** Takes what the game set on the pad that had the seat before, and gives it to the device. */
    void restoreFrom(Gamepad gone) {
        System.arraycopy(gone.stickDeadzones, 0, stickDeadzones, 0, stickDeadzones.length);
        if (gone.light >= 0) {
            setLightColor(gone.light >>> 16, gone.light >>> 8 & 0xff, gone.light & 0xff);
        }
        for (int sensor = 1; sensor < SENSOR_TYPES; sensor++) {
            if ((gone.sensorsOn & 1 << sensor) != 0) {
                setSensorEnabled(sensor, true);
            }
        }
        if (gone.playerIndex != NO_PLAYER_INDEX) {
            setPlayerIndex(gone.playerIndex);
        }
    }

    /** The player index the game gave the pad, or {@link #NO_PLAYER_INDEX}. */
    int ownPlayerIndex() {
        return playerIndex;
    }

    // What the tracker hands over from EventStreams.collect, in this order, every update: the
    // start, then only the sensor types and touches that brought something (the counts of dropped
    // ones change only then).

    void beginStreams(EventStreams from) {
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
        if (sensor == PadSensors.SENSOR_GYRO) {
            // Summed only when asked for: most games never read it.
            gyroBeforeNanos = lastGyroNanos;
            lastGyroNanos = streams.longs[atLong + count - 1];
        }
    }

    /** The rotation over this update's gyroscope samples (see {@link #rotation(int)}). */
    private void integrateGyro() {
        Arrays.fill(rotation, 0.0);
        int count = sampleCount[PadSensors.SENSOR_GYRO];
        long before = gyroBeforeNanos;
        for (int i = 0; i < count; i++) {
            long time = streams.longs[sampleLong[PadSensors.SENSOR_GYRO] + i];
            double seconds = sampleSeconds(time, before);
            before = time;
            int at = sampleFloat[PadSensors.SENSOR_GYRO] + i * PadSensors.SENSOR_VALUES;
            for (int axis = 0; axis < PadSensors.SENSOR_VALUES; axis++) {
                rotation[axis] += streams.floats[at + axis] * seconds;
            }
        }
    }

    /** Samples further apart than this are a gap: the later one adds nothing. */
    static final long GYRO_GAP_MILLIS = 50;

    /** What a sample at {@code time} stands for, after one at {@code before} (0 for none). */
    static double sampleSeconds(long time, long before) {
        long nanos = time - before;
        if (before == 0 || nanos <= 0 || nanos > GYRO_GAP_MILLIS * 1_000_000L) {
            return 0.0;
        }
        return nanos * 1e-9;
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
            int kind = streams.ints[atInt + i * ExtrasNatives.TOUCH_INTS];
            int bit = 1 << finger;
            boolean wasDown = (fingersDown & bit) != 0;
            boolean down = kind != PadSensors.TOUCH_UP;
            if (down != wasDown) {
                touchEdges();
                if (down) {
                    fingersPressed |= bit;
                } else {
                    fingersReleased |= bit;
                }
                fingersDown ^= bit;
            }
            int values = atFloat + i * PadSensors.TOUCH_VALUES;
            int state = finger * PadSensors.FINGER_FLOATS;
            fingers[state] = down ? 1f : 0f;
            fingers[state + 1] = streams.floats[values];
            fingers[state + 2] = streams.floats[values + 1];
            fingers[state + 3] = streams.floats[values + 2];
        }
    }

    /**
     * The fingers that rest on the touchpad as the pad connects, as SDL holds them
     * ({@link PadSensors#fingers}): down, with an edge, as a button held at connection is.
     */
    void holdFingers(float[] states, int count) {
        for (int finger = 0; finger < count && finger < fingerCount() && finger < Integer.SIZE; finger++) {
            int state = finger * PadSensors.FINGER_FLOATS;
            int bit = 1 << finger;
            if (states[state] == 0f || (fingersDown & bit) != 0) {
                continue;
            }
            touchEdges();
            fingersPressed |= bit;
            fingersDown |= bit;
            System.arraycopy(states, state, fingers, state, PadSensors.FINGER_FLOATS);
        }
    }

    void takeChanges(int atInt, int atLong, int count, boolean fresh) {
        changeInt = atInt;
        changeLong = atLong;
        changeCount = count;
        changesPaired = count;
        buttonsTimed = 0;
        axesTimed = 0;
        // A pad found open, not announced by a record, may have times queued that no record of
        // this tracker's matches: its first update pairs none.
        pairTimes = !fresh && (connectedByRecord || pairedBefore);
        pairedBefore = true;
    }

    private boolean pairedBefore;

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

    /** Feeds the aim, if the game asked for it, with this update's samples. */
    void feedAim() {
        if (aim != null && streamFrame == settings.frame) {
            aim.feed(this);
        }
    }

    /** A pad with a touchpad keeps its fingers from here on. */
    void followFingers(int count) {
        fingers = count > 0 ? new float[count * PadSensors.FINGER_FLOATS] : null;
    }

    /** SDL's type for the labels and its face labels ({@code PadState.LABEL_*}), from {@code at}. */
    void setLabels(int sdlType, int[] sdlFaceLabels, int at) {
        labelType = sdlType;
        System.arraycopy(sdlFaceLabels, at, faceLabels, 0, FACE_BUTTONS);
    }

    /** Returns false when nothing changed. */
    boolean setButton(int button, boolean press) {
        if (button < 0 || button >= DesktopGamepads.BUTTON_COUNT || isSet(down, button) == press) {
            return false;
        }
        touchEdges();
        int bit = 1 << button;
        if (press) {
            down |= bit;
            pressed |= bit;
            repeated |= bit;
            downSince[button] = settings.now;
            nextRepeat[button] = settings.now + settings.repeatDelayNanos;
            firstRepeat = Math.min(firstRepeat, nextRepeat[button]);
        } else {
            down &= ~bit;
            released |= bit;
        }
        return true;
    }

    /** Returns false when nothing changed. */
    boolean setAxis(int axis, int value) {
        if (axis < 0 || axis >= axes.length || axes[axis] == value) {
            return false;
        }
        axes[axis] = value;
        return true;
    }

    /** Records a normalised value for the listener; returns false when it is the one last told. */
    boolean report(int axis, float value) {
        if (reported[axis] == value) {
            return false;
        }
        reported[axis] = value;
        return true;
    }

    /** At the end of an update: key repeat of held buttons, and the menu directions. */
    void finishUpdate() {
        long now = settings.now;
        endExpiredRumbles(now);
        if (down != 0 && now >= firstRepeat) {
            repeatHeldButtons(now);
        }
        if (!stickNearCentre()) {
            stickDirections = stickDirections(stickDirections);
        }
        int menu = ((down >>> DesktopGamepads.BUTTON_DPAD_UP) & 0xf) | stickDirections;
        // A tap of the D-pad or a flick of the stick that let go within the update still counts.
        int taken = ((edges(pressed) >>> DesktopGamepads.BUTTON_DPAD_UP) & 0xf) | stickTaken | (menu & ~menuHeld);
        for (int direction = 0; menu >>> direction != 0 || taken >>> direction != 0; direction++) {
            if (isSet(taken, direction)) {
                touchEdges();
                menuRepeated |= 1 << direction;
                nextMenuRepeat[direction] = now + settings.repeatDelayNanos;
            } else if (isSet(menu, direction) && now >= nextMenuRepeat[direction]) {
                touchEdges();
                menuRepeated |= 1 << direction;
                nextMenuRepeat[direction] = nextRepeatAfter(nextMenuRepeat[direction], now);
            }
        }
        stickTaken = 0;
        menuHeld = menu;
    }

    /** Key repeat of the held buttons that are due, then when the next one is. */
    private void repeatHeldButtons(long now) {
        long first = Long.MAX_VALUE;
        for (int button = 0; down >>> button != 0; button++) {
            if (isSet(down, button)) {
                if (now >= nextRepeat[button]) {
                    touchEdges();
                    repeated |= 1 << button;
                    nextRepeat[button] = nextRepeatAfter(nextRepeat[button], now);
                }
                first = Math.min(first, nextRepeat[button]);
            }
        }
        firstRepeat = first;
    }

    /**
     * The first repeat after now, on the grid of the press time + delay + k * interval, so that
     * repeats keep their pace whatever the frame rate (a frame late for one is not late for all).
     */
    private long nextRepeatAfter(long due, long now) {
        long interval = settings.repeatIntervalNanos;
        return due + ((now - due) / interval + 1) * interval;
    }

    /** After a left stick record: the directions it took, kept for this update's menu. */
    void stickMoved() {
        if (stickNearCentre()) {
            return;
        }
        int directions = stickDirections(stickDirections);
        stickTaken |= directions & ~stickDirections;
        stickDirections = directions;
    }

    /** No direction held, and none to take: a deadzone only shrinks the stick's values. */
    private boolean stickNearCentre() {
        return stickDirections == 0 && Math.abs(axes[DesktopGamepads.AXIS_LEFTX]) <= settings.stickPressRaw
                && Math.abs(axes[DesktopGamepads.AXIS_LEFTY]) <= settings.stickPressRaw;
    }

    /** After a trigger record: the trigger as a button, with hysteresis. */
    void triggerMoved(int axis) {
        int bit = 1 << (axis - DesktopGamepads.AXIS_LEFT_TRIGGER);
        boolean held = (triggersDown & bit) != 0;
        if (!held && axes[axis] <= settings.triggerPressRaw) {
            return;
        }
        boolean pulled = axis(axis) > (held ? settings.triggerReleaseThreshold : settings.triggerPressThreshold);
        if (pulled != held) {
            touchEdges();
            triggersDown ^= bit;
            if (pulled) {
                triggersPressed |= bit;
            } else {
                triggersReleased |= bit;
            }
        }
    }

    /** The left stick's directions, with hysteresis: on past the press threshold, off under release. */
    private int stickDirections(int before) {
        float x = axis(DesktopGamepads.AXIS_LEFTX);
        float y = axis(DesktopGamepads.AXIS_LEFTY);
        int directions = 0;
        directions |= direction(-y, before, 0);
        directions |= direction(y, before, 1);
        directions |= direction(-x, before, 2);
        directions |= direction(x, before, 3);
        return directions;
    }

    private int direction(float value, int before, int direction) {
        float threshold = isSet(before, direction) ? settings.stickReleaseThreshold
                : settings.stickPressThreshold;
        return value > threshold ? 1 << direction : 0;
    }

    /** Gone: reads at rest from now on. The tracker has reported the held buttons released. */
    void disconnect() {
        connected = false;
        rumbleTimed[0] = false;
        rumbleTimed[1] = false;
        if (fingersDown != 0) {
            touchEdges();
            fingersReleased |= fingersDown;
            fingersDown = 0;
        }
        if (fingers != null) {
            Arrays.fill(fingers, 0f);
        }
        if (triggersDown != 0) {
            touchEdges();
            triggersReleased |= triggersDown;
            triggersDown = 0;
        }
        Arrays.fill(axes, 0);
        Arrays.fill(reported, 0f);
        stickDirections = 0;
        stickTaken = 0;
        menuHeld = 0;
    }
}
