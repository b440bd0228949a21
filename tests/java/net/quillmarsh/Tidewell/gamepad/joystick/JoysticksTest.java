package net.quillmarsh.Tidewell.gamepad.joystick;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.lang.management.ManagementFactory;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadLibrary;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.natives.JoystickNatives;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendJoysticks;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.function.Executable;
import org.junit.jupiter.api.io.TempDir;

/** Joysticks end to end: pretend devices, the joystick tracker beside the gamepad one, the mapping capture. */
@Timeout(60)
class JoysticksTest {
    private final GamepadTracker pads = new GamepadTracker();
    private final JoystickTracker sticks = new JoystickTracker();
    private final List<String> heard = new ArrayList<>();

    @BeforeEach
    void start() {
        assertTrue(GamepadLibrary.extrasAvailable(), "the jar's natives bring the extras library");
        assertEquals(null, DesktopGamepads.start());
        sticks.setListener(new JoystickListener() {
            @Override
            public void connected(Joystick joystick) {
                heard.add("connected " + joystick.id());
            }

            @Override
            public void disconnected(Joystick joystick) {
                heard.add("disconnected " + joystick.id());
            }
        });
    }

    @AfterEach
    void stop() {
        DesktopGamepads.stop();
    }

    /** One frame of a game: the gamepad tracker polls (SDL reads the devices), then the joysticks. */
    private void frame() {
        pads.update();
        sticks.update();
    }

    private Joystick plugged(int id) {
        assertTrue(id != 0, "plugged");
        frame();
        Joystick joystick = sticks.find(id);
        assertNotNull(joystick, "the tracker saw it connect");
        return joystick;
    }

    @Test
    void aKeptJoystickOfAGoneDeviceAnswersAsGoneWhateverSlotsWereReused() {
        for (int i = 0; i < 40; i++) {
            int id = PretendJoysticks.plugWheel();
            frame();
            assertTrue(PretendJoysticks.unplug(id));
            frame();
        }
        Joystick kept = plugged(PretendJoysticks.plugWheel());
        assertTrue(kept.rumble(0.5f, 0.5f, 100), "a wheel that is there rumbles");
        assertTrue(PretendJoysticks.unplug(kept.id()));
        int next = PretendJoysticks.plugWheel();
        assertFalse(kept.rumble(0.5f, 0.5f, 100), "between its unplug and the next update");
        frame();
        assertFalse(kept.connected());
        assertFalse(kept.rumble(0.5f, 0.5f, 100), "after the update");
        Joystick other = sticks.find(next);
        assertNotNull(other);
        assertTrue(other.rumble(0.5f, 0.5f, 100), "the wheel plugged meanwhile is unharmed");
    }

    @Test
    void eachPretendDeviceSaysWhatItIsAndNoneIsAGamepad() {
        int wheel = PretendJoysticks.plugWheel();
        int flight = PretendJoysticks.plugFlightStick();
        int arcade = PretendJoysticks.plugArcadeStick();
        int odd = PretendJoysticks.plug(Joystick.TYPE_DANCE_PAD, 5, 40, 3, "Pretend mat, with a comma");
        frame();
        // type, axes, buttons, hats, balls, name
        Object[][] expected = {
            {wheel, Joystick.TYPE_WHEEL, 3, 12, 1, 0, "Pretend wheel"},
            {flight, Joystick.TYPE_FLIGHT_STICK, 4, 12, 1, 0, "Pretend flight stick"},
            {arcade, Joystick.TYPE_ARCADE_STICK, 0, 8, 1, 0, "Pretend arcade stick"},
            {odd, Joystick.TYPE_DANCE_PAD, 5, 40, 3, 0, "Pretend mat, with a comma"},
        };
        assertEquals(4, sticks.count());
        int[] ids = new int[8];
        assertEquals(4, Joysticks.connected(ids));
        for (Object[] row : expected) {
            Joystick joystick = sticks.find((Integer) row[0]);
            assertNotNull(joystick, row[6].toString());
            assertEquals(row[1], joystick.type(), joystick.toString());
            assertEquals(row[2], joystick.axisCount());
            assertEquals(row[3], joystick.buttonCount());
            assertEquals(row[4], joystick.hatCount());
            assertEquals(row[5], joystick.ballCount());
            assertEquals(row[6], joystick.name());
            assertEquals(PretendJoysticks.VENDOR_ID, joystick.vendorId());
            assertEquals(joystick.type(), joystick.productId());
            assertEquals(32, joystick.guid().length());
            assertFalse(joystick.isGamepad(), "SDL maps no pretend joystick");
            assertFalse(Joysticks.isGamepad(joystick.id()));
            assertTrue(joystick.canRumble());
        }
        assertEquals("wheel", sticks.find(wheel).typeName());
        assertEquals("throttle", Joystick.typeName(Joystick.TYPE_THROTTLE));
        assertEquals("unknown", Joystick.typeName(99));
        assertEquals(0, pads.count(), "and the gamepad tracker sees none of them");
    }

