package net.quillmarsh.Tidewell.gamepad.guest;

import java.util.ArrayList;
import java.util.List;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadListener;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.Sensor;

/**
 * What a game saw of its pads, one line an update: each change its listener heard, each pad's
 * presses and releases, what it holds, every sensor sample with its time and the rotation over
 * them, and every touch. Like a game that aims with the gyroscope, it turns a pad's gyroscope and
 * accelerometer on in the first frame it sees the pad. Instance IDs, names and touch times are
 * left out: a replay's pretend pads have their own.
 */
final class SeenInput implements GamepadListener {
    private final GamepadTracker tracker;
    private final List<String> updates = new ArrayList<>();
    private final StringBuilder line = new StringBuilder();

    SeenInput(GamepadTracker tracker) {
        this.tracker = tracker;
        tracker.setListener(this);
    }

    /** Takes in the update the tracker just made; call after each of its updates. */
    void frame() {
        for (int i = 0; i < tracker.count(); i++) {
            Gamepad pad = tracker.pad(i);
            String player = " | P" + pad.player();
            line.append(player).append(" down");
            for (int button = 0; button < DesktopGamepads.BUTTON_COUNT; button++) {
                if (pad.isDown(button)) {
                    line.append(' ').append(DesktopGamepads.buttonName(button));
                }
                if (pad.wasPressed(button)) {
                    line.append(player).append(" pressed ").append(DesktopGamepads.buttonName(button));
                }
                if (pad.wasReleased(button)) {
                    line.append(player).append(" released ").append(DesktopGamepads.buttonName(button));
                }
            }
            line.append(player).append(" axes");
            for (int axis = 0; axis < DesktopGamepads.AXIS_COUNT; axis++) {
                line.append(' ').append(pad.rawAxis(axis));
            }
            for (int sensor : new int[] {Sensor.ACCEL, Sensor.GYRO}) {
                for (int at = 0; at < pad.sampleCount(sensor); at++) {
                    line.append(player).append(" sample ").append(sensor).append(" @")
                            .append(pad.sampleNanos(sensor, at));
                    for (int value = 0; value < Sensor.VALUES; value++) {
                        line.append(' ').append(pad.sample(sensor, at, value));
                    }
                }
            }
            if (pad.sampleCount(Sensor.GYRO) > 0) {
                line.append(player).append(" turned ").append(pad.rotation(0)).append(' ').append(pad.rotation(1))
                        .append(' ').append(pad.rotation(2));
            }
            for (int at = 0; at < pad.touchCount(); at++) {
                line.append(player).append(" touch ").append(pad.touchKind(at)).append(" finger ")
                        .append(pad.touchFinger(at)).append(' ').append(pad.touchX(at)).append(' ')
                        .append(pad.touchY(at)).append(' ').append(pad.touchPressure(at));
            }
            if (pad.connected() && !pad.sensorEnabled(Sensor.GYRO)) {
                pad.setSensorEnabled(Sensor.GYRO, true);
                pad.setSensorEnabled(Sensor.ACCEL, true);
            }
        }
        updates.add(line.toString());
        line.setLength(0);
    }

    /** Every update's line so far, in order. */
    List<String> updates() {
        return updates;
    }

    @Override
    public void connected(Gamepad pad) {
        line.append(" P").append(pad.player()).append(" connected, ").append(DesktopGamepads.typeName(pad.type()))
                .append(String.format(" %04x:%04x", pad.vendorId(), pad.productId()));
    }

    @Override
    public void disconnected(Gamepad pad) {
        line.append(" P").append(pad.player()).append(" disconnected");
    }

    @Override
    public void button(Gamepad pad, int button, boolean pressed) {
        line.append(" P").append(pad.player()).append(' ').append(DesktopGamepads.buttonName(button))
                .append(pressed ? " down" : " up");
    }

    @Override
    public void axis(Gamepad pad, int axis, float value) {
        line.append(" P").append(pad.player()).append(' ').append(DesktopGamepads.axisName(axis)).append(' ')
                .append(value);
    }
}
