package net.quillmarsh.Tidewell.gamepad;

/**
 * What SDL knows of the gamepads beyond {@link DesktopGamepads}' event records, from the jar's
 * second native library, {@code tidewell_gamepad_extras}, which works on the same SDL 3 and the
 * same open gamepads: which gamepads are open now, and a pad's type and button labels as SDL tells
 * them (a mapping's type override and {@code face:} field included).
 *
 * <p>The library comes with the jar's natives. Where the main library was loaded from a file of
 * its own and no extras library lies beside it, {@link #available()} is false and every call here
 * answers as for a gamepad that is not open. Calls take the same lock as {@code DesktopGamepads}'
 * native methods, so they are serialised with {@code poll} and {@code stop}. Nothing here
 * allocates.
 */
public final class GamepadExtras {
    /** A button label SDL does not know for that button. */
    public static final int LABEL_UNKNOWN = 0;
    /** The button reads A. */
    public static final int LABEL_A = 1;
    /** The button reads B. */
    public static final int LABEL_B = 2;
    /** The button reads X. */
    public static final int LABEL_X = 3;
    /** The button reads Y. */
    public static final int LABEL_Y = 4;
    /** The button shows a cross. */
    public static final int LABEL_CROSS = 5;
    /** The button shows a circle. */
    public static final int LABEL_CIRCLE = 6;
    /** The button shows a square. */
    public static final int LABEL_SQUARE = 7;
    /** The button shows a triangle. */
    public static final int LABEL_TRIANGLE = 8;

    // Where the native describe writes each fact of a pad.
    static final int DESCRIPTION_IDS = 0;
    static final int DESCRIPTION_REAL_TYPE = 1;
    static final int DESCRIPTION_TYPE = 2;
    static final int DESCRIPTION_INTS = 3;

    private static final boolean AVAILABLE = probe();

    private GamepadExtras() {
    }

    private static boolean probe() {
        NativeLoader.load();
        try {
            nativeButtonLabel(0, 0);
            return true;
        } catch (UnsatisfiedLinkError e) {
            return false;
        }
    }

    /**
     * Whether the extras library is loaded; when it is not, the other methods answer as for a
     * gamepad that is not open.
     *
     * @return true when the jar's natives, or a library beside the one loaded by path, brought it
     */
    public static boolean available() {
        return AVAILABLE;
    }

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
        if (!AVAILABLE) {
            return 0;
        }
        synchronized (DesktopGamepads.class) {
            return nativeOpenGamepads(ids);
        }
    }

    /**
     * Which of the first {@code count} IDs (at most 32) name a gamepad open now: bit i for
     * {@code ids[i]}. Cheaper than {@link #openGamepads(int[])} for checking the pads one holds.
     */
    static int openMask(int[] ids, int count) {
        if (!AVAILABLE) {
            return 0;
        }
        synchronized (DesktopGamepads.class) {
            return nativeOpenMask(ids, count);
        }
    }

    /**
     * Reads what SDL knows of an open gamepad into {@code out}: at index 0 its
     * {@code (vendor << 16) | product} as in a {@link DesktopGamepads#KIND_ADDED} record, at 1 its
     * type as the device tells it, at 2 its type as SDL uses it (a mapping may override it).
     *
     * @return false when no gamepad is open under that ID (out is left alone)
     */
    static boolean describe(int instanceId, int[] out) {
        if (!AVAILABLE) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativeDescribe(instanceId, out);
        }
    }

    /**
     * What an open gamepad's face button shows, as SDL tells it from the pad's type and mapping.
     *
     * @param instanceId an instance ID from the records
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return a {@code LABEL_*} value; {@link #LABEL_UNKNOWN} for a button that is not a face button,
     *     a bad button or a gamepad that is not open
     */
    public static int buttonLabel(int instanceId, int button) {
        if (!AVAILABLE) {
            return LABEL_UNKNOWN;
        }
        synchronized (DesktopGamepads.class) {
            return nativeButtonLabel(instanceId, button);
        }
    }

    private static native int nativeOpenGamepads(int[] ids);

    private static native int nativeOpenMask(int[] ids, int count);

    private static native boolean nativeDescribe(int instanceId, int[] out);

    private static native int nativeButtonLabel(int instanceId, int button);
}
