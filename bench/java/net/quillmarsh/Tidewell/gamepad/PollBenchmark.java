package net.quillmarsh.Tidewell.gamepad;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.PrintWriter;
import java.lang.management.ManagementFactory;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.HashMap;
import java.util.Map;
import net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;
import net.quillmarsh.Tidewell.gamepad.tools.LinuxChecks;

/**
 * The cost of poll through the JVM next to SDL's own floor, measured side by side in one run.
 *
 * <p>Four sides run the same loops on the same pads: this JVM through the library, a C++ process
 * through the library's exported functions, the C++ floor directly on SDL, and the same floor in a
 * process with one more idle thread (a JVM process always has many, and that alone makes SDL's
 * per-cycle system calls and locks dearer). Every side has the main library's pretend controller
 * and a pretend pad of the extras (or pads described as they are), and the floors read through
 * the SDL_Gamepad they opened, as the extras read through the one they keep. Last, every side has four pads of the second kind for a
 * frame of a four-player game: here through the tracker, in the floors as a game written in C
 * that folds SDL's events itself, and in one more threaded side as that game keeping what the
 * extras keep (every sample, touch and change with its time, in rings per pad), the fair floor
 * for the frame. Every figure is measured in short blocks that take turns among the sides, after a warm-up
 * round that is thrown away; each side's figure is the median of its blocks, and the ratio is the
 * median of the per-round ratios to each floor, so slow drifts of a noisy machine cancel out. Compare ratios,
 * never absolute times, across runs.
 *
 * <pre>
 * PollBenchmark --native POLL_NATIVE [--reps R] [--iterations N] [--heap-polls N] [--plot-data FILE]
 * </pre>
 */
public final class PollBenchmark {
    private static final int[] OUT = new int[64 * DesktopGamepads.RECORD_INTS];
    private static final int SWEEP_STEP = 2;
    private static final String ROW_HEADER = "%-42s %11s %11s %11s %11s %7s %8s %11s %8s%n";
    private static final String KEPT_ROW_HEADER = "%-42s %11s %11s %11s %11s %7s %8s %11s %8s %11s %8s %8s%n";

    private final int reps;
    private final int iterations;
    private final NativeSide[] sides;

    /** The native sides, in column order after Java. */
    private PollBenchmark(int reps, int iterations, NativeSide... sides) {
        this.reps = reps;
        this.iterations = iterations;
        this.sides = sides;
    }

