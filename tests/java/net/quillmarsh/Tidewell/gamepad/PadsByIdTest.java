package net.quillmarsh.Tidewell.gamepad;

import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.BUTTON_SOUTH;
import static net.quillmarsh.Tidewell.gamepad.pretend.PretendPads.FEEDBACK_BLUE;
import static net.quillmarsh.Tidewell.gamepad.pretend.PretendPads.FEEDBACK_GREEN;
import static net.quillmarsh.Tidewell.gamepad.pretend.PretendPads.FEEDBACK_INTS;
import static net.quillmarsh.Tidewell.gamepad.pretend.PretendPads.FEEDBACK_LIGHTS;
import static net.quillmarsh.Tidewell.gamepad.pretend.PretendPads.FEEDBACK_PLAYER_INDEX;
import static net.quillmarsh.Tidewell.gamepad.pretend.PretendPads.FEEDBACK_RED;
import static net.quillmarsh.Tidewell.gamepad.pretend.PretendPads.FEEDBACK_RUMBLES;
import static net.quillmarsh.Tidewell.gamepad.pretend.PretendPads.FEEDBACK_RUMBLE_HIGH;
import static net.quillmarsh.Tidewell.gamepad.pretend.PretendPads.FEEDBACK_RUMBLE_LOW;
import static net.quillmarsh.Tidewell.gamepad.pretend.PretendPads.FEEDBACK_TRIGGER_LEFT;
import static net.quillmarsh.Tidewell.gamepad.pretend.PretendPads.FEEDBACK_TRIGGER_RIGHT;
import static net.quillmarsh.Tidewell.gamepad.pretend.PretendPads.FEEDBACK_TRIGGER_RUMBLES;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotNull;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import static org.junit.jupiter.api.Assertions.assertSame;

import java.lang.management.ManagementFactory;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.TreeSet;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/** Talking back to pads, end to end: the game's calls, SDL, and what the pretend pads recorded. */
class PadsByIdTest {
    private final GamepadTracker pads = new GamepadTracker();
    private final int[] feedback = new int[FEEDBACK_INTS];

    @BeforeEach
    void start() {
        assertTrue(GamepadLibrary.extrasAvailable(), "the jar's natives bring the extras library");
        assertEquals(null, DesktopGamepads.start());
    }

    @AfterEach
    void stop() {
        DesktopGamepads.stop();
    }

    private Gamepad plug(int vendor, int product) {
        int id = PretendPads.plug(vendor, product);
        assertTrue(id != 0);
        pads.update();
        Gamepad pad = pads.find(id);
        assertNotNull(pad, "the tracker saw it added");
        return pad;
    }

    private int[] feedback(Gamepad pad) {
        assertTrue(PretendPads.feedback(pad.instanceId(), feedback));
        return feedback;
    }

    /** Every by-ID answer that says a pad is there; a gone pad gives none of them. */
    private static List<String> answersAsThere(int id) {
        List<String> there = new ArrayList<>();
        if (PadsById.hasSensor(id, Sensor.GYRO)) {
            there.add("hasSensor");
        }
        if (PadsById.setSensorEnabled(id, Sensor.GYRO, true)) {
            there.add("setSensorEnabled");
        }
        if (PadsById.mapping(id) != null) {
            there.add("mapping");
        }
        if (PadsById.batteryState(id) != BatteryState.ERROR) {
            there.add("batteryState");
        }
        if (PadsById.connectionState(id) != ConnectionState.INVALID) {
            there.add("connectionState");
        }
        if (PadsById.rumble(id, 0.5f, 0.5f, 100)) {
            there.add("rumble");
        }
        if (PadsById.fingerCount(id) != 0) {
            there.add("fingerCount");
        }
        return there;
    }

