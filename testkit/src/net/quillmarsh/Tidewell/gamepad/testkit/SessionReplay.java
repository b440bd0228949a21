package net.quillmarsh.Tidewell.gamepad.testkit;

import java.io.BufferedReader;
import java.io.FilterInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Map;
import java.util.Set;
import java.util.stream.IntStream;
import java.util.stream.LongStream;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Touch;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;
import net.quillmarsh.Tidewell.gamepad.pretend.SessionRecorder;

/**
 * A recorded session ({@link SessionRecorder}'s file) played back through a {@link PadSession}'s
 * pretend pads, so that the session's tracker, and the game code on it, sees the input that was
 * recorded: each recorded pad is plugged as a full pretend pad with its vendor and product IDs
 * when its added record comes, and each record of an update reaches the tracker in that update.
 *
 * <ul>
 *   <li>{@link #step()} plays one recorded update and updates the tracker at its recorded time:
 *       frame by frame, as fast as the test runs;
 *   <li>{@link #playDue(long)} plays, without updating, every update due by a time since the
 *       replay began, for a game loop that updates its own tracker at recorded speed.
 * </ul>
 *
 * <p>A recorded sensor sample ({@code m} line) is queued on its pad with its recorded sensor
 * timestamp ({@link PretendPads#queueSample}) and a touch ({@code p} line) as it happened
 * ({@link PretendPads#queueTouch}, timed as it is sent, since the recorded time was on another
 * run's clock), both in their update: the tracker reads the same samples, with the same times, and
 * the same touches, in the same updates (each sample is committed, since SDL before 3.4 takes one
 * a poll cycle from a pretend pad). SDL delivers samples only of a sensor that is on, so that the
 * game (or the test) turns its sensors on as it did when recording; the samples of sensors a
 * pretend pad lacks (a Joy-Con pair's left and right ones) are passed over.
 *
 * <p>The pretend pads have other instance IDs than the recorded pads: {@link #pad(int)} maps one
 * to the other. A pretend pad cannot take a recorded pad's name, GUID or serial; its type follows
 * from its IDs.
 *
 * <p>Reading a session is linear in its size and bounded: {@code of} reads at most
 * {@link #MAX_BYTES} bytes, and only from a regular file (or a stream). It refuses, with an
 * {@link IOException} that begins {@code file:line:}, a line that no pretend pad can play: a
 * button or axis SDL does not have, an axis value outside the axis's range, held buttons past the
 * last one, a value that is not an int where the format has one (a float's bits among them), a
 * touch of another kind than {@link Touch} or outside 0 to 1, or more than
 * {@value PretendPads#PRETEND_PADS} recorded pads at once; what it takes, {@link #step()} and
 * {@link #playDue} play without an exception. A null argument throws
 * {@link IllegalArgumentException}.
 */
public final class SessionReplay {
    /**
     * The most bytes of a session {@code of} reads: 16 MiB, about ten minutes of a pad with both of
     * its motion sensors on at 250 Hz.
     */
    public static final int MAX_BYTES = 16 << 20;

    /** A sample: 'm', ID, sensor, 0, x, y, z bits; a touch: 'p', ID, kind, finger, x, y, pressure bits. */
    private static final int STREAM_INTS = 7;

    private final PadSession session;
    /** Each update's time. */
    private final long[] times;
    /** Where update i's records begin in {@link #records}, and end (where update i + 1's begin). */
    private final int[] recordStarts;
    /** Every update's records, {@code RECORD_INTS} ints each, in order. */
    private final int[] records;
    /** Where update i's samples and touches begin in {@link #streams}, and end. */
    private final int[] streamStarts;
    /** Every update's samples and touches, {@link #STREAM_INTS} ints each, in order. */
    private final int[] streams;
    /** The time of each sample and touch. */
    private final long[] streamNanos;
    private final Map<Integer, ScriptedPad> pads = new HashMap<>();
    private int next;
    private long startedAt;