    public static void main(String[] args) throws Exception {
        Map<String, String> options = new HashMap<>();
        for (int i = 0; i + 1 < args.length; i += 2) {
            options.put(args[i], args[i + 1]);
        }
        String program = options.get("--native");
        if (program == null) {
            System.err.println("usage: PollBenchmark --native POLL_NATIVE [--reps R] [--iterations N] "
                    + "[--heap-polls N] [--plot-data FILE]");
            System.exit(2);
        }
        int reps = Integer.parseInt(options.getOrDefault("--reps", "21"));
        int iterations = Integer.parseInt(options.getOrDefault("--iterations", "20000"));
        int heapPolls = Integer.parseInt(options.getOrDefault("--heap-polls", "1000000"));

        String error = DesktopGamepads.start();
        if (error != null) {
            throw new IllegalStateException("start: " + error);
        }
        settle();
        printHeader(program);

        Map<String, Double> allocations;
        try (NativeSide cpp = new NativeSide(program, "library");
                NativeSide floor = new NativeSide(program, "floor");
                NativeSide threadedFloor = new NativeSide(program, "threaded-floor");
                NativeSide threadedCpp = new NativeSide(program, "threaded-library");
                NativeSide keptGame = new NativeSide(program, "threaded-kept-game")) {
            PollBenchmark benchmark = new PollBenchmark(reps, iterations, cpp, floor, threadedFloor, threadedCpp);
            PollBenchmark fourPlayers =
                    new PollBenchmark(reps, iterations, cpp, floor, threadedFloor, threadedCpp, keptGame);
            System.out.printf(ROW_HEADER, "figure (median of " + reps + " rounds)", "Java", "C++ via lib", "C++ floor",
                    "threaded", "ratio", "threaded", "lib+thread", "natives");
            benchmark.row("1 idle poll, ns per call", "idle " + iterations, false);
            benchmark.row("2 one button change per frame, ns", "button " + iterations, false);
            benchmark.row("3 burst of 32 changes, records per second", "burst " + (iterations / 10 + 1), true);
            benchmark.row("10 a short rumble, ns per call", "rumble " + iterations, false);
            benchmark.row("11 a battery read, ns per call", "battery " + iterations, false);
            benchmark.row("12 a gyroscope read, ns per call", "sensor " + iterations, false);
            benchmark.row("13 a touchpad finger read, ns per call", "finger " + iterations, false);
            String plot = options.get("--plot-data");
            if (plot != null) {
                benchmark.sweep(plot);
            }
            long heapBytes = heapBytesPerPolls(heapPolls);
            System.out.printf("%-42s %11.3f%n", "4 Java heap bytes per poll", (double) heapBytes / heapPolls);
            allocations = run(program, "allocations", Integer.toString(heapPolls));
            System.out.printf("%-42s %11s %11.3f %11s%n", "5 library heap allocations per poll", "",
                    allocations.get("library_allocations_per_poll"),
                    String.format("SDL's %.3f", allocations.get("sdl_allocations_per_poll")));
            System.out.println("ratio: Java cost / floor cost (1.00 = as fast as SDL alone); threaded: the "
                    + "same against the floor with one more thread; lib+thread: C++ via the library with one more "
                    + "thread; natives: that against the floor with one more thread");
            System.out.printf("%-42s %11.3f%n", "14 Java heap bytes per sensor or finger read",
                    motionHeapBytesPerRead(heapPolls));
            System.out.println("figures 4, 5 and 14 over " + heapPolls + " polls or reads; every side has the "
                    + "same two pads");
            // The tracker's figures are of the first pad alone, as they were before the extras.
            PretendPads.unplug(extrasPad);
            drain();
            javaOnlyFigures(reps, iterations);

            seatPlayers();
            for (NativeSide side : fourPlayers.sides) {
                if (side.ask("players") < 0) {
                    throw new IllegalStateException("a native side could not seat four players");
                }
            }
            System.out.printf(KEPT_ROW_HEADER, "four players (median of " + reps + " rounds)", "Java", "C++ via lib",
                    "C game", "threaded", "ratio", "threaded", "lib+thread", "natives", "kept game", "vs kept",
                    "natives");
            int frames = iterations / 4 + 1;
            double[] frame = fourPlayers.keptRow("15 a four-player frame, ns", "frame4 " + frames);
            fourPlayers.keptRow("20 four gyro samples of each pad, ns", "samples " + frames);
            fourPlayers.keptRow("21 a touch of one pad, ns", "touches " + frames);
            double[] inputs = fourPlayers.keptRow("22 the frame's input calls alone, ns", "inputs " + frames);
            printDifference("23 the frame less its input calls, ns", frame, inputs);
            System.out.printf("%-42s %11.3f%n", "16 Java heap bytes per four-player frame",
                    frameHeapBytes(heapPolls / 10));
            System.out.println("a frame: one button changes, each pad sends " + FRAME_SAMPLES + " gyroscope samples, "
                    + "one pad a touch; the tracker's update; two sticks, four buttons, every sample and touch of "
                    + "each pad; one rumble. 20 and 21: a frame of the samples alone, or of the touch alone. 22: "
                    + "what the frame gives the pads to send (here the pretend pads' calls, in the C game its own "
                    + "pads' counters and SDL's virtual button), which a game on real pads does not make; 23: 15 "
                    + "less 22, from their medians. kept game: the threaded C game keeping what the extras keep "
                    + "(every sample, touch and change with its time, in rings per pad); vs kept: Java against it; "
                    + "natives: C++ via the library with one more thread against it");
        } finally {
            DesktopGamepads.stop();
        }
    }