    @Test
    void aPadIsGoneForEveryByIdCallFromItsUnplugOnWhateverSlotsWereReused() throws Exception {
        // A pad that sleeps and wakes many times in a long session uses up every slot the
        // library keeps of pads; the calls land between an unplug and the update that takes
        // the removal, from the game's thread and from another (an audio thread's rumble).
        for (int i = 0; i < 40; i++) {
            int id = PretendPads.plug(0x054c, 0x0ce6);
            pads.update();
            PretendPads.unplug(id);
            pads.update();
        }
        Set<String> wrong = new TreeSet<>();
        for (int round = 0; round < 40; round++) {
            Gamepad kept = plug(0x054c, 0x0ce6);
            int x = kept.instanceId();
            assertEquals(List.of("hasSensor", "setSensorEnabled", "mapping", "batteryState", "connectionState",
                    "rumble", "fingerCount"), answersAsThere(x), "a pad that is there says so");
            PretendPads.unplug(x);
            int y = PretendPads.plug(0x054c, 0x0ce6);
            List<String> seenFromAnotherThread = new ArrayList<>();
            Thread other = new Thread(() -> seenFromAnotherThread.addAll(answersAsThere(x)));
            other.start();
            wrong.addAll(answersAsThere(x));
            other.join(10_000);
            wrong.addAll(seenFromAnotherThread);
            pads.update();
            wrong.addAll(answersAsThere(x));
            if (kept.rumble(0.5f, 0.5f, 100)) {
                wrong.add("Gamepad.rumble");
            }
            PretendPads.unplug(y);
            pads.update();
        }
        assertEquals(Set.of(), wrong, "what gone pads answered as if they were there");
    }

    @Test
    void eachKindOfPretendPadIsDrivenByItsOwnClassAndOnlyThatOne() {
        int full = PretendPads.plug(0x045e, 0x02ea);
        int inputOnly = DesktopGamepads.pretendPlug(0x054c, 0x0ce6);
        assertTrue(full != 0 && inputOnly != 0 && full != inputOnly);
        pads.update();
        Gamepad fullPad = pads.find(full);
        Gamepad inputPad = pads.find(inputOnly);
        assertNotNull(fullPad);
        assertNotNull(inputPad);
        assertTrue(fullPad.can(Capability.RUMBLE));
        assertEquals(0, inputPad.capabilities(), "the input-only pad does nothing else");
        assertFalse(PretendPads.feedback(inputOnly, feedback), "nor records feedback");

        assertTrue(PretendPads.button(full, DesktopGamepads.BUTTON_SOUTH, true));
        assertTrue(DesktopGamepads.pretendButton(DesktopGamepads.BUTTON_EAST, true));
        assertTrue(DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFTX, 32767));
        assertFalse(PretendPads.button(inputOnly, DesktopGamepads.BUTTON_NORTH, true), "not a pad of PretendPads'");
        assertFalse(PretendPads.axis(inputOnly, DesktopGamepads.AXIS_LEFTY, 32767));
        assertFalse(PretendPads.unplug(inputOnly));
        pads.update();
        assertTrue(fullPad.isDown(DesktopGamepads.BUTTON_SOUTH));
        assertFalse(fullPad.isDown(DesktopGamepads.BUTTON_EAST), "each change reaches its own pad");
        assertTrue(inputPad.isDown(DesktopGamepads.BUTTON_EAST));
        assertFalse(inputPad.isDown(DesktopGamepads.BUTTON_SOUTH));
        assertFalse(inputPad.isDown(DesktopGamepads.BUTTON_NORTH));
        assertEquals(32767, inputPad.rawAxis(DesktopGamepads.AXIS_LEFTX));
        assertEquals(0, inputPad.rawAxis(DesktopGamepads.AXIS_LEFTY));
        assertTrue(inputPad.connected());

