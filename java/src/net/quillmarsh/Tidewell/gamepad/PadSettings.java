package net.quillmarsh.Tidewell.gamepad;

import java.util.function.LongSupplier;

/**
 * What a {@link GamepadTracker} hands each of its {@link Gamepad}s: its settings, the current
 * update's frame number and time, and its clock. The tracker writes it; its pads only read it
 * (and flag a deadzone change of their own), so a pad never calls back into its tracker.
 */
final class PadSettings {
    /** Per stick (left, right): the radial deadzone. */
    final float[] stickDeadzones = new float[2];
    float triggerDeadzone;
    /** Set when a deadzone changed: the listener hears what it moved at the next update. */
    boolean deadzonesChanged;
    LongSupplier clock = System::nanoTime;
    /** Set once a clock was given: rumbles then end by it, not by SDL's. */
    boolean ownClock;
    long repeatDelayNanos = 400_000_000L;
    long repeatIntervalNanos = 80_000_000L;
    float stickPressThreshold = 0.5f;
    float stickReleaseThreshold = 0.35f;
    float triggerPressThreshold = 0.5f;
    float triggerReleaseThreshold = 0.35f;
    /** The press thresholds as raw values, at or under which nothing can be pressed. */
    int stickPressRaw = rawOf(stickPressThreshold);
    int triggerPressRaw = rawOf(triggerPressThreshold);
    boolean hapticsPaused;
    /** The current update's number, which edges belong to, and its time on the clock. */
    int frame;
    long now;

    static int rawOf(float threshold) {
        return (int) (threshold * 32767f);
    }

    static float checkDeadzone(float deadzone) {
        if (!(deadzone >= 0f && deadzone < 1f)) {
            throw new IllegalArgumentException("a deadzone is at least 0 and less than 1, not " + deadzone);
        }
        return deadzone;
    }
}
