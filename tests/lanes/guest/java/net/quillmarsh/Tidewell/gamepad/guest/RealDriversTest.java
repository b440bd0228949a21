package net.quillmarsh.Tidewell.gamepad.guest;

import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.*;
import static org.junit.jupiter.api.Assertions.*;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.Map;
import java.util.concurrent.TimeUnit;
import java.util.stream.Stream;
import java.util.function.BooleanSupplier;
import net.quillmarsh.Tidewell.gamepad.BatteryState;
import net.quillmarsh.Tidewell.gamepad.Capability;
import net.quillmarsh.Tidewell.gamepad.ConnectionState;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadMappings;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.PadsById;
import net.quillmarsh.Tidewell.gamepad.Sensor;
import net.quillmarsh.Tidewell.gamepad.Touch;
import net.quillmarsh.Tidewell.gamepad.joystick.Joystick;
import net.quillmarsh.Tidewell.gamepad.joystick.JoystickTracker;
import net.quillmarsh.Tidewell.gamepad.joystick.MappingCapture;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;

/**
 * Pads emulated at the kernel's interfaces (uinput, uhid, a USB gadget), seen through the real
 * kernel drivers and SDL's real joystick drivers, through the public API: what a game gets from
 * each, what it sends back, plugging in and out. Runs inside the guest as root, as the lane starts it. Each pad is
 * plugged after start() and unplugged before stop() (a hot-plug in and out), but in the test of a
 * pad already present at start().
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class RealDriversTest {
    private GamepadTracker tracker;

    @BeforeEach
    void start() {
        // Without a udev daemon, start() alone must choose how SDL finds pads plugged in later.
        for (String hint : List.of("SDL_JOYSTICK_DISABLE_UDEV", "SDL_HIDAPI_UDEV")) {
            assertNull(System.getenv(hint), hint + " in the lane's environment");
        }
        assertNull(DesktopGamepads.start(), "start()");
        tracker = new GamepadTracker();
    }

    @AfterEach
    void stop() {
        DesktopGamepads.stop();
    }

    private final Runnable frame = () -> tracker.update();

    /** Runs frames until CONDITION holds; fails naming WHAT after the guest's wait. */
    private void until(String what, BooleanSupplier condition) {
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(FakePad.WAIT_MILLIS);
        while (true) {
            tracker.update();
            if (condition.getAsBoolean()) {
                return;
            }
            if (System.nanoTime() > deadline) {
                fail("never: " + what);
            }
            try {
                Thread.sleep(5);
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                fail("interrupted waiting for " + what);
            }
        }
    }

    private Gamepad connected() {
        until("a pad connects", () -> tracker.player(1) != null);
        return tracker.player(1);
    }

    /** Sets a control and waits for the game to see it. */
    private void expect(FakePad fake, String set, String what, BooleanSupplier seen) throws Exception {
        fake.send("set " + set);
        until(what + " after 'set " + set + "'", seen);
    }

    /** An output report the driver wrote to the uhid device whose bytes satisfy MATCH. */
    private static byte[] output(FakePad fake, String what, ReportMatch match, Runnable tick) {
        String line = fake.await(what, l -> l.startsWith("output ") && match.test(bytes(l)), tick);
        return bytes(line);
    }

    private interface ReportMatch {
        boolean test(byte[] report);
    }

    private static byte[] bytes(String outputLine) {
        return HexFormat.of().parseHex(outputLine.substring("output ".length()));
    }

    private static int u8(byte[] report, int index) {
        return index < report.length ? report[index] & 0xFF : -1;
    }

    private static void near(float expected, float actual, float tolerance, String what) {
        assertEquals(expected, actual, tolerance, what);
    }

    @Test
    void xbox360PadThroughUinputAndEvdev() throws Exception {
        try (FakePad fake = new FakePad("xbox360")) {
            Gamepad pad = connected();
            // The name of SDL's built-in mapping: "X360 Controller" before SDL 3.4.
            assertTrue(pad.name().equals("Xbox 360 Controller") || pad.name().equals("X360 Controller"), pad.name());
            assertEquals(TYPE_XBOX360, pad.type());
            assertEquals(0x045e, pad.vendorId());
            assertEquals(0x028e, pad.productId());
            assertEquals("A", pad.buttonLabel(BUTTON_SOUTH));
            assertEquals("Back", pad.buttonLabel(BUTTON_BACK));
            assertTrue(pad.mapping().contains("," + pad.name() + ",a:b0,"), pad.mapping());

            expect(fake, "a 1", "south down", () -> pad.isDown(BUTTON_SOUTH));
            expect(fake, "a 0", "south up", () -> !pad.isDown(BUTTON_SOUTH));
            expect(fake, "y 1", "north down", () -> pad.isDown(BUTTON_NORTH));
            expect(fake, "rb 1", "right shoulder down", () -> pad.isDown(BUTTON_RIGHT_SHOULDER));
            expect(fake, "start 1", "start down", () -> pad.isDown(BUTTON_START));
            expect(fake, "lx 32767", "left stick right", () -> pad.rawAxis(AXIS_LEFTX) == 32767);
            expect(fake, "ly -32768", "left stick up", () -> pad.rawAxis(AXIS_LEFTY) == -32768);
            expect(fake, "ry 16384", "right stick down", () -> pad.rawAxis(AXIS_RIGHTY) == 16384);
            expect(fake, "rt 255", "right trigger in", () -> pad.rawAxis(AXIS_RIGHT_TRIGGER) == 32767);
            expect(fake, "hx 1", "hat right", () -> pad.isDown(BUTTON_DPAD_RIGHT));
            expect(fake, "hy -1", "hat up", () -> pad.isDown(BUTTON_DPAD_UP) && pad.isDown(BUTTON_DPAD_RIGHT));

            // Rumble reaches uinput as a force-feedback effect, played; at its end SDL uploads 0/0.
            assertTrue(pad.can(Capability.RUMBLE));
            assertFalse(pad.can(Capability.TRIGGER_RUMBLE));
            assertFalse(pad.rumbleTriggers(1f, 1f, 100), "a 360 pad has no trigger motors");
            fake.forget();
            assertTrue(pad.rumble(0.75f, 0.25f, 300));
            String upload = fake.await("a rumble upload", l -> l.startsWith("rumble ") && !l.equals("rumble 0 0"));
            String[] strengths = upload.split(" ");
            assertEquals(49151, Integer.parseInt(strengths[1]), 1, upload);
            assertEquals(16384, Integer.parseInt(strengths[2]), 1, upload);
            fake.await("the effect played", l -> l.matches("play \\d+ 1"));
            fake.await("the rumble's end", l -> l.equals("rumble 0 0"), frame);
        }
        until("the pad disconnects", () -> tracker.player(1) == null);
    }

    /**
     * A 360 pad on the dummy USB host controller: the kernel's xpad driver binds to it and turns its
     * input packets into evdev events and SDL's rumble into its own packets on the OUT endpoint.
     */
    @Test
    void xbox360PadOnUsbThroughXpad() throws Exception {
        try (FakePad fake = new FakePad("xbox360usb")) {
            Gamepad pad = connected();
            assertTrue(pad.name().equals("Xbox 360 Controller") || pad.name().equals("X360 Controller"), pad.name());
            assertEquals(TYPE_XBOX360, pad.type());
            assertEquals(0x045e, pad.vendorId());
            assertEquals(0x028e, pad.productId());
            assertEquals("A", pad.buttonLabel(BUTTON_SOUTH));
            // At probe xpad lights the ring for its first pad: LED command 0x02.
            output(fake, "xpad's LED command", r -> r.length == 3 && u8(r, 0) == 0x01 && u8(r, 1) == 0x03
                    && u8(r, 2) == 0x02, frame);

            expect(fake, "a 1", "south down", () -> pad.isDown(BUTTON_SOUTH));
            expect(fake, "x 1", "west down", () -> pad.isDown(BUTTON_WEST));
            expect(fake, "lb 1", "left shoulder down", () -> pad.isDown(BUTTON_LEFT_SHOULDER));
            expect(fake, "back 1", "back down", () -> pad.isDown(BUTTON_BACK));
            expect(fake, "guide 1", "guide down", () -> pad.isDown(BUTTON_GUIDE));
            expect(fake, "lx -32768", "left stick left", () -> pad.rawAxis(AXIS_LEFTX) == -32768);
            expect(fake, "ly -32768", "left stick up", () -> pad.rawAxis(AXIS_LEFTY) == -32768);
            expect(fake, "ry 16384", "right stick down", () -> pad.rawAxis(AXIS_RIGHTY) == 16384);
            expect(fake, "lt 255", "left trigger in", () -> pad.rawAxis(AXIS_LEFT_TRIGGER) == 32767);
            expect(fake, "hx -1", "hat left", () -> pad.isDown(BUTTON_DPAD_LEFT));
            expect(fake, "hy 1", "hat down", () -> pad.isDown(BUTTON_DPAD_DOWN) && pad.isDown(BUTTON_DPAD_LEFT));

            // SDL's rumble goes through xpad's force feedback to its rumble packet, and 0/0 at its end.
            assertTrue(pad.can(Capability.RUMBLE));
            fake.forget();
            assertTrue(pad.rumble(0.75f, 0.25f, 300));
            byte[] rumble = output(fake, "the rumble packet", r -> r.length == 8 && u8(r, 0) == 0x00
                    && u8(r, 1) == 0x08 && u8(r, 3) > 0, frame);
            assertEquals(0xBF, u8(rumble, 3), "strong motor");
            assertEquals(0x40, u8(rumble, 4), "weak motor");
            output(fake, "the rumble's end", r -> r.length == 8 && u8(r, 1) == 0x08 && u8(r, 3) == 0
                    && u8(r, 4) == 0, frame);
        }
        until("the pad disconnects", () -> tracker.player(1) == null);
    }

    /**
     * What a PlayStation pad's input report carries beside its controls, against what the
     * emulator sent: battery and connection; gyro and accelerometer scaled by the calibration the
     * pad gave (biases 10, -20, 30 and 100, so the values show it was used); the touchpad's first
     * finger at its middle (MIDDLE_Y on the pad's scale), then lifted.
     */
    private void batteryMotionAndTouchpad(FakePad fake, Gamepad pad, int middleY) throws Exception {
        fake.send("battery 7 0");
        until("on battery, 75 %", () -> pad.batteryState() == BatteryState.ON_BATTERY
                && pad.batteryPercent() == 75);
        fake.send("battery 3 1");
        until("charging, 35 %", () -> pad.batteryState() == BatteryState.CHARGING
                && pad.batteryPercent() == 35);
        assertEquals(ConnectionState.WIRED, pad.connectionState());

        assertTrue(pad.hasSensor(Sensor.GYRO));
        assertTrue(pad.hasSensor(Sensor.ACCEL));
        assertTrue(pad.setSensorEnabled(Sensor.GYRO, true));
        assertTrue(pad.setSensorEnabled(Sensor.ACCEL, true));
        fake.send("set gx 1610").send("set gy -3210").send("set gz 4810");
        fake.send("set ax 8292").send("set ay -4000").send("set az 100");
        float[] gyro = new float[Sensor.VALUES];
        float[] accel = new float[Sensor.VALUES];
        float radians = (float) Math.PI / 180f;
        until("the gyro's sample", () -> pad.readSensor(Sensor.GYRO, gyro)
                && Math.abs(gyro[2] - 298.75f * radians) < 0.01f);
        near(100f * radians, gyro[0], 0.01f, "gyro x (pitch)");
        near(-199.375f * radians, gyro[1], 0.01f, "gyro y (yaw)");
        until("the accelerometer's sample", () -> pad.readSensor(Sensor.ACCEL, accel)
                && Math.abs(accel[2]) < 0.01f);
        near(9.80665f, accel[0], 0.01f, "accel x");
        near(-4100f / 8192f * 9.80665f, accel[1], 0.01f, "accel y");

        assertEquals(2, pad.fingerCount());
        fake.send("touch 1 960 " + middleY);
        until("a finger down", () -> pad.fingerDown(0));
        near(0.5f, pad.fingerX(0), 0.002f, "finger x");
        near(0.5f, pad.fingerY(0), 0.002f, "finger y");
        fake.send("touch 0 960 " + middleY);
        until("the finger lifted", () -> !pad.fingerDown(0));
    }

    /**
     * The streams of one update against the reports the emulator wrote just before it, all read
     * in that update: a burst of distinct gyro samples, every one in order, 4 ms apart by the
     * pad's own clock, and the rotation over them; a tap (down and lift in two reports) as a press
     * and a release, at SDL's time of the update's reports; and a button's time between the
     * System.nanoTime before its report was asked for and the one after the update that saw it.
     * Call with the gyroscope on.
     */
    private void samplesTouchesAndTimes(FakePad fake, Gamepad pad, int middleY) throws Exception {
        int gyro = Sensor.GYRO;
        double radians = Math.PI / 180;
        // Raw 10 is the calibration's bias about x: the reports around the burst turn nothing.
        fake.send("set gx 10");
        until("the gyro still about x", () -> pad.sampleCount(gyro) > 0
                && pad.sample(gyro, pad.sampleCount(gyro) - 1, 0) == 0f);
        int dropped = pad.droppedSamples(gyro);

        // 16 reports at 10, 11, ... 25 degrees a second (16 raw a degree), read in one update.
        int burst = 16;
        fake.forget();
        fake.send("burst " + burst + " " + (10 + 16 * 10) + " 16");
        fake.await("the burst", "sent"::equals);
        tracker.update();
        int count = pad.sampleCount(gyro);
        StringBuilder seen = new StringBuilder();
        int first = -1;
        for (int i = 0; i < count; i++) {
            float degrees = (float) (pad.sample(gyro, i, 0) / radians);
            seen.append(' ').append(degrees);
            if (first < 0 && Math.abs(degrees - 10f) < 0.01f) {
                first = i;
            }
        }
        assertTrue(first >= 0 && first + burst <= count,
                "the burst's " + burst + " samples in one update:" + seen);
        for (int i = 0; i < burst; i++) {
            near((float) ((10 + i) * radians), pad.sample(gyro, first + i, 0), 0.0002f,
                    "burst sample " + i + " of" + seen);
            if (first + i > 0) {
                long step = pad.sampleNanos(gyro, first + i) - pad.sampleNanos(gyro, first + i - 1);
                assertEquals(4_000_000L, step, 1_000L,
                        "the pad's clock from sample " + (first + i - 1) + " to " + (first + i));
            }
        }
        for (int i = first + burst; i < count; i++) {
            assertEquals(0f, pad.sample(gyro, i, 0), "after the burst, the gyro still about x again:" + seen);
        }
        assertEquals(dropped, pad.droppedSamples(gyro), "samples dropped");
        // Each sample's rate over the 4 ms since the one before: 4 ms times 10 + 11 + ... + 25 degrees.
        assertEquals(0.004 * 280 * radians, pad.rotation(0), 0.001 * radians, "the turn about x");

        // A tap inside one update: its press and its release, in order, both in that update.
        fake.forget();
        long before = System.nanoTime();
        fake.send("tap 480 " + middleY);
        fake.await("the tap", "sent"::equals);
        tracker.update();
        long after = System.nanoTime();
        assertEquals(2, pad.touchCount(), "the tap's touches");
        assertEquals(Touch.DOWN, pad.touchKind(0));
        assertEquals(Touch.UP, pad.touchKind(1));
        for (int i = 0; i < 2; i++) {
            assertEquals(0, pad.touchFinger(i), "the first finger");
            near(0.25f, pad.touchX(i), 0.002f, "touch " + i + " x");
            near(0.5f, pad.touchY(i), 0.002f, "touch " + i + " y");
            within(before, after, tracker.toNanoTime(pad.touchNanos(i)), "touch " + i);
        }
        assertTrue(pad.touchNanos(0) <= pad.touchNanos(1), "the press before the release");
        assertFalse(pad.fingerDown(0), "the finger lifted");

        // A press: SDL's time of its report, between the nanoTime before it was asked for and after
        // the update that saw it.
        before = System.nanoTime();
        fake.send("set rs 1");
        until("right stick's button down", () -> pad.isDown(BUTTON_RIGHT_STICK));
        after = System.nanoTime();
        within(before, after, tracker.toNanoTime(pad.buttonNanos(BUTTON_RIGHT_STICK)), "the press");
    }

    /**
     * Asserts that a time lies between BEFORE and AFTER (System.nanoTime), give or take how long a
     * loaded guest may stall between reading SDL's clock and System.nanoTime.
     */
    private static void within(long before, long after, long nanos, String what) {
        long slack = TimeUnit.MILLISECONDS.toNanos(20);
        assertTrue(nanos >= before - slack && nanos <= after + slack, what + " at " + (nanos - before) / 1000
                + " us after the nanoTime before it, " + (after - before) / 1000 + " us to the one after");
    }

    @Test
    void dualSenseThroughUhidAndHidapi() throws Exception {
        try (FakePad fake = new FakePad("dualsense")) {
            Gamepad pad = connected();
            assertEquals("DualSense Wireless Controller", pad.name());
            assertEquals(TYPE_PS5, pad.type());
            assertEquals(0x054c, pad.vendorId());
            assertEquals(0x0ce6, pad.productId());
            assertEquals("Cross", pad.buttonLabel(BUTTON_SOUTH));
            assertEquals("Create", pad.buttonLabel(BUTTON_BACK));
            // The kernel's hid-playstation binds too, with evdev nodes of its own: SDL takes the
            // pad through hidraw once, not again through evdev.
            for (int i = 0; i < 100; i++) {
                tracker.update();
                Thread.sleep(10);
            }
            assertEquals(1, tracker.count(), "one pad, not two");

            expect(fake, "a 1", "cross down", () -> pad.isDown(BUTTON_SOUTH));
            expect(fake, "x 1", "square down", () -> pad.isDown(BUTTON_WEST));
            expect(fake, "lb 1", "left shoulder down", () -> pad.isDown(BUTTON_LEFT_SHOULDER));
            expect(fake, "guide 1", "PS button down", () -> pad.isDown(BUTTON_GUIDE));
            expect(fake, "lx 32767", "left stick right", () -> pad.rawAxis(AXIS_LEFTX) == 32767);
            expect(fake, "ry -32768", "right stick up", () -> pad.rawAxis(AXIS_RIGHTY) == -32768);
            expect(fake, "lt 255", "left trigger in", () -> pad.rawAxis(AXIS_LEFT_TRIGGER) == 32767);
            expect(fake, "hy 1", "hat down", () -> pad.isDown(BUTTON_DPAD_DOWN));

            batteryMotionAndTouchpad(fake, pad, 535);

            // Output report 0x02: the tracker made this player 1, which SDL shows on the player
            // lights (the middle one, set at once: 0x24; the kernel's own report at probe has 0x04).
            output(fake, "player 1's lights", r -> u8(r, 0) == 0x02 && u8(r, 44) == 0x24, frame);
            fake.forget();
            assertTrue(PadsById.setPlayerIndex(pad.instanceId(), 2));
            output(fake, "player 3's lights", r -> u8(r, 0) == 0x02 && u8(r, 44) == 0x35, frame);
            assertTrue(pad.can(Capability.RGB_LED));
            assertTrue(pad.can(Capability.PLAYER_LED));
            assertTrue(pad.setLightColor(255, 40, 0));
            output(fake, "the light bar's colour", r -> u8(r, 0) == 0x02
                    && u8(r, 45) == 255 && u8(r, 46) == 40 && u8(r, 47) == 0, frame);
            fake.forget();
            assertTrue(pad.rumble(0.8f, 0.4f, 400));
            byte[] rumble = output(fake, "the rumble", r -> u8(r, 0) == 0x02 && u8(r, 4) > 0, frame);
            fake.forget();
            assertEquals(0xCC, u8(rumble, 4), 1, "low-frequency (left) motor");
            assertEquals(0x66, u8(rumble, 3), 1, "high-frequency (right) motor");
            output(fake, "the rumble's end", r -> u8(r, 0) == 0x02 && u8(r, 4) == 0 && u8(r, 3) == 0, frame);
            // Last, as it forgets the lines the pad printed before.
            samplesTouchesAndTimes(fake, pad, 535);
        }
        until("the pad disconnects", () -> tracker.player(1) == null);
    }

    @Test
    void dualShock4ThroughUhidAndHidapi() throws Exception {
        try (FakePad fake = new FakePad("dualshock4")) {
            Gamepad pad = connected();
            assertEquals("PS4 Controller", pad.name());
            assertEquals(TYPE_PS4, pad.type());
            assertEquals(0x054c, pad.vendorId());
            assertEquals(0x09cc, pad.productId());
            assertEquals("Cross", pad.buttonLabel(BUTTON_SOUTH));
            assertEquals("Triangle", pad.buttonLabel(BUTTON_NORTH));
            assertEquals("Share", pad.buttonLabel(BUTTON_BACK));
            assertEquals("11-22-33-44-55-66", pad.serial(), "the serial, from feature report 0x12");
            // The kernel's hid-sony binds too (its own evdev nodes); SDL takes the pad once.
            for (int i = 0; i < 100; i++) {
                tracker.update();
                Thread.sleep(10);
            }
            assertEquals(1, tracker.count(), "one pad, not two");

            expect(fake, "a 1", "cross down", () -> pad.isDown(BUTTON_SOUTH));
            expect(fake, "b 1", "circle down", () -> pad.isDown(BUTTON_EAST));
            expect(fake, "rb 1", "right shoulder down", () -> pad.isDown(BUTTON_RIGHT_SHOULDER));
            expect(fake, "back 1", "share down", () -> pad.isDown(BUTTON_BACK));
            expect(fake, "guide 1", "PS button down", () -> pad.isDown(BUTTON_GUIDE));
            expect(fake, "ly -32768", "left stick up", () -> pad.rawAxis(AXIS_LEFTY) == -32768);
            expect(fake, "rx 32767", "right stick right", () -> pad.rawAxis(AXIS_RIGHTX) == 32767);
            expect(fake, "rt 255", "right trigger in", () -> pad.rawAxis(AXIS_RIGHT_TRIGGER) == 32767);
            expect(fake, "hx -1", "hat left", () -> pad.isDown(BUTTON_DPAD_LEFT));

            // The touchpad is 942 high; SDL scales by 920.
            batteryMotionAndTouchpad(fake, pad, 460);
            samplesTouchesAndTimes(fake, pad, 460);

            // Output report 0x05, matched by its light-bar bytes (6 to 8) and motor bytes (4 and
            // 5): SDL 3.4 marks what a report changes in byte 1, 3.2 always writes 0x07, as the
            // kernel's own reports do. Player 1's blue is also what hid-sony sets at probe, so
            // the player index goes to 2 (green) and back to 0 (blue).
            fake.forget();
            assertTrue(PadsById.setPlayerIndex(pad.instanceId(), 2));
            output(fake, "player 3's colour", r -> u8(r, 0) == 0x05
                    && u8(r, 6) == 0x00 && u8(r, 7) == 0x40 && u8(r, 8) == 0x00, frame);
            fake.forget();
            assertTrue(PadsById.setPlayerIndex(pad.instanceId(), 0));
            output(fake, "player 1's colour", r -> u8(r, 0) == 0x05
                    && u8(r, 6) == 0x00 && u8(r, 7) == 0x00 && u8(r, 8) == 0x40, frame);
            assertTrue(pad.can(Capability.RGB_LED));
            assertFalse(pad.can(Capability.PLAYER_LED));
            assertTrue(pad.setLightColor(255, 40, 0));
            output(fake, "the light bar's colour", r -> u8(r, 0) == 0x05
                    && u8(r, 6) == 255 && u8(r, 7) == 40 && u8(r, 8) == 0, frame);
            fake.forget();
            assertTrue(pad.can(Capability.RUMBLE));
            assertFalse(pad.rumbleTriggers(1f, 1f, 100), "a DualShock 4 has no trigger motors");
            assertTrue(pad.rumble(0.8f, 0.4f, 400));
            byte[] rumble = output(fake, "the rumble", r -> u8(r, 0) == 0x05 && u8(r, 5) > 0, frame);
            fake.forget();
            assertEquals(0xCC, u8(rumble, 5), 1, "low-frequency (left) motor");
            assertEquals(0x66, u8(rumble, 4), 1, "high-frequency (right) motor");
            output(fake, "the rumble's end", r -> u8(r, 0) == 0x05 && u8(r, 4) == 0 && u8(r, 5) == 0, frame);
        }
        until("the pad disconnects", () -> tracker.player(1) == null);
    }

    @Test
    void unknownJoystickBecomesAGamepadWithAMapping() throws Exception {
        try (FakePad fake = new FakePad("generic")) {
            // SDL sees a joystick it has no mapping for: not a gamepad, nothing for the game.
            for (int i = 0; i < 300; i++) {
                tracker.update();
                Thread.sleep(10);
            }
            assertNull(tracker.player(1), "an unmapped joystick is not a gamepad");

            // Bus USB, no name checksum, vendor 1209, product 7d01, version 1.
            String guid = "03000000091200000" + "17d000001000000";
            assertTrue(GamepadMappings.addMapping(guid + ",Tidewell Test Joystick,a:b0,b:b1,x:b2,y:b3,"
                    + "leftshoulder:b4,rightshoulder:b5,back:b6,start:b7,leftx:a0,lefty:a1,"
                    + "rightx:a2,righty:a3,dpup:h0.1,dpright:h0.2,dpdown:h0.4,dpleft:h0.8,platform:Linux,"));
            Gamepad pad = connected();
            assertEquals("Tidewell Test Joystick", pad.name());
            assertEquals(0x1209, pad.vendorId());
            assertEquals(0x7d01, pad.productId());
            assertTrue(pad.mapping().contains(",Tidewell Test Joystick,a:b0,"), pad.mapping());

            expect(fake, "a 1", "south down", () -> pad.isDown(BUTTON_SOUTH));
            expect(fake, "start 1", "start down", () -> pad.isDown(BUTTON_START));
            expect(fake, "lx 32767", "left stick right", () -> pad.rawAxis(AXIS_LEFTX) > 32000);
            expect(fake, "ly -32768", "left stick up", () -> pad.rawAxis(AXIS_LEFTY) < -32000);
            expect(fake, "hx -1", "hat left", () -> pad.isDown(BUTTON_DPAD_LEFT));
        }
        until("the pad disconnects", () -> tracker.player(1) == null);
    }

    /** What the player does on the unknown joystick for each step it has: the move, then its end. */
    private static final Map<String, String[]> CAPTURE_MOVES = Map.ofEntries(
            Map.entry("a", new String[] {"a 1", "a 0"}), Map.entry("b", new String[] {"b 1", "b 0"}),
            Map.entry("x", new String[] {"x 1", "x 0"}), Map.entry("y", new String[] {"y 1", "y 0"}),
            Map.entry("back", new String[] {"back 1", "back 0"}),
            Map.entry("start", new String[] {"start 1", "start 0"}),
            Map.entry("leftshoulder", new String[] {"lb 1", "lb 0"}),
            Map.entry("rightshoulder", new String[] {"rb 1", "rb 0"}),
            Map.entry("dpup", new String[] {"hy -1", "hy 0"}), Map.entry("dpdown", new String[] {"hy 1", "hy 0"}),
            Map.entry("dpleft", new String[] {"hx -1", "hx 0"}), Map.entry("dpright", new String[] {"hx 1", "hx 0"}),
            Map.entry("-leftx", new String[] {"lx -32768", "lx 0"}),
            Map.entry("+leftx", new String[] {"lx 32767", "lx 0"}),
            Map.entry("-lefty", new String[] {"ly -32768", "ly 0"}),
            Map.entry("+lefty", new String[] {"ly 32767", "ly 0"}),
            Map.entry("-rightx", new String[] {"rx -32768", "rx 0"}),
            Map.entry("+rightx", new String[] {"rx 32767", "rx 0"}),
            Map.entry("-righty", new String[] {"ry -32768", "ry 0"}),
            Map.entry("+righty", new String[] {"ry 32767", "ry 0"}));

    private static boolean atRest(Joystick joystick) {
        for (int button = 0; button < joystick.buttonCount(); button++) {
            if (joystick.button(button)) {
                return false;
            }
        }
        for (int axis = 0; axis < joystick.axisCount(); axis++) {
            if (Math.abs(joystick.axisRaw(axis)) > 4096) {
                return false;
            }
        }
        return joystick.hatCount() == 0 || joystick.hat(0) == 0;
    }

    @Test
    void aMappingCapturedOnTheUnknownJoystickMakesItAGamepad() throws Exception {
        try (FakePad fake = new FakePad("generic")) {
            JoystickTracker joysticks = new JoystickTracker();
            until("the joystick appears", () -> {
                joysticks.update();
                return joysticks.count() == 1;
            });
            Joystick device = joysticks.joystick(0);
            assertEquals(8, device.buttonCount(), device.toString());
            assertEquals(4, device.axisCount(), device.toString());
            // Until its first report the kernel holds its axes at the bottom of their range: the
            // capture takes where they rest once the device has said so.
            until("the joystick's first report", () -> {
                joysticks.update();
                return atRest(device);
            });
            MappingCapture capture = new MappingCapture(device);
            boolean undone = false;
            while (!capture.done()) {
                String element = MappingCapture.element(capture.step());
                if (element.equals("x") && !undone) {
                    // The player took back EAST: it is asked again, and taken again.
                    assertTrue(capture.undo());
                    undone = true;
                    continue;
                }
                String[] move = CAPTURE_MOVES.get(element);
                if (move == null) {
                    capture.skip(); // guide, the sticks' buttons, the triggers: it has none
                    continue;
                }
                int step = capture.step();
                fake.send("set " + move[0]);
                until("the capture takes " + element + " from 'set " + move[0] + "'", () -> {
                    joysticks.update();
                    capture.update();
                    return capture.step() > step;
                });
                fake.send("set " + move[1]);
                until("the joystick at rest after 'set " + move[1] + "'", () -> {
                    joysticks.update();
                    capture.update();
                    return atRest(device);
                });
            }
            String mapping = capture.mapping();
            assertTrue(mapping.startsWith(device.guid() + ","), mapping);
            for (String binding : List.of(",a:b0,", ",b:b1,", ",back:b6,", ",start:b7,", ",leftshoulder:b4,",
                    ",dpup:h0.1,", ",dpleft:h0.8,", ",leftx:a0,", ",righty:a3,", ",platform:Linux,")) {
                assertTrue(mapping.contains(binding), binding + " in " + mapping);
            }
            capture.apply();

            Gamepad pad = connected();
            assertEquals(device.id(), pad.instanceId());
            expect(fake, "b 1", "east down", () -> pad.isDown(BUTTON_EAST));
            expect(fake, "rb 1", "right shoulder down", () -> pad.isDown(BUTTON_RIGHT_SHOULDER));
            expect(fake, "hy 1", "D-pad down", () -> pad.isDown(BUTTON_DPAD_DOWN));
            expect(fake, "rx -32768", "right stick left", () -> pad.rawAxis(AXIS_RIGHTX) < -32000);
        }
        until("the pad disconnects", () -> tracker.player(1) == null);
    }

    @Test
    void aPadPresentAtStartIsFoundAndItsUnplugSeen() throws Exception {
        DesktopGamepads.stop();
        try (FakePad fake = new FakePad("xbox360")) {
            Thread.sleep(500);
            assertNull(DesktopGamepads.start());
            tracker = new GamepadTracker();
            Gamepad pad = connected();
            assertEquals(TYPE_XBOX360, pad.type());
            expect(fake, "b 1", "east down", () -> pad.isDown(BUTTON_EAST));
        }
        until("the pad disconnects", () -> tracker.player(1) == null);
    }

    private static final boolean UDEV_DAEMON = Boolean.getBoolean("test.udev.daemon");

    /**
     * Copies of PATHS (files or directories, separated by ':') in /tmp that every user can read, as
     * the same ':'-separated list: the build's own may lie under a directory only its owner can
     * enter.
     */
    private static String readableByAll(String paths) throws IOException {
        List<String> copies = new ArrayList<>();
        for (String path : paths.split(":")) {
            Path from = Paths.get(path);
            Path to = Files.createTempDirectory(Paths.get("/tmp"), "readable-").resolve(from.getFileName());
            try (Stream<Path> tree = Files.walk(from)) {
                for (Path file : (Iterable<Path>) tree::iterator) {
                    Path copy = to.resolve(from.relativize(file).toString());
                    Files.copy(file, copy);
                    Files.setPosixFilePermissions(copy,
                            PosixFilePermissions.fromString(Files.isDirectory(copy) ? "rwxr-xr-x" : "rw-r--r--"));
                }
            }
            Files.setPosixFilePermissions(to.getParent(), PosixFilePermissions.fromString("rwxr-xr-x"));
            copies.add(to.toString());
        }
        return String.join(":", copies);
    }

    /** Runs a JVM of this kind behind PREFIX (setpriv, to be another user) and returns its output. */
    private static String java(List<String> prefix, String... arguments) throws Exception {
        List<String> command = new ArrayList<>(prefix);
        command.add(Paths.get(System.getProperty("java.home"), "bin", "java").toString());
        command.add("--enable-native-access=ALL-UNNAMED");
        String library = System.getProperty("tidewell.gamepad.library");
        if (library != null) {
            // Another user gets the natives' whole folder, SDL beside the library, from a copy.
            Path file = Paths.get(library);
            command.add("-Dtidewell.gamepad.library=" + (prefix.isEmpty() ? library
                    : Paths.get(readableByAll(file.getParent().toString()), file.getFileName().toString())));
        }
        command.addAll(List.of(arguments));
        ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true);
        builder.environment().put("HOME", "/tmp");
        Process process = builder.start();
        byte[] output = process.getInputStream().readAllBytes();
        assertTrue(process.waitFor(FakePad.WAIT_MILLIS, TimeUnit.MILLISECONDS), "the JVM ended");
        return new String(output, StandardCharsets.UTF_8);
    }

    @Test
    void theDoctorNamesThePadAndHowControllersAreFound() throws Exception {
        try (FakePad fake = new FakePad("dualsense")) {
            connected();
            String report = java(List.of(), "-jar", System.getProperty("test.jar"), "doctor");
            assertTrue(report.contains("\"DualSense Wireless Controller\", type PS5, 054c:0ce6"), report);
            assertTrue(report.contains("/dev/hidraw0  readable"), report);
            assertTrue(report.contains(UDEV_DAEMON ? "udev: running"
                    : "udev: not running (no /run/udev/control); the library has SDL watch /dev for controllers itself"),
                    report);
        }
    }

    /**
     * A game run as a normal user, with the event nodes open to that user (as udev's uaccess rule
     * makes them on a desktop) but /dev/hidraw* root-only (no rules of the game's installed): the
     * DualSense comes through the kernel's hid-playstation and SDL's evdev driver instead of SDL's
     * own. Kept: buttons and sticks (SDL's mapping for it), rumble, the gyro; lost: the light bar,
     * player lights, the touchpad and the battery. The doctor names the nodes and the rule.
     */
    @Test
    void asANormalUserWithRootOnlyHidrawThePadComesThroughTheKernelDriver() throws Exception {
        try (FakePad fake = new FakePad("dualsense")) {
            connected();
            try (DirectoryStream<Path> events = Files.newDirectoryStream(Paths.get("/dev/input"), "event*")) {
                for (Path event : events) {
                    Files.setPosixFilePermissions(event, PosixFilePermissions.fromString("rw-rw-rw-"));
                }
            }
            List<String> user = List.of("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups");
            String facts = java(user, "-cp", readableByAll(System.getProperty("test.classes")),
                    AsUserProbe.class.getName());
            for (String fact : List.of("name=PS5 Controller", "type=PS5", "rumble=true", "gyro=true",
                    "light=false", "playerlights=false", "touchpad=0", "battery=0")) {
                assertTrue(facts.lines().anyMatch(fact::equals), fact + " in:\n" + facts);
            }
            String report = java(user, "-jar", readableByAll(System.getProperty("test.jar")), "doctor");
            assertTrue(report.contains("You can read the input event nodes but not /dev/hidraw0"), report);
            assertTrue(report.contains("KERNEL==\"hidraw*\", TAG+=\"uaccess\""), report);
        }
    }
}
