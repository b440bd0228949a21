package net.quillmarsh.Tidewell.gamepad;

import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_LEFTX;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_LEFTY;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_LEFT_TRIGGER;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.AXIS_RIGHTX;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_EAST;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_SOUTH;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.KIND_ADDED;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.KIND_AXIS;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.KIND_BUTTON;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.KIND_REMOVED;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.management.ManagementFactory;
import java.util.ArrayList;
import java.util.List;
import org.junit.jupiter.api.Test;

class GamepadTrackerTest {
    private final GamepadTracker tracker = new GamepadTracker();
    private final List<String> heard = new ArrayList<>();

    GamepadTrackerTest() {
        tracker.setListener(new GamepadListener() {
            @Override
            public void connected(Gamepad pad) {
                heard.add("connected " + pad.instanceId() + " as player " + pad.player());
            }

            @Override
            public void disconnected(Gamepad pad) {
                heard.add("disconnected " + pad.instanceId());
            }

            @Override
            public void button(Gamepad pad, int button, boolean pressed) {
                heard.add(pad.instanceId() + " " + DesktopGamepads.buttonName(button) + (pressed ? " down" : " up"));
            }

            @Override
            public void axis(Gamepad pad, int axis, float value) {
                heard.add(pad.instanceId() + " " + DesktopGamepads.axisName(axis) + " " + value);
            }
        });
    }

    /** Folds these records, written as {kind, id, first, second} each. */
    private void feed(int[]... records) {
        int[] flat = new int[records.length * 4];
        for (int i = 0; i < records.length; i++) {
            System.arraycopy(records[i], 0, flat, i * 4, 4);
        }
        tracker.update(flat, records.length);
    }

    private static int[] added(int id) {
        return new int[] {KIND_ADDED, id, 0x045e028e, DesktopGamepads.TYPE_XBOX360};
    }

    private static int[] button(int id, int button, int pressed) {
        return new int[] {KIND_BUTTON, id, button, pressed};
    }

    private static int[] axis(int id, int axis, int value) {
        return new int[] {KIND_AXIS, id, axis, value};
    }

    private static int[] removed(int id) {
        return new int[] {KIND_REMOVED, id, 0, 0};
    }

    @Test
    void aTapBetweenTwoUpdatesIsBothPressedAndReleasedAndTheEdgesLastOneUpdate() {
        feed(added(7));
        Gamepad pad = tracker.find(7);
        assertEquals(0x045e, pad.vendorId());
        assertEquals(0x028e, pad.productId());

        feed(button(7, BUTTON_SOUTH, 1), button(7, BUTTON_SOUTH, 0), button(7, BUTTON_EAST, 1));
        assertTrue(pad.wasPressed(BUTTON_SOUTH));
        assertTrue(pad.wasReleased(BUTTON_SOUTH));
        assertFalse(pad.isDown(BUTTON_SOUTH));
        assertTrue(pad.isDown(BUTTON_EAST));
        assertTrue(pad.wasPressed(BUTTON_EAST));

        feed();
        assertFalse(pad.wasPressed(BUTTON_SOUTH));
        assertFalse(pad.wasReleased(BUTTON_SOUTH));
        assertFalse(pad.wasPressed(BUTTON_EAST));
        assertTrue(pad.isDown(BUTTON_EAST), "held buttons stay down");
        assertEquals(List.of("connected 7 as player 1", "7 SOUTH down", "7 SOUTH up", "7 EAST down"), heard);
    }

    @Test
    void aDisconnectIsNotMovementAndReleasesWhatWasHeld() {
        feed(added(7), axis(7, AXIS_RIGHTX, 2000), button(7, BUTTON_SOUTH, 1), button(7, BUTTON_EAST, 1));
        Gamepad pad = tracker.find(7);
        heard.clear();

        // What SDL sends when the pad goes: old and resting axis values, one release, the removal.
        feed(axis(7, AXIS_RIGHTX, 1000), axis(7, AXIS_RIGHTX, 0), button(7, BUTTON_EAST, 0), removed(7));
        assertEquals(List.of("7 EAST up", "7 SOUTH up", "disconnected 7"), heard);
        assertEquals(2000, pad.rawAxis(AXIS_RIGHTX), "no motion from the disconnect");
        assertTrue(pad.wasReleased(BUTTON_SOUTH));
        assertFalse(pad.isDown(BUTTON_SOUTH));
        assertFalse(pad.connected());
        assertNull(tracker.find(7));
        assertEquals(0, tracker.count());
    }

    @Test
    void playerNumbersAreTheLowestFreeAtConnectionAndKeptWhileConnected() {
        feed(added(1), added(2), added(3));
        feed(removed(2));
        feed(added(4), added(5));
        assertEquals(1, tracker.find(1).player());
        assertEquals(2, tracker.find(4).player());
        assertEquals(3, tracker.find(3).player());
        assertEquals(4, tracker.find(5).player());
        assertSame(tracker.find(4), tracker.player(2));
        assertNull(tracker.player(5));
        assertNull(tracker.player(0));
    }

    @Test
    void sixteenPadsAtMostAndRecordsOfUnknownPadsAreDropped() {
        for (int id = 1; id <= DesktopGamepads.MAX_GAMEPADS + 1; id++) {
            feed(added(id));
        }
        assertEquals(DesktopGamepads.MAX_GAMEPADS, tracker.count());
        assertNull(tracker.find(DesktopGamepads.MAX_GAMEPADS + 1));
        heard.clear();
        feed(button(99, BUTTON_SOUTH, 1), axis(99, AXIS_LEFTX, 5), removed(99), added(3), button(3, 26, 1),
                button(3, -1, 1), axis(3, 6, 5));
        assertEquals(List.of(), heard, "unknown pads, a second announcement and unknown controls");
        assertThrows(IllegalArgumentException.class, () -> tracker.update(new int[7], 2));
    }