        DesktopGamepads.pretendUnplug();
        assertFalse(DesktopGamepads.pretendButton(DesktopGamepads.BUTTON_EAST, false), "gone");
        assertTrue(PretendPads.unplug(full));
        pads.update();
        assertFalse(fullPad.connected());
        assertFalse(inputPad.connected());
    }

    @Test
    void rumbleTriggerRumbleAndLightReachThePadAndSdlEndsARumbleInAPoll() throws Exception {
        Gamepad pad = plug(0x045e, 0x02ea);
        assertTrue(pad.can(Capability.RUMBLE));
        assertTrue(pad.can(Capability.TRIGGER_RUMBLE));
        assertTrue(pad.can(Capability.RGB_LED));

        assertTrue(pad.rumble(0.5f, 1f, 60));
        assertEquals(32768, feedback(pad)[FEEDBACK_RUMBLE_LOW]);
        assertEquals(65535, feedback[FEEDBACK_RUMBLE_HIGH]);
        assertEquals(1, feedback[FEEDBACK_RUMBLES]);
        Thread.sleep(150);
        pads.update();
        assertEquals(0, feedback(pad)[FEEDBACK_RUMBLE_LOW], "the duration ended it");
        assertEquals(0, feedback[FEEDBACK_RUMBLE_HIGH]);
        assertEquals(2, feedback[FEEDBACK_RUMBLES], "a stop delivered during the poll");

        assertTrue(pad.rumbleTriggers(0.25f, 0.75f, 1000));
        assertEquals(16384, feedback(pad)[FEEDBACK_TRIGGER_LEFT]);
        assertEquals(49151, feedback[FEEDBACK_TRIGGER_RIGHT]);
        assertEquals(1, feedback[FEEDBACK_TRIGGER_RUMBLES]);

        assertTrue(pad.setLightColor(255, 0, 128));
        assertEquals(255, feedback(pad)[FEEDBACK_RED]);
        assertEquals(0, feedback[FEEDBACK_GREEN]);
        assertEquals(128, feedback[FEEDBACK_BLUE]);
        assertEquals(1, feedback[FEEDBACK_LIGHTS]);

        assertTrue(pad.rumble(1f, 1f, 10_000));
        assertTrue(pad.stopRumble());
        assertEquals(0, feedback(pad)[FEEDBACK_RUMBLE_LOW]);
        assertEquals(4, feedback[FEEDBACK_RUMBLES]);
    }

    @Test
    void aDurationOfZeroStopsARumbleAndAFailedCallSaysWhyOnItsThread() throws Exception {
        Gamepad pad = plug(0x045e, 0x02ea);
        assertTrue(pad.rumble(1f, 1f, 5000));
        assertTrue(pad.rumble(0.5f, 0.5f, 0));
        assertEquals(0, feedback(pad)[FEEDBACK_RUMBLE_LOW], "0 ms stops it (SDL would rumble for ever)");
        assertEquals(0, feedback[FEEDBACK_RUMBLE_HIGH]);
        assertTrue(PadsById.rumble(pad.instanceId(), 1f, 0f, 5000));
        assertTrue(PadsById.rumble(pad.instanceId(), 1f, 0f, 0));
        assertEquals(0, feedback(pad)[FEEDBACK_RUMBLE_LOW]);
        assertTrue(pad.rumbleTriggers(1f, 1f, 5000));
        assertTrue(pad.rumbleTriggers(1f, 1f, 0));
        assertEquals(0, feedback(pad)[FEEDBACK_TRIGGER_LEFT]);
        assertEquals(0, feedback[FEEDBACK_TRIGGER_RIGHT]);

        assertFalse(PadsById.rumble(123456, 1f, 1f, 10));
        assertEquals("no gamepad is open under instance ID 123456", GamepadLibrary.extrasFailureReason());
        String[] elsewhere = new String[1];
        Thread other = new Thread(() -> elsewhere[0] = GamepadLibrary.extrasFailureReason());
        other.start();
        other.join(10_000);
        assertNull(elsewhere[0], "the reason is the failing thread's");
        assertTrue(pad.rumble(0.1f, 0.1f, 10));
        assertEquals("no gamepad is open under instance ID 123456", GamepadLibrary.extrasFailureReason(),
                "a success leaves the reason alone");
        assertFalse(pad.setSensorEnabled(Sensor.GYRO_L, true));
        assertTrue(GamepadLibrary.extrasFailureReason().contains("sensor"), GamepadLibrary.extrasFailureReason());
    }

    @Test
    void aPadThatComesBackGetsItsSeatEvenAmongPadsOfOneModel() {
        List<String> told = new ArrayList<>();
        pads.setListener(new GamepadListener() {
            @Override
            public void disconnected(Gamepad pad) {
                told.add("player " + pad.player() + " " + pad.name() + " " + pad.guid());
            }
        });
        for (boolean firstLeavesFirst : new boolean[] {true, false}) {
            Gamepad one = plug(0x054c, 0x0ce6);
            Gamepad two = plug(0x054c, 0x0ce6);
            assertEquals(List.of(1, 2), List.of(one.player(), two.player()));
            assertTrue(one.setLightColor(10, 20, 30));
            assertTrue(one.setSensorEnabled(Sensor.GYRO, true));
            assertTrue(two.setPlayerIndex(6));
            Gamepad first = firstLeavesFirst ? one : two;
            Gamepad second = firstLeavesFirst ? two : one;
            assertTrue(PretendPads.unplug(first.instanceId()));
            pads.update();
            assertTrue(PretendPads.unplug(second.instanceId()));
            pads.update();
            assertEquals(List.of("player " + first.player() + " Pretend controller " + first.guid(),
                    "player " + second.player() + " Pretend controller " + second.guid()), told,
                    "inside disconnected() a pad still says who it was");
            told.clear();
            assertEquals(GamepadTracker.SEAT_AWAY, pads.seat(1));
            assertSame(one, pads.away(1));

            Gamepad stranger = plug(0x045e, 0x02ea);
            assertEquals(3, stranger.player(), "the away players' numbers wait for them");
            // Pads of one model share a GUID: they come back in the order they left.
            Gamepad back = plug(0x054c, 0x0ce6);
            Gamepad later = plug(0x054c, 0x0ce6);
            assertEquals(first.player(), back.player());
            assertEquals(second.player(), later.player());
            Gamepad newOne = back.player() == 1 ? back : later;
            Gamepad newTwo = back.player() == 1 ? later : back;
            assertEquals(10, feedback(newOne)[FEEDBACK_RED], "its light colour back");
            assertEquals(30, feedback[FEEDBACK_BLUE]);
            assertEquals(0, feedback[FEEDBACK_PLAYER_INDEX], "player 1's lights");
            assertTrue(newOne.sensorEnabled(Sensor.GYRO), "its gyro on");
            assertFalse(newTwo.sensorEnabled(Sensor.GYRO));
            assertEquals(6, newTwo.playerIndex(), "its own player index back");
            assertEquals(6, feedback(newTwo)[FEEDBACK_PLAYER_INDEX]);
            for (Gamepad pad : new Gamepad[] {stranger, newOne, newTwo}) {
                assertTrue(PretendPads.unplug(pad.instanceId()));
            }
            pads.update();
            for (int player = 1; player <= 3; player++) {
                assertTrue(pads.free(player));
            }
            told.clear();
        }

        long[] nanos = {0};
        pads.setClock(() -> nanos[0]);
        pads.setSeatMemory(1000);
        Gamepad one = plug(0x054c, 0x0ce6);
        Gamepad other = plug(0x054c, 0x0ce6);
        assertTrue(PretendPads.unplug(one.instanceId()));
        pads.update();
        nanos[0] = 999_000_000L;
        Gamepad early = plug(0x045e, 0x02ea);
        assertEquals(3, early.player(), "within the seat memory the seat still waits");
        nanos[0] = 1_000_000_000L;
        Gamepad late = plug(0x045e, 0x02ea);
        assertEquals(1, late.player(), "after it, the number is free again");

        pads.setSeatMemory(0);
        assertTrue(PretendPads.unplug(other.instanceId()));
        pads.update();
        assertEquals(GamepadTracker.SEAT_FREE, pads.seat(2), "with no seat memory, the number is free at once");
        assertEquals(2, plug(0x045e, 0x02ea).player());
    }

    @Test
    void oneUpdateTakesInEverythingSdlQueued() {
        Gamepad[] all = new Gamepad[PretendPads.PRETEND_PADS];
        for (int i = 0; i < all.length; i++) {
            all[i] = plug(0x1209, 0x0001);
        }
        for (Gamepad pad : all) {
            for (int button = 0; button < DesktopGamepads.BUTTON_COUNT; button++) {
                assertTrue(PretendPads.button(pad.instanceId(), button, true));
            }
        }
        pads.update();
        int pressed = 0;
        for (Gamepad pad : all) {
            for (int button = 0; button < DesktopGamepads.BUTTON_COUNT; button++) {
                pressed += pad.wasPressed(button) && pad.isDown(button) ? 1 : 0;
            }
        }
        assertEquals(PretendPads.PRETEND_PADS * DesktopGamepads.BUTTON_COUNT, pressed, "416 presses in one update");
    }

    @Test
    void hapticsPauseAndResumeWithWhatWasLeftAndStopEndsEveryRumble() {
        long[] nanos = {0};
        pads.setClock(() -> nanos[0]);
        Gamepad pad = plug(0x045e, 0x02ea);
        assertTrue(pad.rumble(1f, 0.5f, 1000));
        assertTrue(pad.rumbleTriggers(0.25f, 0f, 400));
        nanos[0] = 300_000_000L;
        pads.pauseHaptics();
        assertEquals(0, feedback(pad)[FEEDBACK_RUMBLE_LOW], "a pause stops the motors");
        assertEquals(0, feedback[FEEDBACK_TRIGGER_LEFT]);
        assertTrue(pad.rumble(0.5f, 0.5f, 0), "a stop while paused");
        assertTrue(pad.rumble(1f, 0.5f, 700));
        assertEquals(0, feedback(pad)[FEEDBACK_RUMBLE_LOW], "a rumble asked for while paused waits");
        nanos[0] = 5_000_000_000L;
        pads.resumeHaptics();
        assertEquals(65535, feedback(pad)[FEEDBACK_RUMBLE_LOW], "it resumes");
        assertEquals(32768, feedback[FEEDBACK_RUMBLE_HIGH]);
        assertEquals(16384, feedback[FEEDBACK_TRIGGER_LEFT], "with what was left of the trigger rumble");

        int id = pad.instanceId();
        DesktopGamepads.stop();
        assertTrue(PretendPads.feedback(id, feedback), "a pretend pad's record outlives the stop");
        assertEquals(0, feedback[FEEDBACK_RUMBLE_LOW], "stop() ends every rumble");
        assertEquals(0, feedback[FEEDBACK_TRIGGER_LEFT]);
    }

    @Test
    void twoPlayersGetTheirPlayerLightsAndPlayerTwoPlaysOnWhenPlayerOneGoes() {
        Gamepad one = plug(0x054c, 0x0ce6);
        Gamepad two = plug(0x054c, 0x0ce6);
        assertEquals(1, one.player());
        assertEquals(2, two.player());
        assertEquals(0, feedback(one)[FEEDBACK_PLAYER_INDEX], "player 1's lights");
        assertEquals(1, feedback(two)[FEEDBACK_PLAYER_INDEX], "player 2's lights");

        assertTrue(PretendPads.unplug(one.instanceId()));
        pads.update();
        assertFalse(one.connected());
        assertTrue(PretendPads.button(two.instanceId(), BUTTON_SOUTH, true));
        pads.update();
        assertTrue(two.wasPressed(BUTTON_SOUTH), "player 2 plays on");
        assertEquals(2, two.player());
        assertEquals(1, pads.count());

        Gamepad three = plug(0x054c, 0x0ce6);
        assertEquals(1, three.player(), "a pad of player 1's model takes player 1's seat");
        assertEquals(0, feedback(three)[FEEDBACK_PLAYER_INDEX]);
        assertTrue(PretendPads.axis(three.instanceId(), DesktopGamepads.AXIS_LEFTX, 32767));
        pads.update();
        assertEquals(32767, three.rawAxis(DesktopGamepads.AXIS_LEFTX));
    }

    @Test
    void whatAPretendPadSaysOfItselfAndWhatAGoneOneAnswers() {
        Gamepad pad = plug(0x1209, 0x0001);
        assertEquals(BatteryState.UNKNOWN, pad.batteryState(), "a virtual pad has no battery to tell");
        assertEquals(-1, pad.batteryPercent());
        assertTrue(pad.guid().matches("[0-9a-f]{32}"), pad.guid());
        assertTrue(pad.mapping().startsWith(pad.guid() + ","), pad.mapping());
        assertFalse(pad.can(Capability.PLAYER_LED));

        assertTrue(PretendPads.unplug(pad.instanceId()));
        pads.update();
        assertFalse(pad.rumble(1f, 1f, 100));
        assertFalse(pad.setLightColor(1, 2, 3));
        assertEquals(BatteryState.ERROR, pad.batteryState());
        assertEquals(-1, pad.batteryPercent());
        assertEquals(ConnectionState.INVALID, pad.connectionState());
        assertEquals(0, pad.capabilities());
        assertNull(pad.mapping());
        assertTrue(pad.guid().matches("[0-9a-f]{32}"), "a gone pad still answers who it was");
        assertFalse(PretendPads.feedback(pad.instanceId(), feedback));
        assertFalse(PretendPads.unplug(pad.instanceId()));
        for (int bad : new int[] {0, -1, 123456}) {
            assertFalse(PadsById.rumble(bad, 1f, 1f, 10), "id " + bad);
            assertFalse(PretendPads.button(bad, 0, true), "id " + bad);
            assertEquals(FaceLabel.UNKNOWN, PadsById.buttonLabel(bad, 0));
        }
    }

    @Test
    void badArgumentsAreRefusedAtTheJavaLayer() {
        Gamepad pad = plug(0x1209, 0x0001);
        assertThrows(IllegalArgumentException.class, () -> pad.rumble(-0.1f, 0f, 10));
        assertThrows(IllegalArgumentException.class, () -> pad.rumble(0f, 1.1f, 10));
        assertThrows(IllegalArgumentException.class, () -> pad.rumble(Float.NaN, 0f, 10));
        assertThrows(IllegalArgumentException.class, () -> pad.rumble(0f, 0f, -1));
        assertThrows(IllegalArgumentException.class, () -> pad.rumbleTriggers(2f, 0f, 10));
        assertThrows(IllegalArgumentException.class, () -> pad.setLightColor(256, 0, 0));
        assertThrows(IllegalArgumentException.class, () -> pad.setLightColor(0, -1, 0));
        assertThrows(IllegalArgumentException.class, () -> PadsById.setPlayerIndex(pad.instanceId(), -2));
        // SDL grows a table to the highest index set: the bound keeps it small.
        assertThrows(IllegalArgumentException.class,
                () -> PadsById.setPlayerIndex(pad.instanceId(), PadsById.MAX_PLAYER_INDEX + 1));
        assertThrows(IllegalArgumentException.class, () -> pad.setPlayerIndex(2_147_483_646));
        assertTrue(PadsById.setPlayerIndex(pad.instanceId(), PadsById.MAX_PLAYER_INDEX));
        assertEquals(PadsById.MAX_PLAYER_INDEX, pad.playerIndex());
        assertTrue(pad.setPlayerIndex(-1));
        assertEquals(-1, pad.playerIndex());
        assertThrows(IllegalArgumentException.class, () -> GamepadMappings.addMapping(null));
        assertThrows(IllegalArgumentException.class, () -> GamepadMappings.addMappings(null));
        assertThrows(IllegalArgumentException.class, () -> PadsById.openGamepads(null));
        assertThrows(IllegalArgumentException.class, () -> PretendPads.feedback(1, new int[3]));
    }

    /** Whether the SDL loaded is this version or newer. */
    static boolean sdlIsAtLeast(int major, int minor) {
        String[] version = GamepadLibrary.sdlVersion().split("\\.");
        int loaded = Integer.parseInt(version[0]) * 1000 + Integer.parseInt(version[1]);
        return loaded >= major * 1000 + minor;
    }

    @Test
    void sdlVersionIsTheOneLoadedWhichFromTheJarIsTheOneItBundles() {
        String loaded = GamepadLibrary.sdlVersion();
        assertTrue(loaded.matches("3\\.[0-9]+\\.[0-9]+"), loaded);
        assertTrue(sdlIsAtLeast(3, 2), loaded);
        if (GamepadLibrary.loadedFrom().startsWith("the jar's")) {
            assertEquals(GamepadLibrary.bundledSdlVersion(), loaded);
        }
    }

    @Test
    void mappingsAddedAtRunTimeAndAFaceOverrideChangesTheLabels() {
        Gamepad before = plug(0x1209, 0x0002);
        assertEquals("A", before.buttonLabel(BUTTON_SOUTH));
        String mapping = before.mapping();
        assertTrue(PretendPads.unplug(before.instanceId()));
        pads.update();

        // The same pad, told by a mapping that its face buttons are PlayStation's.
        boolean added = GamepadMappings.addMapping(mapping + (mapping.endsWith(",") ? "" : ",") + "face:sony,");
        // A fact of each SDL: 3.2 reports it as replacing the pad's automatic mapping, 3.4 as
        // a mapping added.
        assertEquals(sdlIsAtLeast(3, 4), added, "added, not replacing one, on SDL " + GamepadLibrary.sdlVersion());
        Gamepad after = plug(0x1209, 0x0002);
        assertEquals("Cross", after.buttonLabel(BUTTON_SOUTH), after.mapping());
        assertEquals("Circle", after.buttonLabel(DesktopGamepads.BUTTON_EAST));

        // In a file SDL takes only the lines for its own platform.
        String platform = System.getProperty("os.name").startsWith("Windows") ? "Windows" : "Linux";
        String file = "# a game's own mappings\n"
                + "03000000aaaa00000100000000000000,First pad,a:b0,b:b1,x:b2,y:b3,platform:" + platform + ",\n"
                + "03000000aaaa00000200000000000000,Second pad,a:b0,b:b1,x:b2,y:b3,platform:" + platform + ",\n"
                + "03000000aaaa00000400000000000000,Elsewhere,a:b0,b:b1,platform:Mac OS X,\n"
                + "03000000aaaa00000500000000000000,No platform,a:b0,b:b1,\n";
        assertEquals(2, GamepadMappings.addMappings(file));
        assertTrue(GamepadMappings.addMapping("03000000aaaa00000300000000000000,Third pad,a:b0,b:b1,"));
        // SDL applies a new mapping to the pads already open: the tracker follows at its next update.
        Gamepad open = plug(0x1209, 0x0003);
        assertEquals("A", open.buttonLabel(BUTTON_SOUTH));
        String openMapping = open.mapping();
        assertEquals(open.type(), open.mappedType());
        GamepadMappings.addMapping(openMapping + (openMapping.endsWith(",") ? "" : ",") + "type:ps5,");
        pads.update();
        assertEquals("Cross", open.buttonLabel(BUTTON_SOUTH), open.mapping());
        assertEquals("Create", open.buttonLabel(DesktopGamepads.BUTTON_BACK));
        assertEquals(DesktopGamepads.TYPE_PS5, open.mappedType(), "the mapping's type, as SDL has it");
        IllegalArgumentException refused = assertThrows(IllegalArgumentException.class,
                () -> GamepadMappings.addMapping("not a mapping"));
        assertTrue(refused.getMessage().startsWith("SDL refused the mapping: "), refused.getMessage());
        assertTrue(refused.getMessage().length() > "SDL refused the mapping: ".length(), "with SDL's text");
    }

    @Test
    void readingFeedbackBatterySensorsAndFingersEveryFrameAllocatesNothing() {
        Gamepad pad = plug(0x1209, 0x0001);
        assertTrue(pad.setSensorEnabled(Sensor.GYRO, true));
        float[] reading = new float[Sensor.VALUES];
        float[] touch = new float[2 * Touch.FINGER_FLOATS];
        com.sun.management.ThreadMXBean threads =
                (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
        long sum = 0;
        long before = threads.getCurrentThreadAllocatedBytes();
        for (int frame = 0; frame < 60_000; frame++) {
            if (frame == 20_000) {
                before = threads.getCurrentThreadAllocatedBytes();
            }
            PretendPads.feedback(pad.instanceId(), feedback);
            sum += feedback[FEEDBACK_RUMBLES] + pad.batteryState() + pad.batteryPercent() + pad.connectionState();
            sum += pad.readSensor(Sensor.GYRO, reading) ? 1 : 0;
            sum += PadsById.fingers(pad.instanceId(), touch);
            sum += pad.can(Capability.RUMBLE) ? 1 : 0;
            pad.rumble(0.5f, 0.5f, 100);
        }
        long allocated = threads.getCurrentThreadAllocatedBytes() - before;
        // Nothing per frame: one allocation a frame would be 40,000 of them. The JIT may allocate
        // a few hundred bytes once, when it recompiles.
        assertTrue(allocated < 40_000, allocated + " bytes allocated over 40,000 frames (" + sum + ")");
    }

    @Test
    void aPretendPadsSensorsAreOffUntilAskedAndReadBackInSdlsUnits() {
        Gamepad pad = plug(0x054c, 0x0ce6);
        float[] reading = new float[Sensor.VALUES];
        for (int sensor : new int[] {Sensor.ACCEL, Sensor.GYRO}) {
            assertTrue(pad.hasSensor(sensor));
            assertFalse(pad.sensorEnabled(sensor), "off until a game asks");
            assertFalse(pad.readSensor(sensor, reading), "no reading while off");
            assertEquals(PretendPads.PRETEND_SENSOR_RATE, pad.sensorRate(sensor), 0.01f);
        }
        assertFalse(pad.hasSensor(Sensor.ACCEL_L));
        assertFalse(pad.setSensorEnabled(Sensor.GYRO_R, true));

        assertTrue(pad.setSensorEnabled(Sensor.ACCEL, true));
        assertTrue(pad.setSensorEnabled(Sensor.GYRO, true));
        assertTrue(pad.sensorEnabled(Sensor.GYRO));
        assertTrue(PretendPads.sensor(pad.instanceId(), Sensor.ACCEL, 0.5f, 9.80665f, -1f));
        assertTrue(PretendPads.sensor(pad.instanceId(), Sensor.GYRO, 0.1f, -2f, 3.5f));
        // SDL before 3.4 takes one sample of a pretend pad a poll cycle: the sensors take turns.
        pads.update();
        if (!sdlIsAtLeast(3, 4)) {
            pads.update();
        }
        assertTrue(pad.readSensor(Sensor.ACCEL, reading));
        assertEquals(0.5f, reading[0]);
        assertEquals(9.80665f, reading[1]);
        assertEquals(-1f, reading[2]);
        assertTrue(pad.readSensor(Sensor.GYRO, reading));
        assertEquals(0.1f, reading[0]);
        assertEquals(-2f, reading[1]);
        assertEquals(3.5f, reading[2]);

        assertTrue(pad.setSensorEnabled(Sensor.GYRO, false));
        assertFalse(pad.readSensor(Sensor.GYRO, reading));
        assertThrows(IllegalArgumentException.class, () -> pad.readSensor(Sensor.ACCEL, new float[2]));
        assertThrows(IllegalArgumentException.class, () -> pad.readSensor(Sensor.ACCEL, null));
    }

    @Test
    void touchpadFingersHaveEdgesLikeButtons() {
        Gamepad pad = plug(0x054c, 0x0ce6);
        assertEquals(PretendPads.PRETEND_FINGERS, pad.fingerCount());
        assertFalse(pad.fingerDown(0));

        assertTrue(PretendPads.finger(pad.instanceId(), 1, true, 0.25f, 0.75f, 0.5f));
        pads.update();
        assertTrue(pad.fingerDown(1));
        assertTrue(pad.fingerPressed(1));
        assertFalse(pad.fingerDown(0));
        assertEquals(0.25f, pad.fingerX(1));
        assertEquals(0.75f, pad.fingerY(1));
        assertEquals(0.5f, pad.fingerPressure(1));

        assertTrue(PretendPads.finger(pad.instanceId(), 1, true, 0.5f, 0.75f, 0.5f));
        pads.update();
        assertFalse(pad.fingerPressed(1), "an edge is one update's");
        assertEquals(0.5f, pad.fingerX(1), "it moved");

        assertTrue(PretendPads.finger(pad.instanceId(), 1, false, 0.5f, 0.75f, 0f));
        pads.update();
        assertTrue(pad.fingerReleased(1));
        assertFalse(pad.fingerDown(1));
        assertFalse(PretendPads.finger(pad.instanceId(), 2, true, 0f, 0f, 0f), "no third finger");
        assertThrows(IllegalArgumentException.class,
                () -> PretendPads.finger(pad.instanceId(), 0, true, 1.5f, 0f, 0f));
    }

    @Test
    void aPadWithoutSensorsOrTouchpadAndAGonePadAnswerFalseAndZero() {
        int plain = DesktopGamepads.pretendPlug(0x045e, 0x028e);
        pads.update();
        Gamepad pad = pads.find(plain);
        float[] reading = new float[Sensor.VALUES];
        float[] touch = new float[Touch.FINGER_FLOATS];
        assertFalse(pad.hasSensor(Sensor.GYRO));
        assertFalse(pad.setSensorEnabled(Sensor.GYRO, true));
        assertFalse(pad.readSensor(Sensor.GYRO, reading));
        assertEquals(0f, pad.sensorRate(Sensor.GYRO));
        assertEquals(0, pad.fingerCount());
        assertEquals(0, PadsById.fingers(plain, touch));

        Gamepad gone = plug(0x054c, 0x0ce6);
        assertTrue(gone.setSensorEnabled(Sensor.ACCEL, true));
        assertTrue(PretendPads.finger(gone.instanceId(), 0, true, 0.5f, 0.5f, 1f));
        pads.update();
        assertTrue(gone.fingerDown(0));
        assertTrue(PretendPads.unplug(gone.instanceId()));
        pads.update();
        assertTrue(gone.fingerReleased(0), "its finger lifts with it");
        assertFalse(gone.fingerDown(0));
        assertEquals(0f, gone.fingerX(0));
        assertFalse(gone.readSensor(Sensor.ACCEL, reading));
        assertFalse(gone.hasSensor(Sensor.ACCEL));
        assertEquals(0, PadsById.fingers(gone.instanceId(), touch));
        assertFalse(PretendPads.sensor(gone.instanceId(), Sensor.ACCEL, 1f, 1f, 1f));
    }
}
