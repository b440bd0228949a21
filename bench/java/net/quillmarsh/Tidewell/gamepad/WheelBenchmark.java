package net.quillmarsh.Tidewell.gamepad;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.PrintWriter;
import java.lang.management.ManagementFactory;
import java.nio.charset.StandardCharsets;
import java.util.Arrays;
import net.quillmarsh.Tidewell.gamepad.joystick.Joystick;
import net.quillmarsh.Tidewell.gamepad.joystick.JoystickTracker;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendJoysticks;

/**
 * The cost of one frame of a racing wheel through a {@link JoystickTracker} (its update, then the
 * steering, both pedals, twelve buttons and the hat read), next to the same SDL calls written in
 * C in a process with one more idle thread. Blocks of the two sides take turns, after a warm-up
 * round thrown away; the figure is the median of each side's blocks and of the per-round ratios.
 * Neither side polls: a frame's poll is the poll benchmark's.
 *
 * <pre>
 * WheelBenchmark --native WHEEL_NATIVE [--reps R] [--frames N]
 * </pre>
 */
public final class WheelBenchmark {
    private static final JoystickTracker TRACKER = new JoystickTracker();
    private static volatile long sink;

    private WheelBenchmark() {
    }

    public static void main(String[] args) throws Exception {
        String program = null;
        int reps = 21;
        int frames = 50_000;
        for (int i = 0; i + 1 < args.length; i += 2) {
            switch (args[i]) {
                case "--native":
                    program = args[i + 1];
                    break;
                case "--reps":
                    reps = Integer.parseInt(args[i + 1]);
                    break;
                case "--frames":
                    frames = Integer.parseInt(args[i + 1]);
                    break;
                default:
                    program = null;
                    i = args.length;
            }
        }
        if (program == null) {
            System.err.println("usage: WheelBenchmark --native WHEEL_NATIVE [--reps R] [--frames N]");
            System.exit(2);
        }
        String error = DesktopGamepads.start();
        if (error != null) {
            throw new IllegalStateException("start: " + error);
        }
        try (Floor floor = new Floor(program)) {
            int id = PretendJoysticks.plugWheel();
            DesktopGamepads.poll(new int[64 * DesktopGamepads.RECORD_INTS]);
            TRACKER.update();
            Joystick wheel = TRACKER.find(id);
            if (wheel == null) {
                throw new IllegalStateException("the pretend wheel did not connect");
            }
            double[] java = new double[reps];
            double[] c = new double[reps];
            double[] ratios = new double[reps];
            for (int r = -1; r < reps; r++) {
                double javaNs;
                double cNs;
                if ((r & 1) == 0) {
                    javaNs = frameNs(wheel, frames);
                    cNs = floor.ask("wheel " + frames);
                } else {
                    cNs = floor.ask("wheel " + frames);
                    javaNs = frameNs(wheel, frames);
                }
                if (r >= 0) {
                    java[r] = javaNs;
                    c[r] = cNs;
                    ratios[r] = javaNs / cNs;
                }
            }
            System.out.printf("%-42s %11s %11s %7s%n", "figure (median of " + reps + " rounds)", "Java",
                    "threaded C", "ratio");
            System.out.printf("%-42s %11.1f %11.1f %7.3f%n", "18 a wheel's frame, ns", median(java), median(c),
                    median(ratios));
            System.out.printf("%-42s %11.3f%n", "19 Java heap bytes per wheel frame", heapBytesPerFrame(wheel, frames));
            System.out.println("a wheel's frame: the tracker's update (which joysticks are connected, one read of"
                    + " each) and its 3 axes, 12 buttons and hat; ratio: Java / the same SDL calls in C");
        } finally {
            DesktopGamepads.stop();
        }
    }

    /** ns per frame over `frames` frames. */
    private static double frameNs(Joystick wheel, int frames) {
        long sum = 0;
        long start = System.nanoTime();
        for (int i = 0; i < frames; i++) {
            TRACKER.update();
            sum += wheel.axisRaw(0) + wheel.axisRaw(1) + wheel.axisRaw(2) + wheel.hat(0);
            for (int button = 0; button < 12; button++) {
                sum += wheel.button(button) ? 1 : 0;
            }
        }
        double ns = (double) (System.nanoTime() - start) / frames;
        sink = sum;
        return wheel.connected() ? ns : -1;
    }

    private static double heapBytesPerFrame(Joystick wheel, int frames) {
        com.sun.management.ThreadMXBean threads =
                (com.sun.management.ThreadMXBean) ManagementFactory.getThreadMXBean();
        frameNs(wheel, frames);
        long before = threads.getCurrentThreadAllocatedBytes();
        frameNs(wheel, frames);
        return (double) (threads.getCurrentThreadAllocatedBytes() - before) / frames;
    }

    private static double median(double[] values) {
        double[] sorted = values.clone();
        Arrays.sort(sorted);
        return sorted[sorted.length / 2];
    }

    /** The running wheel_native floor, which answers one number per command line. */
    private static final class Floor implements AutoCloseable {
        private final Process process;
        private final BufferedReader answers;
        private final PrintWriter commands;

        Floor(String program) throws IOException {
            process = new ProcessBuilder(program, "floor").redirectError(ProcessBuilder.Redirect.INHERIT).start();
            answers = new BufferedReader(new InputStreamReader(process.getInputStream(), StandardCharsets.UTF_8));
            commands = new PrintWriter(process.getOutputStream(), true, StandardCharsets.UTF_8);
            String ready = answers.readLine();
            if (!"ready".equals(ready)) {
                throw new IOException(program + " floor did not start: " + ready);
            }
        }

        double ask(String command) throws IOException {
            commands.println(command);
            String answer = answers.readLine();
            if (answer == null) {
                throw new IOException("wheel_native stopped answering");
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
