package net.quillmarsh.Tidewell.gamepad.testkit;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import net.quillmarsh.Tidewell.gamepad.Gamepad;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;

/** What a pad felt, read right after the call, and rumbles ended by the session's clock alone. */
@GamepadTest
@Timeout(30)
class FeedbackTest {
    private static ScriptedPad connected(PadSession session, PadFamily family) {
        ScriptedPad pad = session.plug(family);
        session.advance();
        return pad;
    }

    @Test
    void aRumbleReadsBackAtOnceAndEndsByTheSessionsClock(PadSession session) {
        ScriptedPad pad = connected(session, PadFamily.XBOX_ONE);
        Gamepad gamepad = pad.gamepad();
        assertTrue(gamepad.rumble(0.8f, 0.3f, 250));

        PadFeedback felt = pad.feedback();
        assertEquals(0.8f, felt.low(), 0.0001f);
        assertEquals(0.3f, felt.high(), 0.0001f);
        assertEquals(250, felt.rumbleMillis());
        assertEquals(250, felt.rumbleMillisLeft());
        assertEquals(session.now() + 250_000_000L, felt.rumbleEndsAt());
        assertTrue(felt.rumbling());
        assertEquals(1, felt.rumbles());

        // 14 updates at 60 Hz are 233 ms: still on, whatever the real time.
        session.advance(14);
        assertTrue(pad.feedback().rumbling());
        assertEquals(17, pad.feedback().rumbleMillisLeft());
        assertTrue(gamepad.rumbling(false));
        session.advance();
        PadFeedback ended = pad.feedback();
        assertFalse(ended.rumbling());
        assertEquals(0f, ended.low());
        assertEquals(2, ended.rumbles(), "the rumble and its stop");
        assertFalse(gamepad.rumbling(false));
        assertEquals(0.8f, felt.low(), 0.0001f, "a snapshot does not change");
        pad.unplug();
    }

    @Test
    void realTimeDoesNotEndARumbleOnTheSessionsClock(PadSession session) throws InterruptedException {
        ScriptedPad pad = connected(session, PadFamily.PS5);
        pad.gamepad().rumble(1f, 1f, 50);
        Thread.sleep(150);
        session.advance(2);
        assertTrue(pad.feedback().rumbling(), "50 ms of real time passed, 33 ms on the session's clock");
        session.advance();
        assertFalse(pad.feedback().rumbling());
        pad.unplug();
    }

    @Test
    void triggerRumbleLightAndPlayerIndex(PadSession session) {
        ScriptedPad pad = connected(session, PadFamily.XBOX_ONE);
        ScriptedPad second = connected(session, PadFamily.PS4);
        Gamepad gamepad = pad.gamepad();
        assertEquals(0, pad.feedback().playerIndex(), "the tracker lights the first seat");
        assertEquals(1, second.feedback().playerIndex());

        gamepad.rumbleTriggers(0.25f, 1f, 100);
        gamepad.setLightColor(0x12, 0x34, 0x56);
        gamepad.setPlayerIndex(3);
        PadFeedback felt = pad.feedback();
        assertEquals(0.25f, felt.triggerLeft(), 0.0001f);
        assertEquals(1f, felt.triggerRight());
        assertEquals(100, felt.triggerRumbleMillis());
        assertTrue(felt.triggersRumbling());
        assertFalse(felt.rumbling());
        assertEquals(0x123456, felt.light());
        assertEquals(1, felt.lights());
        assertEquals(3, felt.playerIndex());

        session.advanceMillis(100);
        assertFalse(pad.feedback().triggersRumbling());
        assertEquals(0, pad.feedback().triggerRumbleMillisLeft());
        pad.unplug();
        second.unplug();
    }

    @Test
    void aPausedRumbleKeepsWhatWasLeft(PadSession session) {
        ScriptedPad pad = connected(session, PadFamily.PS4);
        pad.gamepad().rumble(0.5f, 0.5f, 100);
        session.advance(3);
        session.tracker().pauseHaptics();
        assertFalse(pad.feedback().rumbling());
        session.advance(60);
        session.tracker().resumeHaptics();
        PadFeedback resumed = pad.feedback();
        assertTrue(resumed.rumbling());
        assertEquals(50, resumed.rumbleMillisLeft());
        session.advanceMillis(50);
        assertFalse(pad.feedback().rumbling());
        pad.unplug();
    }

    @Test
    void theInputOnlyPadRecordsNothing(PadSession session) {
        ScriptedPad pad = session.plugInputOnly(PadFamily.XBOX_360);
        assertThrows(IllegalStateException.class, pad::feedback);
        pad.unplug();
    }
}
