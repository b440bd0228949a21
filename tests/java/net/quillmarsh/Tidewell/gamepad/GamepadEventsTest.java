package net.quillmarsh.Tidewell.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.management.ManagementFactory;
import org.junit.jupiter.api.Test;

class GamepadEventsTest {
    @Test
    void walksEachKindsFields() {
        int[] records = {
            DesktopGamepads.KIND_ADDED, 7, 0x8123_4567, DesktopGamepads.TYPE_PS5,
            DesktopGamepads.KIND_BUTTON, 7, DesktopGamepads.BUTTON_GUIDE, 1,
            DesktopGamepads.KIND_AXIS, 7, DesktopGamepads.AXIS_LEFTY, -32768,
            DesktopGamepads.KIND_REMOVED, 7, 0, 0,
            99, 99, 99, 99,
        };
        GamepadEvents events = new GamepadEvents(records);
        events.reset(4);

        assertTrue(events.next());
        assertEquals(DesktopGamepads.KIND_ADDED, events.kind());
        assertEquals(7, events.instanceId());
        assertEquals(0x8123, events.vendorId());
        assertEquals(0x4567, events.productId());
        assertEquals("PS5", DesktopGamepads.typeName(events.gamepadType()));

        assertTrue(events.next());
        assertEquals("GUIDE", DesktopGamepads.buttonName(events.button()));
        assertTrue(events.pressed());

        assertTrue(events.next());
        assertEquals("LEFTY", DesktopGamepads.axisName(events.axis()));
        assertEquals(-32768, events.axisValue());

        assertTrue(events.next());
        assertEquals(DesktopGamepads.KIND_REMOVED, events.kind());
        assertFalse(events.next(), "the fifth record lies past the count");

        events.reset(0);
        assertFalse(events.next());
        assertThrows(IllegalArgumentException.class, () -> events.reset(6));
        assertThrows(IllegalStateException.class, () -> new GamepadEvents(1).kind());
    }

    /** Values and names as SDL 3.4's SDL_gamepad.h defines them. */
    @Test
    void namesFollowSdlsHeadersAndAnythingElseIsInvalidOrUnknown() {
        Object[][] buttons = {
            {0, "SOUTH"}, {3, "NORTH"}, {4, "BACK"}, {5, "GUIDE"}, {6, "START"}, {10, "RIGHT_SHOULDER"},
            {11, "DPAD_UP"}, {14, "DPAD_RIGHT"}, {15, "MISC1"}, {16, "RIGHT_PADDLE1"}, {19, "LEFT_PADDLE2"},
            {20, "TOUCHPAD"}, {25, "MISC6"}, {26, "INVALID"}, {-1, "INVALID"},
        };
        Object[][] axes = {
            {0, "LEFTX"}, {1, "LEFTY"}, {2, "RIGHTX"}, {3, "RIGHTY"}, {4, "LEFT_TRIGGER"},
            {5, "RIGHT_TRIGGER"}, {6, "INVALID"}, {-1, "INVALID"},
        };
        Object[][] types = {
            {0, "UNKNOWN"}, {1, "STANDARD"}, {2, "XBOX360"}, {3, "XBOXONE"}, {4, "PS3"}, {5, "PS4"},
            {6, "PS5"}, {7, "NINTENDO_SWITCH_PRO"}, {10, "NINTENDO_SWITCH_JOYCON_PAIR"}, {11, "GAMECUBE"},
            {12, "UNKNOWN"}, {-1, "UNKNOWN"},
        };
        for (Object[] fact : buttons) {
            assertEquals(fact[1], DesktopGamepads.buttonName((Integer) fact[0]), "button " + fact[0]);
        }
        for (Object[] fact : axes) {
            assertEquals(fact[1], DesktopGamepads.axisName((Integer) fact[0]), "axis " + fact[0]);
        }
        for (Object[] fact : types) {
            assertEquals(fact[1], DesktopGamepads.typeName((Integer) fact[0]), "type " + fact[0]);
        }
        assertEquals(26, DesktopGamepads.BUTTON_COUNT, "SDL_GAMEPAD_BUTTON_COUNT");
        assertEquals(6, DesktopGamepads.AXIS_COUNT, "SDL_GAMEPAD_AXIS_COUNT");
        assertEquals("UNKNOWN", DesktopGamepads.kindName(0));
        assertEquals(0xffff, DesktopGamepads.vendorId(0xffff_0000));
        assertEquals(0xffff, DesktopGamepads.productId(-1));
    }

    @Test
    void badConstructorArgumentsAreRefusedWithAMessage() {
        IllegalArgumentException negative = assertThrows(IllegalArgumentException.class, () -> new GamepadEvents(-1));
        assertTrue(negative.getMessage().contains("-1"), negative.getMessage());
        assertThrows(IllegalArgumentException.class, () -> new GamepadEvents(0));
        assertThrows(IllegalArgumentException.class, () -> new GamepadEvents((int[]) null));
    }

    /** One frame of a game loop: poll, walk, read every field. */
    private static long frame(GamepadEvents events, int frame) {
        DesktopGamepads.pretendButton(frame % DesktopGamepads.BUTTON_COUNT, (frame & 1) == 0);
        DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFTX, (frame * 977) % 32768);
        long sum = 0;
        events.poll();
        while (events.next()) {
            sum += events.kind() + events.instanceId() + events.button() + events.axisValue()
                    + (events.pressed() ? 1 : 0) + events.vendorId() + events.gamepadType();
        }
        return sum;
    }

    @Test
    void gameLoopAllocatesNothing() throws Exception {
        com.sun.management.ThreadMXBean threads =
                (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
        assertNull(DesktopGamepads.start());
        try {
            DesktopGamepads.pretendPlug(0x1209, 0x0001);
            GamepadEvents events = new GamepadEvents(64);
            long sum = 0;
            for (int i = 0; i < 20_000; i++) {
                sum += frame(events, i);
            }
            long before = threads.getCurrentThreadAllocatedBytes();
            for (int i = 0; i < 200_000; i++) {
                sum += frame(events, i);
            }
            long allocated = threads.getCurrentThreadAllocatedBytes() - before;
            assertTrue(sum != 0, "records came through");
            assertEquals(0, allocated, "bytes allocated over 200000 polls");
        } finally {
            DesktopGamepads.stop();
        }
    }
}
