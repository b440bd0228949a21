package net.quillmarsh.Tidewell.gamepad;

/**
 * A {@link Gamepad}'s seat at its tracker: its player number, what SDL gave to know the device
 * again by when it comes back, and what the game set on it that comes back with it to the seat
 * (light colour, enabled sensors, player index; the deadzones are the sticks').
 */
final class PadSeat {
    /** A player index of the game's own is not set: the tracker's lights decide. */
    static final int NO_PLAYER_INDEX = Integer.MIN_VALUE;

    private int player;
    private String guid;
    private String serial;
    private String path;
    // What the game set through the pad, given back when the device returns to its seat.
    private int light = -1;
    private int sensorsOn;
    private int playerIndex = NO_PLAYER_INDEX;

    int player() {
        return player;
    }

    void seat(int number) {
        player = number;
    }

    String guid() {
        return guid;
    }

    String serial() {
        return serial;
    }

    String path() {
        return path;
    }

    void setIdentity(String guid, String serial, String path) {
        this.guid = guid;
        this.serial = serial;
        this.path = path;
    }

    /** Whether SDL gave the pad anything to know it again by. */
    boolean identified() {
        return guid != null || serial != null || path != null;
    }

    /**
     * Whether this new pad is that one come back: by serial where both have one, else by device
     * path where both have one, else by GUID.
     */
    boolean sameDeviceAs(PadSeat gone) {
        if (serial != null && gone.serial != null) {
            return serial.equals(gone.serial);
        }
        if (path != null && gone.path != null) {
            return path.equals(gone.path);
        }
        return guid != null && guid.equals(gone.guid);
    }

    void lightSet(int red, int green, int blue) {
        light = red << 16 | green << 8 | blue;
    }

    void sensorSet(int sensor, boolean enabled) {
        if (sensor > 0 && sensor < PadStreams.SENSOR_TYPES) {
            sensorsOn = enabled ? sensorsOn | 1 << sensor : sensorsOn & ~(1 << sensor);
        }
    }

    void playerIndexSet(int index) {
        playerIndex = index;
    }

    /** The player index the game gave the pad, or {@link #NO_PLAYER_INDEX}. */
    int ownPlayerIndex() {
        return playerIndex;
    }

    /** Gives the device, come back as {@code pad}, what the game set on it before. */
    void restoreTo(Gamepad pad) {
        if (light >= 0) {
            pad.setLightColor(light >>> 16, light >>> 8 & 0xff, light & 0xff);
        }
        for (int sensor = 1; sensor < PadStreams.SENSOR_TYPES; sensor++) {
            if ((sensorsOn & 1 << sensor) != 0) {
                pad.setSensorEnabled(sensor, true);
            }
        }
        if (playerIndex != NO_PLAYER_INDEX) {
            pad.setPlayerIndex(playerIndex);
        }
    }
}
