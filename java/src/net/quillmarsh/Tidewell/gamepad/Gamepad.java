package net.quillmarsh.Tidewell.gamepad;

/**
 * One connected pad as a {@link GamepadTracker} sees it: who it is, which buttons are down, which
 * were pressed or released since the last {@link GamepadTracker#update()}, and its axes.
 *
 * <p>A pad object stands for one connection: when the pad is unplugged it stops being
 * {@linkplain #connected() connected} and keeps its last state; plugged in again, it is a new
 * object with a new instance ID.
 */
public final class Gamepad {
    private static final float AXIS_SCALE = 32767f;

    private final GamepadTracker tracker;
    private final int instanceId;
    private final int player;
    private final String name;
    private final int type;
    private final int vendorId;
    private final int productId;
    private final int[] axes = new int[DesktopGamepads.AXIS_COUNT];
    private int down;
    private int pressedSinceUpdate;
    private int releasedSinceUpdate;
    private boolean connected = true;

    Gamepad(GamepadTracker tracker, int instanceId, int player, String name, int type, int vendorId,
            int productId) {
        this.tracker = tracker;
        this.instanceId = instanceId;
        this.player = player;
        this.name = name;
        this.type = type;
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
     * The player number: the lowest one free when the pad was connected, kept while it stays
     * connected and freed when it goes.
     *
     * @return 1 to {@link DesktopGamepads#MAX_GAMEPADS}
     */
    public int player() {
        return player;
    }

    /**
     * The display name the pad had when it was connected.
     *
     * @return printable ASCII, at most 127 characters; empty if the pad had none
     */
    public String name() {
        return name;
    }

    /**
     * The pad's type, as SDL tells it from the device.
     *
     * @return a {@code DesktopGamepads.TYPE_*} value
     */
    public int type() {
        return type;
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
     * @return 0 to 0xffff; 0 when unknown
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
     * Whether a button went down since the last update, even if it has already come up again.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return true if it was pressed since the last update
     */
    public boolean wasPressed(int button) {
        return isSet(pressedSinceUpdate, button);
    }

    /**
     * Whether a button came up since the last update, even if it has already gone down again.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return true if it was released since the last update
     */
    public boolean wasReleased(int button) {
        return isSet(releasedSinceUpdate, button);
    }

    /**
     * What the button is called on this pad's layout, such as "A" or "Cross" for the south face
     * button.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return the label; see {@link ButtonLabels#label(int, int)}
     */
    public String buttonLabel(int button) {
        return ButtonLabels.label(type, button);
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
            case DesktopGamepads.AXIS_RIGHTX:
                return stick(axes[axis], axes[axis + 1], axes[axis]);
            case DesktopGamepads.AXIS_LEFTY:
            case DesktopGamepads.AXIS_RIGHTY:
                return stick(axes[axis - 1], axes[axis], axes[axis]);
            case DesktopGamepads.AXIS_LEFT_TRIGGER:
            case DesktopGamepads.AXIS_RIGHT_TRIGGER:
                return trigger(axes[axis]);
            default:
                return 0f;
        }
    }

    private float stick(int x, int y, int value) {
        float fx = clamp(x / AXIS_SCALE, -1f);
        float fy = clamp(y / AXIS_SCALE, -1f);
        float magnitude = (float) Math.sqrt(fx * fx + fy * fy);
        float deadzone = tracker.stickDeadzone();
        if (magnitude <= deadzone || magnitude == 0f) {
            return 0f;
        }
        float scaled = Math.min(1f, (magnitude - deadzone) / (1f - deadzone));
        return clamp(value / AXIS_SCALE, -1f) / magnitude * scaled;
    }

    private float trigger(int value) {
        float t = clamp(value / AXIS_SCALE, 0f);
        float threshold = tracker.triggerDeadzone();
        return t <= threshold ? 0f : (t - threshold) / (1f - threshold);
    }

    private static float clamp(float value, float low) {
        return Math.max(low, Math.min(1f, value));
    }

    private static boolean isSet(int bits, int button) {
        return button >= 0 && button < DesktopGamepads.BUTTON_COUNT && (bits & (1 << button)) != 0;
    }

    // Changes, made by the tracker only.

    void beginUpdate() {
        pressedSinceUpdate = 0;
        releasedSinceUpdate = 0;
    }

    /** Returns false when nothing changed. */
    boolean setButton(int button, boolean pressed) {
        if (button < 0 || button >= DesktopGamepads.BUTTON_COUNT || isSet(down, button) == pressed) {
            return false;
        }
        int bit = 1 << button;
        if (pressed) {
            down |= bit;
            pressedSinceUpdate |= bit;
        } else {
            down &= ~bit;
            releasedSinceUpdate |= bit;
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

    void disconnect() {
        connected = false;
    }
}
