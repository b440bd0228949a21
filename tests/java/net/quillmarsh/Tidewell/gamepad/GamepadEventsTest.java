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

    @Test
    void namesCoverSdlsNumberingAndNothingElse() {
        assertEquals("SOUTH", DesktopGamepads.buttonName(0));
        assertEquals("MISC6", DesktopGamepads.buttonName(DesktopGamepads.BUTTON_COUNT - 1));
        assertEquals("INVALID", DesktopGamepads.buttonName(DesktopGamepads.BUTTON_COUNT));
        assertEquals("RIGHT_TRIGGER", DesktopGamepads.axisName(DesktopGamepads.AXIS_COUNT - 1));
        assertEquals("INVALID", DesktopGamepads.axisName(-1));
        assertEquals("NINTENDO_SWITCH_JOYCON_PAIR", DesktopGamepads.typeName(10));
        assertEquals("UNKNOWN", DesktopGamepads.typeName(11));
        assertEquals("UNKNOWN", DesktopGamepads.kindName(0));
        assertEquals(0xffff, DesktopGamepads.vendorId(0xffff_0000));
        assertEquals(0xffff, DesktopGamepads.productId(-1));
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
