package net.quillmarsh.Tidewell.gamepad;

/**
 * What an open gamepad says, by its instance ID, for a game that works from
 * {@link DesktopGamepads}' records without a {@link GamepadTracker} ({@link Gamepad} says the same
 * of a tracked pad): the gamepads {@link #openGamepads open} now, a pad's face
 * {@link #buttonLabel labels}, {@link #batteryState battery}, {@link #batteryPercent charge},
 * {@link #connectionState wired or wireless}, {@link #capabilities capabilities},
 * {@link #mapping mapping}, {@link #guid GUID}, {@link #serial serial}, {@link #path path} and
 * {@link #playerIndex player index}.
 *
 * <p>These come from the extras library, {@code tidewell_gamepad_extras}. A bad or gone instance
 * ID answers false, or unknown, never with an exception. Where the extras library is missing
 * ({@link GamepadLibrary#extrasAvailable()}), every call answers as for a pad that is not open;
 * where the natives did not load, they throw {@link UnsatisfiedLinkError} with the reason. Every
 * method may be called from any thread, serialised with {@code poll}; a call that answers false
 * leaves SDL's reason for {@link GamepadLibrary#extrasFailureReason()}. The reading calls
 * allocate nothing; mappings, GUIDs, serials and paths come back as new strings.
 */
public final class PadState {
    private PadState() {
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
     * The player index SDL gives the pad now, as {@link PadOutput#setPlayerIndex} or the tracker set it.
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
}
