package net.quillmarsh.Tidewell.gamepad;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;

/**
 * Runs a class in a JVM of its own, the same kind as the one running the tests. Where the suite
 * runs under an emulator, the build passes the command that starts a JVM there
 * (test.java.command, its words separated by spaces).
 */
public final class Jvm {
    private static final String COMMAND = System.getProperty("test.java.command",
            Paths.get(System.getProperty("java.home"), "bin", "java").toString());

    /** What a run printed (standard output and error together) and its exit status. */
    public static final class Result {
        /** The exit status. */
        public final int status;
        /** Standard output and error together. */
        public final String output;

        Result(int status, String output) {
            this.status = status;
            this.output = output;
        }
    }

    private Jvm() {
    }

    public static Result run(List<String> options, String classPath, String mainClass, String... args)
            throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(List.of(COMMAND.split(" ")));
        command.add("--enable-native-access=ALL-UNNAMED");
        command.addAll(options);
        command.add("-cp");
        command.add(classPath);
        command.add(mainClass);
        command.addAll(List.of(args));
        Process process = new ProcessBuilder(command).redirectErrorStream(true).start();
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        return new Result(process.waitFor(), output);
    }
}
