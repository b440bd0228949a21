package net.quillmarsh.Tidewell.gamepad;

import java.nio.charset.StandardCharsets;

/**
 * Everything beyond {@link DesktopGamepads}' event records, from the jar's second native library,
 * {@code tidewell_gamepad_extras}, which works on the same SDL 3 and the same open gamepads (found
 * by their instance IDs):
 *
 * <ul>
 *   <li>talking back: {@link #rumble rumble}, {@link #rumbleTriggers trigger rumble}, the
 *       {@link #setLightColor light bar} and the {@link #setPlayerIndex player lights};
 *   <li>what a pad says: {@link #batteryState battery}, {@link #batteryPercent charge},
 *       {@link #connectionState wired or wireless}, {@link #capabilities capabilities}, its
 *       {@link #mapping mapping} and {@link #guid GUID}, its face {@link #buttonLabel labels};
 *   <li>mappings at run time: {@link #addMapping(String) one}, or {@link #addMappings(String) a
 *       whole file's text};
 *   <li>motion sensors ({@link #readSensor accelerometer and gyroscope}) and
 *       {@link #fingers touchpad fingers};
 *   <li>the gamepads {@link #openGamepads open} now;
 *   <li>pretend pads of its own, several at once, each driven by its instance ID and recording
 *       the rumble, trigger rumble, light and player index SDL delivered to it
 *       ({@link #pretendPlug pretendPlug}, {@link #pretendFeedback pretendFeedback}).
 * </ul>
 *
 * <p>{@link Gamepad} has the same calls for a tracked pad. These are proven here with pretend
 * pads; on real pads SDL's drivers do the work, and a pad that lacks a feature answers false (see
 * {@link #capabilities(int)}). A bad or gone instance ID answers false, or unknown, never with an
 * exception; bad arguments throw {@link IllegalArgumentException}.
 *
 * <p>The library comes with the jar's natives. Where the main library was loaded from a file of
 * its own and no extras library lies beside it, {@link #available()} is false and every call here
 * answers as for a gamepad that is not open. Where the natives did not load at all, every call
 * that needs them throws {@link UnsatisfiedLinkError} with {@link GamepadLibrary#unavailableReason()}
 * in its message ({@link #available()}, {@link #sdlVersion()} and {@link #failureReason()} answer).
 *
 * <p>Threads: every method may be called from any thread. Calls take the same lock as
 * {@code DesktopGamepads}' native methods, so they are serialised with {@code poll} and
 * {@code stop}. A call that answers false leaves its reason, SDL's error text of that call, for
 * {@link #failureReason()} on the same thread. The reading calls allocate nothing; mappings, GUIDs,
 * serials, paths and reasons come back as new strings.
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

    /** The pad has a light of one colour. */
    public static final int CAP_MONO_LED = 1;
    /** The pad has a light whose colour can be set (a light bar). */
    public static final int CAP_RGB_LED = 2;
    /** The pad has lights that show a player number. */
    public static final int CAP_PLAYER_LED = 4;
    /** The pad rumbles. */
    public static final int CAP_RUMBLE = 8;
    /** The pad's triggers rumble of their own. */
    public static final int CAP_TRIGGER_RUMBLE = 16;

    /** The battery could not be read (or the pad is not open). */
    public static final int POWER_ERROR = -1;
    /** The pad does not say. */
    public static final int POWER_UNKNOWN = 0;
    /** Not plugged in, running on its battery. */
    public static final int POWER_ON_BATTERY = 1;
    /** Plugged in, no battery. */
    public static final int POWER_NO_BATTERY = 2;
    /** Plugged in, charging. */
    public static final int POWER_CHARGING = 3;
    /** Plugged in, charged. */
    public static final int POWER_CHARGED = 4;

    /** The pad is not open. */
    public static final int CONNECTION_INVALID = -1;
    /** The pad does not say. */
    public static final int CONNECTION_UNKNOWN = 0;
    /** By cable. */
    public static final int CONNECTION_WIRED = 1;
    /** Without a cable. */
    public static final int CONNECTION_WIRELESS = 2;

    /** In {@link #pretendFeedback}: the last rumble's low frequency strength, 0 to 65535. */
    public static final int FEEDBACK_RUMBLE_LOW = 0;
    /** The last rumble's high frequency strength, 0 to 65535. */
    public static final int FEEDBACK_RUMBLE_HIGH = 1;
    /** How many rumbles SDL delivered, its stops (strength 0, at a rumble's end) included. */
    public static final int FEEDBACK_RUMBLES = 2;
    /** The last trigger rumble's left strength, 0 to 65535. */
    public static final int FEEDBACK_TRIGGER_LEFT = 3;
    /** The last trigger rumble's right strength, 0 to 65535. */
    public static final int FEEDBACK_TRIGGER_RIGHT = 4;
    /** How many trigger rumbles SDL delivered, stops included. */
    public static final int FEEDBACK_TRIGGER_RUMBLES = 5;
    /** The light's red, 0 to 255. */
    public static final int FEEDBACK_RED = 6;
    /** The light's green, 0 to 255. */
    public static final int FEEDBACK_GREEN = 7;
    /** The light's blue, 0 to 255. */
    public static final int FEEDBACK_BLUE = 8;
    /** How many light colours SDL delivered. */
    public static final int FEEDBACK_LIGHTS = 9;
    /** The player index SDL last gave it (player number - 1), or -1 for none. */
    public static final int FEEDBACK_PLAYER_INDEX = 10;
    /** How many player indexes SDL delivered. */
    public static final int FEEDBACK_PLAYER_INDEXES = 11;
    /** Ints {@link #pretendFeedback} writes. */
    public static final int FEEDBACK_INTS = 12;

    /** How many of this library's pretend pads can be plugged at a time. */
    public static final int PRETEND_PADS = 16;
    /**
     * The highest player index {@link #setPlayerIndex} takes. SDL keeps a table of player indexes
     * as long as the highest one set (it grew to gigabytes for an index near
     * {@code Integer.MAX_VALUE}); an index is a player number - 1, and at most
     * {@link DesktopGamepads#MAX_GAMEPADS} pads are open, so 15 is the most a player needs.
     */
    public static final int MAX_PLAYER_INDEX = DesktopGamepads.MAX_GAMEPADS - 1;
    /** Fingers on a pretend pad's one touchpad. */
    public static final int PRETEND_FINGERS = 2;
    /** The data rate, in samples a second, that a pretend pad's sensors report. */
    public static final int PRETEND_SENSOR_RATE = 250;

    /**
     * The accelerometer, in m/s² (gravity included: a pad lying still reads about +9.8 on y).
     * Axes for a pad held in front of you: x left to right, y bottom to top, z away from you to
     * towards you.
     */
    public static final int SENSOR_ACCEL = 1;
    /**
     * The gyroscope, in radians a second, counter-clockwise positive when looking from the
     * positive end of an axis: x is pitch, y is yaw, z is roll, on the accelerometer's axes.
     */
    public static final int SENSOR_GYRO = 2;
    /** A left Joy-Con's accelerometer (when a pair is one pad), as {@link #SENSOR_ACCEL}. */
    public static final int SENSOR_ACCEL_L = 3;
    /** A left Joy-Con's gyroscope, as {@link #SENSOR_GYRO}. */
    public static final int SENSOR_GYRO_L = 4;
    /** A right Joy-Con's accelerometer, as {@link #SENSOR_ACCEL}. */
    public static final int SENSOR_ACCEL_R = 5;
    /** A right Joy-Con's gyroscope, as {@link #SENSOR_GYRO}. */
    public static final int SENSOR_GYRO_R = 6;
    /** Values a sensor reading has: x, y and z. */
    public static final int SENSOR_VALUES = 3;

    /**
     * Floats of one finger in {@link #fingers}: 1 while down (else 0), then x and y from 0 (left,
     * top) to 1 (right, bottom), then pressure from 0 to 1.
     */
    public static final int FINGER_FLOATS = 4;

    // Where the native describe writes each fact of a pad.
    static final int DESCRIPTION_IDS = 0;
    static final int DESCRIPTION_REAL_TYPE = 1;
    static final int DESCRIPTION_TYPE = 2;
    static final int DESCRIPTION_INTS = 3;

    private static final boolean AVAILABLE = probe();
    /** Whether the natives did not load at all (not just the extras library missing). */
    private static final boolean LOAD_FAILED = !AVAILABLE && !NativeLoader.loadQuietly();
    /** Counts the mappings added, so that a tracker can read open pads' labels again. */
    private static volatile int mappingChanges;

    private GamepadExtras() {
    }

    /**
     * Whether the natives are here to call: true with the extras library, false where only it is
     * missing (the caller then answers as for a pad that is not open).
     *
     * @throws UnsatisfiedLinkError with the reason, where the natives did not load
     */
    private static boolean ready() {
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
     * Why the last call of this class on this thread that answered false did so: SDL's error
     * text of that call (such as "no gamepad is open under instance ID 12", or the driver's
     * reason), kept until another call on this thread fails. For a game's log or a settings
     * screen; a call that succeeds leaves it alone.
     *
     * @return the reason, or null when no call has failed on this thread
     */
    public static String failureReason() {
        if (!AVAILABLE) {
            return LOAD_FAILED ? "the gamepad natives did not load: " + NativeLoader.failure()
                    : missingReason();
        }
        synchronized (DesktopGamepads.class) {
            return nativeFailureReason();
        }
    }

    private static String missingReason() {
        return "the " + NativeLoader.EXTRAS_LIBRARY_NAME + " library is not beside the main library, loaded from "
                + NativeLoader.loadedFrom();
    }

    /** Whether the natives loaded (with or without this library): calls then do not throw. */
    static boolean nativesLoaded() {
        return !LOAD_FAILED;
    }

    /** How many times mappings were added; a tracker reads open pads' labels again when it moves. */
    static int mappingChanges() {
        return mappingChanges;
    }

    /**
     * The version of the SDL 3 library this process loaded, as "major.minor.micro"; it can be
     * told apart from the one the jar bundles when a library was loaded by path.
     *
     * @return the version, or null when the extras library is not loaded
     */
    public static String sdlVersion() {
        if (!AVAILABLE) {
            return null;
        }
        int version = nativeSdlVersion();
        return version / 1000000 + "." + version / 1000 % 1000 + "." + version % 1000;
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
        if (!ready()) {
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
        if (!ready()) {
            return LABEL_UNKNOWN;
        }
        synchronized (DesktopGamepads.class) {
            return nativeButtonLabel(instanceId, button);
        }
    }

    /**
     * Rumbles the pad, replacing any rumble it has; a duration of 0 stops it (SDL itself would
     * take 0 as a rumble without end, so it is sent as strengths of 0). SDL ends a rumble only
     * inside a poll: while a game stops polling (a loading screen), stop it or use
     * {@link GamepadTracker#pauseHaptics()}.
     *
     * @param instanceId an instance ID from the records
     * @param low the low frequency (left, heavy) motor's strength, 0 to 1
     * @param high the high frequency (right, light) motor's strength, 0 to 1
     * @param millis how long, in milliseconds; SDL stops the motors at the first poll after it
     * @return whether the pad took it: false for a pad that cannot rumble or is not open
     * @throws IllegalArgumentException if a strength is outside 0 to 1 or the duration negative
     */
    public static boolean rumble(int instanceId, float low, float high, int millis) {
        int lowStrength = strength(low, "low");
        int highStrength = strength(high, "high");
        checkDuration(millis);
        if (millis == 0) {
            lowStrength = 0;
            highStrength = 0;
        }
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativeRumble(instanceId, lowStrength, highStrength, millis);
        }
    }

    /**
     * Stops the pad's rumble.
     *
     * @param instanceId an instance ID from the records
     * @return whether the pad took it
     */
    public static boolean stopRumble(int instanceId) {
        return rumble(instanceId, 0f, 0f, 0);
    }

    /**
     * Rumbles the pad's triggers (Xbox One and later pads), replacing any trigger rumble.
     *
     * @param instanceId an instance ID from the records
     * @param left the left trigger's strength, 0 to 1
     * @param right the right trigger's strength, 0 to 1
     * @param millis how long, in milliseconds; 0 stops the triggers' rumble
     * @return whether the pad took it: false for a pad whose triggers cannot rumble
     * @throws IllegalArgumentException if a strength is outside 0 to 1 or the duration negative
     */
    public static boolean rumbleTriggers(int instanceId, float left, float right, int millis) {
        int leftStrength = strength(left, "left");
        int rightStrength = strength(right, "right");
        checkDuration(millis);
        if (millis == 0) {
            leftStrength = 0;
            rightStrength = 0;
        }
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativeRumbleTriggers(instanceId, leftStrength, rightStrength, millis);
        }
    }

    /**
     * Sets the colour of the pad's light bar (PlayStation 4 and 5 pads).
     *
     * @param instanceId an instance ID from the records
     * @param red 0 to 255
     * @param green 0 to 255
     * @param blue 0 to 255
     * @return whether the pad took it: false for a pad without such a light
     * @throws IllegalArgumentException if a component is outside 0 to 255
     */
    public static boolean setLightColor(int instanceId, int red, int green, int blue) {
        checkColour(red, "red");
        checkColour(green, "green");
        checkColour(blue, "blue");
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativeSetLight(instanceId, red, green, blue);
        }
    }

    /**
     * Sets the player index SDL gives the pad, which its player lights show where it has them
     * (Xbox 360, PlayStation 5, Switch). {@link GamepadTracker} does this for every pad it
     * connects unless told not to.
     *
     * @param instanceId an instance ID from the records
     * @param index the player number - 1, 0 to {@link #MAX_PLAYER_INDEX}, or -1 for none
     * @return whether SDL took it
     * @throws IllegalArgumentException if the index is less than -1 or more than
     *     {@link #MAX_PLAYER_INDEX}
     */
    public static boolean setPlayerIndex(int instanceId, int index) {
        if (index < -1 || index > MAX_PLAYER_INDEX) {
            throw new IllegalArgumentException("a player index is -1 (none) or 0 to " + MAX_PLAYER_INDEX
                    + ", not " + index);
        }
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativeSetPlayerIndex(instanceId, index);
        }
    }

    /**
     * The player index SDL gives the pad now, as {@link #setPlayerIndex} or the tracker set it.
     *
     * @param instanceId an instance ID from the records
     * @return the index, or -1 for none or a pad that is not open
     */
    public static int playerIndex(int instanceId) {
        if (!ready()) {
            return -1;
        }
        synchronized (DesktopGamepads.class) {
            return nativePlayerIndex(instanceId);
        }
    }

    /**
     * The pad's battery, as it says.
     *
     * @param instanceId an instance ID from the records
     * @return a {@code POWER_*} value; {@link #POWER_UNKNOWN} when the pad does not say,
     *     {@link #POWER_ERROR} when it is not open
     */
    public static int batteryState(int instanceId) {
        if (!ready()) {
            return POWER_ERROR;
        }
        synchronized (DesktopGamepads.class) {
            return nativePowerState(instanceId);
        }
    }

    /**
     * The pad's battery charge.
     *
     * @param instanceId an instance ID from the records
     * @return 0 to 100, or -1 when the pad does not say or is not open
     */
    public static int batteryPercent(int instanceId) {
        if (!ready()) {
            return -1;
        }
        synchronized (DesktopGamepads.class) {
            return nativePowerPercent(instanceId);
        }
    }

    /**
     * Whether the pad is wired or wireless.
     *
     * @param instanceId an instance ID from the records
     * @return a {@code CONNECTION_*} value
     */
    public static int connectionState(int instanceId) {
        if (!ready()) {
            return CONNECTION_INVALID;
        }
        synchronized (DesktopGamepads.class) {
            return nativeConnectionState(instanceId);
        }
    }

    /**
     * What the pad can do, as SDL's driver for it says.
     *
     * @param instanceId an instance ID from the records
     * @return {@code CAP_*} bits; 0 for a pad that is not open
     */
    public static int capabilities(int instanceId) {
        if (!ready()) {
            return 0;
        }
        synchronized (DesktopGamepads.class) {
            return nativeCapabilities(instanceId);
        }
    }

    /**
     * The mapping SDL uses for the pad, for a settings screen or a bug report.
     *
     * @param instanceId an instance ID from the records
     * @return SDL's mapping string, or null when the pad is not open
     */
    public static String mapping(int instanceId) {
        if (!ready()) {
            return null;
        }
        synchronized (DesktopGamepads.class) {
            return nativeMapping(instanceId);
        }
    }

    /**
     * The pad's GUID as SDL writes it (the first field of a mapping string).
     *
     * @param instanceId an instance ID from the records
     * @return 32 hexadecimal digits, or null when the pad is not open
     */
    public static String guid(int instanceId) {
        if (!ready()) {
            return null;
        }
        synchronized (DesktopGamepads.class) {
            return nativeGuid(instanceId);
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
        if (!ready()) {
            return null;
        }
        synchronized (DesktopGamepads.class) {
            return nativeSerial(instanceId);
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
        if (!ready()) {
            return null;
        }
        synchronized (DesktopGamepads.class) {
            return nativePath(instanceId);
        }
    }

    /**
     * Adds or replaces one mapping, as {@code SDL_GAMECONTROLLERCONFIG} would give it, for a pad
     * SDL does not know or maps wrongly; the runtime must be running. SDL applies it at once to
     * the pads already open with that GUID (their buttons, type and labels); a
     * {@link GamepadTracker} reads their labels again at its next update.
     *
     * @param mapping "GUID,name,a:b0,b:b1,..."
     * @return true when it was new, false when it replaced a mapping for that GUID
     * @throws IllegalArgumentException if the mapping is null, or SDL refuses it (with SDL's text)
     * @throws IllegalStateException if the extras library is not there (saying where the main
     *     library was loaded from)
     * @throws UnsatisfiedLinkError if the natives did not load (with the reason)
     */
    public static boolean addMapping(String mapping) {
        if (mapping == null) {
            throw new IllegalArgumentException("the mapping is null");
        }
        checkAvailable();
        synchronized (DesktopGamepads.class) {
            int result = nativeAddMapping(mapping);
            if (result < 0) {
                throw new IllegalArgumentException("SDL refused the mapping: " + nativeError());
            }
            mappingChanges++;
            return result == 1;
        }
    }

    /**
     * Adds the mappings of a whole file's text (one a line, as a game ships a
     * {@code gamecontrollerdb.txt} in its jar). As SDL reads such files, a line counts only with a
     * {@code platform:} field naming SDL's platform ("Linux", "Windows", "Mac OS X"): lines for
     * other platforms, and lines that name none, are passed over. As with
     * {@link #addMapping(String)}, pads already open take the new mappings at once.
     *
     * @param text the file's text
     * @return how many mappings were added
     * @throws IllegalArgumentException if the text is null, or SDL cannot read it (with SDL's text)
     * @throws IllegalStateException if the extras library is not there
     * @throws UnsatisfiedLinkError if the natives did not load (with the reason)
     */
    public static int addMappings(String text) {
        if (text == null) {
            throw new IllegalArgumentException("the mappings text is null");
        }
        checkAvailable();
        byte[] bytes = text.getBytes(StandardCharsets.UTF_8);
        synchronized (DesktopGamepads.class) {
            int added = nativeAddMappings(bytes);
            if (added < 0) {
                throw new IllegalArgumentException("SDL could not read the mappings: " + nativeError());
            }
            mappingChanges++;
            return added;
        }
    }

    /**
     * Plugs a pretend pad of this library's: like {@code DesktopGamepads.pretendPlug}, named
     * "Pretend controller" with every button and axis, but several can be plugged at once, each
     * is driven by its instance ID, and each records what SDL delivers to it (rumble, trigger
     * rumble, light colour, player index; see {@link #pretendFeedback}). It reports rumble, trigger
     * rumble and an RGB light among its capabilities. The next poll cycle reports it added.
     *
     * @param vendorId the USB vendor ID it reports (low 16 bits)
     * @param productId the USB product ID it reports (low 16 bits)
     * @return its instance ID, or 0 when the runtime is not running or {@link #PRETEND_PADS} are
     *     plugged already
     */
    public static int pretendPlug(int vendorId, int productId) {
        if (!ready()) {
            return 0;
        }
        synchronized (DesktopGamepads.class) {
            return nativePretendPlug(vendorId, productId);
        }
    }

    /**
     * Unplugs one of this library's pretend pads; the next poll cycle releases what it held and
     * reports it removed.
     *
     * @param instanceId what {@link #pretendPlug} returned
     * @return false when no pretend pad of this library's has that ID
     */
    public static boolean pretendUnplug(int instanceId) {
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativePretendUnplug(instanceId);
        }
    }

    /**
     * Presses or releases a button of a pretend pad; the next poll cycle reports it.
     *
     * @param instanceId what {@link #pretendPlug} returned
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @param pressed true to press it
     * @return false for another ID or a button outside SDL's numbering
     */
    public static boolean pretendButton(int instanceId, int button, boolean pressed) {
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativePretendButton(instanceId, button, pressed);
        }
    }

    /**
     * Sets an axis of a pretend pad; the next poll cycle reports it. Triggers rest at -32768 here
     * and read back 0 to 32767, as on {@code DesktopGamepads.pretendAxis}.
     *
     * @param instanceId what {@link #pretendPlug} returned
     * @param axis a {@code DesktopGamepads.AXIS_*} value
     * @param value -32768 to 32767 (low 16 bits)
     * @return false for another ID or an axis outside SDL's numbering
     */
    public static boolean pretendAxis(int instanceId, int axis, int value) {
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativePretendAxis(instanceId, axis, value);
        }
    }

    /**
     * What SDL last delivered to a pretend pad: the {@code FEEDBACK_*} values, into a caller's
     * array, allocating nothing.
     *
     * @param instanceId what {@link #pretendPlug} returned
     * @param out at least {@link #FEEDBACK_INTS} ints
     * @return false (out left alone) when no pretend pad of this library's has that ID; after
     *     {@code DesktopGamepads.stop()} the pads' last records (the stops SDL delivered as it shut
     *     down) stay readable until their slots are plugged again
     * @throws IllegalArgumentException if the array is null or too short
     */
    public static boolean pretendFeedback(int instanceId, int[] out) {
        if (out == null || out.length < FEEDBACK_INTS) {
            throw new IllegalArgumentException("feedback needs an array of " + FEEDBACK_INTS + " ints");
        }
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativePretendFeedback(instanceId, out);
        }
    }

    /**
     * Whether the pad has a sensor.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@code SENSOR_*} value
     * @return false for a pad without it, or not open
     */
    public static boolean hasSensor(int instanceId, int sensor) {
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativeHasSensor(instanceId, sensor);
        }
    }

    /**
     * Turns a sensor on or off. Sensors are off until a game turns them on: on real pads they cost
     * battery.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@code SENSOR_*} value
     * @param enabled true to turn it on
     * @return whether the pad took it: false for a pad without that sensor
     */
    public static boolean setSensorEnabled(int instanceId, int sensor, boolean enabled) {
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativeSetSensorEnabled(instanceId, sensor, enabled);
        }
    }

    /**
     * Whether a sensor is on.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@code SENSOR_*} value
     * @return true while it is on
     */
    public static boolean sensorEnabled(int instanceId, int sensor) {
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativeSensorEnabled(instanceId, sensor);
        }
    }

    /**
     * How often a sensor reports.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@code SENSOR_*} value
     * @return samples a second, or 0 when unknown or the pad has no such sensor
     */
    public static float sensorRate(int instanceId, int sensor) {
        if (!ready()) {
            return 0f;
        }
        synchronized (DesktopGamepads.class) {
            return nativeSensorRate(instanceId, sensor);
        }
    }

    /**
     * The latest reading of a sensor that is on, as of the last poll, into a caller's array,
     * allocating nothing.
     *
     * @param instanceId an instance ID from the records
     * @param sensor a {@code SENSOR_*} value
     * @param out x, y and z go to indexes 0 to 2 (see {@link #SENSOR_ACCEL} and {@link #SENSOR_GYRO}
     *     for units and axes)
     * @return false (out left alone) for a pad without the sensor, with it off, or not open
     * @throws IllegalArgumentException if the array is null or shorter than 3
     */
    public static boolean readSensor(int instanceId, int sensor, float[] out) {
        if (out == null || out.length < SENSOR_VALUES) {
            throw new IllegalArgumentException("a sensor reading needs an array of " + SENSOR_VALUES + " floats");
        }
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativeSensorData(instanceId, sensor, out);
        }
    }

    /**
     * How many fingers the pad's touchpads follow together (PlayStation 4 and 5 pads: one touchpad
     * of two fingers).
     *
     * @param instanceId an instance ID from the records
     * @return 0 for a pad without a touchpad, or not open
     */
    public static int fingerCount(int instanceId) {
        if (!ready()) {
            return 0;
        }
        synchronized (DesktopGamepads.class) {
            return nativeFingerCount(instanceId);
        }
    }

    /**
     * Every finger of the pad's touchpads, as of the last poll, into a caller's array allocating
     * nothing: {@link #FINGER_FLOATS} floats a finger, touchpad by touchpad.
     *
     * @param instanceId an instance ID from the records
     * @param out room for as many fingers as it holds (8 at most are read)
     * @return how many fingers were written; 0 for a pad without a touchpad, or not open
     * @throws IllegalArgumentException if the array is null
     */
    public static int fingers(int instanceId, float[] out) {
        if (out == null) {
            throw new IllegalArgumentException("the fingers array is null");
        }
        if (!ready()) {
            return 0;
        }
        synchronized (DesktopGamepads.class) {
            return nativeFingers(instanceId, out);
        }
    }

    /**
     * Gives a pretend pad one sensor sample, which it sends at its next poll cycle; from then on it
     * is the sensor's reading, if the sensor is on (a pretend pad has {@link #SENSOR_ACCEL} and
     * {@link #SENSOR_GYRO}). A later sample not yet sent replaces it. SDL before 3.4 takes one
     * sample a poll cycle from a pretend pad, so there the two sensors take turns: give both, and
     * both read back after two poll cycles.
     *
     * @param instanceId what {@link #pretendPlug} returned
     * @param sensor {@link #SENSOR_ACCEL} or {@link #SENSOR_GYRO}
     * @param x the first value
     * @param y the second value
     * @param z the third value
     * @return false for another ID or a sensor it lacks
     */
    public static boolean pretendSensor(int instanceId, int sensor, float x, float y, float z) {
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativePretendSensor(instanceId, sensor, x, y, z);
        }
    }

    /**
     * Puts a finger on a pretend pad's touchpad, moves it, or lifts it; a poll cycle later it reads
     * back through {@link #fingers}.
     *
     * @param instanceId what {@link #pretendPlug} returned
     * @param finger 0 or 1
     * @param down true while the finger touches
     * @param x 0 (left) to 1 (right)
     * @param y 0 (top) to 1 (bottom)
     * @param pressure 0 to 1
     * @return false for another ID or a finger it lacks
     * @throws IllegalArgumentException if x, y or pressure is outside 0 to 1
     */
    public static boolean pretendFinger(int instanceId, int finger, boolean down, float x, float y, float pressure) {
        for (float value : new float[] {x, y, pressure}) {
            if (!(value >= 0f && value <= 1f)) {
                throw new IllegalArgumentException("a finger's x, y and pressure are 0 to 1, not " + value);
            }
        }
        if (!ready()) {
            return false;
        }
        synchronized (DesktopGamepads.class) {
            return nativePretendFinger(instanceId, finger, down, x, y, pressure);
        }
    }

    private static int strength(float strength, String which) {
        if (!(strength >= 0f && strength <= 1f)) {
            throw new IllegalArgumentException("the " + which + " strength is 0 to 1, not " + strength);
        }
        return Math.round(strength * 65535f);
    }

    /** Refuses what {@link #rumble} and {@link #rumbleTriggers} refuse. */
    static void checkRumble(float first, float second, int millis) {
        strength(first, "first");
        strength(second, "second");
        checkDuration(millis);
    }

    private static void checkDuration(int millis) {
        if (millis < 0) {
            throw new IllegalArgumentException("a duration is 0 or more milliseconds, not " + millis);
        }
    }

    private static void checkColour(int component, String which) {
        if (component < 0 || component > 255) {
            throw new IllegalArgumentException(which + " is 0 to 255, not " + component);
        }
    }

    private static void checkAvailable() {
        if (!ready()) {
            throw new IllegalStateException(missingReason());
        }
    }

    private static native int nativeOpenGamepads(int[] ids);

    private static native int nativeOpenMask(int[] ids, int count);

    private static native boolean nativeDescribe(int instanceId, int[] out);

    private static native int nativeButtonLabel(int instanceId, int button);

    private static native boolean nativeRumble(int instanceId, int low, int high, int millis);

    private static native boolean nativeRumbleTriggers(int instanceId, int left, int right, int millis);

    private static native boolean nativeSetLight(int instanceId, int red, int green, int blue);

    private static native boolean nativeSetPlayerIndex(int instanceId, int index);

    private static native int nativePowerState(int instanceId);

    private static native int nativePowerPercent(int instanceId);

    private static native int nativeConnectionState(int instanceId);

    private static native int nativeCapabilities(int instanceId);

    private static native String nativeMapping(int instanceId);

    private static native String nativeGuid(int instanceId);

    private static native String nativeSerial(int instanceId);

    private static native String nativePath(int instanceId);

    private static native int nativePlayerIndex(int instanceId);

    private static native String nativeFailureReason();

    private static native int nativeAddMapping(String mapping);

    private static native int nativeAddMappings(byte[] text);

    private static native String nativeError();

    private static native int nativeSdlVersion();

    private static native int nativePretendPlug(int vendorId, int productId);

    private static native boolean nativePretendUnplug(int instanceId);

    private static native boolean nativePretendButton(int instanceId, int button, boolean pressed);

    private static native boolean nativePretendAxis(int instanceId, int axis, int value);

    private static native boolean nativePretendFeedback(int instanceId, int[] out);

    private static native boolean nativeHasSensor(int instanceId, int sensor);

    private static native boolean nativeSetSensorEnabled(int instanceId, int sensor, boolean enabled);

    private static native boolean nativeSensorEnabled(int instanceId, int sensor);

    private static native float nativeSensorRate(int instanceId, int sensor);

    private static native boolean nativeSensorData(int instanceId, int sensor, float[] out);

    private static native int nativeFingerCount(int instanceId);

    private static native int nativeFingers(int instanceId, float[] out);

    private static native boolean nativePretendSensor(int instanceId, int sensor, float x, float y, float z);

    private static native boolean nativePretendFinger(int instanceId, int finger, boolean down, float x, float y,
            float pressure);
}
