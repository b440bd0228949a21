package net.quillmarsh.Tidewell.gamepad;

import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;

/**
 * A {@link Gamepad}'s rumble and trigger rumble as it sent them: the strengths, the duration and
 * when each ends by the tracker's clock, ended at the first update after that, and what is left
 * of each while the tracker's haptics pause. Motors 0 are the body's, 1 the triggers'.
 */
final class RumbleTimers {
    /** What SDL is asked for when the tracker's own clock ends rumbles: its longest. */
    private static final int LONGEST_RUMBLE_MILLIS = 0xFFFF;

    private final PadSettings settings;
    private final int instanceId;
    private final int[] strengths = new int[4];
    private final long[] ends = new long[2];
    private final long[] left = new long[2];
    /** Per motor pair: the duration asked for. */
    private final int[] millis = new int[2];
    /** The motor pairs whose rumble waits for its end: bit 0 the body's, bit 1 the triggers'. */
    private int timed;

    RumbleTimers(PadSettings settings, int instanceId) {
        this.settings = settings;
        this.instanceId = instanceId;
    }

    /** Sends a rumble, or keeps it while the tracker's haptics pause. */
    boolean rumble(int motors, float first, float second, int duration) {
        int firstStrength = ExtrasNatives.strength(first, "first");
        int secondStrength = ExtrasNatives.strength(second, "second");
        ExtrasNatives.checkDuration(duration);
        if (!ExtrasNatives.nativesLoaded()) {
            return false;
        }
        boolean paused = settings.hapticsPaused;
        boolean took = paused || send(motors, firstStrength, secondStrength, duration);
        if (took) {
            strengths[motors * 2] = firstStrength;
            strengths[motors * 2 + 1] = secondStrength;
            long now = settings.clock.getAsLong();
            ends[motors] = duration == 0 ? now : now + duration * 1_000_000L;
            left[motors] = duration * 1_000_000L;
            millis[motors] = duration;
            boolean waits = duration > 0 && (first > 0f || second > 0f);
            timed = waits ? timed | 1 << motors : timed & ~(1 << motors);
        }
        return took;
    }

    /** Strengths 0 to 65535, checked. */
    private boolean send(int motors, int first, int second, int duration) {
        int sdlMillis = settings.ownClock && duration > 0 ? LONGEST_RUMBLE_MILLIS : duration;
        return ExtrasNatives.ready() && PadsById.send(instanceId, motors, first, second, sdlMillis);
    }

    boolean rumbling(boolean triggers) {
        return (timed & (triggers ? 2 : 1)) != 0;
    }

    int millis(boolean triggers) {
        return millis[triggers ? 1 : 0];
    }

    long endsAt(boolean triggers) {
        return ends[triggers ? 1 : 0];
    }

    /** At an update: stops each rumble whose duration is over by the tracker's clock. */
    void endExpired(long now, boolean connected) {
        if (timed == 0 || settings.hapticsPaused) {
            return;
        }
        for (int motors = 0; motors < 2; motors++) {
            if ((timed & 1 << motors) != 0 && now >= ends[motors]) {
                timed &= ~(1 << motors);
                if (connected) {
                    send(motors, 0, 0, 0);
                }
            }
        }
    }

    /** Stops both motors for a pause, keeping what was left of each rumble. */
    void pause(long now, boolean connected) {
        for (int motors = 0; motors < 2; motors++) {
            left[motors] = Math.max(0L, ends[motors] - now);
            if (left[motors] > 0 && connected) {
                send(motors, 0, 0, 0);
            }
        }
    }

    /** Sends again what was left of each rumble when the pause began (or was asked for during it). */
    void resume(long now, boolean connected) {
        for (int motors = 0; motors < 2; motors++) {
            long rest = left[motors];
            if (rest > 0 && connected) {
                int restMillis = (int) Math.min(Integer.MAX_VALUE, Math.max(1L, rest / 1_000_000L));
                send(motors, strengths[motors * 2], strengths[motors * 2 + 1], restMillis);
                ends[motors] = now + rest;
            }
            left[motors] = 0;
        }
    }

    /** Gone: no rumble waits for its end. */
    void forget() {
        timed = 0;
    }
}
