package net.quillmarsh.Tidewell.gamepad;

import java.io.IOException;
import java.io.PrintWriter;
import java.lang.management.ManagementFactory;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.HashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

/**
 * The cost of poll through the JVM next to SDL's own floor, measured in one run: each repetition
 * runs the C++ floor program once and then the same loops here, after a warm-up repetition that
 * is thrown away; every figure is the median over the repetitions. Compare the ratios, not the
 * absolute times, across runs.
 *
 * <pre>
 * PollBenchmark --floor POLL_FLOOR --allocations POLL_ALLOCATIONS [--reps R] [--iterations N]
 *               [--heap-polls N] [--plot-data FILE]
 * </pre>
 */
public final class PollBenchmark {
    private static final int[] OUT = new int[64 * DesktopGamepads.RECORD_INTS];

    private PollBenchmark() {
    }

    public static void main(String[] args) throws Exception {
        Map<String, String> options = new HashMap<>();
        for (int i = 0; i + 1 < args.length; i += 2) {
            options.put(args[i], args[i + 1]);
        }
        String floor = options.get("--floor");
        String allocations = options.get("--allocations");
        if (floor == null || allocations == null) {
            System.err.println("usage: PollBenchmark --floor FILE --allocations FILE [--reps R] "
                    + "[--iterations N] [--heap-polls N] [--plot-data FILE]");
            System.exit(2);
        }
        int reps = Integer.parseInt(options.getOrDefault("--reps", "7"));
        int iterations = Integer.parseInt(options.getOrDefault("--iterations", "200000"));
        int heapPolls = Integer.parseInt(options.getOrDefault("--heap-polls", "1000000"));

        String error = DesktopGamepads.start();
        if (error != null) {
            throw new IllegalStateException("start: " + error);
        }
        plugAndSettle();

        Map<String, List<Double>> library = new TreeMap<>();
        Map<String, List<Double>> floorFigures = new TreeMap<>();
        for (int rep = 0; rep <= reps; rep++) {
            Map<String, Double> floorRun = run(floor, Integer.toString(iterations));
            Map<String, Double> libraryRun = measure(iterations);
            if (rep == 0) {
                continue;  // warm-up for both sides
            }
            collect(floorFigures, floorRun);
            collect(library, libraryRun);
        }
        long heapBytes = heapBytesPerPolls(heapPolls);
        DesktopGamepads.stop();
        Map<String, Double> native_ = run(allocations, Integer.toString(heapPolls));

        printHeader(floor);
        System.out.printf("%-44s %14s %14s %8s%n", "figure (median of " + reps + " runs)", "library",
                "floor", "ratio");
        printRow("1 idle poll, ns per call", median(library, "idle_ns"), median(floorFigures, "idle_ns"), false);
        printRow("2 one button change per frame, ns", median(library, "button_ns"),
                median(floorFigures, "button_ns"), false);
        printRow("3 burst of 32 changes, records per second", median(library, "burst_records_per_s"),
                median(floorFigures, "burst_records_per_s"), true);
        System.out.printf("%-44s %14d %14s %8s%n", "4 Java heap bytes per poll (" + heapPolls + " polls)",
                heapBytes / heapPolls, "", heapBytes == 0 ? "" : "NOT 0");
        System.out.printf("%-44s %14.3f %14s %8s%n", "5 library heap allocations per poll",
                native_.get("library_allocations_per_poll"),
                String.format("SDL: %.3f", native_.get("sdl_allocations_per_poll")), "");
        System.out.println("ratio: library cost / floor cost (1.00 = as fast as SDL alone)");

        String plot = options.get("--plot-data");
        if (plot != null) {
            try (PrintWriter out = new PrintWriter(plot, StandardCharsets.UTF_8)) {
                out.println("# records_per_poll library_ns floor_ns");
                for (int changes = 0; changes <= 26; changes += 2) {
                    String key = "sweep_" + changes + "_ns";
                    out.printf("%d %.2f %.2f%n", changes, median(library, key), median(floorFigures, key));
                }
            }
        }
    }

