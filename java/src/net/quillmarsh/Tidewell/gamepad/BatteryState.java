package net.quillmarsh.Tidewell.gamepad;

import java.lang.annotation.Native;

/**
 * A pad's battery, as it says: the values of {@link Gamepad#batteryState()} and
 * {@link PadsById#batteryState(int)}.
 */
public final class BatteryState {
    private BatteryState() {
    }

    /** The battery could not be read (or the pad is not open). */
    @Native public static final int ERROR = -1;

    /** The pad does not say. */
    @Native public static final int UNKNOWN = 0;

    /** Not plugged in, running on its battery. */
    @Native public static final int ON_BATTERY = 1;

    /** Plugged in, no battery. */
    @Native public static final int NO_BATTERY = 2;

    /** Plugged in, charging. */
    @Native public static final int CHARGING = 3;

    /** Plugged in, charged. */
    @Native public static final int CHARGED = 4;
}
