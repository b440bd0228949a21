package net.quillmarsh.Tidewell.gamepad;

/**
 * A {@link GamepadTracker}'s seats: which connected pad has which player number, the seats that
 * wait for a pad that went away (and since when), the ones the game reserved, and the player
 * lights that follow the numbers.
 */
final class TrackerSeats {
    private static final int SEATS = DesktopGamepads.MAX_GAMEPADS;

    private final PadSettings settings;
    /** Connected pads by player number - 1. */
    private final Gamepad[] players = new Gamepad[SEATS];
    /** The connected pads in player order. */
    private final Gamepad[] connectedPads = new Gamepad[SEATS];
    private int connectedCount;
    /** Per seat: the pad that left it, while the seat waits for it; when it left (clock, order). */
    private final Gamepad[] away = new Gamepad[SEATS];
    private final long[] awaySince = new long[SEATS];
    private final long[] awayOrder = new long[SEATS];
    private long departures;
    private final boolean[] reserved = new boolean[SEATS];
    private long seatMemoryNanos = Long.MAX_VALUE;
    private boolean playerLights = true;
    private Gamepad lastFound;

    TrackerSeats(PadSettings settings) {
        this.settings = settings;
    }

    /** How many pads are connected. */
    int count() {
        return connectedCount;
    }

    /** The connected pads in player order, from index 0 to {@link #count()} - 1 (the tracker's own array). */
    Gamepad[] connectedPads() {
        return connectedPads;
    }

    boolean full() {
        return connectedCount == SEATS;
    }

    Gamepad player(int player) {
        return player >= 1 && player <= players.length ? players[player - 1] : null;
    }

    Gamepad find(int instanceId) {
        // Records come in runs of one pad's.
        Gamepad last = lastFound;
        if (last != null && last.instanceId() == instanceId && last.connected()) {
            return last;
        }
        for (int i = 0; i < connectedCount; i++) {
            Gamepad pad = connectedPads[i];
            if (pad.instanceId() == instanceId) {
                lastFound = pad;
                return pad;
            }
        }
        return null;
    }

    /**
     * Gives a new pad its seat: the one it left, with what the game set on it there, or another
     * (see {@link #seatFor}); its player light follows.
     */
    void take(Gamepad pad) {
        int slot = seatFor(pad);
        Gamepad before = away[slot];
        away[slot] = null;
        pad.seat(slot + 1);
        players[slot] = pad;
        listConnected();
        if (before != null) {
            pad.restoreFrom(before);
        }
        lightPlayer(pad);
    }

    /** A pad that is gone leaves its seat, which waits for it if it can be known again. */
    void leave(Gamepad pad) {
        int slot = pad.player() - 1;
        players[slot] = null;
        if (pad.identified() && seatMemoryNanos > 0) {
            away[slot] = pad;
            awaySince[slot] = settings.now;
            awayOrder[slot] = ++departures;
        }
        listConnected();
    }

    /**
     * The seat for a new pad: the one it left, if it waits for it (the earliest left of those it
     * matches); else the lowest free one; else the one whose pad has been away longest, kept ones
     * last. Seats kept longer than the seat memory are forgotten first.
     */
    private int seatFor(Gamepad pad) {
        int best = -1;
        for (int slot = 0; slot < SEATS; slot++) {
            Gamepad gone = away[slot];
            if (gone != null && !reserved[slot] && settings.now - awaySince[slot] >= seatMemoryNanos) {
                away[slot] = null;
                gone = null;
            }
            if (gone != null && players[slot] == null && pad.sameDeviceAs(gone)
                    && (best < 0 || awayOrder[slot] < awayOrder[best])) {
                best = slot;
            }
        }
        if (best >= 0) {
            return best;
        }
        for (int slot = 0; slot < SEATS; slot++) {
            if (players[slot] == null && away[slot] == null && !reserved[slot]) {
                return slot;
            }
        }
        // Every free number waits for someone: give up the one that has waited longest.
        for (int kept = 0; kept < 2; kept++) {
            for (int slot = 0; slot < SEATS; slot++) {
                if (players[slot] == null && reserved[slot] == (kept == 1)
                        && (best < 0 || awayRank(slot) < awayRank(best))) {
                    best = slot;
                }
            }
            if (best >= 0) {
                return best;
            }
        }
        return best;
    }

    /** For giving up a waiting seat: away ones by when they left, then empty reserved ones. */
    private long awayRank(int slot) {
        return away[slot] != null ? awayOrder[slot] : Long.MAX_VALUE;
    }

    private void listConnected() {
        int count = 0;
        for (Gamepad pad : players) {
            if (pad != null) {
                connectedPads[count++] = pad;
            }
        }
        for (int i = count; i < connectedCount; i++) {
            connectedPads[i] = null;
        }
        connectedCount = count;
    }

    void setSeatMemory(long millis) {
        if (millis < 0) {
            throw new IllegalArgumentException("a seat memory is 0 or more milliseconds, not " + millis);
        }
        seatMemoryNanos = millis >= Long.MAX_VALUE / 1_000_000L ? Long.MAX_VALUE : millis * 1_000_000L;
    }

    void setPlayerLights(boolean on) {
        playerLights = on;
    }

    int seat(int player) {
        int slot = checkPlayer(player);
        if (players[slot] != null) {
            return GamepadTracker.SEAT_TAKEN;
        }
        if (away[slot] != null) {
            return GamepadTracker.SEAT_AWAY;
        }
        return reserved[slot] ? GamepadTracker.SEAT_RESERVED : GamepadTracker.SEAT_FREE;
    }

    Gamepad away(int player) {
        return away[checkPlayer(player)];
    }

    void assign(Gamepad pad, int player) {
        int slot = checkPlayer(player);
        if (pad == null || !pad.connected() || players[pad.player() - 1] != pad) {
            throw new IllegalArgumentException("not a connected pad of this tracker: " + pad);
        }
        int from = pad.player() - 1;
        if (from == slot) {
            return;
        }
        Gamepad other = players[slot];
        away[slot] = null;
        players[slot] = pad;
        players[from] = other;
        pad.seat(slot + 1);
        if (other != null) {
            other.seat(from + 1);
        }
        listConnected();
        lightPlayer(pad);
        if (other != null) {
            lightPlayer(other);
        }
    }

    private void lightPlayer(Gamepad pad) {
        if (playerLights && pad.ownPlayerIndex() == PadSeat.NO_PLAYER_INDEX && GamepadLibrary.extrasAvailable()) {
            PadsById.setPlayerIndex(pad.instanceId(), pad.player() - 1);
        }
    }

    boolean free(int player) {
        int slot = checkPlayer(player);
        if (players[slot] != null) {
            return false;
        }
        away[slot] = null;
        reserved[slot] = false;
        return true;
    }

    void reserve(int player) {
        reserved[checkPlayer(player)] = true;
    }

    private static int checkPlayer(int player) {
        if (player < 1 || player > SEATS) {
            throw new IllegalArgumentException("a player number is 1 to " + SEATS + ", not " + player);
        }
        return player - 1;
    }
}