    private static void plugAndSettle() {
        DesktopGamepads.pretendPlug(0x1209, 0x0001);
        drain();
        // The first axis move reports every axis; get it out of the way.
        DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFTX, 1);
        drain();
        DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFTX, 0);
        drain();
    }

    private static int drain() {
        int records = 0;
        int count;
        do {
            count = DesktopGamepads.poll(OUT);
            records += count;
        } while (count == OUT.length / DesktopGamepads.RECORD_INTS);
        return records;
    }

    /** The Java side of one repetition: the same figures as the floor program prints. */
    private static Map<String, Double> measure(int iterations) {
        Map<String, Double> figures = new HashMap<>();
        long[] records = new long[1];
        frameNs(iterations, 1, records);  // warm-up
        figures.put("idle_ns", frameNs(iterations, 0, records));
        figures.put("button_ns", frameNs(iterations, 1, records));
        figures.put("burst_records_per_s", burstRecordsPerSecond(iterations / 10 + 1));
        for (int changes = 0; changes <= 26; changes += 2) {
            figures.put("sweep_" + changes + "_ns", frameNs(iterations / 10 + 1, changes, records));
        }
        return figures;
    }

    private static double frameNs(int iterations, int changes, long[] records) {
        long start = System.nanoTime();
        for (int i = 0; i < iterations; i++) {
            for (int button = 0; button < changes; button++) {
                DesktopGamepads.pretendButton(button, (i & 1) == 0);
            }
            records[0] += drain();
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

    /** Runs a helper program and reads its "name value" lines. */
    private static Map<String, Double> run(String program, String argument) throws IOException, InterruptedException {
        Process process = new ProcessBuilder(program, argument).redirectError(ProcessBuilder.Redirect.INHERIT).start();
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        if (process.waitFor() != 0) {
            throw new IllegalStateException(program + " failed:\n" + output);
        }
        Map<String, Double> figures = new HashMap<>();
        for (String line : output.split("\n")) {
            String[] parts = line.trim().split("\\s+");
            if (parts.length == 2) {
                try {
                    figures.put(parts[0], Double.parseDouble(parts[1]));
                } catch (NumberFormatException notAFigure) {
                    // "sdl_version 3.2.10" and the like
                }
            }
        }
        return figures;
    }

    private static void collect(Map<String, List<Double>> into, Map<String, Double> run) {
        for (Map.Entry<String, Double> figure : run.entrySet()) {
            into.computeIfAbsent(figure.getKey(), key -> new ArrayList<>()).add(figure.getValue());
        }
    }

    private static double median(Map<String, List<Double>> figures, String key) {
        double[] values = figures.get(key).stream().mapToDouble(Double::doubleValue).toArray();
        Arrays.sort(values);
        int middle = values.length / 2;
        return values.length % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    }

    /** A cost row; for a rate the cost ratio is floor rate over library rate. */
    private static void printRow(String figure, double library, double floor, boolean rate) {
        double ratio = rate ? floor / library : library / floor;
        System.out.printf("%-44s %14.1f %14.1f %8.3f%n", figure, library, floor, ratio);
    }

    private static void printHeader(String floor) throws IOException, InterruptedException {
        Process version = new ProcessBuilder(floor, "--version").start();
        String sdl = new String(version.getInputStream().readAllBytes(), StandardCharsets.UTF_8).trim();
        version.waitFor();
        String mapped = "unknown";
        for (String line : Files.readAllLines(Paths.get("/proc/self/maps"), StandardCharsets.UTF_8)) {
            if (line.contains("libSDL3.so") && line.indexOf('/') >= 0) {
                mapped = line.substring(line.indexOf('/'));
                break;
            }
        }
        String cpu = "unknown";
        for (String line : Files.readAllLines(Paths.get("/proc/cpuinfo"), StandardCharsets.UTF_8)) {
            if (line.startsWith("model name")) {
                cpu = line.substring(line.indexOf(':') + 1).trim();
                break;
            }
        }
        System.out.println("SDL at run time: " + sdl + " (this JVM mapped " + mapped + ")");
        System.out.println("JDK: " + System.getProperty("java.vm.name") + " "
                + System.getProperty("java.runtime.version"));
        System.out.println("CPU: " + cpu + ", " + Runtime.getRuntime().availableProcessors() + " cores");
        System.out.println();
    }
}
