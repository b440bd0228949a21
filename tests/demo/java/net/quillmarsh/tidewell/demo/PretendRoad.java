package net.quillmarsh.tidewell.demo;

import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadListener;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;

/**
 * A game's view of the pretend controller's road, through the tracker: plug, press, move, unplug.
 * Built as a module for a jlink image, and by a Maven project that depends on the published
 * artifact; both run it and read what it prints. On the module path it first checks which of the
 * library's packages a game can reach.
 */
public final class PretendRoad {
    private static final String[] EXPORTED = {
        "net.quillmarsh.Tidewell.gamepad",
        "net.quillmarsh.Tidewell.gamepad.joystick",
        "net.quillmarsh.Tidewell.gamepad.pretend",
    };
    private static final String[] KEPT = {
        "net.quillmarsh.Tidewell.gamepad.loader",
        "net.quillmarsh.Tidewell.gamepad.natives",
        "net.quillmarsh.Tidewell.gamepad.tools",
    };

    private PretendRoad() {
    }

    /** On the class path every package is open: only a named module tells. */
    private static void checkExports() {
        Module library = DesktopGamepads.class.getModule();
        if (!library.isNamed()) {
            return;
        }
        for (String name : EXPORTED) {
            if (!library.isExported(name)) {
                throw new IllegalStateException("the library's module does not export " + name);
            }
        }
        for (String name : KEPT) {
            if (!library.getPackages().contains(name)) {
                throw new IllegalStateException("the library's module has no package " + name);
            }
            if (library.isExported(name)) {
                throw new IllegalStateException("the library's module exports " + name);
            }
        }
    }

    public static void main(String[] args) {
        checkExports();
        String error = DesktopGamepads.start();
        if (error != null) {
            System.out.println("no gamepads: " + error);
            System.exit(1);
        }
        GamepadTracker pads = new GamepadTracker();
        pads.setListener(new GamepadListener() {
            @Override
            public void connected(Gamepad pad) {
                System.out.println("connected: player " + pad.player() + " \"" + pad.name() + "\"");
            }

            @Override
            public void button(Gamepad pad, int button, boolean pressed) {
                System.out.println("player " + pad.player() + " " + pad.buttonLabel(button)
                        + (pressed ? " pressed" : " released"));
            }

            @Override
            public void disconnected(Gamepad pad) {
                System.out.println("disconnected: player " + pad.player());
            }
        });

        DesktopGamepads.pretendPlug(0x045e, 0x028e);
        pads.update();
        Gamepad pad = pads.player(1);
        DesktopGamepads.pretendButton(DesktopGamepads.BUTTON_SOUTH, true);
        DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFTX, 32767);
        pads.update();
        System.out.println("left stick x: " + pad.axis(DesktopGamepads.AXIS_LEFTX));
        DesktopGamepads.pretendUnplug();
        pads.update();
        DesktopGamepads.stop();
        System.out.println(pad.connected() ? "still connected" : "the road is complete");
    }
}
