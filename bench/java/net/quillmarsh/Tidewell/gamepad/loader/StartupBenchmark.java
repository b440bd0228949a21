package net.quillmarsh.Tidewell.gamepad.loader;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.time.Duration;
import java.time.Instant;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;

/**
 * How long a game waits for its first poll: from spawning a JVM to the first poll returning, with
 * the natives loaded from the jar (safe place, stamps; on a first start extraction, sync and
 * comparison too) and from files already on disk (-Dtidewell.gamepad.library), beside a JVM that
 * does nothing. Medians of repeated launches;
 * run it on one core (scripts/run-bench.sh does).
 *
 * <p>{@code StartupBenchmark JAR [LAUNCHES]} measures; {@code --child} and {@code --empty} are
 * the launched sides.
 */
public final class StartupBenchmark {
    private StartupBenchmark() {
    }

    public static void main(String[] args) throws Exception {
        if (args[0].equals("--empty")) {
            System.out.println(nanos(Instant.now()));
            return;
        }
        if (args[0].equals("--child")) {
            DesktopGamepads.start();
            DesktopGamepads.poll(new int[64]);
            System.out.println(nanos(Instant.now()));
            DesktopGamepads.stop();
            return;
        }
        String jar = args[0];
        int launches = args.length > 1 ? Integer.parseInt(args[1]) : 21;
        String classPath = System.getProperty("java.class.path");
        Path files = extract(jar);
        try {
            String library = files.resolve(System.mapLibraryName(NativeLoader.LIBRARY_NAME)).toString();
            // The sides take turns, one launch each a round, so that a machine that gets busier
            // or quieter meets them alike; the differences are medians of each round's.
            double[] fromJar = new double[launches];
            double[] firstFromJar = new double[launches];
            double[] fromFile = new double[launches];
            double[] empty = new double[launches];
            double[] jarCost = new double[launches];
            double[] firstCost = new double[launches];
            for (int i = 0; i < launches; i++) {
                fromJar[i] = launch(classPath, List.of(), "--child", false);
                firstFromJar[i] = launch(classPath, List.of(), "--child", true);
                fromFile[i] = launch(classPath, List.of("-Dtidewell.gamepad.library=" + library), "--child", false);
                empty[i] = launch(classPath, List.of(), "--empty", false);
                jarCost[i] = fromJar[i] - fromFile[i];
                firstCost[i] = firstFromJar[i] - fromJar[i];
            }
            System.out.printf("%-56s %9s%n", "start-up, spawn to first poll (median of " + launches + ")", "ms");
            System.out.printf("%-56s %9.1f%n", "S1 natives from the jar (checked before)", median(fromJar));
            System.out.printf("%-56s %9.1f%n", "S2 natives from files on disk", median(fromFile));
            System.out.printf("%-56s %9.1f%n", "S3 an empty main, for reference", median(empty));
            System.out.printf("%-56s %9.1f%n", "S1 - S2: what the jar path costs", median(jarCost));
            System.out.printf("%-56s %9.1f%n", "S4 natives from the jar, a first start (write, compare)", median(firstFromJar));
            System.out.printf("%-56s %9.1f%n", "S4 - S1: what a first start costs more", median(firstCost));
        } finally {
            removeTree(files);
        }
    }

    /** The jar's natives for this platform, as files in a fresh directory. */
    private static Path extract(String jar) throws IOException {
        List<String> targets = PackagedNatives.readLines(NativeLoader.class.getClassLoader(), PackagedNatives.TARGETS_FILE);
        String target = NativeLoader.targetFor(System.getProperty("os.name"), System.getProperty("os.arch"), targets);
        PackagedNatives natives = PackagedNatives.open(NativeLoader.class.getClassLoader(), target);
        Path directory = Files.createTempDirectory("tidewell-startup-");
        for (String library : natives.libraries()) {
            Files.write(directory.resolve(library), natives.read(library));
        }
        return directory;
    }

    /** One launch's milliseconds; FIRST: with an empty temporary directory, so that nothing was checked before. */
    private static double launch(String classPath, List<String> options, String side, boolean first)
            throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(List.of(Path.of(System.getProperty("java.home"), "bin", "java").toString(),
                "--enable-native-access=ALL-UNNAMED"));
        command.addAll(options);
        Path temporary = first ? Files.createTempDirectory("tidewell-startup-first-") : null;
        if (first) {
            command.add("-Djava.io.tmpdir=" + temporary);
        }
        command.addAll(List.of("-cp", classPath, StartupBenchmark.class.getName(), side));
        Instant spawned = Instant.now();
        Process process = new ProcessBuilder(command).redirectErrorStream(true).start();
        String output;
        try (InputStream in = process.getInputStream()) {
            output = new String(in.readAllBytes(), StandardCharsets.UTF_8).trim();
        }
        if (process.waitFor() != 0) {
            throw new IllegalStateException(side + " failed: " + output);
        }
        double millis = (Long.parseLong(output) - nanos(spawned)) / 1e6;
        if (first) {
            removeTree(temporary);
        }
        return millis;
    }

    private static double median(double[] values) {
        double[] sorted = values.clone();
        Arrays.sort(sorted);
        return sorted[sorted.length / 2];
    }

    private static void removeTree(Path top) throws IOException {
        try (var paths = Files.walk(top)) {
            for (Path path : (Iterable<Path>) paths.sorted(java.util.Comparator.reverseOrder())::iterator) {
                Files.delete(path);
            }
        }
    }

    private static long nanos(Instant instant) {
        return Duration.between(Instant.EPOCH, instant).toNanos();
    }
}
