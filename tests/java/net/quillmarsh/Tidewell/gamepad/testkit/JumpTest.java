package net.quillmarsh.Tidewell.gamepad.testkit;

import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_SOUTH;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;

/**
 * The example of docs/testing.md: a game's jump, charged shot and rumble on damage, tested with
 * the kit.
 */
@GamepadTest
@Timeout(30)
class JumpTest {
    /** The game's input code under test: it only sees a tracker. */
    static final class Player {
        private final GamepadTracker tracker;
        int jumps;
        boolean charged;

        Player(GamepadTracker tracker) {
            this.tracker = tracker;
        }

        void frame() {
            Gamepad pad = tracker.player(1);
            if (pad == null) {
                return;
            }
            if (pad.wasPressed(BUTTON_SOUTH)) {
                jumps++;
            }
            charged = pad.isDown(BUTTON_SOUTH) && pad.heldMillis(BUTTON_SOUTH) >= 500;
        }

        void hurt() {
            tracker.player(1).rumble(0.8f, 0.3f, 250);
        }
    }

    @Test
    void aTapBetweenFramesStillJumps(PadSession session) {
        Player player = new Player(session.tracker());
        ScriptedPad pad = session.plug(PadFamily.XBOX_ONE);
        session.advance();

        pad.tap(BUTTON_SOUTH);
        session.advance();
        player.frame();

        assertEquals(1, player.jumps);
        pad.unplug();
    }

    @Test
    void holdingChargesTheShot(PadSession session) {
        Player player = new Player(session.tracker());
        ScriptedPad pad = session.plug(PadFamily.PS5);
        session.advance();

        pad.press(BUTTON_SOUTH);
        session.advance(30); // the press arrives at the first of these: held 29 frames, 483 ms
        player.frame();
        assertFalse(player.charged);
        session.advance();
        player.frame();
        assertTrue(player.charged);
        pad.unplug();
    }

    @Test
    void damageRumblesForAQuarterSecond(PadSession session) {
        Player player = new Player(session.tracker());
        ScriptedPad pad = session.plug(PadFamily.PS4);
        session.advance();

        player.hurt();
        PadFeedback felt = pad.feedback();
        assertEquals(0.8f, felt.low(), 0.001f);
        assertEquals(0.3f, felt.high(), 0.001f);
        assertEquals(250, felt.rumbleMillis());

        session.advanceMillis(250);
        assertFalse(pad.feedback().rumbling());
        pad.unplug();
    }
}
