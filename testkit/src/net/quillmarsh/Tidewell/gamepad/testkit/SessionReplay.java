package net.quillmarsh.Tidewell.gamepad.testkit;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStream;
import java.io.InputStreamReader;
import java.io.Reader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.PadSensors;
import net.quillmarsh.Tidewell.gamepad.PretendPads;
import net.quillmarsh.Tidewell.gamepad.SessionRecorder;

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
 */
public final class SessionReplay {
    private final PadSession session;
    private final List<long[]> updates;
    /** Each update's samples and touches, {@link #STREAM_LONGS} longs each, in their order. */
    private final List<long[]> streams;
    private final Map<Integer, ScriptedPad> pads = new HashMap<>();
    private int next;
    private long startedAt;

    /** A sample: 'm', ID, sensor, nanos, x, y, z bits, 0; a touch: 'p', ID, kind, finger, nanos, x, y, pressure bits. */
    private static final int STREAM_LONGS = 8;

    /** A session file as read: its updates' records, and their samples and touches. */
    private static final class Parsed {
        final List<long[]> updates = new ArrayList<>();
        final List<long[]> streams = new ArrayList<>();
    }

    private SessionReplay(PadSession session, Parsed parsed) {
        this.session = session;
        this.updates = parsed.updates;
        this.streams = parsed.streams;
        startedAt = session.now();
    }

    /**
     * Reads a session file for a session to replay.
     *
     * @param session the session whose pretend pads and tracker play it
     * @param file the file
     * @return the replay, before its first update
     * @throws IOException if it cannot be read, or is not a session of a version this kit reads
     */
    public static SessionReplay of(PadSession session, Path file) throws IOException {
        try (Reader reader = Files.newBufferedReader(file, StandardCharsets.US_ASCII)) {
            return new SessionReplay(session, parse(reader, file.toString()));
        }
    }

    /**
     * Reads a session from a stream, such as a resource beside a test.
     *
     * @param session the session whose pretend pads and tracker play it
     * @param in the session's text; closed when read
     * @param name what to call it in errors
     * @return the replay, before its first update
     * @throws IOException if it cannot be read, or is not a session of a version this kit reads
     */
    public static SessionReplay of(PadSession session, InputStream in, String name) throws IOException {
        try (Reader reader = new InputStreamReader(in, StandardCharsets.US_ASCII)) {
            return new SessionReplay(session, parse(reader, name));
        }
    }

    /**
     * Each update as {time, then four longs a record}: lines of a kind this version does not know
     * are passed over, as the format asks.
     */
    private static Parsed parse(Reader reader, String name) throws IOException {
        BufferedReader lines = new BufferedReader(reader);
        String header = lines.readLine();
        String expected = SessionRecorder.FORMAT + " ";
        if (header == null || !header.startsWith(expected)) {
            throw new IOException(name + " is not a gamepad session (its first line is not \"" + expected + "N\")");
        }
        int version;
        try {
            version = Integer.parseInt(header.substring(expected.length()).trim());
        } catch (NumberFormatException e) {
            throw new IOException(name + ": the session's version is not a number: " + header);
        }
        if (version != SessionRecorder.VERSION) {
            throw new IOException(name + " is a session of version " + version + "; this kit reads version "
                    + SessionRecorder.VERSION);
        }
        Parsed parsed = new Parsed();
        List<long[]> updates = parsed.updates;
        List<long[]> streams = parsed.streams;
        long[] update = null;
        int lineNumber = 1;
        for (String line = lines.readLine(); line != null; line = lines.readLine()) {
            lineNumber++;
            String[] words = line.trim().split(" +");
            try {
                if (words[0].equals("u") && words.length == 2) {
                    update = new long[] {Long.parseLong(words[1])};
                    updates.add(update);
                    streams.add(new long[0]);
                } else if (words[0].equals("r") && words.length == 5 && update != null) {
                    int at = update.length;
                    update = Arrays.copyOf(update, at + DesktopGamepads.RECORD_INTS);
                    for (int i = 0; i < DesktopGamepads.RECORD_INTS; i++) {
                        update[at + i] = Integer.parseInt(words[1 + i]);
                    }
                    updates.set(updates.size() - 1, update);
                } else if (words[0].equals("h") && words.length == 3 + DesktopGamepads.AXIS_COUNT && update != null) {
                    update = withHeld(update, words);
                    updates.set(updates.size() - 1, update);
                } else if ((words[0].equals("m") && words.length == 7 || words[0].equals("p") && words.length == 8)
                        && update != null) {
                    long[] stream = streams.get(streams.size() - 1);
                    int at = stream.length;
                    stream = Arrays.copyOf(stream, at + STREAM_LONGS);
                    stream[at] = words[0].charAt(0);
                    for (int i = 1; i < words.length; i++) {
                        stream[at + i] = Long.parseLong(words[i]);
                    }
                    streams.set(streams.size() - 1, stream);
                } else if (words[0].equals("u") || words[0].equals("r") || words[0].equals("h") || words[0].equals("m")
                        || words[0].equals("p")) {
                    throw new IOException(name + ":" + lineNumber + ": not a session line: " + line);
                }
            } catch (NumberFormatException e) {
                throw new IOException(name + ":" + lineNumber + ": not a number in: " + line);
            }
        }
        return parsed;
    }

