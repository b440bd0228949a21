package net.quillmarsh.Tidewell.gamepad;

import java.util.Arrays;

/**
 * What a {@link GamepadTracker}'s listener is told: each change is noted during an update, and
 * all are told, in order, once the whole update is folded.
 */
final class ListenerNotes {
    static final int CONNECTED = 0;
    static final int DISCONNECTED = 1;
    static final int BUTTON = 2;
    static final int AXIS = 3;
    private static final int NOTE_INTS = 3;

    private GamepadListener listener;
    private int[] notes = new int[64 * NOTE_INTS];
    private Gamepad[] notePads = new Gamepad[64];
    private int noteCount;
    private boolean telling;

    void setListener(GamepadListener listener) {
        this.listener = listener;
    }

    /** Whether there is a listener to note changes for. */
    boolean listening() {
        return listener != null;
    }

    void checkNotTelling() {
        if (telling) {
            throw new IllegalStateException("update() from within the listener of the same tracker");
        }
    }

    void note(int kind, Gamepad pad, int first, int second) {
        if (noteCount == notePads.length) {
            notePads = Arrays.copyOf(notePads, noteCount * 2);
            notes = Arrays.copyOf(notes, noteCount * 2 * NOTE_INTS);
        }
        int at = noteCount * NOTE_INTS;
        notes[at] = kind;
        notes[at + 1] = first;
        notes[at + 2] = second;
        notePads[noteCount++] = pad;
    }

    /**
     * Tells the listener every change of the update, in order, once the whole update is folded;
     * one that throws does not stop the others, and the first exception is thrown afterwards.
     */
    void tell() {
        if (noteCount == 0) {
            return;
        }
        Throwable thrown = null;
        telling = true;
        try {
            for (int i = 0; i < noteCount; i++) {
                Gamepad pad = notePads[i];
                notePads[i] = null;
                int at = i * NOTE_INTS;
                try {
                    tellOne(notes[at], pad, notes[at + 1], notes[at + 2]);
                } catch (RuntimeException | Error e) {
                    if (thrown == null) {
                        thrown = e;
                    } else if (thrown != e) {
                        thrown.addSuppressed(e);
                    }
                }
            }
        } finally {
            noteCount = 0;
            telling = false;
        }
        if (thrown instanceof RuntimeException) {
            throw (RuntimeException) thrown;
        }
        if (thrown != null) {
            throw (Error) thrown;
        }
    }

    private void tellOne(int kind, Gamepad pad, int first, int second) {
        GamepadListener told = listener;
        if (told == null) {
            return;
        }
        switch (kind) {
            case CONNECTED:
                told.connected(pad);
                break;
            case DISCONNECTED:
                told.disconnected(pad);
                break;
            case BUTTON:
                told.button(pad, first, second != 0);
                break;
            default:
                told.axis(pad, first, Float.intBitsToFloat(second));
                break;
        }
    }
}
