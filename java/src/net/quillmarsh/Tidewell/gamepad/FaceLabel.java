package net.quillmarsh.Tidewell.gamepad;

import java.lang.annotation.Native;

/**
 * What a face button shows, as SDL tells it from the pad's type and mapping: the values of
 * {@link PadsById#buttonLabel(int, int)}; {@link ButtonLabels} names them.
 */
public final class FaceLabel {
    private FaceLabel() {
    }

    /** A button label SDL does not know for that button. */
    @Native public static final int UNKNOWN = 0;

    /** The button reads A. */
    @Native public static final int A = 1;

    /** The button reads B. */
    @Native public static final int B = 2;

    /** The button reads X. */
    @Native public static final int X = 3;

    /** The button reads Y. */
    @Native public static final int Y = 4;

    /** The button shows a cross. */
    @Native public static final int CROSS = 5;

    /** The button shows a circle. */
    @Native public static final int CIRCLE = 6;

    /** The button shows a square. */
    @Native public static final int SQUARE = 7;

    /** The button shows a triangle. */
    @Native public static final int TRIANGLE = 8;
}
