package net.quillmarsh.tidewell.demo;

import static org.junit.jupiter.api.Assertions.assertTrue;

import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.testkit.GamepadTest;
import net.quillmarsh.Tidewell.gamepad.testkit.PadFamily;
import net.quillmarsh.Tidewell.gamepad.testkit.PadSession;
import net.quillmarsh.Tidewell.gamepad.testkit.ScriptedPad;
import org.junit.jupiter.api.Test;

/** A game's test on the test kit, from its test scope. */
@GamepadTest
class TapTest {
    @Test
    void aTapIsSeenInOneUpdate(PadSession session) {
        ScriptedPad pad = session.plug(PadFamily.XBOX_ONE);
        session.advance();
        pad.tap(DesktopGamepads.BUTTON_SOUTH);
        session.advance();
        Gamepad gamepad = pad.gamepad();
        assertTrue(gamepad.wasPressed(DesktopGamepads.BUTTON_SOUTH) && gamepad.wasReleased(DesktopGamepads.BUTTON_SOUTH));
        System.out.println("the kit's tap arrived");
        pad.unplug();
    }
}
