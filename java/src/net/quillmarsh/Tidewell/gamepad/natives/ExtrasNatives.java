package net.quillmarsh.Tidewell.gamepad.natives;

import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.FloatBuffer;
import java.nio.IntBuffer;
import java.nio.LongBuffer;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadMappings;
import net.quillmarsh.Tidewell.gamepad.PadsById;
import net.quillmarsh.Tidewell.gamepad.loader.NativeLoader;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;

/**
 * The extras library's native methods, its one lock and whether it is here: the one class the
 * by-ID classes ({@link PadsById}, {@link GamepadMappings}, {@link PretendPads}) and
 * {@link Gamepad} call it through. Its package is the API's own, which the module does not export.
 *
 * <p>The lock is {@code DesktopGamepads}' own, so that every call is serialised with {@code poll}
 * and {@code stop}. {@link #ready()} says whether to call at all: false where only the extras
 * library is missing (a caller then answers as for a pad that is not open), an
 * {@link UnsatisfiedLinkError} with the reason where the natives did not load.
 *
 * <p>Reads hand back what they read through the exchange: three direct buffers shared with the
 * natives once, which the caller reads under the lock right after the call. That spares each read
 * the VM's array functions, which cost more than the call itself.
 */
public final class ExtrasNatives {
    /** The lock every native of the extras library is called under: the main library's. */
    public static final Object LOCK = DesktopGamepads.class;

    // Where the native describe writes each fact of a pad: ints, then texts.
    public static final int DESCRIPTION_IDS = 0;
    public static final int DESCRIPTION_REAL_TYPE = 1;
    public static final int DESCRIPTION_TYPE = 2;
    /** The face buttons' labels (south, east, west, north), from here on. */
    public static final int DESCRIPTION_LABELS = 3;
    public static final int DESCRIPTION_FACE_BUTTONS = 4;
    public static final int DESCRIPTION_FINGERS = 7;
    public static final int DESCRIPTION_INTS = 8;
    public static final int DESCRIPTION_GUID = 0;
    public static final int DESCRIPTION_SERIAL = 1;
    public static final int DESCRIPTION_PATH = 2;
    public static final int DESCRIPTION_TEXTS = 3;

    // What nativeCollect writes (see collect): a header, then PAD_INTS counts per pad asked for.
    public static final int COLLECT_GENERATION = 0;
    public static final int COLLECT_STATUS = 1;
    /** Ints, floats and longs the collect wrote, or needs when it answers STATUS_TOO_SMALL. */
    public static final int COLLECT_INTS = 2;
    public static final int COLLECT_FLOATS = 3;
    public static final int COLLECT_LONGS = 4;
    public static final int COLLECT_HEADER = 5;
    /** The library began following SDL's events in this call: none of before were seen. */
    public static final int STATUS_FRESH = 1;
    /** The arrays are too small for what is kept: nothing was taken. */
    public static final int STATUS_TOO_SMALL = 2;
    /** Sensor types run from 1 to SENSOR_TYPES - 1, as SDL numbers them. */
    public static final int SENSOR_TYPES = 7;
    /**
     * Per pad: samples per sensor type (at PAD_SAMPLES + type), then the dropped ones (0 for a type
     * that brought no samples).
     */
    public static final int PAD_SAMPLES = 0;
    public static final int PAD_DROPPED = PAD_SAMPLES + SENSOR_TYPES;
    public static final int PAD_TOUCHES = PAD_DROPPED + SENSOR_TYPES;
    public static final int PAD_TOUCHES_DROPPED = PAD_TOUCHES + 1;
    public static final int PAD_CHANGES = PAD_TOUCHES_DROPPED + 1;
    public static final int PAD_INTS = PAD_CHANGES + 1;
    /** Ints of a touch after the counts: its kind, its finger, its touchpad. */
    public static final int TOUCH_INTS = 3;
    /** Ints of a button or axis change: its control, its value. */
    public static final int CHANGE_INTS = 2;
    /** A change's control: a button's number, or this plus an axis's. */
    public static final int CONTROL_AXIS = 64;
    public static final int MOST_COLLECTED_PADS = DesktopGamepads.MAX_GAMEPADS;

    public static final boolean AVAILABLE = probe();

    /** Whether the natives did not load at all (not just the extras library missing). */
    public static final boolean LOAD_FAILED = !AVAILABLE && !NativeLoader.loadQuietly();

    /** What the exchange holds unless a collect needs more. */
    public static final int EXCHANGE_INTS = COLLECT_HEADER + MOST_COLLECTED_PADS * PAD_INTS + 1024;
    public static final int EXCHANGE_FLOATS = 4096;
    public static final int EXCHANGE_LONGS = 2048;

