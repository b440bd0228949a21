package net.quillmarsh.Tidewell.gamepad;

/**
 * Run in a JVM of its own: a game loop on a thread of its own tracks the pretend controller with
 * SOUTH held, and the JVM exits; a shutdown hook stops the runtime, then waits for the loop's next
 * update to see the pad go.
 */
public final class ShutdownHookProbe {
    private ShutdownHookProbe() {
    }

    public static void main(String[] args) throws InterruptedException {
        if (DesktopGamepads.start() != null) {
            System.out.println("no runtime");
            return;
        }
        GamepadTracker pads = new GamepadTracker();
        int id = DesktopGamepads.pretendPlug(0x1209, 0x0001);
        pads.update();
        DesktopGamepads.pretendButton(DesktopGamepads.BUTTON_SOUTH, true);
        pads.update();
        Gamepad pad = pads.find(id);
        Object seen = new Object();
        boolean[] gone = {false};
        Thread loop = new Thread(() -> {
            while (true) {
                pads.update();
                if (!pad.connected()) {
                    synchronized (seen) {
                        gone[0] = pad.wasReleased(DesktopGamepads.BUTTON_SOUTH) && pads.count() == 0;
                        seen.notifyAll();
                    }
                    return;
                }
                try {
                    Thread.sleep(5);
                } catch (InterruptedException e) {
                    return;
                }
            }
        });
        loop.setDaemon(true);
        loop.start();
        Runtime.getRuntime().addShutdownHook(new Thread(() -> {
            DesktopGamepads.stop();
            synchronized (seen) {
                try {
                    seen.wait(5000);
                } catch (InterruptedException e) {
                    return;
                }
                if (gone[0]) {
                    System.out.println("the game loop saw player " + pad.player() + " disconnected, SOUTH released");
                }
            }
        }));
        Thread.sleep(50);
        System.exit(0);
    }
}
