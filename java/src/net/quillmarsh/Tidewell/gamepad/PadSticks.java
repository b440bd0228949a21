package net.quillmarsh.Tidewell.gamepad;

import java.util.Arrays;

/**
 * A {@link Gamepad}'s axes: the raw values as the records gave them, and the values normalised
 * with the deadzones (a stick's radially, both of its axes at once, again only when a value or
 * the deadzone moved; a trigger's as a threshold), and what the listener was last told of them.
 */
final class PadSticks {
    private static final float AXIS_SCALE = 32767f;

    private final PadSettings settings;
    private final int[] axes = new int[DesktopGamepads.AXIS_COUNT];
    /** Per stick (left, right): the pad's own radial deadzone, or NaN for the tracker's. */
    private final float[] ownDeadzones = {Float.NaN, Float.NaN};
    /** The sticks' axes normalised, and the raw values (none yet: out of range) and deadzones they came from. */
    private final float[] stickValues = new float[4];
    private final int[] stickFrom = {Integer.MIN_VALUE, Integer.MIN_VALUE, Integer.MIN_VALUE, Integer.MIN_VALUE};
    private final float[] stickFromDeadzone = new float[2];
    /** The normalised values the listener was last told. */
    private final float[] reported = new float[DesktopGamepads.AXIS_COUNT];

    PadSticks(PadSettings settings) {
        this.settings = settings;
    }

    /** The raw values, which the pad's edges read in place (only this class writes them). */
    int[] rawAxes() {
        return axes;
    }

    int rawAxis(int axis) {
        return axis >= 0 && axis < axes.length ? axes[axis] : 0;
    }

    float axis(int axis) {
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

    void setDeadzone(int stickAxis, float deadzone) {
        if (stickAxis < DesktopGamepads.AXIS_LEFTX || stickAxis > DesktopGamepads.AXIS_RIGHTY) {
            throw new IllegalArgumentException("not an axis of a stick: " + stickAxis);
        }
        ownDeadzones[stickAxis >> 1] = Float.isNaN(deadzone) ? deadzone : PadSettings.checkDeadzone(deadzone);
        settings.deadzonesChanged = true;
    }

    /** Takes the deadzones the game gave the pad that had the seat before. */
    void takeDeadzones(PadSticks gone) {
        System.arraycopy(gone.ownDeadzones, 0, ownDeadzones, 0, ownDeadzones.length);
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

    /** Gone: every axis at rest. */
    void rest() {
        Arrays.fill(axes, 0);
        Arrays.fill(reported, 0f);
    }

    /** A stick's axis: both of the stick's are worked out at once, again only when a value or the deadzone moved. */
    private float stick(int axis) {
        int x = axis & ~1;
        float own = ownDeadzones[x >> 1];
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
}