    /** The exchange, read and replaced only under {@link #LOCK}. */
    public static IntBuffer exchangeInts;
    public static FloatBuffer exchangeFloats;
    public static LongBuffer exchangeLongs;

    static {
        if (AVAILABLE) {
            synchronized (LOCK) {
                shareExchange(EXCHANGE_INTS, EXCHANGE_FLOATS, EXCHANGE_LONGS);
            }
        }
    }

    /** Counts the mappings added, so that a tracker can read open pads' labels again. */
    private static volatile int mappingChanges;

    private ExtrasNatives() {
    }

    /**
     * Whether the natives are here to call: true with the extras library, false where only it is
     * missing (the caller then answers as for a pad that is not open).
     *
     * @throws UnsatisfiedLinkError with the reason, where the natives did not load
     */
    public static boolean ready() {
        if (AVAILABLE) {
            return true;
        }
        if (LOAD_FAILED) {
            throw new UnsatisfiedLinkError("the gamepad natives did not load: " + NativeLoader.failure());
        }
        return false;
    }

    private static boolean probe() {
        if (!NativeLoader.loadQuietly()) {
            return false;
        }
        try {
            nativeButtonLabel(0, 0);
            return true;
        } catch (UnsatisfiedLinkError e) {
            return false;
        }
    }

    /** Gives the natives an exchange of this many ints, floats and longs; under {@link #LOCK}. */
    public static void shareExchange(int ints, int floats, int longs) {
        ByteBuffer intBytes = ByteBuffer.allocateDirect(ints * Integer.BYTES).order(ByteOrder.nativeOrder());
        ByteBuffer floatBytes = ByteBuffer.allocateDirect(floats * Float.BYTES).order(ByteOrder.nativeOrder());
        ByteBuffer longBytes = ByteBuffer.allocateDirect(longs * Long.BYTES).order(ByteOrder.nativeOrder());
        // A view keeps its buffer, and so the memory the natives write, alive.
        exchangeInts = intBytes.asIntBuffer();
        exchangeFloats = floatBytes.asFloatBuffer();
        exchangeLongs = longBytes.asLongBuffer();
        nativeShareExchange(intBytes, floatBytes, longBytes);
    }

    /** How many times mappings were added; a tracker reads open pads' labels again when it moves. */
    public static int mappingChanges() {
        return mappingChanges;
    }

    /** Counts mappings added to SDL; under {@link #LOCK}. */
    public static void countMappingChange() {
        mappingChanges++;
    }

    public static String missingReason() {
        return "the " + NativeLoader.EXTRAS_LIBRARY_NAME + " library is not beside the main library, loaded from "
                + NativeLoader.loadedFrom();
    }

    /** Whether the natives loaded (with or without this library): calls then do not throw. */
    public static boolean nativesLoaded() {
        return !LOAD_FAILED;
    }

    /**
     * Which of the first {@code count} IDs (at most 32) name a gamepad open now: bit i for
     * {@code ids[i]}. Cheaper than {@link PadsById#openGamepads(int[])} for checking the pads one holds.
     */
    public static int openMask(int[] ids, int count) {
        if (!AVAILABLE) {
            return 0;
        }
        synchronized (LOCK) {
            return nativeOpenMask(ids, count);
        }
    }

    /**
     * Reads what a tracker keeps of an open gamepad, in one call: into {@code out} its
     * {@code (vendor << 16) | product} as in a {@link DesktopGamepads#KIND_ADDED} record, its type
     * as the device tells it and as SDL uses it (a mapping may override it), its four face labels
     * and its finger count (at the {@code DESCRIPTION_*} indexes); into {@code texts}, unless null,
     * its GUID, serial and path.
     *
     * @return false when no gamepad is open under that ID (the arrays are left alone)
     */
    public static boolean describe(int instanceId, int[] out, String[] texts) {
        if (!AVAILABLE) {
            return false;
        }
        synchronized (LOCK) {
            return nativeDescribe(instanceId, out, texts);
        }
    }

    /**
     * Reads the buttons an open gamepad holds now (bit i for button i) into {@code out[0]}, and its
     * axes into the next {@code AXIS_COUNT} ints.
     *
     * @return false when no gamepad is open under that ID (the array is left alone)
     */
    public static boolean heldInput(int instanceId, int[] out) {
        if (!AVAILABLE) {
            return false;
        }
        synchronized (LOCK) {
            return nativeHeldInput(instanceId, out);
        }
    }

    public static int strength(float strength, String which) {
        if (!(strength >= 0f && strength <= 1f)) {
            throw new IllegalArgumentException("the " + which + " strength is 0 to 1, not " + strength);
        }
        return Math.round(strength * 65535f);
    }

