package net.quillmarsh.Tidewell.gamepad.tools;

import java.io.IOException;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.GamepadEvents;
import net.quillmarsh.Tidewell.gamepad.GamepadLibrary;
import net.quillmarsh.Tidewell.gamepad.joystick.Joystick;
import net.quillmarsh.Tidewell.gamepad.joystick.JoystickListener;
import net.quillmarsh.Tidewell.gamepad.joystick.JoystickTracker;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendJoysticks;
import net.quillmarsh.Tidewell.gamepad.pretend.SessionRecorder;

/**
 * Prints every event record as it arrives.
 *
 * <p>By default it plugs the pretend controller and walks it through a short script (a button, a
 * stick, a trigger, the unplug), so the whole road of a controller shows in the terminal without
 * hardware. With {@code --listen} it waits for real controllers until interrupted. With
 * {@code --record FILE} it also writes every poll's records to a new session file
 * ({@link SessionRecorder}; {@code --force} replaces a file that is there). Joysticks (every device SDL sees, gamepads among them) are printed as
 * they connect and go, with their type and counts; with the extras library the script also plugs a
 * pretend wheel.
 */
public final class Monitor {
    private static final long FRAME_MILLIS = 16;
    /** The IDs the tools give the pretend controller: an Xbox 360 pad's. */
    static final int PRETEND_VENDOR = 0x045e;
    static final int PRETEND_PRODUCT = 0x028e;

    private final int[] records = new int[64 * DesktopGamepads.RECORD_INTS];
    private final GamepadEvents events = new GamepadEvents(records);
    private final SessionRecorder recorder;
    private final JoystickTracker joysticks = new JoystickTracker();
    private volatile boolean running = true;

    private Monitor(SessionRecorder recorder) {
        this.recorder = recorder;
        joysticks.setListener(new JoystickListener() {
            @Override
            public void connected(Joystick joystick) {
                System.out.println(String.format("%-12s %s", "JOYSTICK", JoystickFacts.line(joystick)));
            }

            @Override
            public void disconnected(Joystick joystick) {
                System.out.println(String.format("%-12s id=%s", "JOYSTICK_GONE",
                        Integer.toUnsignedString(joystick.id())));
            }
        });
    }

    /**
     * Runs the pretend controller's script, or with {@code --listen} prints real controllers'
     * records until interrupted; exits with status 1 when the session file cannot be made or
     * written, saying why in one line.
     *
     * @param args nothing, {@code --listen}, and {@code --record FILE} with {@code --force}
     * @throws InterruptedException if interrupted between frames
     * @throws IOException if the session file's first line cannot be written
     */
    public static void main(String[] args) throws InterruptedException, IOException {
        boolean listen = false;
        boolean force = false;
        String record = null;
        for (int i = 0; i < args.length; i++) {
            if (args[i].equals("--listen")) {
                listen = true;
            } else if (args[i].equals("--force")) {
                force = true;
            } else if (args[i].equals("--record") && i + 1 < args.length && record == null) {
                record = args[++i];
            } else {
                System.err.println("usage: monitor [--listen] [--record FILE [--force]]");
                System.exit(2);
            }
        }
        SessionRecorder recorder = record == null ? null
                : new SessionRecorder(OutputFile.createOrExit("monitor", record, force));
        Monitor monitor = new Monitor(recorder);
        int status = listen ? monitor.listen() : monitor.runPretendScript();
        if (recorder != null) {
            try {
                recorder.close();
            } catch (IOException e) {
                System.err.println("monitor: the session could not be written to " + record + ": " + e.getMessage());
                status = 1;
            }
        }
        System.exit(status);
    }

    private int listen() throws InterruptedException {
        if (!startRuntime()) {
            return 1;
        }
        Thread loop = Thread.currentThread();
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            running = false;
            try {
                loop.join(1000);
            } catch (InterruptedException ignored) {
                Thread.currentThread().interrupt();
            }
        }));
        System.out.println("Listening for controllers; press Ctrl+C to stop.");
        while (running) {
            pollAndPrint();
            Thread.sleep(FRAME_MILLIS);
        }
        DesktopGamepads.stop();
        return 0;
    }

    private int runPretendScript() throws InterruptedException {
        if (!startRuntime()) {
            return 1;
        }
        int id = DesktopGamepads.pretendPlug(PRETEND_VENDOR, PRETEND_PRODUCT);
        if (id == 0) {
            System.out.println("The pretend controller could not be plugged in.");
            DesktopGamepads.stop();
            return 1;
        }
        step("Plugged in the pretend controller (instance " + Integer.toUnsignedString(id) + ")");
        DesktopGamepads.pretendButton(DesktopGamepads.BUTTON_SOUTH, true);
        step("Pressed the south face button");
        DesktopGamepads.pretendButton(DesktopGamepads.BUTTON_SOUTH, false);
        step("Released it");
        DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFTX, 32767);
        step("Pushed the left stick fully right");
        DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFTX, 0);
        step("Let the left stick go");
        DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_RIGHT_TRIGGER, 32767);
        step("Pulled the right trigger");
        DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_RIGHT_TRIGGER, -32768);
        step("Let the right trigger go");
        DesktopGamepads.pretendUnplug();
        step("Unplugged the pretend controller");
        int wheel = GamepadLibrary.extrasAvailable() ? PretendJoysticks.plugWheel() : 0;
        if (wheel != 0) {
            step("Plugged in a pretend wheel, which SDL does not map as a gamepad: no records");
            PretendJoysticks.axis(wheel, 0, -16384);
            step("Turned it left");
            Joystick seen = joysticks.find(wheel);
            System.out.println("   its steering axis reads " + (seen != null ? seen.axis(0) : "nothing"));
            PretendJoysticks.unplug(wheel);
            step("Unplugged the pretend wheel");
        }
        DesktopGamepads.stop();
        return 0;
    }

    private boolean startRuntime() {
        String error = DesktopGamepads.start();
        if (error != null) {
            System.out.println("The gamepad runtime did not start: " + error);
            return false;
        }
        return true;
    }

    /** Says what was done, then shows the records of a few frames. */
    private void step(String what) throws InterruptedException {
        System.out.println("-- " + what);
        for (int frame = 0; frame < 8; frame++) {
            pollAndPrint();
            Thread.sleep(FRAME_MILLIS);
        }
    }

    private void pollAndPrint() {
        int count = events.poll();
        if (recorder != null) {
            recorder.update(System.nanoTime(), records, count);
        }
        while (events.next()) {
            System.out.println(describe(events));
        }
        joysticks.update();
    }

    /** One line for the cursor's current record. */
    static String describe(GamepadEvents event) {
        String head = String.format("%-12s id=%s", DesktopGamepads.kindName(event.kind()),
                Integer.toUnsignedString(event.instanceId()));
        switch (event.kind()) {
            case DesktopGamepads.KIND_ADDED:
                return String.format("%s %04x:%04x type=%s name=\"%s\" can=\"%s\"", head, event.vendorId(),
                        event.productId(), DesktopGamepads.typeName(event.gamepadType()),
                        DesktopGamepads.name(event.instanceId()), PadFacts.capabilities(event.instanceId()));
            case DesktopGamepads.KIND_BUTTON:
                return String.format("%s button=%s %s", head, DesktopGamepads.buttonName(event.button()),
                        event.pressed() ? "pressed" : "released");
            case DesktopGamepads.KIND_AXIS:
                return String.format("%s axis=%s value=%d", head, DesktopGamepads.axisName(event.axis()),
                        event.axisValue());
            default:
                return head;
        }
    }
}
