package net.quillmarsh.Tidewell.gamepad.guest;

import java.io.IOException;
import java.nio.file.Path;
import java.util.concurrent.TimeUnit;
import java.util.concurrent.locks.LockSupport;
import java.util.function.BooleanSupplier;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.GamepadLibrary;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.Sensor;
import net.quillmarsh.Tidewell.gamepad.Touch;
import net.quillmarsh.Tidewell.gamepad.pretend.SessionRecorder;

/**
 * A few seconds of play on the emulated DualSense (uhid, read by SDL's HIDAPI driver through
 * hid-playstation's hidraw node), recorded as a game records it (its tracker's SessionRecorder),
 * at 60 frames a second: the pad plugged in, lying flat, cross held, circle tapped inside a
 * frame, both sticks, the right trigger, a turn and a burst of reports on the gyroscope, the
 * D-pad, a finger down, moved and lifted, a tap on the touchpad, and the pad unplugged. The guest
 * lane records it and replays it; run as a program inside the guest it writes the test kit's
 * example session ({@code cmake --build build --target record_example_session}).
 */
final class DualSenseSession {
    private static final long FRAME_NANOS = 16_666_667L;

    private final GamepadTracker tracker = new GamepadTracker();
    private final SeenInput seen = new SeenInput(tracker);
    private final FakePad fake;
    private long nextFrame = System.nanoTime();

    private DualSenseSession(FakePad fake) {
        this.fake = fake;
    }

    /**
     * Plays the session on a new emulated DualSense and records it into FILE, with the runtime
     * started; returns what the game saw.
     */
    static SeenInput record(Path file) throws Exception {
        try (SessionRecorder recorder = SessionRecorder.toFile(file)) {
            recorder.comment("A DualSense emulated over uhid, read by SDL " + GamepadLibrary.sdlVersion()
                    + "'s HIDAPI driver through hid-playstation's hidraw node, in the guest lane.");
            recorder.comment("Recorded again by: cmake --build build --target record_example_session");
            DualSenseSession session;
            try (FakePad fake = new FakePad("dualsense")) {
                session = new DualSenseSession(fake);
                session.tracker.setRecorder(recorder);
                session.play();
            }
            session.framesUntil("the pad disconnects", () -> session.tracker.count() == 0);
            session.tracker.setRecorder(null);
            return session.seen;
        }
    }

    private void play() throws IOException {
        framesUntil("the pad connects", () -> tracker.count() == 1);
        step(12, "set ay 8292");                        // lying flat: 1 g up, past the calibration's bias
        step(10, "set a 1");                            // cross held
        step(6, "set a 0");
        step(6, "set b 1", "set b 0");                  // circle tapped inside one frame
        step(8, "set lx 32767");                        // the left stick right, then up too
        step(8, "set ly -32768");
        step(8, "set lx 0", "set ly 0");
        step(8, "set rx -32768", "set ry 16384");       // the right stick left and down
        step(8, "set rx 0", "set ry 0");
        step(6, "set rt 128");                          // the right trigger half in, all in, let go
        step(6, "set rt 255");
        step(8, "set rt 0");
        step(15, "set gy 1420");                        // turning left at 90 degrees a second
        step(10, "set gy -20");                         // still again (the calibration's bias)
        step(10, "burst 8 330 16");                     // 8 reports at once: 20 to 27 degrees a second about x
        step(8, "set hx 1");                            // the D-pad right
        step(6, "set hx 0");
        step(10, "touch 1 960 535");                    // a finger down in the middle
        step(8, "touch 1 1440 268");                    // moved up and right
        step(8, "touch 0 1440 268");                    // lifted
        step(8, "tap 480 802");                         // a tap inside one frame
    }

    /** Sends LINES, waits until the pad has written their reports, then runs FRAMES frames. */
    private void step(int frames, String... lines) throws IOException {
        fake.forget();
        for (String line : lines) {
            fake.send(line);
        }
        fake.send("sync");
        fake.await("sync", "synced"::equals);
        for (int i = 0; i < frames; i++) {
            frame();
        }
    }