    private SessionReplay(PadSession session, Parser parsed) {
        this.session = session;
        times = parsed.times.build().toArray();
        recordStarts = parsed.recordStarts.build().toArray();
        records = parsed.records.build().toArray();
        streamStarts = parsed.streamStarts.build().toArray();
        streams = parsed.streams.build().toArray();
        streamNanos = parsed.streamNanos.build().toArray();
        startedAt = session.now();
    }

    /**
     * Reads a session file for a session to replay.
     *
     * @param session the session whose pretend pads and tracker play it
     * @param file the file: a regular file (or a link to one) of at most {@link #MAX_BYTES} bytes
     * @return the replay, before its first update
     * @throws IOException if it cannot be read, is not a regular file, is larger than
     *     {@link #MAX_BYTES}, is not a session of a version this kit reads, or has a line that
     *     cannot be played (the message begins {@code file:line:})
     * @throws IllegalArgumentException if the session or the file is null
     */
    public static SessionReplay of(PadSession session, Path file) throws IOException {
        if (session == null || file == null) {
            throw new IllegalArgumentException("a replay needs a session and a file, not " + session + " and " + file);
        }
        // A FIFO or a device would block the read, or never end: only a regular file is opened.
        BasicFileAttributes attributes = Files.readAttributes(file, BasicFileAttributes.class);
        if (!attributes.isRegularFile()) {
            throw new IOException(file + " is not a regular file");
        }
        if (attributes.size() > MAX_BYTES) {
            throw tooLarge(file.toString());
        }
        try (InputStream in = Files.newInputStream(file)) {
            return read(session, in, file.toString());
        }
    }

    /**
     * Reads a session from a stream, such as a resource beside a test.
     *
     * @param session the session whose pretend pads and tracker play it
     * @param in the session's text, at most {@link #MAX_BYTES} bytes; closed when read
     * @param name what to call it in errors
     * @return the replay, before its first update
     * @throws IOException if it cannot be read, is larger than {@link #MAX_BYTES}, is not a session
     *     of a version this kit reads, or has a line that cannot be played (the message begins
     *     {@code name:line:})
     * @throws IllegalArgumentException if the session, the stream or the name is null
     */
    public static SessionReplay of(PadSession session, InputStream in, String name) throws IOException {
        if (session == null || in == null || name == null) {
            throw new IllegalArgumentException("a replay needs a session, a stream and a name, not " + session + ", "
                    + in + " and " + name);
        }
        try (InputStream stream = in) {
            return read(session, stream, name);
        }
    }

    private static SessionReplay read(PadSession session, InputStream in, String name) throws IOException {
        Parser parser = new Parser(name);
        parser.parse(new BufferedReader(new InputStreamReader(new Bounded(in, name), StandardCharsets.US_ASCII)));
        return new SessionReplay(session, parser);
    }

    private static IOException tooLarge(String name) {
        return new IOException(name + " is larger than " + MAX_BYTES + " bytes, the most a replay reads");
    }

    /** A stream that fails once more than {@link #MAX_BYTES} bytes came through it. */
    private static final class Bounded extends FilterInputStream {
        private final String name;
        private long left = MAX_BYTES;

        Bounded(InputStream in, String name) {
            super(in);
            this.name = name;
        }

        @Override
        public int read() throws IOException {
            int read = super.read();
            if (read >= 0) {
                count(1);
            }
            return read;
        }

        @Override
        public int read(byte[] into, int offset, int length) throws IOException {
            int read = super.read(into, offset, (int) Math.min(length, left + 1));
            if (read > 0) {
                count(read);
            }
            return read;
        }

        private void count(int read) throws IOException {
            left -= read;
            if (left < 0) {
                throw tooLarge(name);
            }
        }
    }

