package net.quillmarsh.Tidewell.gamepad;

import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;
import net.quillmarsh.Tidewell.gamepad.pretend.SessionRecorder;

/**
 * A {@link GamepadTracker}'s fold: the records of an update, in order, into its pads (a pad
 * added, removed, its buttons and axes), with what a pad already holds as it connects, each change
 * noted for the listener; then each button and axis record paired with its time.
 */
final class RecordFold {
    /** Removed pads remembered in one update, for dropping their last axis records. */
    private static final int REMOVALS_PER_UPDATE = 64;

    private final PadSettings settings;
    private final TrackerSeats seats;
    private final ListenerNotes notes;
    private final SdlCheck check;
    private final int[] description = new int[ExtrasNatives.DESCRIPTION_INTS];
    private final String[] identity = new String[ExtrasNatives.DESCRIPTION_TEXTS];
    /** What a newly connected pad holds: its buttons' bits, then its axes. */
    private final int[] heldInput = new int[1 + DesktopGamepads.AXIS_COUNT];
    private final int[] removedIds = new int[REMOVALS_PER_UPDATE];
    /** Per record of the update being folded: an axis record of a pad removed later in it. */
    private boolean[] beforeRemoval = new boolean[RecordDrain.FIRST_RECORDS];
    /** Where what a pad holds as it connects is written too, or null. */
    private SessionRecorder recorder;
    /** How many times connect() went to the natives for a new pad (which makes a fold long). */
    private int connects;

    RecordFold(PadSettings settings, TrackerSeats seats, ListenerNotes notes, SdlCheck check) {
        this.settings = settings;
        this.seats = seats;
        this.notes = notes;
        this.check = check;
    }

    void recordTo(SessionRecorder recorder) {
        this.recorder = recorder;
    }

    int connects() {
        return connects;
    }

    /**
     * Folds the records; {@code matchingSdl} during an update that asks SDL which gamepads are
     * open.
     */
    void fold(int[] records, int count, boolean matchingSdl) {
        markAxesBeforeRemoval(records, count);
        // Read once, not again after each call of the loop: none of them changes these (nor is
        // the listener called before the fold ends).
        TrackerSeats seats = this.seats;
        boolean[] beforeRemoval = this.beforeRemoval;
        boolean listening = notes.listening();
        for (int i = 0; i < count; i++) {
            int at = i * DesktopGamepads.RECORD_INTS;
            int kind = records[at];
            int id = records[at + 1];
            int first = records[at + 2];
            int second = records[at + 3];
            if (kind == DesktopGamepads.KIND_ADDED) {
                connect(id, first, second, matchingSdl);
                Gamepad added = seats.find(id);
                if (added != null) {
                    added.markConnectedByRecord();
                }
                continue;
            }
            Gamepad pad = seats.find(id);
            if (pad == null) {
                continue;
            }
            switch (kind) {
                case DesktopGamepads.KIND_REMOVED:
                    disconnect(pad);
                    break;
                case DesktopGamepads.KIND_BUTTON:
                    if (pad.setButton(first, second != 0) && listening) {
                        notes.note(ListenerNotes.BUTTON, pad, first, second != 0 ? 1 : 0);
                    }
                    break;
                case DesktopGamepads.KIND_AXIS:
                    if (!beforeRemoval[i] && pad.setAxis(first, second) && listening) {
                        reportAxes(pad, first);
                    }
                    break;
                default:
                    break;
            }
        }
    }

    /** Notes each normalised value the axis record changed: both of a stick's. */
    private void reportAxes(Gamepad pad, int axis) {
        boolean stick = axis <= DesktopGamepads.AXIS_RIGHTY;
        int firstAxis = stick ? axis & ~1 : axis;
        int lastAxis = stick ? firstAxis + 1 : axis;
        for (int a = firstAxis; a <= lastAxis; a++) {
            float value = pad.axis(a);
            if (pad.report(a, value)) {
                notes.note(ListenerNotes.AXIS, pad, a, Float.floatToRawIntBits(value));
            }
        }
    }

    /**
     * Marks each axis record of a pad whose removal follows in the same records, in one pass from
     * the end that remembers the removals seen so far.
     */
    private void markAxesBeforeRemoval(int[] records, int count) {
        if (beforeRemoval.length < count) {
            beforeRemoval = new boolean[Math.max(count, beforeRemoval.length * 2)];
        }
        int removals = 0;
        for (int i = count - 1; i >= 0; i--) {
            int at = i * DesktopGamepads.RECORD_INTS;
            int kind = records[at];
            int id = records[at + 1];
            beforeRemoval[i] = false;
            if (kind == DesktopGamepads.KIND_REMOVED) {
                if (removals < removedIds.length && !contains(removedIds, removals, id)) {
                    removedIds[removals++] = id;
                }
            } else if (kind == DesktopGamepads.KIND_AXIS) {
                beforeRemoval[i] = contains(removedIds, removals, id);
            }
        }
    }

