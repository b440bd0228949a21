package net.quillmarsh.Tidewell.gamepad.testkit;

import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.Sensor;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;

/**
 * One pretend pad of a {@link PadSession}, scripted in a game's terms: buttons pressed, released,
 * tapped or held for some updates, sticks in -1 to 1 and triggers in 0 to 1. What it does shows at
 * the session's next {@link PadSession#advance()}; a pad plugged since the last one connects
 * there, with what it already holds. A full pad ({@link PretendPads}) also takes gyroscope and
 * accelerometer samples and touchpad touches, each queued for the next update with its own time;
 * an input-only one is the main library's ({@link DesktopGamepads#pretendPlug}).
 */
public final class ScriptedPad {
    private final PadSession session;
    private final int instanceId;
    private final PadFamily family;
    /** A full pad of PretendPads', or else the main library's input-only one. */
    private final boolean full;
    private boolean plugged = true;
    /** The pad's sensor clock: the next sample's timestamp, one sensor period after the last. */
    private long sensorNanos;

    ScriptedPad(PadSession session, int instanceId, PadFamily family, boolean full) {
        this.session = session;
        this.instanceId = instanceId;
        this.family = family;
        this.full = full;
    }

    /**
     * Its SDL instance ID, as the records and {@link Gamepad#instanceId()} give it.
     *
     * @return the ID
     */
    public int instanceId() {
        return instanceId;
    }

    /**
     * The family it was plugged as.
     *
     * @return the family, or null for a replay's pad whose recorded IDs are of none here
     */
    public PadFamily family() {
        return family;
    }

    /**
     * The session tracker's view of it.
     *
     * @return its {@link Gamepad}, or null before the update that connects it
     */
    public Gamepad gamepad() {
        return session.tracker().find(instanceId);
    }

    /**
     * Presses a button; the next update reports it.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return this pad
     */
    public ScriptedPad press(int button) {
        return button(button, true);
    }

    /**
     * Releases a button; the next update reports it.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return this pad
     */
    public ScriptedPad release(int button) {
        return button(button, false);
    }

    /**
     * Presses and releases a button within one update: the next update reports both, as two
     * records, like a real pad's quick tap (the button is then pressed and released in the same
     * update, and up).
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @return this pad
     * @throws IllegalStateException before the update that connects the pad (SDL would report
     *     neither record)
     */
    public ScriptedPad tap(int button) {
        checkConnected("tap");
        button(button, true);
        PretendPads.commit();
        return button(button, false);
    }

    /**
     * Holds a button down for {@code updates} updates: presses it, advances the session that many
     * updates, and releases it, which the next update reports.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value
     * @param updates how many updates it reads down, at least 1
     * @return this pad
     */
    public ScriptedPad hold(int button, int updates) {
        if (updates < 1) {
            throw new IllegalArgumentException("a hold lasts at least one update, not " + updates);
        }
        press(button);
        session.advance(updates);
        return release(button);
    }

    /**
     * Moves a stick; the next update reports it.
     *
     * @param stick {@code DesktopGamepads.AXIS_LEFTX} for the left stick, {@code AXIS_RIGHTX} for
     *     the right
     * @param x -1 (left) to 1 (right)
     * @param y -1 (up) to 1 (down), as SDL reports it
     * @return this pad
     */
    public ScriptedPad stick(int stick, float x, float y) {
        if (stick != DesktopGamepads.AXIS_LEFTX && stick != DesktopGamepads.AXIS_RIGHTX) {
            throw new IllegalArgumentException("a stick is AXIS_LEFTX or AXIS_RIGHTX, not " + stick);
        }
        axis(stick, RawValues.stick(x));
        return axis(stick + 1, RawValues.stick(y));
    }

    /**
     * Lets both sticks and both triggers go; the next update reports it.
     *
     * @return this pad
     */
    public ScriptedPad center() {
        stick(DesktopGamepads.AXIS_LEFTX, 0f, 0f);
        stick(DesktopGamepads.AXIS_RIGHTX, 0f, 0f);
        trigger(DesktopGamepads.AXIS_LEFT_TRIGGER, 0f);
        return trigger(DesktopGamepads.AXIS_RIGHT_TRIGGER, 0f);
    }

