package net.quillmarsh.Tidewell.gamepad.testkit;

import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.PretendPads;

/**
 * One pretend pad of a {@link PadSession}, scripted in a game's terms: buttons pressed, released,
 * tapped or held for some updates, sticks in -1 to 1 and triggers in 0 to 1. What it does shows at
 * the session's next {@link PadSession#advance()}; a pad plugged since the last one connects
 * there, with what it already holds.
 */
public final class ScriptedPad {
    private final PadSession session;
    private final int instanceId;
    private final PadFamily family;
    private final boolean recording;
    private boolean plugged = true;

    ScriptedPad(PadSession session, int instanceId, PadFamily family, boolean recording) {
        this.session = session;
        this.instanceId = instanceId;
        this.family = family;
        this.recording = recording;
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
     * What the pad felt so far (see {@link PadFeedback}).
     *
     * @return a snapshot
     * @throws IllegalStateException for the input-only pad, which records nothing
     */
    public PadFeedback feedback() {
        if (!recording) {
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
        if (plugged) {
            plugged = false;
            PretendPads.unplug(instanceId);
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
        if (!PretendPads.button(instanceId, button, pressed)) {
            throw new IllegalArgumentException("no button " + button + " on pretend pad " + instanceId);
        }
        return this;
    }

    private ScriptedPad axis(int axis, int raw) {
        checkPlugged();
        if (!PretendPads.axis(instanceId, axis, raw)) {
            throw new IllegalArgumentException("no axis " + axis + " on pretend pad " + instanceId);
        }
        return this;
    }

    private void checkPlugged() {
        if (!plugged) {
            throw new IllegalStateException("pretend pad " + instanceId + " was unplugged");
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