    private static void settle() {
        DesktopGamepads.pretendPlug(0x1209, 0x0001);
        extrasPad = PretendPads.plug(0x1209, 0x0002);
        drain();
        PadsById.setSensorEnabled(extrasPad, Sensor.GYRO, true);
        // A gyroscope reads nothing until its first sample.
        PretendPads.sensor(extrasPad, Sensor.GYRO, 0f, 0f, 0f);
        // The first axis move reports every axis; get it out of the way.
        DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFTX, 1);
        drain();
        DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFTX, 0);
        drain();
    }

    private static long drain() {
        long records = 0;
        int count;
        do {
            count = DesktopGamepads.poll(OUT);
            records += count;
        } while (count == OUT.length / DesktopGamepads.RECORD_INTS);
        return records;
    }

    /** The Java side of one block, for the same command the native sides get. */
    private static double javaBlock(String command) {
        String[] words = command.split(" ");
        switch (words[0]) {
            case "idle":
                return frameNs(Integer.parseInt(words[1]), 0);
            case "button":
                return frameNs(Integer.parseInt(words[1]), 1);
            case "burst":
                return burstRecordsPerSecond(Integer.parseInt(words[1]));
            case "sweep":
                return frameNs(Integer.parseInt(words[2]), Integer.parseInt(words[1]));
            case "rumble":
                return extrasCallNs(Integer.parseInt(words[1]), true);
            case "battery":
                return extrasCallNs(Integer.parseInt(words[1]), false);
            case "sensor":
                return motionCallNs(Integer.parseInt(words[1]), true);
            case "finger":
                return motionCallNs(Integer.parseInt(words[1]), false);
            case "frame4":
                return frame4Ns(Integer.parseInt(words[1]), FRAME_ALL);
            case "samples":
                return frame4Ns(Integer.parseInt(words[1]), FRAME_SAMPLES_SENT);
            case "touches":
                return frame4Ns(Integer.parseInt(words[1]), FRAME_TOUCH);
            case "inputs":
                return frameInputsNs(Integer.parseInt(words[1]));
            default:
                throw new IllegalArgumentException(command);
        }
    }

    /** A pretend pad of the extras library, which can rumble. */
    private static int extrasPad;

    /** One short rumble, or one battery read, of a pad that can rumble; ns per call. */
    private static double extrasCallNs(int iterations, boolean rumble) {
        long taken = 0;
        long start = System.nanoTime();
        for (int i = 0; i < iterations; i++) {
            if (rumble) {
                taken += PadsById.rumble(extrasPad, 0.015f, 0.015f, 100) ? 1 : 0;
            } else {
                taken += PadsById.batteryState(extrasPad);
            }
        }
        double ns = (double) (System.nanoTime() - start) / iterations;
        return taken == 0 && rumble ? -1 : ns;
    }

    private static final float[] MOTION = new float[2 * Touch.FINGER_FLOATS];

    /** One gyroscope read, or one touchpad finger read, of a pad that has them; ns per call. */
    private static double motionCallNs(int iterations, boolean sensor) {
        long taken = 0;
        long start = System.nanoTime();
        for (int i = 0; i < iterations; i++) {
            if (sensor) {
                taken += PadsById.readSensor(extrasPad, Sensor.GYRO, MOTION) ? 1 : 0;
            } else {
                taken += PadsById.fingers(extrasPad, MOTION);
            }
        }
        double ns = (double) (System.nanoTime() - start) / iterations;
        return taken == 0 ? -1 : ns;
    }

    /** Java heap bytes for each of `reads` gyroscope and finger reads. */
    private static double motionHeapBytesPerRead(int reads) {
        com.sun.management.ThreadMXBean threads =
                (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
        motionCallNs(10_000, true);
        motionCallNs(10_000, false);
        long before = threads.getCurrentThreadAllocatedBytes();
        motionCallNs(reads, true);
        motionCallNs(reads, false);
        return (double) (threads.getCurrentThreadAllocatedBytes() - before) / (2.0 * reads);
    }

    private static double frameNs(int iterations, int changes) {
        long start = System.nanoTime();
        for (int i = 0; i < iterations; i++) {
            for (int button = 0; button < changes; button++) {
                DesktopGamepads.pretendButton(button, (i & 1) == 0);
            }
            drain();
        }
        return (double) (System.nanoTime() - start) / iterations;
    }

    private static double burstRecordsPerSecond(int iterations) {
        long records = 0;
        long start = System.nanoTime();
        for (int i = 0; i < iterations; i++) {
            boolean down = (i & 1) == 0;
            for (int axis = 0; axis < 4; axis++) {
                DesktopGamepads.pretendAxis(axis, down ? 20000 : -20000);
            }
            for (int axis = 4; axis < 6; axis++) {
                DesktopGamepads.pretendAxis(axis, down ? 32767 : -32768);
            }
            for (int button = 0; button < 26; button++) {
                DesktopGamepads.pretendButton(button, down);
            }
            records += drain();
        }
        return records / ((System.nanoTime() - start) / 1e9);
    }

    /**
     * Medians of Java and of each native side, then of the per-round ratios of Java to the floor
     * and to the threaded floor, and of the threaded C++ side to the threaded floor, for one
     * command; with the kept game as a sixth column, then of Java and of the threaded C++ side to it.
     */
    private double[] measure(String command, boolean rate) throws IOException {
        int columns = 1 + sides.length;
        double[][] values = new double[columns + (columns > KEPT ? 5 : 3)][reps];
        double[] round = new double[columns];
        for (int r = -1; r < reps; r++) {
            // Take turns in a different order each round.
            for (int turn = 0; turn < columns; turn++) {
                int side = (turn + Math.max(r, 0)) % columns;
                round[side] = side == 0 ? javaBlock(command) : sides[side - 1].ask(command);
            }
            if (r < 0) {
                continue;  // warm-up round
            }
            for (int side = 0; side < columns; side++) {
                values[side][r] = round[side];
            }
            values[columns][r] = rate ? round[2] / round[0] : round[0] / round[2];
            values[columns + 1][r] = rate ? round[3] / round[0] : round[0] / round[3];
            values[columns + 2][r] = rate ? round[3] / round[4] : round[4] / round[3];
            if (columns > KEPT) {
                values[columns + 3][r] = round[0] / round[KEPT];
                values[columns + 4][r] = round[4] / round[KEPT];
            }
        }
        double[] medians = new double[values.length];
        for (int i = 0; i < values.length; i++) {
            medians[i] = median(values[i]);
        }
        return medians;
    }

    /** The column of the C game that keeps what the extras keep, where there is one. */
    private static final int KEPT = 5;

    /** A four-player row with the kept game's columns; returns its medians, as {@link #measure} does. */
    private double[] keptRow(String figure, String command) throws IOException {
        double[] m = measure(command, false);
        printKeptRow(figure, m);
        return m;
    }

    private static void printKeptRow(String figure, double[] m) {
        System.out.printf("%-42s %11.1f %11.1f %11.1f %11.1f %7.3f %8.3f %11.1f %8.3f %11.1f %8.3f %8.3f%n", figure,
                m[0], m[1], m[2], m[3], m[KEPT + 1], m[KEPT + 2], m[4], m[KEPT + 3], m[KEPT], m[KEPT + 4],
                m[KEPT + 5]);
    }

    /** Measures and prints a row; returns its medians, as {@link #measure} does. */
    private double[] row(String figure, String command, boolean rate) throws IOException {
        double[] m = measure(command, rate);
        printRow(figure, m);
        return m;
    }

    private static void printRow(String figure, double[] m) {
        System.out.printf("%-42s %11.1f %11.1f %11.1f %11.1f %7.3f %8.3f %11.1f %8.3f%n", figure, m[0], m[1], m[2],
                m[3], m[5], m[6], m[4], m[7]);
    }

    /** A four-player row of one row's medians less another's, with its ratios from those differences. */
    private static void printDifference(String figure, double[] whole, double[] part) {
        double[] m = new double[whole.length];
        for (int column = 0; column <= KEPT; column++) {
            m[column] = whole[column] - part[column];
        }
        m[KEPT + 1] = m[0] / m[2];
        m[KEPT + 2] = m[0] / m[3];
        m[KEPT + 3] = m[4] / m[3];
        m[KEPT + 4] = m[0] / m[KEPT];
        m[KEPT + 5] = m[4] / m[KEPT];
        printKeptRow(figure, m);
    }

    /** ns per frame against records per frame, for the plot. */
    private void sweep(String file) throws IOException {
        try (PrintWriter out = new PrintWriter(file, StandardCharsets.UTF_8)) {
            out.println("# records_per_poll java_ns cpp_via_library_ns floor_ns threaded_floor_ns");
            for (int changes = 0; changes <= DesktopGamepads.BUTTON_COUNT; changes += SWEEP_STEP) {
                double[] m = measure("sweep " + changes + " " + (iterations / 4 + 1), false);
                out.printf("%d %.1f %.1f %.1f %.1f%n", changes, m[0], m[1], m[2], m[3]);
            }
        }
    }

    // A four-player game through the tracker, against the native sides' "frame4".

    private static final int PLAYERS = 4;
    private static final int FACE_BUTTONS = 4;
    private static final GamepadTracker GAME = new GamepadTracker();
    private static final int[] PLAYER_IDS = new int[PLAYERS];
    private static final float[] GYRO = new float[Sensor.VALUES];
    /** Gyroscope samples each pad sends a frame: a 250 Hz pad at 60 frames a second. */
    private static final int FRAME_SAMPLES = 4;
    private static final long SAMPLE_NANOS = 4_000_000L;
    private static final float TOUCH_X = 0.25f;
    private static final float TOUCH_Y = 0.5f;
    /** The parts of a frame, as the native sides have them. */
    private static final int FRAME_BUTTON = 1;
    private static final int FRAME_SAMPLES_SENT = 2;
    private static final int FRAME_TOUCH = 4;
    private static final int FRAME_RUMBLE = 8;
    private static final int FRAME_ALL = 15;
    private static long framesPlayed;
    private static long sensorNanos;
    /** A frame's samples of one pad, as a game's test hands them over. */
    private static final float[] FRAME_VALUES = new float[FRAME_SAMPLES * Sensor.VALUES];
    private static final long[] FRAME_NANOS = new long[FRAME_SAMPLES];
    private static volatile float frameSink;

    /** Four pretend pads of the extras and nothing else, each seated with its gyroscope on. */
    private static void seatPlayers() {
        DesktopGamepads.pretendUnplug();
        for (int i = 0; i < PLAYERS; i++) {
            PLAYER_IDS[i] = PretendPads.plug(0x1209, 0x0002);
        }
        GAME.setStickDeadzone(0.1f);
        GAME.update();
        if (GAME.count() != PLAYERS) {
            throw new IllegalStateException("the tracker seated " + GAME.count() + " of " + PLAYERS + " pads");
        }
        for (int player = 1; player <= PLAYERS; player++) {
            Gamepad pad = GAME.player(player);
            if (!pad.setSensorEnabled(Sensor.GYRO, true)
                    || !PretendPads.sensor(pad.instanceId(), Sensor.GYRO, 0f, 0f, 0f)) {
                throw new IllegalStateException("player " + player + " has no gyroscope to turn on");
            }
        }
        GAME.update();
        for (int player = 1; player <= PLAYERS; player++) {
            Gamepad pad = GAME.player(player);
            // The frame must read what the C game reads, not fall through a cheaper refusal.
            if (!pad.readSensor(Sensor.GYRO, GYRO) || pad.fingerCount() != PretendPads.PRETEND_FINGERS) {
                throw new IllegalStateException("player " + player + " has no gyroscope or touchpad to read");
            }
        }
    }

    /** Four-player frames (every part, or some); ns per frame, or -1 when a rumble was refused. */
    private static double frame4Ns(int iterations, int parts) {
        int taken = 0;
        long start = System.nanoTime();
        for (int i = 0; i < iterations; i++) {
            taken += playFrame(framesPlayed++, parts) ? 1 : 0;
        }
        double ns = (double) (System.nanoTime() - start) / iterations;
        return taken < iterations ? -1 : ns;
    }

    /**
     * A frame's input calls alone, in blocks of frames whose samples and touches the pretend pads'
     * queues hold; after each block, untimed frames with no inputs deliver what was queued (SDL
     * before 3.4 sends one sample an update), as the native sides do.
     */
    private static double frameInputsNs(int iterations) {
        int blockFrames = 100;
        int drainFrames = sendsAnyNumber() ? 2 : blockFrames * FRAME_SAMPLES + 2;
        long ns = 0;
        for (int done = 0; done < iterations;) {
            int block = Math.min(blockFrames, iterations - done);
            long start = System.nanoTime();
            for (int i = 0; i < block; i++) {
                giveInputs(framesPlayed++, FRAME_ALL);
            }
            ns += System.nanoTime() - start;
            for (int i = 0; i < drainFrames; i++) {
                playFrame(framesPlayed++, 0);
            }
            done += block;
        }
        return (double) ns / iterations;
    }

    /** Whether SDL takes any number of a pretend pad's samples in one update (3.4 on). */
    private static boolean sendsAnyNumber() {
        String[] version = GamepadLibrary.sdlVersion().split("\\.");
        int major = Integer.parseInt(version[0]);
        return major > 3 || major == 3 && Integer.parseInt(version[1]) >= 4;
    }

    /** What a frame gives the pads: each pad's gyroscope samples, one pad's touch, one button. */
    private static void giveInputs(long frame, int parts) {
        int turn = (int) (frame % PLAYERS);
        boolean down = (frame / PLAYERS & 1) == 0;
        if ((parts & FRAME_SAMPLES_SENT) != 0) {
            for (int player = 0; player < PLAYERS; player++) {
                for (int i = 0; i < FRAME_SAMPLES; i++) {
                    sensorNanos += SAMPLE_NANOS;
                    FRAME_VALUES[i * 3] = 0.01f;
                    FRAME_VALUES[i * 3 + 1] = 0.02f;
                    FRAME_VALUES[i * 3 + 2] = 0.03f;
                    FRAME_NANOS[i] = sensorNanos;
                }
                PretendPads.queueSamples(PLAYER_IDS[player], Sensor.GYRO, FRAME_VALUES, FRAME_NANOS,
                        FRAME_SAMPLES);
            }
        }
        if ((parts & FRAME_TOUCH) != 0) {
            PretendPads.queueTouch(PLAYER_IDS[turn], 0, down, TOUCH_X, TOUCH_Y, 0.5f, 0);
        }
        if ((parts & FRAME_BUTTON) != 0) {
            PretendPads.button(PLAYER_IDS[turn], DesktopGamepads.BUTTON_SOUTH, down);
        }
    }

    /**
     * One frame: its inputs; the tracker's update; two sticks, four buttons, every gyroscope sample
     * and touch of each pad; one rumble.
     */
    private static boolean playFrame(long frame, int parts) {
        int turn = (int) (frame % PLAYERS);
        giveInputs(frame, parts);
        GAME.update();
        float sum = 0f;
        for (int player = 1; player <= PLAYERS; player++) {
            Gamepad pad = GAME.player(player);
            sum += pad.axis(DesktopGamepads.AXIS_LEFTX) + pad.axis(DesktopGamepads.AXIS_LEFTY)
                    + pad.axis(DesktopGamepads.AXIS_RIGHTX) + pad.axis(DesktopGamepads.AXIS_RIGHTY);
            for (int button = 0; button < FACE_BUTTONS; button++) {
                sum += pad.isDown(button) ? 1f : 0f;
            }
            sum += samplesOf(pad);
            sum += touchesOf(pad);
        }
        frameSink = sum;
        return (parts & FRAME_RUMBLE) == 0 || GAME.player(turn + 1).rumble(0.015f, 0.015f, 100);
    }

    /** What the frame takes of the pad's gyroscope: every sample of the update. */
    private static float samplesOf(Gamepad pad) {
        float sum = 0f;
        int samples = pad.sampleCount(Sensor.GYRO);
        for (int i = 0; i < samples; i++) {
            sum += pad.sample(Sensor.GYRO, i, 0) + pad.sample(Sensor.GYRO, i, 1)
                    + pad.sample(Sensor.GYRO, i, 2);
        }
        return sum;
    }

    /** What the frame takes of the pad's touchpad: every touch of the update. */
    private static float touchesOf(Gamepad pad) {
        float sum = 0f;
        int touches = pad.touchCount();
        for (int i = 0; i < touches; i++) {
            sum += pad.touchX(i) + pad.touchY(i);
        }
        return sum;
    }

    /** Java heap bytes for each of `frames` four-player frames. */
    private static double frameHeapBytes(int frames) {
        com.sun.management.ThreadMXBean threads =
                (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
        frame4Ns(10_000, FRAME_ALL);
        long before = threads.getCurrentThreadAllocatedBytes();
        frame4Ns(frames, FRAME_ALL);
        return (double) (threads.getCurrentThreadAllocatedBytes() - before) / frames;
    }

    private static final GamepadEvents CURSOR = new GamepadEvents(OUT);
    private static final GamepadTracker TRACKER = new GamepadTracker();
    private static final GamepadTracker SYNTHETIC_TRACKER = new GamepadTracker();
    /** A burst of axis records of one pad, twice with other values, for the Java side alone. */
    private static final int BURST = 256;
    private static final int[][] BURSTS = {axisBurst(1000), axisBurst(-1000)};
    private static volatile int sink;

    private static int[] axisBurst(int value) {
        int[] records = new int[BURST * DesktopGamepads.RECORD_INTS];
        for (int i = 0; i < BURST; i++) {
            int at = i * DesktopGamepads.RECORD_INTS;
            records[at] = DesktopGamepads.KIND_AXIS;
            records[at + 1] = 1;
            records[at + 2] = i % DesktopGamepads.AXIS_COUNT;
            records[at + 3] = value + i;
        }
        return records;
    }

    /**
     * Figures of the Java side alone: a frame through the tracker against the same frame through
     * the raw cursor, and the monitor that every native call now takes, as an empty synchronized
     * static method against an empty plain one (neither inlined: the run command says so).
     */
    private static void javaOnlyFigures(int reps, int iterations) {
        TRACKER.update();
        SYNTHETIC_TRACKER.update(new int[] {DesktopGamepads.KIND_ADDED, 1, 0x12090001, 0}, 1);
        double[][] frames = new double[2][reps];
        double[][] calls = new double[2][reps];
        double[][] nativeCalls = new double[2][reps];
        double[][] bursts = new double[4][reps];
        for (int r = -1; r < reps; r++) {
            double cursor = cursorFrameNs(iterations);
            double tracker = trackerFrameNs(iterations);
            double plain = callNs(iterations * 50, false);
            double locked = callNs(iterations * 50, true);
            double nativePlain = nativeCallNs(iterations * 10, false);
            double nativeLocked = nativeCallNs(iterations * 10, true);
            double[] burst = {syntheticNs(iterations, 1, false), syntheticNs(iterations, 1, true),
                syntheticNs(iterations / 16 + 1, BURST, false), syntheticNs(iterations / 16 + 1, BURST, true)};
            if (r >= 0) {
                frames[0][r] = cursor;
                frames[1][r] = tracker;
                calls[0][r] = plain;
                calls[1][r] = locked;
                nativeCalls[0][r] = nativePlain;
                nativeCalls[1][r] = nativeLocked;
                for (int b = 0; b < burst.length; b++) {
                    bursts[b][r] = burst[b];
                }
            }
        }
        System.out.printf("%-42s %11s %11s %11s%n", "Java side (median of " + reps + " rounds)", "cursor",
                "tracker", "difference");
        System.out.printf("%-42s %11.1f %11.1f %11.1f%n", "6 one button change per frame, ns",
                median(frames[0]), median(frames[1]), median(frames[1]) - median(frames[0]));
        System.out.printf("%-42s %11s %11s %11s%n", "", "plain", "synchronized", "difference");
        System.out.printf("%-42s %11.2f %11.2f %11.2f%n", "7 an empty static call, ns", median(calls[0]),
                median(calls[1]), median(calls[1]) - median(calls[0]));
        System.out.printf("%-42s %11.2f %11.2f %11.2f%n", "17 a native call (SDL_GetVersion), ns",
                median(nativeCalls[0]), median(nativeCalls[1]), median(nativeCalls[1]) - median(nativeCalls[0]));
        System.out.printf("%-42s %11s %11s %11s%n", "records already in an array", "cursor", "tracker",
                "ratio");
        System.out.printf("%-42s %11.1f %11.1f %11.2f%n", "8 one axis record, ns per update", median(bursts[0]),
                median(bursts[1]), median(bursts[1]) / median(bursts[0]));
        System.out.printf("%-42s %11.1f %11.1f %11.2f%n", "9 " + BURST + " axis records, ns per update",
                median(bursts[2]), median(bursts[3]), median(bursts[3]) / median(bursts[2]));
    }

    /** The same records walked by the cursor, or folded by a tracker, with no polling. */
    private static double syntheticNs(int iterations, int records, boolean tracker) {
        GamepadEvents[] cursors = {new GamepadEvents(BURSTS[0]), new GamepadEvents(BURSTS[1])};
        long start = System.nanoTime();
        for (int i = 0; i < iterations; i++) {
            int which = i & 1;
            if (tracker) {
                SYNTHETIC_TRACKER.update(BURSTS[which], records);
            } else {
                GamepadEvents cursor = cursors[which];
                cursor.reset(records);
                while (cursor.next()) {
                    if (cursor.kind() == DesktopGamepads.KIND_AXIS) {
                        sink += cursor.axisValue();
                    }
                }
            }
        }
        return (double) (System.nanoTime() - start) / iterations;
    }

    private static double cursorFrameNs(int iterations) {
        long start = System.nanoTime();
        for (int i = 0; i < iterations; i++) {
            DesktopGamepads.pretendButton(0, (i & 1) == 0);
            CURSOR.poll();
            while (CURSOR.next()) {
                if (CURSOR.kind() == DesktopGamepads.KIND_BUTTON) {
                    sink += CURSOR.button();
                }
            }
        }
        return (double) (System.nanoTime() - start) / iterations;
    }

    private static double trackerFrameNs(int iterations) {
        long start = System.nanoTime();
        for (int i = 0; i < iterations; i++) {
            DesktopGamepads.pretendButton(0, (i & 1) == 0);
            TRACKER.update();
        }
        return (double) (System.nanoTime() - start) / iterations;
    }

    private static double callNs(int calls, boolean locked) {
        long start = System.nanoTime();
        for (int i = 0; i < calls; i++) {
            if (locked) {
                emptyCallSynchronized();
            } else {
                emptyCallPlain();
            }
        }
        return (double) (System.nanoTime() - start) / calls;
    }

    /** A JNI call into the extras that does next to nothing, bare or under the natives' lock. */
    private static double nativeCallNs(int calls, boolean locked) {
        int sum = 0;
        long start = System.nanoTime();
        for (int i = 0; i < calls; i++) {
            if (locked) {
                synchronized (ExtrasNatives.LOCK) {
                    sum += ExtrasNatives.nativeSdlVersion();
                }
            } else {
                sum += ExtrasNatives.nativeSdlVersion();
            }
        }
        sink += sum;
        return (double) (System.nanoTime() - start) / calls;
    }

    private static void emptyCallPlain() {
        sink++;
    }

    private static synchronized void emptyCallSynchronized() {
        sink++;
    }

    private static long heapBytesPerPolls(int polls) {
        com.sun.management.ThreadMXBean threads =
                (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
        for (int i = 0; i < 10_000; i++) {
            DesktopGamepads.poll(OUT);
        }
        long before = threads.getCurrentThreadAllocatedBytes();
        for (int i = 0; i < polls; i++) {
            if ((i & 1023) == 0) {
                DesktopGamepads.pretendButton(0, (i & 1024) == 0);
            }
            DesktopGamepads.poll(OUT);
        }
        return threads.getCurrentThreadAllocatedBytes() - before;
    }

    private static double median(double[] values) {
        double[] sorted = values.clone();
        Arrays.sort(sorted);
        int middle = sorted.length / 2;
        return sorted.length % 2 == 1 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
    }

    /** Runs the native program to the end and reads its "name value" lines. */
    private static Map<String, Double> run(String... command) throws IOException, InterruptedException {
        Process process = new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.INHERIT).start();
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (process.waitFor() != 0) {
            throw new IllegalStateException(String.join(" ", command) + " failed:\n" + output);
        }
        Map<String, Double> figures = new HashMap<>();
        for (String line : output.split("\n")) {
            String[] parts = line.trim().split("\\s+");
            if (parts.length == 2) {
                figures.put(parts[0], Double.parseDouble(parts[1]));
            }
        }
        return figures;
    }

    private static void printHeader(String program) throws IOException, InterruptedException {
        Process version = new ProcessBuilder(program, "--version").start();
        String sdl = new String(version.getInputStream().readAllBytes(), StandardCharsets.UTF_8).trim();
        version.waitFor();
        // Relative to where it runs, so that a copied table names no one's machine.
        String mapped = String.join(", ", LinuxChecks.mappedSdlLibraries())
                .replace(Paths.get("").toAbsolutePath() + "/", "");
        String cpu = "unknown";
        int cores = 0;
        for (String line : Files.readAllLines(Paths.get("/proc/cpuinfo"), StandardCharsets.UTF_8)) {
            if (line.startsWith("model name") && cores++ == 0) {
                cpu = line.substring(line.indexOf(':') + 1).trim();
            }
        }
        System.out.println("SDL at run time: " + sdl + " in the native sides, " + GamepadLibrary.sdlVersion()
                + " in this JVM (which mapped " + mapped + ")");
        System.out.println("JDK: " + System.getProperty("java.vm.name") + " "
                + System.getProperty("java.runtime.version"));
        System.out.println("CPU: " + cpu + ", " + cores + " cores, " + Runtime.getRuntime().availableProcessors()
                + " of them for this run");
        System.out.println();
    }

    /** A running poll_native process that answers one number per command line. */
    private static final class NativeSide implements AutoCloseable {
        private final Process process;
        private final BufferedReader answers;
        private final PrintWriter commands;

        NativeSide(String program, String mode) throws IOException {
            process = new ProcessBuilder(program, mode).redirectError(ProcessBuilder.Redirect.INHERIT).start();
            answers = new BufferedReader(new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8));
            commands = new PrintWriter(process.getOutputStream(), true, StandardCharsets.UTF_8);
            String ready = answers.readLine();
            if (!"ready".equals(ready)) {
                throw new IOException(program + " " + mode + " did not start: " + ready);
            }
        }

        double ask(String command) throws IOException {
            commands.println(command);
            String answer = answers.readLine();
            if (answer == null) {
                throw new IOException("poll_native stopped answering");
            }
            return Double.parseDouble(answer);
        }

        @Override
        public void close() throws InterruptedException {
            commands.close();
            process.waitFor();
        }
    }
}
