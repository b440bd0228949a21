package net.quillmarsh.Tidewell.gamepad.testkit;

import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_SOUTH;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicLong;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.parallel.ResourceLock;

/**
 * The session without JUnit's extension (try-with-resources), as a test that holds the lock itself:
 * what it leaves fails it, and nothing passes to the next session.
 */
@ResourceLock(PadSession.RESOURCE)
@Timeout(30)
class PadSessionTest {
    @Test
    void aSessionStartsWithNoPadsWhateverWasLeftBefore() {
        // A runtime left running with pads, outside any session.
        DesktopGamepads.start();
        PretendPads.plug(0x045e, 0x028e);
        DesktopGamepads.pretendPlug(0x054c, 0x05c4);
        try (PadSession session = PadSession.open()) {
            session.advance(3);
            assertEquals(0, session.tracker().count());
            ScriptedPad pad = session.plug(PadFamily.PS5);
            session.advance();
            assertEquals(1, session.tracker().count());
            pad.unplug();
        }
        GamepadTracker after = new GamepadTracker();
        after.update();
        assertEquals(0, after.count(), "the session stopped the runtime");
    }

    @Test
    void aSessionFailsWhenThePadsAreLeftPluggedOrRumbling() {
        PadSession session = PadSession.open();
        ScriptedPad quiet = session.plug(PadFamily.XBOX_360);
        ScriptedPad rumbling = session.plug(PadFamily.PS4);
        session.plugInputOnly(PadFamily.STANDARD, BUTTON_SOUTH);
        int stray = PretendPads.plug(0x054c, 0x0ce6);
        session.advance();
        rumbling.gamepad().rumble(1f, 0f, 1000);
        AssertionError left = assertThrows(AssertionError.class, session::close);
        String message = left.getMessage();
        assertTrue(message.contains("pretend pad " + quiet.instanceId() + " (XBOX_360) plugged in;"), message);
        assertTrue(message.contains("pretend pad " + rumbling.instanceId() + " (PS4) plugged in and rumbling"), message);
        assertTrue(message.contains("(STANDARD) plugged in"), message);
        assertTrue(message.contains("pretend pad " + stray + " plugged in (not through the session)"), message);

        try (PadSession next = PadSession.open()) {
            next.advance();
            assertEquals(0, next.tracker().count(), "the failed session still cleaned up");
        }
    }

    @Test
    void sessionsOnSeveralThreadsTakeTurns() throws Exception {
        CountDownLatch firstOpen = new CountDownLatch(1);
        AtomicLong secondOpenedAt = new AtomicLong();
        long firstClosedAt;
        Thread other;
        try (PadSession session = PadSession.open()) {
            other = new Thread(() -> {
                firstOpen.countDown();
                try (PadSession second = PadSession.open()) {
                    secondOpenedAt.set(System.nanoTime());
                    second.advance();
                }
            });
            other.start();
            assertTrue(firstOpen.await(10, TimeUnit.SECONDS));
            Thread.sleep(100);
            assertEquals(0, secondOpenedAt.get(), "the second session waits for the first");
            assertThrows(IllegalStateException.class, PadSession::open, "one session a thread");
            firstClosedAt = System.nanoTime();
        }
        other.join(10_000);
        assertTrue(secondOpenedAt.get() >= firstClosedAt);
    }
}