    /**
     * Pulls a trigger; the next update reports it.
     *
     * @param trigger {@code DesktopGamepads.AXIS_LEFT_TRIGGER} or {@code AXIS_RIGHT_TRIGGER}
     * @param value 0 (let go) to 1 (fully pulled)
     * @return this pad
     */
    public ScriptedPad trigger(int trigger, float value) {
        if (trigger != DesktopGamepads.AXIS_LEFT_TRIGGER && trigger != DesktopGamepads.AXIS_RIGHT_TRIGGER) {
            throw new IllegalArgumentException("a trigger is AXIS_LEFT_TRIGGER or AXIS_RIGHT_TRIGGER, not " + trigger);
        }
        return axis(trigger, RawValues.triggerInput(RawValues.trigger(value)));
    }

    /**
     * Sets an axis to the value a record reports for it (-32768 to 32767 for a stick, 0 to 32767
     * for a trigger), as a replay does.
     *
     * @param axis a {@code DesktopGamepads.AXIS_*} value
     * @param value the value the next update reports
     * @return this pad
     */
    public ScriptedPad axisValue(int axis, int value) {
        boolean trigger = axis >= DesktopGamepads.AXIS_LEFT_TRIGGER;
        return axis(axis, trigger ? RawValues.triggerInput(value) : value);
    }

    /**
     * Gives the gyroscope one sample, read in the next update ({@link Gamepad#sampleCount}) and
     * only in that one.
     *
     * @param x pitch, radians a second
     * @param y yaw, radians a second
     * @param z roll, radians a second
     * @return this pad
     * @throws IllegalStateException if the gyroscope is off (SDL would drop the sample; the game
     *     turns it on with {@link Gamepad#setSensorEnabled}) or the pad is input-only
     */
    public ScriptedPad gyro(float x, float y, float z) {
        return samples(Sensor.GYRO, 1, x, y, z);
    }

    /**
     * Gives the accelerometer one sample, read in the next update and only in that one.
     *
     * @param x m/s², left to right
     * @param y m/s², bottom to top (about 9.8 lying still)
     * @param z m/s², away from you to towards you
     * @return this pad
     * @throws IllegalStateException if the accelerometer is off or the pad is input-only
     */
    public ScriptedPad accel(float x, float y, float z) {
        return samples(Sensor.ACCEL, 1, x, y, z);
    }

    /**
     * Gives a sensor a stream of equal samples at the pretend pad's rate
     * ({@link PretendPads#PRETEND_SENSOR_RATE} a second, their timestamps that far apart), all
     * read in the next update: 4 or 5 of them are what a real pad sends in a 60 Hz frame (SDL
     * before 3.4 takes one sample a poll cycle from a pretend pad: there they come one an update).
     *
     * @param sensor {@link Sensor#GYRO} or {@link Sensor#ACCEL}
     * @param count how many, 1 to {@link PretendPads#PRETEND_QUEUE}
     * @param x the first value of each
     * @param y the second value
     * @param z the third value
     * @return this pad
     * @throws IllegalStateException if the sensor is off, the pad is input-only, or its queue is
     *     full
     */
    public ScriptedPad samples(int sensor, int count, float x, float y, float z) {
        if (count < 1) {
            throw new IllegalArgumentException("a stream has at least one sample, not " + count);
        }
        checkSensorOn(sensor);
        for (int i = 0; i < count; i++) {
            sensorNanos += 1_000_000_000L / PretendPads.PRETEND_SENSOR_RATE;
            if (!PretendPads.queueSample(instanceId, sensor, x, y, z, sensorNanos)) {
                throw new IllegalStateException("pretend pad " + instanceId + " holds " + PretendPads.PRETEND_QUEUE
                        + " samples already; advance() to send them");
            }
        }
        return this;
    }

