package net.quillmarsh.Tidewell.gamepad;

import java.lang.annotation.Native;

/**
 * What a pad can do, as SDL's driver for it says: bits of {@link Gamepad#capabilities()} and
 * {@link PadsById#capabilities(int)}, one of them for {@link Gamepad#can(int)}.
 */
public final class Capability {
    private Capability() {
    }

    /** The pad has a light of one colour. */
    @Native public static final int MONO_LED = 1;

    /** The pad has a light whose colour can be set (a light bar). */
    @Native public static final int RGB_LED = 2;

    /** The pad has lights that show a player number. */
    @Native public static final int PLAYER_LED = 4;

    /** The pad rumbles. */
    @Native public static final int RUMBLE = 8;

    /** The pad's triggers rumble of their own. */
    @Native public static final int TRIGGER_RUMBLE = 16;
}
