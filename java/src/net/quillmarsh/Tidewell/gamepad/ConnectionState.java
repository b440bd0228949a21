package net.quillmarsh.Tidewell.gamepad;

import java.lang.annotation.Native;

/**
 * How a pad is connected: the values of {@link Gamepad#connectionState()} and
 * {@link PadsById#connectionState(int)}.
 */
public final class ConnectionState {
    private ConnectionState() {
    }

    /** The pad is not open. */
    @Native public static final int INVALID = -1;

    /** The pad does not say. */
    @Native public static final int UNKNOWN = 0;

    /** By cable. */
    @Native public static final int WIRED = 1;

    /** Without a cable. */
    @Native public static final int WIRELESS = 2;
}
