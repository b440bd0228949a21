package net.quillmarsh.Tidewell.gamepad.testkit;

import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_SOUTH;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.concurrent.CountDownLatch;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.atomic.AtomicInteger;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.parallel.Execution;
import org.junit.jupiter.api.parallel.ExecutionMode;
import org.junit.jupiter.api.parallel.ResourceLock;

/**
 * Run in JUnit's parallel mode (its own ctest, ten runs): the gamepad tests, each with pads of
 * its own, take turns on the one SDL, while tests that do not use it run beside them.
 */
@Tag("parallel")
@Execution(ExecutionMode.CONCURRENT)
@Timeout(60)
class ParallelModeTest {
    private static final AtomicInteger SESSIONS_AT_ONCE = new AtomicInteger();
    /** Two plain tests that each wait for the other: they pass only when they run at once. */
    private static final CountDownLatch PLAIN_TESTS = new CountDownLatch(2);

    private static void playAlone(PadSession session, PadFamily family, int pads) {
        assertEquals(1, SESSIONS_AT_ONCE.incrementAndGet(), "another gamepad test is running");
        try {
            ScriptedPad[] plugged = new ScriptedPad[pads];
            for (int i = 0; i < pads; i++) {
                plugged[i] = session.plug(family);
            }
            for (int round = 0; round < 20; round++) {
                session.advance();
                assertEquals(pads, session.tracker().count(), "this test's pads, no one else's");
                for (ScriptedPad pad : plugged) {
                    pad.tap(BUTTON_SOUTH);
                }
                session.advance();
                for (ScriptedPad pad : plugged) {
                    Gamepad gamepad = pad.gamepad();
                    assertTrue(gamepad.wasPressed(BUTTON_SOUTH) && gamepad.wasReleased(BUTTON_SOUTH));
                }
                Thread.yield();
            }
            for (ScriptedPad pad : plugged) {
                pad.unplug();
            }
        } finally {
            SESSIONS_AT_ONCE.decrementAndGet();
        }
    }

    @GamepadTest
    @Test
    void onePad(PadSession session) {
        playAlone(session, PadFamily.XBOX_ONE, 1);
    }

    @GamepadTest
    @Test
    void twoPads(PadSession session) {
        playAlone(session, PadFamily.PS5, 2);
    }

    @GamepadTest
    @Test
    void threePads(PadSession session) {
        playAlone(session, PadFamily.SWITCH_PRO, 3);
    }

    @GamepadTest
    @Test
    void fourPads(PadSession session) {
        playAlone(session, PadFamily.PS4, 4);
    }

    @Test
    @ResourceLock(PadSession.RESOURCE)
    void aSessionOfItsOwn() {
        try (PadSession session = PadSession.open()) {
            playAlone(session, PadFamily.STANDARD, 2);
        }
    }

    @Test
    void aPlainTestRunsBesideTheOthers() throws InterruptedException {
        PLAIN_TESTS.countDown();
        assertTrue(PLAIN_TESTS.await(20, TimeUnit.SECONDS), "the plain tests did not run at once");
    }

    @Test
    void anotherPlainTestRunsBesideTheOthers() throws InterruptedException {
        PLAIN_TESTS.countDown();
        assertTrue(PLAIN_TESTS.await(20, TimeUnit.SECONDS), "the plain tests did not run at once");
    }
}
