package net.quillmarsh.Tidewell.gamepad;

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
            double fromJar = median(launches, classPath, List.of(), "--child", false);
            double firstFromJar = median(launches, classPath, List.of(), "--child", true);
            double fromFile = median(launches, classPath, List.of("-Dtidewell.gamepad.library=" + library), "--child", false);
            double empty = median(launches, classPath, List.of(), "--empty", false);
            System.out.printf("%-52s %9s%n", "start-up, spawn to first poll (median of " + launches + ")", "ms");
            System.out.printf("%-52s %9.1f%n", "S1 natives from the jar (checked before)", fromJar);
            System.out.printf("%-52s %9.1f%n", "S2 natives from files on disk", fromFile);
            System.out.printf("%-52s %9.1f%n", "S3 an empty main, for reference", empty);
            System.out.printf("%-52s %9.1f%n", "S1 - S2: what the jar path costs", fromJar - fromFile);
            System.out.printf("%-52s %9.1f%n", "S4 natives from the jar, a first start (write, compare)", firstFromJar);
            System.out.printf("%-52s %9.1f%n", "S4 - S1: what a first start costs more", firstFromJar - fromJar);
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

    /** FIRST: each launch with an empty temporary directory, so that nothing was checked before. */
    private static double median(int launches, String classPath, List<String> options, String side, boolean first)
            throws IOException, InterruptedException {
        double[] millis = new double[launches];
        for (int i = 0; i < launches; i++) {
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
            millis[i] = (Long.parseLong(output) - nanos(spawned)) / 1e6;
            if (first) {
                removeTree(temporary);
            }
        }
        Arrays.sort(millis);
        return millis[launches / 2];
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