    @Test
    void axesAreNormalisedWithRadialStickAndThresholdTriggerDeadzones() {
        feed(added(7));
        Gamepad pad = tracker.find(7);
        tracker.setStickDeadzone(0.25f);
        tracker.setTriggerDeadzone(0.5f);
        Object[][] cases = {
            // raw x, raw y, trigger, then x, y and trigger as read
            {0, 0, 0, 0f, 0f, 0f},
            {16384, 0, 32767, 0.3334f, 0f, 1f},
            {32767, 0, 8191, 1f, 0f, 0f},
            {-32768, 0, 24575, -1f, 0f, 0.5f},
            {5000, 5000, 16383, 0f, 0f, 0f},
            {23170, 23170, 0, 0.7071f, 0.7071f, 0f},
        };
        for (Object[] c : cases) {
            feed(axis(7, AXIS_LEFTX, (int) c[0]), axis(7, AXIS_LEFTY, (int) c[1]),
                    axis(7, AXIS_LEFT_TRIGGER, (int) c[2]));
            String label = c[0] + "," + c[1] + "," + c[2];
            assertEquals((float) c[3], pad.axis(AXIS_LEFTX), 0.001f, label);
            assertEquals((float) c[4], pad.axis(AXIS_LEFTY), 0.001f, label);
            assertEquals((float) c[5], pad.axis(AXIS_LEFT_TRIGGER), 0.001f, label);
            assertEquals((int) c[0], pad.rawAxis(AXIS_LEFTX), "deadzones leave the raw values alone");
        }
        assertThrows(IllegalArgumentException.class, () -> tracker.setStickDeadzone(1f));
        assertThrows(IllegalArgumentException.class, () -> tracker.setTriggerDeadzone(-0.1f));
        assertThrows(IllegalArgumentException.class, () -> tracker.setTriggerDeadzone(Float.NaN));
    }

    @Test
    void faceButtonsAreLabelledAsEachFamilyPrintsThem() {
        Object[][] cases = {
            {DesktopGamepads.TYPE_XBOX360, BUTTON_SOUTH, "A"},
            {DesktopGamepads.TYPE_XBOXONE, DesktopGamepads.BUTTON_NORTH, "Y"},
            {DesktopGamepads.TYPE_PS5, BUTTON_SOUTH, "Cross"},
            {DesktopGamepads.TYPE_PS4, BUTTON_EAST, "Circle"},
            {DesktopGamepads.TYPE_PS3, DesktopGamepads.BUTTON_WEST, "Square"},
            {DesktopGamepads.TYPE_NINTENDO_SWITCH_PRO, BUTTON_SOUTH, "B"},
            {DesktopGamepads.TYPE_NINTENDO_SWITCH_PRO, BUTTON_EAST, "A"},
            {DesktopGamepads.TYPE_NINTENDO_SWITCH_JOYCON_PAIR, DesktopGamepads.BUTTON_NORTH, "X"},
            {DesktopGamepads.TYPE_UNKNOWN, BUTTON_SOUTH, "A"},
            {DesktopGamepads.TYPE_PS5, DesktopGamepads.BUTTON_DPAD_UP, "Up"},
            {DesktopGamepads.TYPE_PS5, DesktopGamepads.BUTTON_MISC6, "Misc 6"},
            {DesktopGamepads.TYPE_PS5, DesktopGamepads.BUTTON_COUNT, "?"},
            {DesktopGamepads.TYPE_XBOX360, -1, "?"},
        };
        for (Object[] c : cases) {
            assertEquals(c[2], ButtonLabels.label((int) c[0], (int) c[1]), c[0] + " " + c[1]);
        }
    }

    @Test
    void thePretendControllerThroughTheTrackerAllocatesNothingPerFrame() {
        assertEquals(null, DesktopGamepads.start());
        try {
            GamepadTracker pads = new GamepadTracker();
            pads.setListener(new GamepadListener() { });
            int id = DesktopGamepads.pretendPlug(0x1209, 0x0001);
            pads.update();
            Gamepad pad = pads.find(id);
            assertEquals("Pretend controller", pad.name());
            assertEquals(1, pad.player());

            com.sun.management.ThreadMXBean threads =
                    (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
            long before = 0;
            int presses = 0;
            for (int frame = 0; frame < 70_000; frame++) {
                if (frame == 20_000) {
                    before = threads.getCurrentThreadAllocatedBytes();
                }
                DesktopGamepads.pretendButton(BUTTON_SOUTH, frame % 2 == 0);
                DesktopGamepads.pretendAxis(AXIS_LEFTX, frame % 2 == 0 ? 20000 : -20000);
                pads.update();
                if (pad.wasPressed(BUTTON_SOUTH)) {
                    presses++;
                }
            }
            long allocated = threads.getCurrentThreadAllocatedBytes() - before;
            assertEquals(35_000, presses);
            assertEquals(0, allocated, "bytes allocated over 50,000 frames");

            DesktopGamepads.pretendUnplug();
            pads.update();
            assertFalse(pad.connected());
        } finally {
            DesktopGamepads.stop();
        }
    }
}
