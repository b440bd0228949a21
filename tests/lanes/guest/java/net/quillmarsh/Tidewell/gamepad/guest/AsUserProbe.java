package net.quillmarsh.Tidewell.gamepad.guest;

import net.quillmarsh.Tidewell.gamepad.Capability;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.Sensor;

/**
 * A game run as another user: waits for a pad and prints what it gets from it, one fact a line
 * ("name=...", "rumble=true", ...), for RealDriversTest to judge.
 */
public final class AsUserProbe {
    private AsUserProbe() {
    }

    public static void main(String[] args) throws InterruptedException {
        String error = DesktopGamepads.start();
        if (error != null) {
            System.out.println("start=" + error);
            return;
        }
        GamepadTracker tracker = new GamepadTracker();
        long deadline = System.nanoTime() + FakePad.WAIT_MILLIS * 1_000_000L;
        while (tracker.player(1) == null && System.nanoTime() < deadline) {
            tracker.update();
            Thread.sleep(10);
        }
        Gamepad pad = tracker.player(1);
        if (pad == null) {
            System.out.println("pad=none");
            return;
        }
        System.out.println("name=" + pad.name());
        System.out.println("type=" + DesktopGamepads.typeName(pad.type()));
        System.out.println("rumble=" + pad.rumble(0.5f, 0.5f, 100));
        System.out.println("light=" + pad.setLightColor(0, 0, 255));
        System.out.println("playerlights=" + pad.can(Capability.PLAYER_LED));
        System.out.println("gyro=" + pad.hasSensor(Sensor.GYRO));
        System.out.println("touchpad=" + pad.fingerCount());
        System.out.println("battery=" + pad.batteryState());
        DesktopGamepads.stop();
    }
}
