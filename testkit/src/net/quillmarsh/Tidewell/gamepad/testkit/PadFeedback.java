package net.quillmarsh.Tidewell.gamepad.testkit;

import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;

/**
 * What a recording pretend pad felt, at one moment: the last rumble and trigger rumble SDL
 * delivered to it (strengths 0 to 1), the duration the game asked for and when the tracker ends
 * it (for rumbles sent through its {@link Gamepad}), its light's colour and its player index. A
 * snapshot: it does not change as the session goes on; take another with
 * {@link ScriptedPad#feedback()}.
 */
public final class PadFeedback {
    private final int[] values;
    private final boolean rumbling;
    private final boolean triggersRumbling;
    private final int rumbleMillis;
    private final int triggerRumbleMillis;
    private final long rumbleEndsAt;
    private final long triggerRumbleEndsAt;
    private final long now;

    PadFeedback(int[] values, Gamepad pad, long now) {
        this.values = values.clone();
        this.now = now;
        rumbling = pad != null && pad.rumbling(false);
        triggersRumbling = pad != null && pad.rumbling(true);
        rumbleMillis = pad != null ? pad.rumbleMillis(false) : 0;
        triggerRumbleMillis = pad != null ? pad.rumbleMillis(true) : 0;
        rumbleEndsAt = pad != null ? pad.rumbleEndsAt(false) : now;
        triggerRumbleEndsAt = pad != null ? pad.rumbleEndsAt(true) : now;
    }

    private float strength(int index) {
        return values[index] / 65535f;
    }

    /**
     * The low frequency (heavy) motor's strength of the last rumble SDL delivered, 0 after a stop.
     *
     * @return 0 to 1
     */
    public float low() {
        return strength(PretendPads.FEEDBACK_RUMBLE_LOW);
    }

    /**
     * The high frequency (light) motor's strength of the last rumble SDL delivered.
     *
     * @return 0 to 1
     */
    public float high() {
        return strength(PretendPads.FEEDBACK_RUMBLE_HIGH);
    }

    /**
     * How many rumbles SDL delivered, stops included.
     *
     * @return the count
     */
    public int rumbles() {
        return values[PretendPads.FEEDBACK_RUMBLES];
    }

    /**
     * Whether the pad is rumbling: SDL's last rumble to it was not a stop.
     *
     * @return true while it rumbles
     */
    public boolean rumbling() {
        return values[PretendPads.FEEDBACK_RUMBLE_LOW] != 0 || values[PretendPads.FEEDBACK_RUMBLE_HIGH] != 0;
    }

    /**
     * The duration the last rumble sent through the pad's {@link Gamepad} asked for.
     *
     * @return milliseconds, 0 after a stop
     */
    public int rumbleMillis() {
        return rumbleMillis;
    }

    /**
     * How long until the tracker ends that rumble, by the session's clock.
     *
     * @return milliseconds (rounded up), 0 once it is over or when none is timed
     */
    public long rumbleMillisLeft() {
        return millisLeft(rumbling, rumbleEndsAt);
    }

    /**
     * When the tracker ends that rumble: the first update at or after this time on the session's
     * clock ({@link PadSession#now()}).
     *
     * @return nanoseconds of the session's clock
     */
    public long rumbleEndsAt() {
        return rumbleEndsAt;
    }

    /**
     * The left trigger's strength of the last trigger rumble SDL delivered.
     *
     * @return 0 to 1
     */
    public float triggerLeft() {
        return strength(PretendPads.FEEDBACK_TRIGGER_LEFT);
    }

    /**
     * The right trigger's strength of the last trigger rumble SDL delivered.
     *
     * @return 0 to 1
     */
    public float triggerRight() {
        return strength(PretendPads.FEEDBACK_TRIGGER_RIGHT);
    }

    /**
     * How many trigger rumbles SDL delivered, stops included.
     *
     * @return the count
     */
    public int triggerRumbles() {
        return values[PretendPads.FEEDBACK_TRIGGER_RUMBLES];
    }

    /**
     * Whether the triggers are rumbling: SDL's last trigger rumble was not a stop.
     *
     * @return true while they rumble
     */
    public boolean triggersRumbling() {
        return values[PretendPads.FEEDBACK_TRIGGER_LEFT] != 0 || values[PretendPads.FEEDBACK_TRIGGER_RIGHT] != 0;
    }

    /**
     * The duration the last trigger rumble sent through the pad's {@link Gamepad} asked for.
     *
     * @return milliseconds, 0 after a stop
     */
    public int triggerRumbleMillis() {
        return triggerRumbleMillis;
    }

    /**
     * How long until the tracker ends that trigger rumble, by the session's clock.
     *
     * @return milliseconds (rounded up), 0 once it is over or when none is timed
     */
    public long triggerRumbleMillisLeft() {
        return millisLeft(triggersRumbling, triggerRumbleEndsAt);
    }

    /**
     * The light's colour SDL last set, as {@code 0xRRGGBB}.
     *
     * @return the colour, 0 when none was set
     */
    public int light() {
        return values[PretendPads.FEEDBACK_RED] << 16 | values[PretendPads.FEEDBACK_GREEN] << 8
                | values[PretendPads.FEEDBACK_BLUE];
    }

    /**
     * How many light colours SDL delivered.
     *
     * @return the count
     */
    public int lights() {
        return values[PretendPads.FEEDBACK_LIGHTS];
    }

    /**
     * The player index SDL last gave the pad (player number - 1; the tracker gives each pad its
     * seat's).
     *
     * @return the index, or -1 for none
     */
    public int playerIndex() {
        return values[PretendPads.FEEDBACK_PLAYER_INDEX];
    }

    private long millisLeft(boolean timed, long endsAt) {
        if (!timed || endsAt <= now) {
            return 0;
        }
        return (endsAt - now + 999_999L) / 1_000_000L;
    }

    @Override
    public String toString() {
        return String.format("rumble %.3f/%.3f for %d ms (%d left, %d delivered), triggers %.3f/%.3f for %d ms"
                + " (%d left, %d delivered), light #%06x (%d set), player index %d", low(), high(), rumbleMillis,
                rumbleMillisLeft(), rumbles(), triggerLeft(), triggerRight(), triggerRumbleMillis,
                triggerRumbleMillisLeft(), triggerRumbles(), light(), lights(), playerIndex());
    }
}