    @Test
    void aFrameHasEdgesAndRawAndNormalisedAxes() {
        int id = PretendJoysticks.plug(Joystick.TYPE_UNKNOWN, 3, 40, 2, "Pretend device");
        Joystick joystick = plugged(id);
        assertTrue(PretendJoysticks.axis(id, 0, 32767));
        assertTrue(PretendJoysticks.axis(id, 1, -32768));
        assertTrue(PretendJoysticks.axis(id, 2, 16384));
        assertTrue(PretendJoysticks.button(id, 35, true));
        assertTrue(PretendJoysticks.hat(id, 1, Joystick.HAT_UP | Joystick.HAT_RIGHT));
        frame();
        assertEquals(32767, joystick.axisRaw(0));
        assertEquals(1f, joystick.axis(0));
        assertEquals(-1f, joystick.axis(1));
        assertEquals(0.5f, joystick.axis(2), 0.001f);
        assertTrue(joystick.button(35) && joystick.wasPressed(35) && !joystick.wasReleased(35));
        assertFalse(joystick.button(34));
        assertEquals(Joystick.HAT_UP | Joystick.HAT_RIGHT, joystick.hat(1));
        assertTrue(joystick.hatPressed(1, Joystick.HAT_UP) && joystick.hatPressed(1, Joystick.HAT_RIGHT));
        assertFalse(joystick.hatPressed(0, Joystick.HAT_UP));
        assertThrows(IndexOutOfBoundsException.class, () -> joystick.ballX(0));

        assertTrue(PretendJoysticks.hat(id, 1, Joystick.HAT_RIGHT));
        frame();
        assertTrue(joystick.button(35) && !joystick.wasPressed(35), "held, not pressed again");
        assertTrue(joystick.hatReleased(1, Joystick.HAT_UP));
        assertFalse(joystick.hatPressed(1, Joystick.HAT_RIGHT) || joystick.hatReleased(1, Joystick.HAT_RIGHT));

        assertTrue(PretendJoysticks.button(id, 35, false));
        frame();
        assertTrue(joystick.wasReleased(35));
        assertThrows(IndexOutOfBoundsException.class, () -> joystick.button(40));
        assertThrows(IndexOutOfBoundsException.class, () -> joystick.axisRaw(3));
    }