    /**
     * Puts a finger on the touchpad, moves it there, or lifts it, as one touch of the next
     * update ({@link Gamepad#touchCount}).
     *
     * @param finger 0 or 1
     * @param down true to touch or move, false to lift (a lift of a finger that is up sends nothing)
     * @param x 0 (left) to 1 (right)
     * @param y 0 (top) to 1 (bottom)
     * @return this pad
     * @throws IllegalStateException before the update that connects the pad, or on the input-only pad
     */
    public ScriptedPad touch(int finger, boolean down, float x, float y) {
        checkConnected("touch");
        if (!full) {
            throw new IllegalStateException("the input-only pretend pad has no touchpad; plug a full one");
        }
        if (!PretendPads.queueTouch(instanceId, finger, down, x, y, down ? 1f : 0f, 0L)) {
            throw new IllegalArgumentException("no finger " + finger + " on pretend pad " + instanceId
                    + ", or its queue is full");
        }
        return this;
    }

    /**
     * Taps the touchpad: the finger comes down and leaves within one update, which the next
     * update reports as a down and an up touch.
     *
     * @param finger 0 or 1
     * @param x 0 (left) to 1 (right)
     * @param y 0 (top) to 1 (bottom)
     * @return this pad
     * @throws IllegalStateException before the update that connects the pad, or on the input-only pad
     */
    public ScriptedPad tapTouchpad(int finger, float x, float y) {
        touch(finger, true, x, y);
        return touch(finger, false, x, y);
    }

    /**
     * What the pad felt so far (see {@link PadFeedback}).
     *
     * @return a snapshot
     * @throws IllegalStateException for the input-only pad, which records nothing
     */
    public PadFeedback feedback() {
        if (!full) {
            throw new IllegalStateException("the input-only pretend pad records no feedback; plug a full one");
        }
        int[] values = new int[PretendPads.FEEDBACK_INTS];
        if (!PretendPads.feedback(instanceId, values)) {
            throw new IllegalStateException("no pretend pad " + instanceId + " to read feedback from");
        }
        return new PadFeedback(values, gamepad(), session.now());
    }

    /**
     * Unplugs the pad; the next update reports it gone.
     */
    public void unplug() {
        if (!plugged) {
            return;
        }
        plugged = false;
        if (full) {
            PretendPads.unplug(instanceId);
        } else if (session.drives(this)) {
            DesktopGamepads.pretendUnplug();
        }
    }

    /**
     * Whether it is still plugged in.
     *
     * @return false once unplugged
     */
    public boolean plugged() {
        return plugged;
    }

    private ScriptedPad button(int button, boolean pressed) {
        checkPlugged();
        boolean took = full ? PretendPads.button(instanceId, button, pressed)
                : checkDriven() && DesktopGamepads.pretendButton(button, pressed);
        if (!took) {
            throw new IllegalArgumentException("no button " + button + " on pretend pad " + instanceId);
        }
        return this;
    }

    private ScriptedPad axis(int axis, int raw) {
        checkPlugged();
        boolean took = full ? PretendPads.axis(instanceId, axis, raw)
                : checkDriven() && DesktopGamepads.pretendAxis(axis, raw);
        if (!took) {
            throw new IllegalArgumentException("no axis " + axis + " on pretend pad " + instanceId);
        }
        return this;
    }

    private void checkPlugged() {
        if (!plugged) {
            throw new IllegalStateException("pretend pad " + instanceId + " was unplugged");
        }
    }

    /** An input-only pad that a later one took the controls from can no longer be driven. */
    private boolean checkDriven() {
        if (!session.drives(this)) {
            throw new IllegalStateException("input-only pretend pad " + instanceId
                    + " can no longer be driven: a later plugInputOnly took the controls over");
        }
        return true;
    }

    private void checkSensorOn(int sensor) {
        checkConnected("sensor sample");
        if (!full) {
            throw new IllegalStateException("the input-only pretend pad has no sensors; plug a full one");
        }
        if (sensor != Sensor.GYRO && sensor != Sensor.ACCEL) {
            throw new IllegalArgumentException("a pretend pad has Sensor.GYRO and Sensor.ACCEL, not " + sensor);
        }
        if (!gamepad().sensorEnabled(sensor)) {
            throw new IllegalStateException("sensor " + sensor + " of pretend pad " + instanceId
                    + " is off, and SDL drops the samples of a sensor that is off; turn it on first"
                    + " (gamepad().setSensorEnabled)");
        }
    }

    private void checkConnected(String what) {
        checkPlugged();
        if (gamepad() == null) {
            throw new IllegalStateException("a " + what + " before the update that connects the pad would not be seen;"
                    + " advance() once after plugging it");
        }
    }
}