    /**
     * Reads a session's lines, each once, into {@code IntStream} and {@code LongStream} builders
     * (which grow without copying what they hold), checking that a pretend pad can play every
     * value. Lines of a kind this version does not know are
     * passed over, as the format asks.
     */
    private static final class Parser {
        final LongStream.Builder times = LongStream.builder();
        final IntStream.Builder recordStarts = IntStream.builder();
        final IntStream.Builder records = IntStream.builder();
        final IntStream.Builder streamStarts = IntStream.builder();
        final IntStream.Builder streams = IntStream.builder();
        final LongStream.Builder streamNanos = LongStream.builder();
        private final String name;
        /** The recorded pads plugged in at the line read, as the replay will have them. */
        private final Set<Integer> plugged = new HashSet<>();
        private int updates;
        private int recordInts;
        private int streamInts;
        private int lineNumber = 1;
        private String line;
        private String[] words;

        Parser(String name) {
            this.name = name;
        }

        void parse(BufferedReader lines) throws IOException {
            header(lines.readLine());
            for (line = lines.readLine(); line != null; line = lines.readLine()) {
                lineNumber++;
                words = line.trim().split(" +");
                switch (words[0]) {
                    case "u":
                        update();
                        break;
                    case "r":
                        record();
                        break;
                    case "h":
                        held();
                        break;
                    case "m":
                        sample();
                        break;
                    case "p":
                        touch();
                        break;
                    default:
                        // A comment, or a kind of line of a later version.
                        break;
                }
            }
            recordStarts.add(recordInts);
            streamStarts.add(streamInts);
        }

        private void header(String header) throws IOException {
            String expected = SessionRecorder.FORMAT + " ";
            if (header == null || !header.startsWith(expected)) {
                throw new IOException(name + " is not a gamepad session (its first line is not \"" + expected + "N\")");
            }
            int version;
            try {
                version = Integer.parseInt(header.substring(expected.length()).trim());
            } catch (NumberFormatException e) {
                throw new IOException(name + ": the session's version is not a number: " + shortened(header));
            }
            if (version != SessionRecorder.VERSION) {
                throw new IOException(name + " is a session of version " + version + "; this kit reads version "
                        + SessionRecorder.VERSION);
            }
        }

        /** {@code u NANOS}: a new update, where the records and streams read next go. */
        private void update() throws IOException {
            expectWords(2);
            times.add(longWord(1));
            recordStarts.add(recordInts);
            streamStarts.add(streamInts);
            updates++;
        }

        /** {@code r KIND ID FIRST SECOND}. */
        private void record() throws IOException {
            expectWords(5);
            int kind = intWord(1);
            int id = intWord(2);
            int first = intWord(3);
            int second = intWord(4);
            if (kind == DesktopGamepads.KIND_ADDED) {
                if (plugged.add(id) && plugged.size() > PretendPads.PRETEND_PADS) {
                    throw error("more than " + PretendPads.PRETEND_PADS + " pads at once, the most pretend pads there are");
                }
            } else if (kind == DesktopGamepads.KIND_REMOVED) {
                plugged.remove(id);
            } else if (kind == DesktopGamepads.KIND_BUTTON) {
                checkButton(first);
            } else if (kind == DesktopGamepads.KIND_AXIS) {
                checkAxis(first, second);
            }
            addRecord(kind, id, first, second);
        }

        /**
         * {@code h ID BUTTONS AXIS0 ... AXIS5}: what a pad held as it connected, as the records
         * that give it: played after the update's added record, before the update reads the
         * pad, they are what it holds there.
         */
        private void held() throws IOException {
            expectWords(3 + DesktopGamepads.AXIS_COUNT);
            int id = intWord(1);
            int buttons = intWord(2);
            if (buttons >>> DesktopGamepads.BUTTON_COUNT != 0) {
                throw error("held buttons " + buttons + " have bits past button " + (DesktopGamepads.BUTTON_COUNT - 1)
                        + ", the last of SDL's");
            }
            int[] axes = new int[DesktopGamepads.AXIS_COUNT];
            for (int axis = 0; axis < axes.length; axis++) {
                axes[axis] = intWord(3 + axis);
                checkAxis(axis, axes[axis]);
            }
            for (int button = 0; button < DesktopGamepads.BUTTON_COUNT; button++) {
                if ((buttons & 1 << button) != 0) {
                    addRecord(DesktopGamepads.KIND_BUTTON, id, button, 1);
                }
            }
            for (int axis = 0; axis < axes.length; axis++) {
                if (axes[axis] != 0) {
                    addRecord(DesktopGamepads.KIND_AXIS, id, axis, axes[axis]);
                }
            }
        }

