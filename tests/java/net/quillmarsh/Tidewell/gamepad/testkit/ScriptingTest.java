package net.quillmarsh.Tidewell.gamepad.testkit;

import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_LEFTX;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_LEFTY;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_LEFT_TRIGGER;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_RIGHTX;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_RIGHTY;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_RIGHT_TRIGGER;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_EAST;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_LEFT_SHOULDER;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_SOUTH;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_START;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.stream.Stream;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadListener;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.Arguments;
import org.junit.jupiter.params.provider.MethodSource;

/** The scripting calls, on every family, on both kinds of pretend pad. */
@GamepadTest
@Timeout(60)
class ScriptingTest {
    static Stream<Arguments> everyPad() {
        List<Arguments> cases = new ArrayList<>();
        for (PadFamily family : PadFamily.values()) {
            cases.add(Arguments.of(family, true));
            cases.add(Arguments.of(family, false));
        }
        return cases.stream();
    }

    private static ScriptedPad plug(PadSession session, PadFamily family, boolean full, int... held) {
        return full ? session.plug(family, held) : session.plugInputOnly(family, held);
    }

    /** What the listener heard, as text, in order. */
    private static List<String> listen(PadSession session) {
        List<String> heard = new ArrayList<>();
        session.tracker().setListener(new GamepadListener() {
            @Override
            public void connected(Gamepad pad) {
                heard.add("connected");
            }

            @Override
            public void button(Gamepad pad, int button, boolean pressed) {
                heard.add(button + (pressed ? " down" : " up"));
            }
        });
        return heard;
    }

    @ParameterizedTest(name = "{0}, full pad {1}")
    @MethodSource("everyPad")
    void everyCallShowsInTheUpdateAfterIt(PadFamily family, boolean full, PadSession session) {
        List<String> heard = listen(session);
        ScriptedPad pad = plug(session, family, full);
        assertNull(pad.gamepad(), "a pad connects at the next update");
        session.advance();
        Gamepad gamepad = pad.gamepad();
        assertNotNull(gamepad);
        assertEquals(family.type(), gamepad.type());

        // A tap: two records in one update, seen pressed and released, and up after.
        heard.clear();
        pad.tap(BUTTON_SOUTH);
        session.advance();
        assertTrue(gamepad.wasPressed(BUTTON_SOUTH));
        assertTrue(gamepad.wasReleased(BUTTON_SOUTH));
        assertFalse(gamepad.isDown(BUTTON_SOUTH));
        assertEquals(List.of(BUTTON_SOUTH + " down", BUTTON_SOUTH + " up"), heard);
        // Two taps of different buttons in one update.
        pad.tap(BUTTON_EAST).tap(BUTTON_START);
        session.advance();
        assertTrue(gamepad.wasPressed(BUTTON_EAST) && gamepad.wasPressed(BUTTON_START));
        assertFalse(gamepad.isDown(BUTTON_EAST) || gamepad.isDown(BUTTON_START));

        // A hold of 5 updates reads down for exactly those 5.
        pad.hold(BUTTON_LEFT_SHOULDER, 5);
        assertTrue(gamepad.isDown(BUTTON_LEFT_SHOULDER));
        assertEquals(66, gamepad.heldMillis(BUTTON_LEFT_SHOULDER), "4 frames after the press at 60 Hz");
        session.advance();
        assertFalse(gamepad.isDown(BUTTON_LEFT_SHOULDER));

        // Sticks and triggers in game values, back as the tracker reads them.
        pad.stick(AXIS_LEFTX, 1f, -1f).stick(AXIS_RIGHTX, -0.5f, 0.25f);
        pad.trigger(AXIS_LEFT_TRIGGER, 1f).trigger(AXIS_RIGHT_TRIGGER, 0.5f);
        session.advance();
        assertEquals(32767, gamepad.rawAxis(AXIS_LEFTX));
        assertEquals(-32768, gamepad.rawAxis(AXIS_LEFTY));
        assertEquals(-16384, gamepad.rawAxis(AXIS_RIGHTX));
        assertEquals(8192, gamepad.rawAxis(AXIS_RIGHTY));
        assertEquals(32767, gamepad.rawAxis(AXIS_LEFT_TRIGGER));
        assertEquals(16384, gamepad.rawAxis(AXIS_RIGHT_TRIGGER));
        assertTrue(gamepad.triggerDown(AXIS_LEFT_TRIGGER));
        pad.center();
        session.advance();
        for (int axis = AXIS_LEFTX; axis <= AXIS_RIGHT_TRIGGER; axis++) {
            assertEquals(0, gamepad.rawAxis(axis), "axis " + axis + " at rest");
        }

        pad.unplug();
        session.advance();
        assertFalse(gamepad.connected());
    }

