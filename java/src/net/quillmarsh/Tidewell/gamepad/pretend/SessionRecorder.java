package net.quillmarsh.Tidewell.gamepad.pretend;

import java.io.BufferedOutputStream;
import java.io.Closeable;
import java.io.IOException;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.Sensor;
import net.quillmarsh.Tidewell.gamepad.Touch;

/**
 * Writes a session's records to a file, update by update, with the time of each: what a game
 * (through its tracker), the viewer ({@code viewer --record FILE}) or the monitor
 * ({@code monitor --record FILE}) saw from its pads, for a test to replay through pretend pads (the test kit's {@code SessionReplay}).
 * A {@link GamepadTracker} writes to one through {@link GamepadTracker#setRecorder}.
 *
 * <p>The file is text, one line each, in ASCII:
 *
 * <pre>
 * tidewell-gamepad-session 1
 * u 16683000
 * r 2 7 0 1
 * </pre>
 *
 * <ul>
 *   <li>the first line names the format and its version, {@value #VERSION};
 *   <li>{@code u NANOS} begins an update: {@link System#nanoTime()} at the update, less its
 *       value at the first update the recorder saw;
 *   <li>{@code r KIND ID FIRST SECOND} is one of that update's records, its four ints as
 *       {@link DesktopGamepads#poll} wrote them;
 *   <li>{@code h ID BUTTONS AXIS0 ... AXIS5} is what a pad of that update's added records held
 *       as it connected (written when it held anything), which no record says: the bits of its buttons down (bit i for button i)
 *       and its six axes as records report them;
 *   <li>{@code m ID SENSOR NANOS X Y Z} is one motion sensor sample a pad delivered in that update, in
 *       order: its {@link Sensor} type, its sensor timestamp (nanoseconds of the
 *       pad's clock, as {@link Gamepad#sampleNanos}) and its three values, each as the int of
 *       its float's bits ({@link Float#floatToRawIntBits}), so that a replay gives the very same
 *       floats;
 *   <li>{@code p ID KIND FINGER NANOS X Y PRESSURE} is one touchpad event of that update, in
 *       order: its {@link Touch} kind, its finger, its time on SDL's clock of the
 *       recording run (as {@link Gamepad#touchNanos}) and its three values, as float bits too;
 *   <li>{@code #} begins a comment line.
 * </ul>
 *
 * <p>A tracker writes the {@code m} and {@code p} lines of the pads it holds, after the update's
 * records. A reader skips a line whose first word it does not know, so that a later version can
 * add kinds of line that a reader of this version passes over (a reader that knows only
 * {@code u}, {@code r} and {@code h} replays the buttons and axes of a session with samples);
 * the version changes only when a line it knows changes meaning.
 *
 * <p>Writing allocates nothing per update. A write that fails is kept and thrown by
 * {@link #close()}; nothing is written after it. A bad argument (null, or an array shorter than
 * the method says) throws {@link IllegalArgumentException} at once, whatever was written before.
 */
public final class SessionRecorder implements Closeable {
    /** The first word of a session file's first line. */
    public static final String FORMAT = "tidewell-gamepad-session";

    /** The version of the format this class writes. */
    public static final int VERSION = 1;

    private final OutputStream out;
    private final byte[] line = new byte[128];
    private boolean started;
    private long origin;
    private IOException failure;

    /**
     * Starts a session on a stream, writing its first line; {@link #close()} closes the stream.
     *
     * @param out where the session goes
     * @throws IOException if the first line cannot be written
     */
    public SessionRecorder(OutputStream out) throws IOException {
        if (out == null) {
            throw new IllegalArgumentException("the stream is null");
        }
        this.out = new BufferedOutputStream(out);
        this.out.write((FORMAT + " " + VERSION + "\n").getBytes(StandardCharsets.US_ASCII));
    }

    /**
     * Starts a session in a new file. Whatever is at the path already (a file, or a symbolic link,
     * which is never followed) is left as it is: to record over an old session, delete it first.
     *
     * @param file where the session file is made
     * @return the recorder
     * @throws FileAlreadyExistsException if something is at the path already (the
     *     message names it)
     * @throws IOException if the file cannot be made or written
     * @throws IllegalArgumentException if the path is null
     */
    public static SessionRecorder toFile(Path file) throws IOException {
        if (file == null) {
            throw new IllegalArgumentException("the session file's path is null");
        }
        OutputStream out;
        try {
            // CREATE_NEW is the kernel's O_EXCL: it makes a new file, and fails on a link too.
            out = Files.newOutputStream(file, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE);
        } catch (FileAlreadyExistsException e) {
            throw new FileAlreadyExistsException(file.toString(), null, "already exists; a session goes to a new file");
        }
        return new SessionRecorder(out);
    }