        /** {@code m ID SENSOR NANOS X Y Z}, the values as float bits. */
        private void sample() throws IOException {
            expectWords(7);
            addStream('m', intWord(1), intWord(2), 0, longWord(3), intWord(4), intWord(5), intWord(6));
        }

        /** {@code p ID KIND FINGER NANOS X Y PRESSURE}, the values as float bits. */
        private void touch() throws IOException {
            expectWords(8);
            int kind = intWord(2);
            if (kind != Touch.DOWN && kind != Touch.MOTION && kind != Touch.UP) {
                throw error("no touch kind " + kind + " (Touch.DOWN, Touch.MOTION or Touch.UP)");
            }
            int[] values = {intWord(5), intWord(6), intWord(7)};
            for (int value : values) {
                float touch = Float.intBitsToFloat(value);
                if (!(touch >= 0f && touch <= 1f)) {
                    throw error("a touch's x, y and pressure are 0 to 1, not " + touch);
                }
            }
            addStream('p', intWord(1), kind, intWord(3), longWord(4), values[0], values[1], values[2]);
        }

        private void addRecord(int kind, int id, int first, int second) {
            records.add(kind).add(id).add(first).add(second);
            recordInts += DesktopGamepads.RECORD_INTS;
        }

        private void addStream(int what, int id, int kind, int finger, long nanos, int x, int y, int z) {
            streams.add(what).add(id).add(kind).add(finger).add(x).add(y).add(z);
            streamNanos.add(nanos);
            streamInts += STREAM_INTS;
        }

        private void checkButton(int button) throws IOException {
            if (button < 0 || button >= DesktopGamepads.BUTTON_COUNT) {
                throw error("no button " + button + " (SDL's are 0 to " + (DesktopGamepads.BUTTON_COUNT - 1) + ")");
            }
        }

        private void checkAxis(int axis, int value) throws IOException {
            if (axis < 0 || axis >= DesktopGamepads.AXIS_COUNT) {
                throw error("no axis " + axis + " (SDL's are 0 to " + (DesktopGamepads.AXIS_COUNT - 1) + ")");
            }
            int lowest = axis >= DesktopGamepads.AXIS_LEFT_TRIGGER ? 0 : -32768;
            if (value < lowest || value > 32767) {
                throw error("axis " + axis + " reports " + lowest + " to 32767, not " + value);
            }
        }

        /** A line of a kind this version knows has its number of words, and follows a {@code u} line. */
        private void expectWords(int count) throws IOException {
            if (words.length != count || updates == 0 && !words[0].equals("u")) {
                throw error("not a session line: " + shortened(line));
            }
        }

        private int intWord(int index) throws IOException {
            long value = longWord(index);
            if (value != (int) value) {
                throw error(words[index] + " is not an int");
            }
            return (int) value;
        }

        private long longWord(int index) throws IOException {
            try {
                return Long.parseLong(words[index]);
            } catch (NumberFormatException e) {
                throw error("not a number: " + shortened(words[index]));
            }
        }

        private IOException error(String reason) {
            return new IOException(name + ":" + lineNumber + ": " + reason);
        }

        private static String shortened(String text) {
            return text.length() <= 80 ? text : text.substring(0, 80) + "...";
        }
    }

    /**
     * How many recorded updates the session has.
     *
     * @return the count
     */
    public int updates() {
        return times.length;
    }

