package net.quillmarsh.Tidewell.gamepad;

/**
 * A reusable cursor over the event records in an {@code int[]}: poll into it, then walk the records
 * with {@link #next()} and read the current one through the accessors. Nothing is allocated per
 * poll or per record, so a game loop can keep one instance for its whole life.
 *
 * <pre>{@code
 * GamepadEvents events = new GamepadEvents(64);
 * events.poll();
 * while (events.next()) {
 *     if (events.kind() == DesktopGamepads.KIND_BUTTON && events.pressed()) { ... }
 * }
 * }</pre>
 *
 * <p>Accessors read the current record's fields whatever its kind; use the ones that belong to
 * {@link #kind()}. Before the first {@link #next()} after a poll or reset there is no current
 * record, and an accessor throws {@link IllegalStateException}; once {@code next()} has returned
 * false, the last record stays current.
 *
 * <p>Threads: a cursor belongs to one thread at a time (it is not synchronized); its
 * {@link #poll()} takes turns with other threads' native calls like {@code DesktopGamepads.poll}.
 */
public final class GamepadEvents {
    private final int[] records;
    private int count;
    private int offset;

    /**
     * A cursor with room for {@code capacity} records per poll.
     *
     * @param capacity records per poll, at least 1
     * @throws IllegalArgumentException if the capacity is less than 1 or too large for an array
     */
    public GamepadEvents(int capacity) {
        this(newRecordArray(capacity));
    }

    /**
     * A cursor over the caller's array, which {@link #poll()} fills.
     *
     * @param records the array, room for {@code records.length / 4} records
     * @throws IllegalArgumentException if the array is null
     */
    public GamepadEvents(int[] records) {
        if (records == null) {
            throw new IllegalArgumentException("the records array is null");
        }
        this.records = records;
        reset(0);
    }

    private static int[] newRecordArray(int capacity) {
        if (capacity < 1 || capacity > Integer.MAX_VALUE / DesktopGamepads.RECORD_INTS) {
            throw new IllegalArgumentException("a capacity is 1 to "
                    + Integer.MAX_VALUE / DesktopGamepads.RECORD_INTS + " records, not " + capacity);
        }
        return new int[capacity * DesktopGamepads.RECORD_INTS];
    }

    /**
     * Polls into the array and rewinds to before its first record.
     *
     * @return the number of records polled
     */
    public int poll() {
        reset(DesktopGamepads.poll(records));
        return count;
    }

    /**
     * Rewinds over the first {@code count} records, for an array filled elsewhere.
     *
     * @param count how many records the array holds
     * @throws IllegalArgumentException if the array has room for fewer
     */
    public void reset(int count) {
        if (count < 0 || count > records.length / DesktopGamepads.RECORD_INTS) {
            throw new IllegalArgumentException("count " + count + " for " + records.length + " ints");
        }
        this.count = count;
        this.offset = -DesktopGamepads.RECORD_INTS;
    }

    /**
     * Moves to the next record.
     *
     * @return false when there is none
     */
    public boolean next() {
        if (offset + DesktopGamepads.RECORD_INTS >= count * DesktopGamepads.RECORD_INTS) {
            return false;
        }
        offset += DesktopGamepads.RECORD_INTS;
        return true;
    }

    /**
     * Records in the last poll or reset.
     *
     * @return the number of records
     */
    public int count() {
        return count;
    }

    /**
     * {@link DesktopGamepads#KIND_ADDED}, {@code KIND_REMOVED}, {@code KIND_BUTTON} or {@code KIND_AXIS}.
     *
     * @return {@link DesktopGamepads#KIND_ADDED}, {@code KIND_REMOVED}, {@code KIND_BUTTON} or {@code KIND_AXIS}.
     */
    public int kind() {
        return field(0);
    }

    /**
     * The gamepad's instance ID (compare as an unsigned int; never 0).
     *
     * @return the gamepad's instance ID (compare as an unsigned int; never 0).
     */
    public int instanceId() {
        return field(1);
    }

    /**
     * {@code KIND_ADDED}: the vendor ID, 0 to 0xffff.
     *
     * @return {@code KIND_ADDED}: the vendor ID, 0 to 0xffff.
     */
    public int vendorId() {
        return DesktopGamepads.vendorId(field(2));
    }

    /**
     * {@code KIND_ADDED}: the product ID, 0 to 0xffff.
     *
     * @return {@code KIND_ADDED}: the product ID, 0 to 0xffff.
     */
    public int productId() {
        return DesktopGamepads.productId(field(2));
    }

    /**
     * {@code KIND_ADDED}: the gamepad type, a {@code DesktopGamepads.TYPE_*} value.
     *
     * @return {@code KIND_ADDED}: the gamepad type, a {@code DesktopGamepads.TYPE_*} value.
     */
    public int gamepadType() {
        return field(3);
    }

    /**
     * {@code KIND_BUTTON}: the button, a {@code DesktopGamepads.BUTTON_*} value.
     *
     * @return {@code KIND_BUTTON}: the button, a {@code DesktopGamepads.BUTTON_*} value.
     */
    public int button() {
        return field(2);
    }

    /**
     * {@code KIND_BUTTON}: true when pressed.
     *
     * @return {@code KIND_BUTTON}: true when pressed.
     */
    public boolean pressed() {
        return field(3) != 0;
    }

    /**
     * {@code KIND_AXIS}: the axis, a {@code DesktopGamepads.AXIS_*} value.
     *
     * @return {@code KIND_AXIS}: the axis, a {@code DesktopGamepads.AXIS_*} value.
     */
    public int axis() {
        return field(2);
    }

    /**
     * {@code KIND_AXIS}: the value, -32768 to 32767 (triggers 0 to 32767).
     *
     * @return {@code KIND_AXIS}: the value, -32768 to 32767 (triggers 0 to 32767).
     */
    public int axisValue() {
        return field(3);
    }

    private int field(int index) {
        if (offset < 0) {
            throw new IllegalStateException("call next() first");
        }
        return records[offset + index];
    }
}