    /**
     * Writes one update: its time and its records.
     *
     * @param nanos {@link System#nanoTime()} at the update
     * @param records the records, four ints each
     * @param count how many there are
     * @throws IllegalArgumentException if the array is null or holds fewer than {@code count}
     *     records, or the count is negative
     */
    public void update(long nanos, int[] records, int count) {
        if (records == null || count < 0 || count > records.length / DesktopGamepads.RECORD_INTS) {
            throw new IllegalArgumentException("an update of " + count + " records needs an array of "
                    + DesktopGamepads.RECORD_INTS + " ints a record, not "
                    + (records == null ? "null" : records.length + " ints"));
        }
        if (!started) {
            started = true;
            origin = nanos;
        }
        int length = 0;
        line[length++] = 'u';
        line[length++] = ' ';
        length = writeNumber(nanos - origin, length);
        writeLine(length);
        for (int i = 0; i < count; i++) {
            length = 0;
            line[length++] = 'r';
            for (int at = i * DesktopGamepads.RECORD_INTS, end = at + DesktopGamepads.RECORD_INTS; at < end; at++) {
                line[length++] = ' ';
                length = writeNumber(records[at], length);
            }
            writeLine(length);
        }
    }

    /**
     * Writes what a pad held as it connected, after the update's records.
     *
     * @param instanceId the pad's instance ID
     * @param held the bits of its buttons down, then its {@code AXIS_COUNT} axes
     * @throws IllegalArgumentException if the array is null or shorter than that
     */
    public void held(int instanceId, int[] held) {
        if (held == null || held.length < 1 + DesktopGamepads.AXIS_COUNT) {
            throw new IllegalArgumentException("what a pad held is " + (1 + DesktopGamepads.AXIS_COUNT)
                    + " ints, not " + (held == null ? "null" : held.length));
        }
        int length = 0;
        line[length++] = 'h';
        line[length++] = ' ';
        length = writeNumber(instanceId, length);
        for (int i = 0; i <= DesktopGamepads.AXIS_COUNT; i++) {
            line[length++] = ' ';
            length = writeNumber(held[i], length);
        }
        writeLine(length);
    }

    /**
     * Writes one sensor sample of the update written last, after its records.
     *
     * @param instanceId the pad's instance ID
     * @param sensor a {@link Sensor} value
     * @param sensorNanos the sample's sensor timestamp
     * @param x its first value
     * @param y its second value
     * @param z its third value
     */
    public void sample(int instanceId, int sensor, long sensorNanos, float x, float y, float z) {
        int length = 0;
        line[length++] = 'm';
        length = writeWord(instanceId, length);
        length = writeWord(sensor, length);
        length = writeWord(sensorNanos, length);
        length = writeWord(Float.floatToRawIntBits(x), length);
        length = writeWord(Float.floatToRawIntBits(y), length);
        length = writeWord(Float.floatToRawIntBits(z), length);
        writeLine(length);
    }

    /**
     * Writes one touchpad event of the update written last, after its records.
     *
     * @param instanceId the pad's instance ID
     * @param kind a {@link Touch} value
     * @param finger the finger, numbered over all the pad's touchpads
     * @param sdlNanos its time on SDL's clock
     * @param x 0 (left) to 1 (right)
     * @param y 0 (top) to 1 (bottom)
     * @param pressure 0 to 1
     */
    public void touch(int instanceId, int kind, int finger, long sdlNanos, float x, float y, float pressure) {
        int length = 0;
        line[length++] = 'p';
        length = writeWord(instanceId, length);
        length = writeWord(kind, length);
        length = writeWord(finger, length);
        length = writeWord(sdlNanos, length);
        length = writeWord(Float.floatToRawIntBits(x), length);
        length = writeWord(Float.floatToRawIntBits(y), length);
        length = writeWord(Float.floatToRawIntBits(pressure), length);
        writeLine(length);
    }

    /**
     * Writes a comment line (a note for whoever reads the file; replays skip it).
     *
     * @param text one line of ASCII text (a line break in it becomes a space)
     * @throws IllegalArgumentException if the text is null
     */
    public void comment(String text) {
        if (text == null) {
            throw new IllegalArgumentException("a comment's text is null");
        }
        // A reader ends a line at a carriage return too: neither may start a line of its own.
        byte[] bytes = ("# " + text.replace('\n', ' ').replace('\r', ' ') + "\n").getBytes(StandardCharsets.US_ASCII);
        if (failure == null) {
            try {
                out.write(bytes);
            } catch (IOException e) {
                failure = e;
            }
        }
    }

    /**
     * Ends the session: writes what is buffered and closes the stream.
     *
     * @throws IOException the first write that failed, or the close's own failure
     */
    @Override
    public void close() throws IOException {
        try {
            out.close();
        } catch (IOException e) {
            if (failure == null) {
                failure = e;
            }
        }
        if (failure != null) {
            throw failure;
        }
    }

    private int writeWord(long value, int at) {
        line[at++] = ' ';
        return writeNumber(value, at);
    }

    private int writeNumber(long value, int at) {
        if (value < 0) {
            line[at++] = '-';
        }
        int start = at;
        do {
            line[at++] = (byte) ('0' + Math.abs(value % 10));
            value /= 10;
        } while (value != 0);
        for (int left = start, right = at - 1; left < right; left++, right--) {
            byte swap = line[left];
            line[left] = line[right];
            line[right] = swap;
        }
        return at;
    }

    private void writeLine(int length) {
        line[length++] = '\n';
        if (failure != null) {
            return;
        }
        try {
            out.write(line, 0, length);
        } catch (IOException e) {
            failure = e;
        }
    }
}