    private void framesUntil(String what, BooleanSupplier condition) {
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(FakePad.WAIT_MILLIS);
        do {
            if (System.nanoTime() > deadline) {
                throw new AssertionError("never: " + what);
            }
            frame();
        } while (!condition.getAsBoolean());
    }

    /** One frame of the game: an update and what it saw, then a wait for the next 60 Hz tick. */
    private void frame() {
        tracker.update();
        seen.frame();
        nextFrame = Math.max(nextFrame + FRAME_NANOS, System.nanoTime());
        LockSupport.parkNanos(nextFrame - System.nanoTime());
    }

    /**
     * Checks that what a game saw holds what the session plays, so that neither a recording nor a
     * comparison with its replay passes on a session that lost it.
     */
    static void check(SeenInput seen) {
        String gyro = " sample " + Sensor.GYRO + " @";
        String touchDown = " touch " + Touch.DOWN + " finger 0 ";
        String touchUp = " touch " + Touch.UP + " finger 0 ";
        expect(seen, "the pad connecting once", 1, 1, " P1 connected, PS5 054c:0ce6");
        expect(seen, "the pad going once", 1, 1, " P1 disconnected");
        expect(seen, "cross pressed once", 1, 1, "| P1 pressed SOUTH");
        expect(seen, "circle pressed and released in one update", 1, 1, "| P1 pressed EAST", "| P1 released EAST");
        // SDL reports no axis of a real pad until it moves past its first value: up to then it reads 0.
        expect(seen, "the left stick right", 8, 8, "| P1 axes 32767 0 0 0 0 0");
        expect(seen, "the left stick right and up", 8, 8, "| P1 axes 32767 -32768 0 0 0 0");
        expect(seen, "the right stick left and down", 8, 8, "| P1 axes 128 128 -32768 16576 0 0");
        expect(seen, "the right trigger all in", 6, 6, "| P1 axes 128 128 128 128 0 32767");
        expect(seen, "the D-pad right", 1, 1, "| P1 pressed DPAD_RIGHT");
        expect(seen, "gyroscope samples in most updates", 100, Integer.MAX_VALUE, gyro);
        expect(seen, "accelerometer samples in most updates", 100, Integer.MAX_VALUE,
                " sample " + Sensor.ACCEL + " @");
        expect(seen, "a finger down, and the tap's", 2, 2, touchDown);
        expect(seen, "the finger moved", 1, Integer.MAX_VALUE, " touch " + Touch.MOTION + " finger 0 ");
        expect(seen, "the finger lifted, and the tap's", 2, 2, touchUp);
        expect(seen, "the touchpad tapped inside one update", 1, 1, touchDown, touchUp);
        int burst = 0;
        for (String update : seen.updates()) {
            burst = Math.max(burst, update.split(gyro, -1).length - 1);
        }
        if (burst < 8) {
            throw new AssertionError("no update holds the burst's 8 gyroscope samples (" + burst + " at most)");
        }
    }

    /** Fails unless between LEAST and MOST updates hold every one of TEXTS. */
    private static void expect(SeenInput seen, String what, int least, int most, String... texts) {
        long count = seen.updates().stream().filter(update -> {
            for (String text : texts) {
                if (!update.contains(text)) {
                    return false;
                }
            }
            return true;
        }).count();
        if (count < least || count > most) {
            throw new AssertionError("the session lacks " + what + ": " + count + " updates hold "
                    + String.join(" and ", texts) + "; every update:\n" + String.join("\n", seen.updates()));
        }
    }

    /** Records the session into the file named, inside the guest, and checks what it holds. */
    public static void main(String[] args) throws Exception {
        if (args.length != 1) {
            throw new IllegalArgumentException("usage: DualSenseSession FILE");
        }
        String error = DesktopGamepads.start();
        if (error != null) {
            throw new IllegalStateException("the gamepad runtime did not start: " + error);
        }
        try {
            check(record(Path.of(args[0])));
        } finally {
            DesktopGamepads.stop();
        }
        System.out.println("recorded " + args[0]);
    }
}