    /**
     * An update skips a joystick whose state did not change since the last one: its edges still
     * end, and one that moves up in the tracker's memory, onto the cleared place of one gone, takes
     * its own state there even where that is the cleared one.
     */
    @Test
    void unchangedFramesEndTheEdgesAndAJoystickThatMovesUpReadsItsOwnState() {
        int first = PretendJoysticks.plugWheel();
        int second = PretendJoysticks.plugWheel();
        Joystick leaving = plugged(first);
        Joystick staying = sticks.find(second);
        assertEquals(leaving, sticks.joystick(0), "the first is read first");
        assertTrue(PretendJoysticks.button(second, 1, true));
        assertTrue(PretendJoysticks.hat(second, 0, Joystick.HAT_UP));
        frame();
        assertTrue(staying.wasPressed(1) && staying.hatPressed(0, Joystick.HAT_UP));
        for (int i = 0; i < 3; i++) {
            frame();
            assertTrue(staying.button(1) && !staying.wasPressed(1), "held, frame " + i);
            assertEquals(Joystick.HAT_UP, staying.hat(0));
            assertFalse(staying.hatPressed(0, Joystick.HAT_UP), "frame " + i);
        }

        assertTrue(PretendJoysticks.unplug(first));
        frame();
        assertFalse(leaving.connected());
        assertTrue(staying.button(1) && !staying.wasPressed(1));
        // Now read where the first was, which the update cleared: the same as its state from now.
        assertTrue(PretendJoysticks.button(second, 1, false));
        assertTrue(PretendJoysticks.hat(second, 0, Joystick.HAT_CENTERED));
        frame();
        assertFalse(staying.button(1));
        assertTrue(staying.wasReleased(1) && staying.hatReleased(0, Joystick.HAT_UP));
        frame();
        assertFalse(staying.wasReleased(1) || staying.hatReleased(0, Joystick.HAT_UP), "released once");
    }

    @Test
    void severalComeAndGoByIdAndAStopTakesThemAll() {
        int first = PretendJoysticks.plugWheel();
        int second = PretendJoysticks.plugFlightStick();
        Joystick wheel = plugged(first);
        assertEquals(List.of("connected " + first, "connected " + second), heard);
        assertTrue(PretendJoysticks.button(first, 0, true));
        frame();
        assertTrue(PretendJoysticks.unplug(first));
        assertFalse(PretendJoysticks.unplug(first), "once");
        assertFalse(PretendJoysticks.axis(first, 0, 100));
        frame();
        assertFalse(wheel.connected());
        assertTrue(wheel.wasReleased(0), "what it held reads released as it goes");
        assertNull(sticks.find(first));
        assertNotNull(sticks.find(second));
        assertEquals("disconnected " + first, heard.get(2));

        int third = PretendJoysticks.plugArcadeStick();
        frame();
        assertEquals(2, sticks.count());
        DesktopGamepads.stop();
        frame();
        assertEquals(0, sticks.count());
        assertEquals(List.of("connected " + first, "connected " + second, "disconnected " + first,
                "connected " + third, "disconnected " + second, "disconnected " + third), heard);
    }

    @Test
    void aGamepadIsAJoystickTooAndTheGamepadRecordsStayAsTheyWere() {
        int pad = PretendPads.plug(0x045e, 0x02ea);
        int wheel = PretendJoysticks.plugWheel();
        assertTrue(pad != 0 && wheel != 0);
        frame();
        assertEquals(1, pads.count(), "one gamepad, not two");
        assertEquals(2, sticks.count());
        assertTrue(sticks.find(pad).isGamepad());
        assertFalse(sticks.find(wheel).isGamepad());

        // The same changes on both: the poll reports the gamepad's exactly, and none of the wheel's.
        PretendPads.button(pad, DesktopGamepads.BUTTON_SOUTH, true);
        PretendJoysticks.button(wheel, 0, true);
        PretendJoysticks.axis(wheel, 0, 1234);
        sticks.update();
        int[] records = new int[64 * DesktopGamepads.RECORD_INTS];
        int count = DesktopGamepads.poll(records);
        sticks.update();
        assertEquals(1, count, "one record");
        assertArrayEquals(new int[] {DesktopGamepads.KIND_BUTTON, pad, DesktopGamepads.BUTTON_SOUTH, 1},
                java.util.Arrays.copyOf(records, 4));
        assertTrue(sticks.find(pad).button(0), "and the joystick view reads it too");
        assertEquals(1234, sticks.find(wheel).axisRaw(0));
    }