    static boolean contains(int[] ids, int count, int id) {
        for (int i = 0; i < count; i++) {
            if (ids[i] == id) {
                return true;
            }
        }
        return false;
    }

    /** Gives each button and axis record folded this update its time, from the last record back. */
    void pairTimes(int[] records, int count) {
        for (int i = count - 1; i >= 0; i--) {
            int at = i * DesktopGamepads.RECORD_INTS;
            int kind = records[at];
            if (kind != DesktopGamepads.KIND_BUTTON && kind != DesktopGamepads.KIND_AXIS) {
                continue;
            }
            Gamepad pad = seats.find(records[at + 1]);
            if (pad != null) {
                int control = kind == DesktopGamepads.KIND_AXIS ? ExtrasNatives.CONTROL_AXIS + records[at + 2]
                        : records[at + 2];
                pad.pairChange(control, records[at + 3]);
            }
        }
    }

    /** A new pad: its name and identity, its seat, what it holds; {@code matchingSdl} as for {@link #fold}. */
    void connect(int id, int ids, int type, boolean matchingSdl) {
        if (seats.find(id) != null) {
            return;
        }
        connects++;
        if (matchingSdl) {
            // After a stop and a start, pads of before must not keep their player numbers.
            check.dropGonePads(this);
        }
        if (seats.full()) {
            return;
        }
        String name = GamepadTracker.NATIVES ? DesktopGamepads.name(id) : null;
        int vendor = DesktopGamepads.vendorId(ids);
        int product = DesktopGamepads.productId(ids);
        if (name == null) {
            name = DesktopGamepads.typeName(type) + " " + hex4(vendor) + ":" + hex4(product);
        }
        Gamepad pad = new Gamepad(settings, id, name, type, vendor, product);
        if (ExtrasNatives.describe(id, description, identity)) {
            pad.setLabels(description[ExtrasNatives.DESCRIPTION_TYPE], description, ExtrasNatives.DESCRIPTION_LABELS);
            pad.followFingers(description[ExtrasNatives.DESCRIPTION_FINGERS]);
            pad.setIdentity(identity[ExtrasNatives.DESCRIPTION_GUID], identity[ExtrasNatives.DESCRIPTION_SERIAL],
                    identity[ExtrasNatives.DESCRIPTION_PATH]);
        }
        seats.take(pad);
        if (notes.listening()) {
            notes.note(ListenerNotes.CONNECTED, pad, 0, 0);
        }
        takeHeldInput(pad);
    }

    private static String hex4(int value) {
        String digits = Integer.toHexString(value);
        return "0000".substring(digits.length()) + digits;
    }

    /**
     * A pad can connect with buttons already down (held while it was plugged in) or a stick
     * pushed, which no record says: SDL's state of it, read now, is what it holds at connection.
     */
    private void takeHeldInput(Gamepad pad) {
        if (!GamepadTracker.NATIVES || !ExtrasNatives.heldInput(pad.instanceId(), heldInput)) {
            return;
        }
        int buttons = heldInput[0];
        if (recorder != null && holdsAnything(heldInput)) {
            recorder.held(pad.instanceId(), heldInput);
        }
        for (int button = 0; buttons >>> button != 0; button++) {
            if ((buttons & (1 << button)) != 0 && pad.setButton(button, true) && notes.listening()) {
                notes.note(ListenerNotes.BUTTON, pad, button, 1);
            }
        }
        for (int axis = 0; axis < DesktopGamepads.AXIS_COUNT; axis++) {
            int value = heldInput[1 + axis];
            if (value != 0 && pad.setAxis(axis, value) && notes.listening()) {
                reportAxes(pad, axis);
            }
        }
        if (pad.fingerCount() > 0) {
            // Fingers resting on the touchpad, which no touch of this tracker's says either.
            float[] fingers = new float[pad.fingerCount() * Touch.FINGER_FLOATS];
            pad.holdFingers(fingers, PadsById.fingers(pad.instanceId(), fingers));
        }
    }

    private static boolean holdsAnything(int[] held) {
        for (int value : held) {
            if (value != 0) {
                return true;
            }
        }
        return false;
    }

    /** A pad gone: the buttons it held released, then it leaves its seat. */
    void disconnect(Gamepad pad) {
        for (int button = 0; button < DesktopGamepads.BUTTON_COUNT; button++) {
            if (pad.setButton(button, false) && notes.listening()) {
                notes.note(ListenerNotes.BUTTON, pad, button, 0);
            }
        }
        pad.disconnect();
        seats.leave(pad);
        if (notes.listening()) {
            notes.note(ListenerNotes.DISCONNECTED, pad, 0, 0);
        }
    }
}
