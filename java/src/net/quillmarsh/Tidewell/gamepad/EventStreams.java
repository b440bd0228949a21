package net.quillmarsh.Tidewell.gamepad;

import java.nio.IntBuffer;
import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;

/**
 * What a {@link GamepadTracker} takes from the extras library once per update, in one native call:
 * every sensor sample, touch and button or axis time of its pads since the last update, with
 * whether the open gamepads may have changed. The native call writes it into the natives' exchange
 * ({@link ExtrasNatives}), from which it is copied, still under the lock, into arrays that stay the
 * tracker's: each {@link Gamepad} reads its own part of them in place until the next update, so
 * that nothing is allocated per frame (an array grows only the first time an update brings more
 * than ever).
 */
final class EventStreams {
    /** For {@link #collect}: no reading of System.nanoTime() to pair with; collect takes one. */
    static final long READ_AFTER = Long.MIN_VALUE;

    int[] ints = new int[ExtrasNatives.EXCHANGE_INTS];
    float[] floats = new float[ExtrasNatives.EXCHANGE_FLOATS];
    long[] longs = new long[ExtrasNatives.EXCHANGE_LONGS];
    /** Changes whenever the gamepads SDL has open may have changed. */
    int generation;
    /** The extras library began following SDL's events at this collect: times of before are unknown. */
    boolean fresh;
    /** SDL's clock at the start of the collect, and System.nanoTime() close to it. */
    long sdlNanos;
    long systemNanos;

    /**
     * Takes what was kept of the pads and hands each its part.
     *
     * @param pairWith System.nanoTime() read shortly before the call, to pair SDL's clock with;
     *     {@link #READ_AFTER} to read it just after the native call
     * @return false without the extras library, or when it could not be read (the pads then have
     *     nothing new)
     */
    boolean collect(Gamepad[] pads, int count, long pairWith) {
        if (!GamepadLibrary.extrasAvailable()) {
            return false;
        }
        int status;
        synchronized (ExtrasNatives.LOCK) {
            while (true) {
                IntBuffer exchange = ExtrasNatives.exchangeInts;
                for (int i = 0; i < count; i++) {
                    exchange.put(i, pads[i].instanceId());
                }
                status = ExtrasNatives.nativeCollect(count);
                if (status < 0 || (status & ExtrasNatives.STATUS_TOO_SMALL) == 0) {
                    break;
                }
                growExchange();
            }
            if (status >= 0) {
                take();
            }
        }
        systemNanos = pairWith == READ_AFTER ? System.nanoTime() : pairWith;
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
            pad.beginStreams(this);
            for (int type = 1; type < ExtrasNatives.SENSOR_TYPES; type++) {
                int samples = ints[counts + ExtrasNatives.PAD_SAMPLES + type];
                if (samples > 0) {
                    pad.takeSamples(type, atFloat, atLong, samples, ints[counts + ExtrasNatives.PAD_DROPPED + type]);
                    atFloat += samples * Sensor.VALUES;
                    atLong += samples;
                }
            }
            int touches = ints[counts + ExtrasNatives.PAD_TOUCHES];
            if (touches > 0) {
                pad.takeTouches(atInt, atFloat, atLong, touches, ints[counts + ExtrasNatives.PAD_TOUCHES_DROPPED]);
            }
            atInt += touches * ExtrasNatives.TOUCH_INTS;
            atFloat += touches * Touch.VALUES;
            atLong += touches;
            int changes = ints[counts + ExtrasNatives.PAD_CHANGES];
            pad.takeChanges(atInt, atLong, changes, fresh);
            atInt += changes * ExtrasNatives.CHANGE_INTS;
            atLong += changes;
        }
        return true;
    }

    /** Copies what the collect wrote out of the exchange, into arrays with room for it. */
    private void take() {
        IntBuffer exchange = ExtrasNatives.exchangeInts;
        int needInts = exchange.get(ExtrasNatives.COLLECT_INTS);
        int needFloats = exchange.get(ExtrasNatives.COLLECT_FLOATS);
        int needLongs = exchange.get(ExtrasNatives.COLLECT_LONGS);
        if (needInts > ints.length) {
            ints = new int[Math.max(needInts, ints.length * 2)];
        }
        if (needFloats > floats.length) {
            floats = new float[Math.max(needFloats, floats.length * 2)];
        }
        if (needLongs > longs.length) {
            longs = new long[Math.max(needLongs, longs.length * 2)];
        }
        exchange.get(0, ints, 0, needInts);
        if (needFloats > 0) {
            ExtrasNatives.exchangeFloats.get(0, floats, 0, needFloats);
        }
        ExtrasNatives.exchangeLongs.get(0, longs, 0, needLongs);
    }

    /** An exchange with room for what the native said it holds, and some. */
    private static void growExchange() {
        IntBuffer header = ExtrasNatives.exchangeInts;
        ExtrasNatives.shareExchange(
                Math.max(header.get(ExtrasNatives.COLLECT_INTS), header.capacity() * 2),
                Math.max(header.get(ExtrasNatives.COLLECT_FLOATS), ExtrasNatives.exchangeFloats.capacity() * 2),
                Math.max(header.get(ExtrasNatives.COLLECT_LONGS), ExtrasNatives.exchangeLongs.capacity() * 2));
    }
}
