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
import java.util.Map;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.function.Executable;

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
        assertEquals(0, pad.rawAxis(AXIS_RIGHTX), "a gone pad reads at rest");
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
    @Timeout(10)
    void aPadFedByHandHasNoSamplesNorTouchesAndAnIndexIntoThemIsOutOfBounds() {
        feed(added(7));
        Gamepad pad = tracker.find(7);
        assertEquals(0, pad.touchCount());
        assertEquals(0, pad.sampleCount(Sensor.GYRO));
        Map<String, Executable> reads = Map.of(
                "touchKind", () -> pad.touchKind(0),
                "touchFinger", () -> pad.touchFinger(0),
                "touchX", () -> pad.touchX(0),
                "touchPressure", () -> pad.touchPressure(0),
                "touchNanos", () -> pad.touchNanos(0),
                "touchKind(-1)", () -> pad.touchKind(-1),
                "sample", () -> pad.sample(Sensor.GYRO, 0, 0),
                "sampleNanos", () -> pad.sampleNanos(Sensor.GYRO, 0));
        reads.forEach((what, read) -> assertThrows(IndexOutOfBoundsException.class, read, what));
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
            // Only x moves: y reads less, as the stick's length grew.
            {32767, 23170, 0, 0.8165f, 0.5773f, 0f},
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
    void buttonsAreLabelledAsEachFamilyPrintsThem() {
        Object[][] cases = {
            {DesktopGamepads.TYPE_XBOX360, "A", "B", "X", "Y", "Back", "Guide", "Start", "LB", "Misc 1"},
            {DesktopGamepads.TYPE_XBOXONE, "A", "B", "X", "Y", "View", "Xbox", "Menu", "LB", "Share"},
            {DesktopGamepads.TYPE_PS3, "Cross", "Circle", "Square", "Triangle", "Select", "PS", "Start", "L1", "Misc 1"},
            {DesktopGamepads.TYPE_PS4, "Cross", "Circle", "Square", "Triangle", "Share", "PS", "Options", "L1", "Misc 1"},
            {DesktopGamepads.TYPE_PS5, "Cross", "Circle", "Square", "Triangle", "Create", "PS", "Options", "L1", "Mute"},
            {DesktopGamepads.TYPE_NINTENDO_SWITCH_PRO, "B", "A", "Y", "X", "Minus", "Home", "Plus", "L", "Capture"},
            {DesktopGamepads.TYPE_NINTENDO_SWITCH_JOYCON_PAIR, "B", "A", "Y", "X", "Minus", "Home", "Plus", "L", "Capture"},
            {DesktopGamepads.TYPE_GAMECUBE, "A", "X", "B", "Y", "Back", "Guide", "Start", "L", "Misc 1"},
            {DesktopGamepads.TYPE_UNKNOWN, "A", "B", "X", "Y", "Back", "Guide", "Start", "LB", "Misc 1"},
            {DesktopGamepads.TYPE_STANDARD, "A", "B", "X", "Y", "Back", "Guide", "Start", "LB", "Misc 1"},
        };
        int[] buttons = {BUTTON_SOUTH, BUTTON_EAST, DesktopGamepads.BUTTON_WEST, DesktopGamepads.BUTTON_NORTH,
            DesktopGamepads.BUTTON_BACK, DesktopGamepads.BUTTON_GUIDE, DesktopGamepads.BUTTON_START,
            DesktopGamepads.BUTTON_LEFT_SHOULDER, DesktopGamepads.BUTTON_MISC1};
        for (Object[] c : cases) {
            for (int i = 0; i < buttons.length; i++) {
                assertEquals(c[i + 1], ButtonLabels.label((int) c[0], buttons[i]),
                        DesktopGamepads.typeName((int) c[0]) + " " + DesktopGamepads.buttonName(buttons[i]));
            }
        }
        assertEquals("Up", ButtonLabels.label(DesktopGamepads.TYPE_PS5, DesktopGamepads.BUTTON_DPAD_UP));
        assertEquals("Touchpad", ButtonLabels.label(DesktopGamepads.TYPE_PS4, DesktopGamepads.BUTTON_TOUCHPAD));
        assertEquals("Misc 6", ButtonLabels.label(DesktopGamepads.TYPE_PS5, DesktopGamepads.BUTTON_MISC6));
        assertEquals("?", ButtonLabels.label(DesktopGamepads.TYPE_PS5, DesktopGamepads.BUTTON_COUNT));
        assertEquals("?", ButtonLabels.label(DesktopGamepads.TYPE_XBOX360, -1));
    }

    @Test
    void edgesBelongToTheirUpdateAndAGonePadReadsAtRest() {
        feed(added(7), button(7, BUTTON_SOUTH, 1), axis(7, AXIS_LEFTX, 30000));
        Gamepad pad = tracker.find(7);
        feed(removed(7));
        assertTrue(pad.wasReleased(BUTTON_SOUTH), "the removal's release belongs to its update");
        for (int later = 0; later < 4; later++) {
            feed();
            assertFalse(pad.connected());
            assertFalse(pad.wasReleased(BUTTON_SOUTH), "update " + later + " after the removal");
            assertFalse(pad.wasPressed(BUTTON_SOUTH));
            assertFalse(pad.isDown(BUTTON_SOUTH));
            assertEquals(0f, pad.axis(AXIS_LEFTX));
        }
        assertThrows(IllegalArgumentException.class, () -> tracker.update(null, 0));
    }

    @Test
    void theListenerHearsNormalisedValuesBothAxesOfAStickAndNoRepeats() {
        feed(added(7));
        tracker.setStickDeadzone(0.25f);
        heard.clear();
        feed(axis(7, AXIS_LEFTY, 8000));
        assertEquals(List.of(), heard, "inside the radial deadzone nothing changes");
        feed(axis(7, AXIS_LEFTX, 16384));
        assertEquals(2, heard.size(), heard.toString());
        assertTrue(heard.get(0).startsWith("7 LEFTX 0.3"), heard.toString());
        assertTrue(heard.get(1).startsWith("7 LEFTY 0.1"), "the deadzone moved the other axis: " + heard);
        heard.clear();
        feed(axis(7, AXIS_LEFT_TRIGGER, 0), axis(7, AXIS_LEFTX, 16384));
        assertEquals(List.of(), heard, "no change, no call");
    }

    @Test
    void menusGetKeyRepeatTheStickAsADpadAnyPressAndHoldTimes() {
        long[] clock = {0};
        tracker.setClock(() -> clock[0] * 1_000_000L);
        tracker.setRepeat(400, 100);
        feed(added(7), added(8));
        Gamepad one = tracker.find(7);
        Gamepad two = tracker.find(8);
        assertNull(tracker.anyPressed());

        int down = DesktopGamepads.BUTTON_DPAD_DOWN;
        feed(button(8, down, 1));
        assertSame(two, tracker.anyPressed(), "player 2 pressed");
        assertTrue(two.wasRepeated(down) && two.menuRepeated(down) && two.menuDown(down));
        // Times in milliseconds, and whether that update repeats.
        // Repeats keep to 400 + k * 100 ms from the press: a late frame (650) does not delay the next.
        Object[][] frames = {{100L, false}, {399L, false}, {400L, true}, {450L, false}, {500L, true},
            {650L, true}, {700L, true}, {750L, false}, {800L, true}};
        for (Object[] frame : frames) {
            clock[0] = (long) frame[0];
            feed();
            assertEquals(frame[1], two.wasRepeated(down), "button at " + frame[0] + " ms");
            assertEquals(frame[1], two.menuRepeated(down), "direction at " + frame[0] + " ms");
        }
        assertNull(tracker.anyPressed(), "a press is one update's");
        assertEquals(800, two.heldMillis(down));
        feed(button(8, down, 0));
        assertEquals(0, two.heldMillis(down));
        assertFalse(two.menuDown(down));

        int right = DesktopGamepads.BUTTON_DPAD_RIGHT;
        // The left stick: on past 0.5, held down to 0.35, off under it.
        Object[][] stick = {{0.4f, false, false}, {0.6f, true, true}, {0.4f, true, false},
            {0.36f, true, false}, {0.3f, false, false}, {0.6f, true, true}};
        for (Object[] s : stick) {
            feed(axis(7, AXIS_LEFTX, Math.round((float) s[0] * 32767)));
            assertEquals(s[1], one.menuDown(right), "stick at " + s[0]);
            assertEquals(s[2], one.menuRepeated(right), "stick at " + s[0]);
        }
        assertFalse(one.isDown(right), "the stick is no D-pad button");
        assertNull(tracker.anyPressed(), "the stick presses no button");

        assertThrows(IllegalArgumentException.class, () -> tracker.setRepeat(0, 100));
        assertThrows(IllegalArgumentException.class, () -> tracker.setStickDpadThresholds(0.3f, 0.5f));
        assertThrows(IllegalArgumentException.class, () -> tracker.setClock(null));
    }

    @Test
    void aListenerThatThrowsLeavesTheUpdateFoldedAndHearsEveryChange() {
        feed(added(7), added(8));
        Gamepad pad = tracker.find(7);
        RuntimeException boom = new IllegalStateException("the game's bug");
        heard.clear();
        tracker.setListener(new GamepadListener() {
            @Override
            public void button(Gamepad p, int button, boolean pressed) {
                heard.add(p.instanceId() + " " + DesktopGamepads.buttonName(button) + (pressed ? " down" : " up"));
                if (button == BUTTON_SOUTH && pressed) {
                    throw boom;
                }
            }
        });
        RuntimeException thrown = assertThrows(RuntimeException.class, () -> feed(button(7, BUTTON_SOUTH, 1),
                button(7, BUTTON_EAST, 1), button(8, BUTTON_SOUTH, 1), button(7, BUTTON_SOUTH, 0)));
        assertSame(boom, thrown, "the game sees its own exception");
        assertEquals(List.of("7 SOUTH down", "7 EAST down", "8 SOUTH down", "7 SOUTH up"), heard,
                "every change was told, the ones after the throw too");
        assertFalse(pad.isDown(BUTTON_SOUTH), "the release after the throw was folded");
        assertTrue(pad.isDown(BUTTON_EAST));
        assertTrue(tracker.find(8).isDown(BUTTON_SOUTH));
        for (int update = 0; update < 30; update++) {
            feed();
        }
        assertFalse(pad.isDown(BUTTON_SOUTH));
        assertEquals(0, pad.heldMillis(BUTTON_SOUTH));
    }

    @Test
    void aMenuTapOrStickFlickInsideOneUpdateMovesTheMenuOnce() {
        feed(added(7));
        Gamepad pad = tracker.find(7);
        int down = DesktopGamepads.BUTTON_DPAD_DOWN;
        int right = DesktopGamepads.BUTTON_DPAD_RIGHT;
        feed(button(7, down, 1), button(7, down, 0));
        assertTrue(pad.wasPressed(down) && pad.wasRepeated(down));
        assertTrue(pad.menuRepeated(down), "a D-pad tap between two frames");
        assertFalse(pad.menuDown(down));
        feed();
        assertFalse(pad.menuRepeated(down), "once");

        feed(axis(7, AXIS_LEFTX, 30000), axis(7, AXIS_LEFTX, 0));
        assertTrue(pad.menuRepeated(right), "a stick flick between two frames");
        assertFalse(pad.menuDown(right));
        feed();
        assertFalse(pad.menuRepeated(right));
    }

    @Test
    void keyRepeatKeepsItsPaceWhateverTheFrameRate() {
        long[] nanos = {0};
        tracker.setClock(() -> nanos[0]);
        tracker.setRepeat(400, 80);
        feed(added(7));
        Gamepad pad = tracker.find(7);
        // Held for 2 s: the press, then repeats at 400, 480, ... 2000 ms: 22 steps at any rate.
        for (int fps : new int[] {30, 60, 144}) {
            int steps = 0;
            int menuSteps = 0;
            for (int frame = 0; frame <= 2 * fps; frame++) {
                nanos[0] = 10_000_000_000L * fps + frame * 1_000_000_000L / fps;
                if (frame == 0) {
                    feed(button(7, DesktopGamepads.BUTTON_DPAD_UP, 1));
                } else {
                    feed();
                }
                steps += pad.wasRepeated(DesktopGamepads.BUTTON_DPAD_UP) ? 1 : 0;
                menuSteps += pad.menuRepeated(DesktopGamepads.BUTTON_DPAD_UP) ? 1 : 0;
            }
            assertEquals(22, steps, "at " + fps + " fps");
            assertEquals(22, menuSteps, "menu at " + fps + " fps");
            feed(button(7, DesktopGamepads.BUTTON_DPAD_UP, 0));
        }
    }

    @Test
    void eachHeldButtonRepeatsAtItsOwnPaceWhenAnotherIsReleased() {
        long[] nanos = {0};
        tracker.setClock(() -> nanos[0]);
        tracker.setRepeat(400, 80);
        feed(added(7));
        Gamepad pad = tracker.find(7);
        int south = DesktopGamepads.BUTTON_SOUTH;
        int east = DesktopGamepads.BUTTON_EAST;
        // South held from 0 to 450 ms: its press and 400. East from 100 ms on: its press, then
        // 500, 580, ... 980 ms, whatever south's release did.
        int southSteps = 0;
        int eastSteps = 0;
        for (int frame = 0; frame <= 100; frame++) {
            nanos[0] = frame * 10_000_000L;
            if (frame == 0) {
                feed(button(7, south, 1));
            } else if (frame == 10) {
                feed(button(7, east, 1));
            } else if (frame == 45) {
                feed(button(7, south, 0));
            } else {
                feed();
            }
            southSteps += pad.wasRepeated(south) ? 1 : 0;
            eastSteps += pad.wasRepeated(east) ? 1 : 0;
        }
        assertEquals(2, southSteps);
        assertEquals(8, eastSteps);
    }

    @Test
    void deadzoneChangesAreHeardAtTheNextUpdatePerStickAndPerPad() {
        feed(added(7), added(8));
        Gamepad one = tracker.find(7);
        Gamepad two = tracker.find(8);
        feed(axis(7, AXIS_LEFTX, 8192), axis(7, DesktopGamepads.AXIS_RIGHTX, 8192), axis(8, AXIS_LEFTX, 8192));
        assertEquals(0.25f, one.axis(AXIS_LEFTX), 0.001f);
        heard.clear();
        tracker.setStickDeadzone(AXIS_LEFTX, 0.3f);
        assertEquals(0f, one.axis(AXIS_LEFTX), "the left stick's deadzone");
        assertEquals(0.25f, one.axis(DesktopGamepads.AXIS_RIGHTX), 0.001f, "not the right one's");
        feed();
        assertEquals(List.of("7 LEFTX 0.0", "8 LEFTX 0.0"), heard);

        heard.clear();
        two.setStickDeadzone(AXIS_LEFTY, 0f);
        assertEquals(0.25f, two.axis(AXIS_LEFTX), 0.001f, "the pad's own deadzone comes first");
        assertEquals(0f, one.axis(AXIS_LEFTX));
        feed();
        assertEquals(1, heard.size(), heard.toString());
        assertTrue(heard.get(0).startsWith("8 LEFTX 0.25"), heard.toString());
        two.setStickDeadzone(AXIS_LEFTX, Float.NaN);
        assertEquals(0f, two.axis(AXIS_LEFTX), "the tracker's again");
        assertThrows(IllegalArgumentException.class, () -> two.setStickDeadzone(AXIS_LEFT_TRIGGER, 0.1f));
        assertThrows(IllegalArgumentException.class, () -> tracker.setStickDeadzone(AXIS_LEFTX, 1f));
    }

    @Test
    void everyPadThatPressedAButtonAndTriggersAsButtons() {
        feed(added(7), added(8), added(9));
        Gamepad[] out = new Gamepad[4];
        feed(button(9, DesktopGamepads.BUTTON_START, 1), button(7, DesktopGamepads.BUTTON_START, 1),
                button(8, BUTTON_SOUTH, 1));
        assertEquals(2, tracker.pressed(DesktopGamepads.BUTTON_START, out), "two players pressed Start");
        assertSame(tracker.find(7), out[0]);
        assertSame(tracker.find(9), out[1]);
        assertEquals(3, tracker.pressed(-1, out), "any button");
        assertEquals(1, tracker.pressed(BUTTON_SOUTH, new Gamepad[0]), "counted even where none fit");
        List<Integer> players = new ArrayList<>();
        for (int i = 0; i < tracker.count(); i++) {
            players.add(tracker.pad(i).player());
        }
        assertEquals(List.of(1, 2, 3), players);
        assertThrows(IndexOutOfBoundsException.class, () -> tracker.pad(3));
        feed();
        assertEquals(0, tracker.pressed(DesktopGamepads.BUTTON_START, out));

        Gamepad pad = tracker.find(7);
        int trigger = DesktopGamepads.AXIS_RIGHT_TRIGGER;
        // Raw value, then down, pressed and released in that update; 0.5 to press, 0.35 to let go.
        Object[][] pulls = {{10000, false, false, false}, {17000, true, true, false}, {13000, true, false, false},
            {11000, false, false, true}, {20000, true, true, false}};
        for (Object[] p : pulls) {
            feed(axis(7, trigger, (int) p[0]));
            assertEquals(p[1], pad.triggerDown(trigger), "at " + p[0]);
            assertEquals(p[2], pad.triggerPressed(trigger), "at " + p[0]);
            assertEquals(p[3], pad.triggerReleased(trigger), "at " + p[0]);
        }
        feed(axis(7, trigger, 0), axis(7, trigger, 30000), axis(7, trigger, 0));
        assertTrue(pad.triggerReleased(trigger) && pad.triggerPressed(trigger), "both edges inside one update");
        assertFalse(pad.triggerDown(AXIS_LEFT_TRIGGER));
        tracker.setTriggerThresholds(0.2f, 0.1f);
        feed(axis(7, AXIS_LEFT_TRIGGER, 8000));
        assertTrue(pad.triggerPressed(AXIS_LEFT_TRIGGER));
        feed(removed(7));
        assertTrue(pad.triggerReleased(AXIS_LEFT_TRIGGER), "released with its pad");
        assertThrows(IllegalArgumentException.class, () -> tracker.setTriggerThresholds(0.2f, 0.3f));
    }

    @Test
    void numbersCanBeAssignedReservedAndFreed() {
        feed(added(1), added(2));
        Gamepad first = tracker.find(1);
        Gamepad second = tracker.find(2);
        tracker.assign(first, 2);
        assertEquals(2, first.player());
        assertEquals(1, second.player(), "the two swap");
        assertSame(second, tracker.player(1));
        tracker.assign(first, 5);
        assertEquals(GamepadTracker.SEAT_FREE, tracker.seat(2));
        tracker.reserve(2);
        tracker.reserve(3);
        assertEquals(GamepadTracker.SEAT_RESERVED, tracker.seat(2));
        feed(added(3));
        assertEquals(4, tracker.find(3).player(), "reserved numbers are kept");
        assertTrue(tracker.free(2));
        assertFalse(tracker.free(5), "a connected pad keeps its number");
        feed(added(4));
        assertEquals(2, tracker.find(4).player());
        assertEquals(GamepadTracker.SEAT_TAKEN, tracker.seat(5));
        assertThrows(IllegalArgumentException.class, () -> tracker.assign(first, 17));
        feed(removed(1));
        assertThrows(IllegalArgumentException.class, () -> tracker.assign(first, 1), "a gone pad");
        assertEquals(GamepadTracker.SEAT_FREE, tracker.seat(5), "a pad SDL told nothing of leaves no seat");
    }

    @Test
    void aReturningPadIsKnownBySerialThenPathThenGuid() {
        // new pad's serial, path, GUID; the gone pad's; whether they are the same device.
        String g = "030000005e0400008e02000000007200";
        Object[][] cases = {
            {"S1", null, g, "S1", null, g, true},
            {"S1", "/dev/a", g, "S2", "/dev/a", g, false},
            {null, "/dev/a", g, null, "/dev/a", "other", true},
            {null, "/dev/a", g, null, "/dev/b", g, false},
            {"S1", null, g, null, "/dev/a", g, true},
            {null, null, g, null, null, g, true},
            {null, null, g, null, null, "other", false},
            {null, null, null, null, null, null, false},
        };
        for (Object[] c : cases) {
            Gamepad comer = new Gamepad(new PadSettings(), 1, "", 0, 0, 0);
            Gamepad gone = new Gamepad(new PadSettings(), 2, "", 0, 0, 0);
            comer.setIdentity((String) c[2], (String) c[0], (String) c[1]);
            gone.setIdentity((String) c[5], (String) c[3], (String) c[4]);
            assertEquals(c[6], comer.sameDeviceAs(gone), java.util.Arrays.toString(c));
        }
    }

    @Test
    void withoutNativesTheTrackerReportsNoPadsAndTheExamplesRun() throws Exception {
        Jvm.Result result = Jvm.run(List.of("-Dtidewell.gamepad.library=/nonexistent/libtidewell_gamepad.so"),
                System.getProperty("test.tests.jar") + ":" + System.getProperty("test.jar"),
                WithoutNativesProbe.class.getName());
        assertEquals(0, result.status, result.output);
        for (String line : new String[] {"update: 0 pads", "fed: XBOX360 045e:028e as player 1, SOUTH down",
            "rumble: false", "extras: UnsatisfiedLinkError with the reason", "mapping: UnsatisfiedLinkError with the reason"}) {
            assertTrue(result.output.contains(line), line + " in:\n" + result.output);
        }
        assertFalse(result.output.contains("(null)"), result.output);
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
            long before = threads.getCurrentThreadAllocatedBytes();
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
            // Nothing per frame: one allocation a frame would be 50,000 of them. The JIT may
            // allocate a few hundred bytes once, when it recompiles update().
            assertTrue(allocated < 50_000, allocated + " bytes allocated over 50,000 frames");

            DesktopGamepads.pretendUnplug();
            pads.update();
            assertFalse(pad.connected());
        } finally {
            DesktopGamepads.stop();
        }
    }

    @Test
    void aStopIsADisconnectAndPadsAfterAStartAreNew() {
        assertTrue(GamepadLibrary.extrasAvailable(), "the jar's natives bring the extras library");
        GamepadTracker pads = new GamepadTracker();
        for (int cycle = 0; cycle < 20; cycle++) {
            assertEquals(null, DesktopGamepads.start());
            int id = DesktopGamepads.pretendPlug(0x1209, 0x0001);
            pads.update();
            Gamepad pad = pads.find(id);
            assertEquals(1, pad.player(), "cycle " + cycle);
            DesktopGamepads.pretendButton(BUTTON_SOUTH, true);
            pads.update();
            assertTrue(pad.isDown(BUTTON_SOUTH));

            DesktopGamepads.stop();
            if (cycle % 2 == 1) {
                // Stopped and started again between two updates: the pad of before is a ghost.
                assertEquals(null, DesktopGamepads.start());
                int next = DesktopGamepads.pretendPlug(0x1209, 0x0001);
                pads.update();
                assertEquals(1, pads.find(next).player(), "cycle " + cycle + ": the new pad is player 1");
                assertFalse(pad.connected());
                assertTrue(pad.wasReleased(BUTTON_SOUTH), "what it held is released first");
                DesktopGamepads.stop();
                pads.update();
                continue;
            }
            pads.update();
            assertEquals(0, pads.count(), "cycle " + cycle);
            assertFalse(pad.connected());
            assertTrue(pad.wasReleased(BUTTON_SOUTH), "what it held is released first");
        }
        assertEquals(0, pads.count());
    }

    @Test
    void aNewTrackerSeesThePadsAlreadyThereAndTwoTrackersSeeEveryPad() {
        assertEquals(null, DesktopGamepads.start());
        try {
            GamepadTracker first = new GamepadTracker();
            int xbox = DesktopGamepads.pretendPlug(0x045e, 0x028e);
            int ps5 = DesktopGamepads.pretendPlug(0x054c, 0x0ce6);
            first.update();
            assertEquals(2, first.count());

            GamepadTracker later = new GamepadTracker();
            later.update();
            assertEquals(2, later.count(), "pads connected before it was made");
            Gamepad pad = later.find(ps5);
            assertEquals(first.find(ps5).player(), pad.player());
            assertEquals(DesktopGamepads.TYPE_PS5, pad.type());
            assertEquals(0x054c, pad.vendorId());
            assertEquals("Pretend controller", pad.name());
            assertEquals("Cross", pad.buttonLabel(BUTTON_SOUTH), "SDL's label");
            assertEquals("A", later.find(xbox).buttonLabel(BUTTON_SOUTH));

            int third = DesktopGamepads.pretendPlug(0x057e, 0x2009);
            first.update();
            assertEquals(3, first.count());
            for (int update = 0; update < GamepadTracker.MATCH_EVERY; update++) {
                later.update();
            }
            assertEquals(3, later.count(), "the other tracker drained the record");
            assertEquals("B", later.find(third).buttonLabel(BUTTON_SOUTH));

            DesktopGamepads.pretendUnplug();
            first.update();
            later.update();
            assertNull(first.find(third));
            assertNull(later.find(third), "a pad another tracker saw go is gone at once");
        } finally {
            DesktopGamepads.stop();
        }
    }

    @Test
    void aStopInAShutdownHookIsADisconnectForTheGameLoop() throws Exception {
        Jvm.Result result = Jvm.run(List.of(), System.getProperty("test.tests.jar") + ":"
                + System.getProperty("test.jar"), ShutdownHookProbe.class.getName());
        assertEquals(0, result.status, result.output);
        assertTrue(result.output.contains("the game loop saw player 1 disconnected, SOUTH released"),
                result.output);
    }
}