    @Test
    void aJoystickRumblesThroughSdl() {
        int id = PretendJoysticks.plugWheel();
        Joystick wheel = plugged(id);
        int[] rumble = new int[PretendJoysticks.RUMBLE_INTS];
        assertTrue(wheel.rumble(1f, 0.5f, 1000));
        assertTrue(PretendJoysticks.rumble(id, rumble));
        assertEquals(65535, rumble[PretendJoysticks.RUMBLE_LOW]);
        assertEquals(32768, rumble[PretendJoysticks.RUMBLE_HIGH]);
        assertEquals(1, rumble[PretendJoysticks.RUMBLES]);
        assertThrows(IllegalArgumentException.class, () -> wheel.rumble(2f, 0f, 10));
        assertThrows(IllegalArgumentException.class, () -> PretendJoysticks.plug(Joystick.TYPE_GAMEPAD, 1, 1, 0, "x"));
        assertThrows(IllegalArgumentException.class, () -> PretendJoysticks.plug(Joystick.TYPE_WHEEL, 17, 1, 0, "x"));
    }

    @Test
    @Timeout(300) // 40,000 frames take over a minute in an arm64 JVM under qemu
    void readingFramesAllocatesNothing() {
        int id = PretendJoysticks.plugWheel();
        Joystick wheel = plugged(id);
        com.sun.management.ThreadMXBean threads = (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
        long before = threads.getCurrentThreadAllocatedBytes();
        int presses = 0;
        for (int frame = 0; frame < 40_000; frame++) {
            if (frame == 20_000) {
                before = threads.getCurrentThreadAllocatedBytes();
            }
            PretendJoysticks.button(id, 3, frame % 2 == 0);
            PretendJoysticks.axis(id, 0, frame % 2 == 0 ? 20000 : -20000);
            frame();
            presses += wheel.wasPressed(3) ? 1 : 0;
        }
        long allocated = threads.getCurrentThreadAllocatedBytes() - before;
        assertEquals(20_000, presses);
        // One allocation a frame would be 20,000 of them; the JIT may allocate a little once.
        assertTrue(allocated < 4096, allocated + " bytes over 20000 frames");
    }

    /** Presses a pretend joystick's input, lets the capture take it, and lets go. */
    private void give(MappingCapture capture, int id, Runnable press, Runnable release) {
        press.run();
        frame();
        assertTrue(capture.update(), "the capture took the step");
        release.run();
        frame();
        capture.update();
    }

    private void press(MappingCapture capture, int id, int button) {
        give(capture, id, () -> PretendJoysticks.button(id, button, true),
                () -> PretendJoysticks.button(id, button, false));
    }

    @Test
    void anInputAJoystickOrACaptureDoesNotHaveIsOutOfBounds() {
        Joystick joystick = plugged(PretendJoysticks.plug(Joystick.TYPE_UNKNOWN, 4, 12, 1, "Pretend unknown pad"));
        MappingCapture capture = new MappingCapture(joystick);
        Map<String, Executable> reads = Map.of(
                "wasPressed", () -> joystick.wasPressed(12),
                "wasReleased", () -> joystick.wasReleased(-1),
                "hatPressed", () -> joystick.hatPressed(1, Joystick.HAT_UP),
                "hatReleased", () -> joystick.hatReleased(-1, Joystick.HAT_UP),
                "ballX", () -> joystick.ballX(0),
                "ballY", () -> joystick.ballY(0),
                "binding(-1)", () -> capture.binding(-1),
                "binding(stepCount())", () -> capture.binding(MappingCapture.stepCount()));
        reads.forEach((what, read) -> assertEquals(IndexOutOfBoundsException.class,
                assertThrows(IndexOutOfBoundsException.class, read, what).getClass(), what + ": the exception the class names"));
    }

    @Test
    void aCapturedMappingMakesAnUnmappedDeviceAGamepadWithTheChosenButtons(@TempDir Path dir) throws Exception {
        int id = PretendJoysticks.plug(Joystick.TYPE_UNKNOWN, 4, 12, 1, "Pretend unknown pad");
        Joystick joystick = plugged(id);
        assertFalse(joystick.isGamepad());
        MappingCapture capture = new MappingCapture(joystick);
        assertEquals("press SOUTH (A, cross)", capture.prompt());

        // SOUTH is button 7, EAST a wrong press undone then button 2; the rest skipped but the
        // D-pad (the hat), the left stick (axes 0 and 1, the x one turned round) and the left
        // trigger (axis 3, resting at one end).
        PretendJoysticks.axis(id, 3, -32768);
        frame();
        capture = new MappingCapture(joystick);
        press(capture, id, 7);
        press(capture, id, 5);
        assertEquals("b5", capture.binding(1));
        assertTrue(capture.undo());
        assertNull(capture.binding(1));
        PretendJoysticks.button(id, 7, true);
        frame();
        assertFalse(capture.update(), "an input taken already is not taken again");
        PretendJoysticks.button(id, 7, false);
        frame();
        press(capture, id, 2);
        while (!MappingCapture.element(capture.step()).equals("dpup")) {
            capture.skip();
        }
        int[] hat = {Joystick.HAT_UP, Joystick.HAT_DOWN, Joystick.HAT_LEFT, Joystick.HAT_RIGHT};
        for (int direction : hat) {
            give(capture, id, () -> PretendJoysticks.hat(id, 0, direction), () -> PretendJoysticks.hat(id, 0, 0));
        }
        assertEquals("move the left stick left", capture.prompt());
        int[][] stick = {{0, 30000}, {0, -30000}, {1, -30000}, {1, 30000}};
        for (int[] move : stick) {
            give(capture, id, () -> PretendJoysticks.axis(id, move[0], move[1]),
                    () -> PretendJoysticks.axis(id, move[0], 0));
        }
        while (!MappingCapture.element(capture.step()).equals("lefttrigger")) {
            capture.skip();
        }
        give(capture, id, () -> PretendJoysticks.axis(id, 3, 32767), () -> PretendJoysticks.axis(id, 3, -32768));
        capture.skip();
        assertTrue(capture.done());
        assertNull(capture.prompt());
        assertFalse(capture.update());

        String mapping = capture.mapping();
        assertEquals(joystick.guid() + ",Pretend unknown pad,a:b7,b:b2,dpup:h0.1,dpdown:h0.4,dpleft:h0.8,"
                + "dpright:h0.2,leftx:a0~,lefty:a1,lefttrigger:a3,platform:" + JoystickNatives.platform() + ",", mapping);

        Path file = dir.resolve("mappings.txt");
        Files.writeString(file, "# the game's own mappings\n");
        MappingCapture.save(file, mapping.replace("a:b7", "a:b9"));
        MappingCapture.save(file, mapping);
        assertEquals(List.of("# the game's own mappings", mapping), Files.readAllLines(file),
                "a newer line replaces one for the same GUID");

        assertTrue(capture.apply());
        frame();
        assertTrue(joystick.isGamepad(), "the joystick says it is mapped now");
        Gamepad pad = pads.find(id);
        assertNotNull(pad, "and the gamepad tracker reports it");
        PretendJoysticks.button(id, 7, true);
        PretendJoysticks.hat(id, 0, Joystick.HAT_LEFT);
        PretendJoysticks.axis(id, 0, -32768);
        PretendJoysticks.axis(id, 3, 32767);
        frame();
        assertTrue(pad.wasPressed(DesktopGamepads.BUTTON_SOUTH), "the chosen button is SOUTH");
        assertTrue(pad.isDown(DesktopGamepads.BUTTON_DPAD_LEFT));
        assertEquals(1f, pad.axis(DesktopGamepads.AXIS_LEFTX), 0.01f, "turned round");
        assertEquals(1f, pad.axis(DesktopGamepads.AXIS_LEFT_TRIGGER), 0.01f);

        // The next run: the file makes it a gamepad again.
        DesktopGamepads.stop();
        assertEquals(null, DesktopGamepads.start());
        int again = PretendJoysticks.plug(Joystick.TYPE_UNKNOWN, 4, 12, 1, "Pretend unknown pad");
        frame();
        assertFalse(sticks.find(again).isGamepad());
        assertEquals(1, MappingCapture.load(file));
        frame();
        assertNotNull(pads.find(again), "loaded from the file");
        assertEquals(0, MappingCapture.load(dir.resolve("missing.txt")));
    }
}
