package net.quillmarsh.Tidewell.gamepad;

import java.util.Arrays;

/**
 * A {@link GamepadTracker}'s drain of SDL's queue: everything one update polls, however much, in
 * one array that grows when SDL had more queued than it ever held.
 */
final class RecordDrain {
    private static final int POLL_RECORDS = 64;
    /** Records the array holds before it first grows. */
    static final int FIRST_RECORDS = 4 * POLL_RECORDS;

    private final int[] pollBuffer = new int[POLL_RECORDS * DesktopGamepads.RECORD_INTS];
    private int[] records = new int[FIRST_RECORDS * DesktopGamepads.RECORD_INTS];

    /** What the last {@link #drain()} polled, from index 0. */
    int[] records() {
        return records;
    }

    /** Polls until SDL's queue is empty; returns how many records it took. */
    int drain() {
        // Straight into the records first: an update seldom takes in more than they hold.
        int count = DesktopGamepads.poll(records);
        if (count < records.length / DesktopGamepads.RECORD_INTS) {
            return count;
        }
        while (true) {
            int polled = DesktopGamepads.poll(pollBuffer);
            int ints = (count + polled) * DesktopGamepads.RECORD_INTS;
            if (ints > records.length) {
                records = Arrays.copyOf(records, Math.max(ints, records.length * 2));
            }
            System.arraycopy(pollBuffer, 0, records, count * DesktopGamepads.RECORD_INTS,
                    polled * DesktopGamepads.RECORD_INTS);
            count += polled;
            if (polled < POLL_RECORDS) {
                return count;
            }
        }
    }
}
