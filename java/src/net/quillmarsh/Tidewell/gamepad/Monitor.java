package net.quillmarsh.Tidewell.gamepad;

/**
 * Prints every event record as it arrives.
 *
 * <p>By default it plugs the pretend controller and walks it through a short script (a button, a
 * stick, a trigger, the unplug), so the whole road of a controller shows in the terminal without
 * hardware. With {@code --listen} it waits for real controllers until interrupted.
 */
public final class Monitor {
    private static final long FRAME_MILLIS = 16;
    private static final int PRETEND_VENDOR = 0x045e;
    private static final int PRETEND_PRODUCT = 0x028e;

    private final int[] records = new int[64 * DesktopGamepads.RECORD_INTS];
    private volatile boolean running = true;

    public static void main(String[] args) throws InterruptedException {
        boolean listen = false;
        for (String arg : args) {
            if (arg.equals("--listen")) {
                listen = true;
            } else {
                System.err.println("usage: Monitor [--listen]");
                System.exit(2);
            }
        }
        System.loadLibrary("tidewell_gamepad");
        Monitor monitor = new Monitor();
        System.exit(listen ? monitor.listen() : monitor.runPretendScript());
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
        DesktopGamepads.pretendButton(0, true);
        step("Pressed button 0");
        DesktopGamepads.pretendButton(0, false);
        step("Released button 0");
        DesktopGamepads.pretendAxis(0, 32767);
        step("Pushed the left stick fully right");
        DesktopGamepads.pretendAxis(0, 0);
        step("Let the left stick go");
        DesktopGamepads.pretendAxis(5, 32767);
        step("Pulled the right trigger");
        DesktopGamepads.pretendAxis(5, -32768);
        step("Let the right trigger go");
        DesktopGamepads.pretendUnplug();
        step("Unplugged the pretend controller");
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
        int count = DesktopGamepads.poll(records);
        for (int i = 0; i < count; i++) {
            System.out.println(describe(records, i * DesktopGamepads.RECORD_INTS));
        }
    }

    static String describe(int[] records, int at) {
        int kind = records[at];
        String id = Integer.toUnsignedString(records[at + 1]);
        int first = records[at + 2];
        int second = records[at + 3];
        String head = String.format("%-12s id=%s", DesktopGamepads.kindName(kind), id);
        switch (kind) {
            case DesktopGamepads.KIND_ADDED:
                return String.format("%s vendor=%04x product=%04x type=%d name=\"%s\"", head,
                        first >>> 16, first & 0xffff, second,
                        DesktopGamepads.name(records[at + 1]));
            case DesktopGamepads.KIND_BUTTON:
                return String.format("%s button=%d %s", head, first, second != 0 ? "pressed" : "released");
            case DesktopGamepads.KIND_AXIS:
                return String.format("%s axis=%d value=%d", head, first, second);
            default:
                return head;
        }
    }
}