    @ParameterizedTest(name = "{0}, full pad {1}")
    @MethodSource("everyPad")
    void buttonsHeldWhilePluggingReadDownAtConnection(PadFamily family, boolean full, PadSession session) {
        List<String> heard = listen(session);
        ScriptedPad pad = plug(session, family, full, BUTTON_SOUTH, BUTTON_LEFT_SHOULDER);
        pad.stick(AXIS_LEFTX, 1f, 0f);
        session.advance();
        Gamepad gamepad = pad.gamepad();
        assertTrue(gamepad.isDown(BUTTON_SOUTH) && gamepad.isDown(BUTTON_LEFT_SHOULDER));
        assertTrue(gamepad.wasPressed(BUTTON_SOUTH), "a button held at connection is pressed at connection");
        assertEquals(32767, gamepad.rawAxis(AXIS_LEFTX));
        assertEquals(List.of("connected", BUTTON_SOUTH + " down", BUTTON_LEFT_SHOULDER + " down"), heard);

        pad.release(BUTTON_SOUTH);
        session.advance();
        assertTrue(gamepad.wasReleased(BUTTON_SOUTH));
        assertTrue(gamepad.isDown(BUTTON_LEFT_SHOULDER));
        pad.unplug();
    }

    @Test
    void severalPadsAtOnceEachKeepTheirOwnInput(PadSession session) {
        PadFamily[] families = PadFamily.values();
        ScriptedPad[] pads = new ScriptedPad[families.length];
        for (int i = 0; i < pads.length; i++) {
            pads[i] = session.plug(families[i]);
        }
        session.advance();
        assertEquals(pads.length, session.tracker().count());
        for (int i = 0; i < pads.length; i++) {
            pads[i].stick(AXIS_LEFTX, i / 10f, 0f);
            if (i % 2 == 0) {
                pads[i].tap(BUTTON_SOUTH);
            }
        }
        session.advance();
        for (int i = 0; i < pads.length; i++) {
            Gamepad gamepad = pads[i].gamepad();
            assertEquals(i + 1, gamepad.player());
            assertEquals(i % 2 == 0, gamepad.wasPressed(BUTTON_SOUTH), "pad " + i);
            assertEquals(i / 10f, gamepad.rawAxis(AXIS_LEFTX) / 32767f, 0.0001f, "pad " + i);
        }
        for (ScriptedPad pad : pads) {
            pad.unplug();
        }
        session.advance();
        assertEquals(0, session.tracker().count());
    }

    @Test
    void advanceMovesTheClockOneFrameAnUpdate(PadSession session) {
        ScriptedPad pad = session.plug(PadFamily.XBOX_360);
        session.advance();
        session.tracker().setRepeat(400, 100);
        pad.press(BUTTON_SOUTH);
        session.advance();
        int repeats = 0;
        for (int i = 0; i < 60; i++) {
            session.advance();
            repeats += pad.gamepad().wasRepeated(BUTTON_SOUTH) ? 1 : 0;
        }
        // One second after the press: repeats at 400, 500, ..., 1000 ms.
        assertEquals(7, repeats);
        assertEquals(PadSession.START_NANOS + 62 * 16_666_667L, session.now());
        assertEquals(2, session.advanceMillis(20), "20 ms take two 60 Hz updates");
        pad.unplug();
    }

    @Test
    void misuseIsRefusedWithAReason(PadSession session) {
        ScriptedPad pad = session.plug(PadFamily.PS4);
        IllegalStateException early = assertThrows(IllegalStateException.class, () -> pad.tap(BUTTON_SOUTH));
        assertTrue(early.getMessage().contains("advance()"), early.getMessage());
        assertThrows(IllegalArgumentException.class, () -> pad.stick(AXIS_LEFTX, 1.5f, 0f));
        assertThrows(IllegalArgumentException.class, () -> pad.stick(AXIS_LEFT_TRIGGER, 0f, 0f));
        assertThrows(IllegalArgumentException.class, () -> pad.trigger(AXIS_RIGHT_TRIGGER, -0.1f));
        assertThrows(IllegalArgumentException.class, () -> pad.hold(BUTTON_SOUTH, 0));
        pad.unplug();
        assertThrows(IllegalStateException.class, () -> pad.press(BUTTON_SOUTH));
    }

    @Test
    void aSecondInputOnlyPadTakesTheControlsAndTheFirstRefusesWithAReason(PadSession session) {
        ScriptedPad first = session.plugInputOnly(PadFamily.XBOX_360);
        session.advance();
        ScriptedPad second = session.plugInputOnly(PadFamily.PS4);
        session.advance();
        assertEquals(2, session.tracker().count(), "the first stays plugged in");
        IllegalStateException stale = assertThrows(IllegalStateException.class, () -> first.press(BUTTON_SOUTH));
        assertTrue(stale.getMessage().contains("took the controls"), stale.getMessage());
        first.unplug();
        second.press(BUTTON_EAST);
        session.advance();
        assertEquals(2, session.tracker().count(), "the first's unplug did not unplug the second");
        assertTrue(second.gamepad().isDown(BUTTON_EAST));
        assertFalse(first.gamepad().isDown(BUTTON_SOUTH), "nothing reached the first");
        assertFalse(first.gamepad().isDown(BUTTON_EAST));
        second.unplug();
    }

    @Test
    void everyTriggerValueComesBackExactly() {
        for (int reported = 0; reported <= 32767; reported++) {
            assertEquals(reported, RawValues.reportedTrigger(RawValues.triggerInput(reported)), "trigger " + reported);
        }
    }
}
