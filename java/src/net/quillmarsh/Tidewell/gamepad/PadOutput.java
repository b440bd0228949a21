package net.quillmarsh.Tidewell.gamepad;

/**
 * Talking back to an open gamepad, by its instance ID: {@link #rumble rumble},
 * {@link #rumbleTriggers trigger rumble}, the {@link #setLightColor light bar} and the
 * {@link #setPlayerIndex player lights} ({@link Gamepad} does the same for a tracked pad, and
 * keeps its haptics paused with the tracker's).
 *
 * <p>A pad that lacks a feature answers false (see {@link PadState#capabilities(int)}); bad
 * arguments throw {@link IllegalArgumentException}. Availability, threads and failure reasons are
 * as for {@link PadState}.
 */
public final class PadOutput {
    private PadOutput() {
    }

    /**
     * The highest player index {@link #setPlayerIndex} takes. SDL keeps a table of player indexes
     * as long as the highest one set (it grew to gigabytes for an index near
     * {@code Integer.MAX_VALUE}); an index is a player number - 1, and at most
     * {@link DesktopGamepads#MAX_GAMEPADS} pads are open, so 15 is the most a player needs.
     */
    public static final int MAX_PLAYER_INDEX = DesktopGamepads.MAX_GAMEPADS - 1;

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
        int lowStrength = ExtrasNatives.strength(low, "low");
        int highStrength = ExtrasNatives.strength(high, "high");
        ExtrasNatives.checkDuration(millis);
        return ExtrasNatives.ready() && send(instanceId, 0, lowStrength, highStrength, millis);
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
        int leftStrength = ExtrasNatives.strength(left, "left");
        int rightStrength = ExtrasNatives.strength(right, "right");
        ExtrasNatives.checkDuration(millis);
        return ExtrasNatives.ready() && send(instanceId, 1, leftStrength, rightStrength, millis);
    }

    /**
     * Sends strengths already checked (0 to 65535) to the body's motors (0) or the triggers' (1);
     * a duration of 0 sends strengths of 0. The extras library is there.
     */
    static boolean send(int instanceId, int motors, int first, int second, int millis) {
        int firstStrength = millis == 0 ? 0 : first;
        int secondStrength = millis == 0 ? 0 : second;
        synchronized (ExtrasNatives.LOCK) {
            return motors == 0 ? ExtrasNatives.nativeRumble(instanceId, firstStrength, secondStrength, millis)
                    : ExtrasNatives.nativeRumbleTriggers(instanceId, firstStrength, secondStrength, millis);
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
        ExtrasNatives.checkColour(red, "red");
        ExtrasNatives.checkColour(green, "green");
        ExtrasNatives.checkColour(blue, "blue");
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeSetLight(instanceId, red, green, blue);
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
        if (!ExtrasNatives.ready()) {
            return false;
        }
        synchronized (ExtrasNatives.LOCK) {
            return ExtrasNatives.nativeSetPlayerIndex(instanceId, index);
        }
    }
}
