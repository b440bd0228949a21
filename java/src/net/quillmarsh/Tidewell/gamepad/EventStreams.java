package net.quillmarsh.Tidewell.gamepad;

import java.util.Arrays;

/**
 * What a {@link GamepadTracker} takes from the extras library once per update, in one native call:
 * every sensor sample, touch and button or axis time of its pads since the last update, with
 * whether the open gamepads may have changed. Its arrays stay the tracker's: each {@link Gamepad}
 * reads its own part of them in place until the next update, so that nothing is copied or
 * allocated per frame (an array grows only the first time an update brings more than ever).
 */
final class EventStreams {
    private static final int SENSOR_TYPES = 7;

    private final int[] ids = new int[ExtrasNatives.MOST_COLLECTED_PADS];
    int[] ints = new int[ExtrasNatives.COLLECT_HEADER
            + ExtrasNatives.MOST_COLLECTED_PADS * ExtrasNatives.PAD_INTS + 1024];
    float[] floats = new float[4096];
    long[] longs = new long[2048];
    /** Changes whenever the gamepads SDL has open may have changed. */
    int generation;
    /** The extras library began following SDL's events at this collect: times of before are unknown. */
    boolean fresh;
    /** SDL's clock at the collect, and System.nanoTime() just after it. */
    long sdlNanos;
    long systemNanos;

    /**
     * Takes what was kept of the pads and hands each its part.
     *
     * @return false without the extras library, or when it could not be read (the pads then have
     *     nothing new)
     */
    boolean collect(Gamepad[] pads, int count) {
        if (!GamepadLibrary.extrasAvailable()) {
            return false;
        }
        for (int i = 0; i < count; i++) {
            ids[i] = pads[i].instanceId();
        }
        int status;
        synchronized (ExtrasNatives.LOCK) {
            while (true) {
                status = ExtrasNatives.nativeCollect(ids, count, ints, floats, longs);
                if (status < 0 || (status & ExtrasNatives.STATUS_TOO_SMALL) == 0) {
                    break;
                }
                grow();
            }
        }
        systemNanos = System.nanoTime();
        if (status < 0) {
            return false;
        }
        generation = ints[ExtrasNatives.COLLECT_GENERATION];
        fresh = (status & ExtrasNatives.STATUS_FRESH) != 0;
        sdlNanos = longs[0];
        int atInt = ExtrasNatives.COLLECT_HEADER + count * ExtrasNatives.PAD_INTS;
        int atFloat = 0;
        int atLong = 1;
        for (int i = 0; i < count; i++) {
            int counts = ExtrasNatives.COLLECT_HEADER + i * ExtrasNatives.PAD_INTS;
            Gamepad pad = pads[i];
            for (int type = 1; type < SENSOR_TYPES; type++) {
                int samples = ints[counts + ExtrasNatives.PAD_SAMPLES + type];
                pad.takeSamples(this, type, atFloat, atLong, samples, ints[counts + ExtrasNatives.PAD_DROPPED + type]);
                atFloat += samples * PadSensors.SENSOR_VALUES;
                atLong += samples;
            }
            int touches = ints[counts + ExtrasNatives.PAD_TOUCHES];
            pad.takeTouches(atInt, atFloat, atLong, touches, ints[counts + ExtrasNatives.PAD_TOUCHES_DROPPED]);
            atInt += touches * ExtrasNatives.TOUCH_INTS;
            atFloat += touches * PadSensors.TOUCH_VALUES;
            atLong += touches;
            int changes = ints[counts + ExtrasNatives.PAD_CHANGES];
            pad.takeChanges(atInt, atLong, changes, fresh);
            atInt += changes * ExtrasNatives.CHANGE_INTS;
            atLong += changes;
        }
        return true;
    }

    /** Room for what the native said it holds, and some. */
    private void grow() {
        int needInts = ints[ExtrasNatives.COLLECT_INTS];
        int needFloats = ints[ExtrasNatives.COLLECT_FLOATS];
        int needLongs = ints[ExtrasNatives.COLLECT_LONGS];
        if (needInts > ints.length) {
            ints = Arrays.copyOf(ints, Math.max(needInts, ints.length * 2));
        }
        if (needFloats > floats.length) {
            floats = new float[Math.max(needFloats, floats.length * 2)];
        }
        if (needLongs > longs.length) {
            longs = new long[Math.max(needLongs, longs.length * 2)];
        }
    }
}
