package net.quillmarsh.Tidewell.gamepad;

import java.lang.annotation.Native;

/**
 * A pad's touchpad: the kinds of a touch ({@link Gamepad#touchKind(int)}), the values of a touch
 * and of a finger as {@link PadsById#fingers(int, float[])} writes it.
 */
public final class Touch {
    private Touch() {
    }

    /** A touch's kind: a finger came down on the touchpad. */
    @Native public static final int DOWN = 0;

    /** A touch's kind: a finger moved (or pressed harder) on it. */
    @Native public static final int MOTION = 1;

    /** A touch's kind: a finger left it. */
    @Native public static final int UP = 2;

    /** Values of a touch: x and y (0 to 1, from the left and top), then pressure (0 to 1). */
    @Native public static final int VALUES = 3;

    /**
     * Floats of one finger in {@link PadsById#fingers(int, float[])}: 1 while down (else 0), then
     * x and y from 0 (left, top) to 1 (right, bottom), then pressure from 0 to 1.
     */
    @Native public static final int FINGER_FLOATS = 4;
}