    /** Refuses what {@link PadsById#rumble} and {@link PadsById#rumbleTriggers} refuse. */
    public static void checkRumble(float first, float second, int millis) {
        strength(first, "first");
        strength(second, "second");
        checkDuration(millis);
    }

    public static void checkDuration(int millis) {
        if (millis < 0) {
            throw new IllegalArgumentException("a duration is 0 or more milliseconds, not " + millis);
        }
    }

    public static void checkColour(int component, String which) {
        if (component < 0 || component > 255) {
            throw new IllegalArgumentException(which + " is 0 to 255, not " + component);
        }
    }

    public static void checkAvailable() {
        if (!ready()) {
            throw new IllegalStateException(missingReason());
        }
    }

    public static native int nativeOpenGamepads(int[] ids);

    public static native int nativeOpenMask(int[] ids, int count);

    public static native boolean nativeDescribe(int instanceId, int[] out, String[] texts);

    public static native int nativeButtonLabel(int instanceId, int button);

    public static native boolean nativeRumble(int instanceId, int low, int high, int millis);

    public static native boolean nativeRumbleTriggers(int instanceId, int left, int right, int millis);

    public static native boolean nativeSetLight(int instanceId, int red, int green, int blue);

    public static native boolean nativeSetPlayerIndex(int instanceId, int index);

    public static native int nativePowerState(int instanceId);

    public static native int nativePowerPercent(int instanceId);

    public static native int nativeConnectionState(int instanceId);

    public static native int nativeCapabilities(int instanceId);

    public static native String nativeMapping(int instanceId);

    public static native String nativeGuid(int instanceId);

    public static native String nativeSerial(int instanceId);

    public static native String nativePath(int instanceId);

    public static native int nativePlayerIndex(int instanceId);

    public static native String nativeFailureReason();

    public static native int nativeAddMapping(String mapping);

    public static native int nativeAddMappings(byte[] text);

    public static native String nativeError();

    public static native int nativeSdlVersion();

    public static native int nativePretendPlug(int vendorId, int productId);

    public static native boolean nativePretendUnplug(int instanceId);

    public static native boolean nativePretendButton(int instanceId, int button, boolean pressed);

    public static native boolean nativePretendAxis(int instanceId, int axis, int value);

    public static native boolean nativePretendFeedback(int instanceId, int[] out);

    public static native boolean nativeHasSensor(int instanceId, int sensor);

    public static native boolean nativeSetSensorEnabled(int instanceId, int sensor, boolean enabled);

    public static native boolean nativeSensorEnabled(int instanceId, int sensor);

    public static native float nativeSensorRate(int instanceId, int sensor);

    /** Into the exchange's first three floats; false leaves them undefined. */
    public static native boolean nativeSensorData(int instanceId, int sensor);

    public static native int nativeFingerCount(int instanceId);

    /** At most {@code room} fingers into the exchange's floats; returns how many. */
    public static native int nativeFingers(int instanceId, int room);

    public static native boolean nativePretendSensor(int instanceId, int sensor, float x, float y, float z);

    public static native boolean nativePretendFinger(int instanceId, int finger, boolean down, float x, float y,
            float pressure);

    /**
     * Everything the library kept of {@code count} pads, whose IDs the exchange's first ints hold,
     * since the last collect, in one call, taking it: into the exchange's ints the COLLECT_* header
     * and PAD_INTS counts per pad, then each pad's touches (TOUCH_INTS) and changes (CHANGE_INTS);
     * into its floats each pad's samples (x, y, z; sensor types in order), then its touches (x, y,
     * pressure); into its longs SDL's clock now, then the samples', touches' and changes' times in
     * that order. With STATUS_TOO_SMALL only the header is written.
     *
     * @return the status bits; -1 for a count or an exchange it cannot use
     */
    public static native int nativeCollect(int count);

    public static native int nativeReadSamples(int instanceId, int sensor, float[] values, long[] times);

    public static native int nativeDroppedSamples(int instanceId, int sensor);

    public static native boolean nativeSetStreamCapacity(int events);

    public static native boolean nativePretendQueueSample(int instanceId, int sensor, float x, float y, float z,
            long sensorNanos);

    /** {@code count} samples from the exchange (three floats, one long each); returns how many it queued. */
    public static native int nativePretendQueueSamples(int instanceId, int sensor, int count);

    public static native boolean nativePretendQueueTouch(int instanceId, int finger, boolean down, float x, float y,
            float pressure, long nanos);

    public static native void nativePretendCommit();

    public static native boolean nativeHeldInput(int instanceId, int[] out);

    public static native boolean nativeShareExchange(ByteBuffer ints, ByteBuffer floats, ByteBuffer longs);
}