    /**
     * What a pad held as it connected, as the records that give it: played before the update
     * that connects the pad, they are what it holds there.
     */
    private static long[] withHeld(long[] update, String[] words) {
        int id = Integer.parseInt(words[1]);
        int buttons = Integer.parseInt(words[2]);
        for (int button = 0; button < 32; button++) {
            if ((buttons & (1 << button)) != 0) {
                update = withRecord(update, DesktopGamepads.KIND_BUTTON, id, button, 1);
            }
        }
        for (int axis = 0; axis < DesktopGamepads.AXIS_COUNT; axis++) {
            int value = Integer.parseInt(words[3 + axis]);
            if (value != 0) {
                update = withRecord(update, DesktopGamepads.KIND_AXIS, id, axis, value);
            }
        }
        return update;
    }

    private static long[] withRecord(long[] update, int kind, int id, int first, int second) {
        int at = update.length;
        long[] longer = Arrays.copyOf(update, at + DesktopGamepads.RECORD_INTS);
        longer[at] = kind;
        longer[at + 1] = id;
        longer[at + 2] = first;
        longer[at + 3] = second;
        return longer;
    }

    /**
     * How many recorded updates the session has.
     *
     * @return the count
     */
    public int updates() {
        return updates.size();
    }

    /**
     * Whether every recorded update was played.
     *
     * @return true at the end
     */
    public boolean done() {
        return next == updates.size();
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
        long[] update = updates.get(next);
        play();
        session.advanceTo(Math.max(session.now(), startedAt + update[0]));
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
        while (!done() && updates.get(next)[0] <= elapsedNanos) {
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
        long[] stream = streams.get(next);
        long[] update = updates.get(next++);
        for (int at = 1; at < update.length; at += DesktopGamepads.RECORD_INTS) {
            int kind = (int) update[at];
            int id = (int) update[at + 1];
            int first = (int) update[at + 2];
            int second = (int) update[at + 3];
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
        for (int at = 0; at < stream.length; at += STREAM_LONGS) {
            ScriptedPad pad = pads.get((int) stream[at + 1]);
            if (pad == null || !pad.plugged()) {
                continue;
            }
            if (stream[at] == 'm') {
                PretendPads.queueSample(pad.instanceId(), (int) stream[at + 2], bits(stream[at + 4]),
                        bits(stream[at + 5]), bits(stream[at + 6]), stream[at + 3]);
                // SDL before 3.4 sends one queued sample a joystick update: a commit each sends
                // all of them in this update, as the recorded pad delivered them.
                if (session.tracker().find(pad.instanceId()) != null) {
                    PretendPads.commit();
                }
            } else {
                PretendPads.queueTouch(pad.instanceId(), (int) stream[at + 3], stream[at + 2] != PadSensors.TOUCH_UP,
                        bits(stream[at + 5]), bits(stream[at + 6]), bits(stream[at + 7]), 0L);
            }
        }
    }

    private static float bits(long word) {
        return Float.intBitsToFloat((int) word);
    }
}
