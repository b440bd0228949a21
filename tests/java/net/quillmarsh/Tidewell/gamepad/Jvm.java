package net.quillmarsh.Tidewell.gamepad;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;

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
        return run(List.of(), Map.of(), options, classPath, mainClass, args);
    }

    /**
     * Runs the JVM behind PREFIX (a command that then runs the rest, such as unshare), with
     * ENVIRONMENT's variables set in its environment (an empty value removes one).
     */
    public static Result run(List<String> prefix, Map<String, String> environment, List<String> options,
            String classPath, String mainClass, String... args) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(prefix);
        command.addAll(List.of(COMMAND.split(" ")));
        command.add("--enable-native-access=ALL-UNNAMED");
        command.addAll(options);
        command.add("-cp");
        command.add(classPath);
        command.add(mainClass);
        command.addAll(List.of(args));
        ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true);
        environment.forEach((name, value) -> {
            if (value.isEmpty()) {
                builder.environment().remove(name);
            } else {
                builder.environment().put(name, value);
            }
        });
        Process process = builder.start();
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        return new Result(process.waitFor(), output);
    }
}