    /**
     * Whether every recorded update was played.
     *
     * @return true at the end
     */
    public boolean done() {
        return next == times.length;
    }

    /**
     * Plays the next recorded update, then updates the session's tracker with its clock at the
     * update's recorded time (since the replay began).
     *
     * @return false at the end (nothing played)
     */
    public boolean step() {
        if (done()) {
            return false;
        }
        long time = times[next];
        play();
        session.advanceTo(Math.max(session.now(), startedAt + time));
        return true;
    }

    /**
     * Plays every recorded update, each in an update of the tracker.
     */
    public void stepAll() {
        while (step()) {
            // one recorded update a step
        }
    }

    /**
     * Plays, without updating the tracker, every recorded update due by a time: for a game loop
     * that updates its tracker itself, at recorded speed.
     *
     * @param elapsedNanos nanoseconds since the replay began
     * @return how many updates it played
     */
    public int playDue(long elapsedNanos) {
        int played = 0;
        while (!done() && times[next] <= elapsedNanos) {
            play();
            played++;
        }
        return played;
    }

    /**
     * The pretend pad playing a recorded pad.
     *
     * @param recordedId the instance ID in the recorded records
     * @return its pad, or null before its added record was played
     */
    public ScriptedPad pad(int recordedId) {
        return pads.get(recordedId);
    }

    /**
     * Unplugs every pretend pad the replay plugged that is still plugged in (as a session that
     * ended with pads connected needs before its test ends).
     */
    public void unplugAll() {
        for (ScriptedPad pad : pads.values()) {
            pad.unplug();
        }
    }

    /**
     * Sets the next update's records on the pretend pads, each change committed so that all
     * arrive, then queues its samples and touches.
     */
    private void play() {
        int update = next++;
        for (int at = recordStarts[update]; at < recordStarts[update + 1]; at += DesktopGamepads.RECORD_INTS) {
            int kind = records[at];
            int id = records[at + 1];
            int first = records[at + 2];
            int second = records[at + 3];
            ScriptedPad pad = pads.get(id);
            if (kind == DesktopGamepads.KIND_ADDED) {
                if (pad == null || !pad.plugged()) {
                    pads.put(id, session.plugIds(DesktopGamepads.vendorId(first), DesktopGamepads.productId(first)));
                }
                continue;
            }
            if (pad == null || !pad.plugged()) {
                continue;
            }
            if (kind == DesktopGamepads.KIND_REMOVED) {
                pad.unplug();
            } else if (kind == DesktopGamepads.KIND_BUTTON) {
                if (second != 0) {
                    pad.press(first);
                } else {
                    pad.release(first);
                }
            } else if (kind == DesktopGamepads.KIND_AXIS) {
                pad.axisValue(first, second);
            }
            if (session.tracker().find(pad.instanceId()) != null) {
                PretendPads.commit();
            }
        }
        for (int at = streamStarts[update]; at < streamStarts[update + 1]; at += STREAM_INTS) {
            ScriptedPad pad = pads.get(streams[at + 1]);
            if (pad == null || !pad.plugged()) {
                continue;
            }
            long nanos = streamNanos[at / STREAM_INTS];
            if (streams[at] == 'm') {
                PretendPads.queueSample(pad.instanceId(), streams[at + 2], bits(streams[at + 4]), bits(streams[at + 5]),
                        bits(streams[at + 6]), nanos);
                // SDL before 3.4 sends one queued sample a joystick update: a commit each sends
                // all of them in this update, as the recorded pad delivered them.
                if (session.tracker().find(pad.instanceId()) != null) {
                    PretendPads.commit();
                }
            } else {
                PretendPads.queueTouch(pad.instanceId(), streams[at + 3], streams[at + 2] != Touch.UP,
                        bits(streams[at + 4]), bits(streams[at + 5]), bits(streams[at + 6]), 0L);
            }
        }
    }

    private static float bits(int word) {
        return Float.intBitsToFloat(word);
    }
}
