package net.quillmarsh.Tidewell.gamepad.guest;

import java.io.BufferedReader;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.OutputStreamWriter;
import java.io.Writer;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.TimeUnit;
import java.util.function.Predicate;

/**
 * One emulated pad of the guest (the fakepad program): lines to it set its controls, lines from it
 * say what the drivers sent back (rumble effects, output reports).
 */
final class FakePad implements AutoCloseable {
    /** How long the guest, under emulation, may take for anything. */
    static final long WAIT_MILLIS = 30_000;

    private static final String PROGRAM = System.getProperty("test.fakepad", "fakepad");

    private final Process process;
    private final Writer in;
    private final List<String> lines = new ArrayList<>();

    FakePad(String kind, String... user) throws IOException {
        List<String> command = new ArrayList<>(List.of(user));
        command.add(PROGRAM);
        command.add(kind);
        process = new ProcessBuilder(command).redirectError(ProcessBuilder.Redirect.INHERIT).start();
        in = new OutputStreamWriter(process.getOutputStream(), StandardCharsets.US_ASCII);
        Thread reader = new Thread(this::readLines, "fakepad " + kind);
        reader.setDaemon(true);
        reader.start();
        await("ready", line -> line.equals("ready"));
    }

    private void readLines() {
        try (BufferedReader out = new BufferedReader(
                new InputStreamReader(process.getInputStream(), StandardCharsets.US_ASCII))) {
            for (String line; (line = out.readLine()) != null;) {
                synchronized (lines) {
                    lines.add(line);
                    lines.notifyAll();
                }
            }
        } catch (IOException e) {
            // The pad is gone; waits see no more lines.
        }
    }

    /** Sends a line of the pad's protocol ("set a 1", "touch 1 960 535", ...). */
    FakePad send(String line) throws IOException {
        in.write(line + "\n");
        in.flush();
        return this;
    }

    /** Forgets the lines read so far, so that a wait sees only what comes next. */
    void forget() {
        synchronized (lines) {
            lines.clear();
        }
    }

    /** Waits for a line that matches, and returns it; fails naming WHAT and the lines seen. */
    String await(String what, Predicate<String> match) {
        return await(what, match, () -> { });
    }

    /** The same, running TICK (a frame of the game's loop) every 10 ms while it waits. */
    String await(String what, Predicate<String> match, Runnable tick) {
        long deadline = System.nanoTime() + TimeUnit.MILLISECONDS.toNanos(WAIT_MILLIS);
        synchronized (lines) {
            int seen = 0;
            while (true) {
                for (; seen < lines.size(); seen++) {
                    if (match.test(lines.get(seen))) {
                        return lines.get(seen);
                    }
                }
                long left = TimeUnit.NANOSECONDS.toMillis(deadline - System.nanoTime());
                if (left <= 0) {
                    throw new AssertionError("the pad never got " + what + "; it printed " + lines);
                }
                try {
                    lines.wait(Math.min(left, 10));
                    tick.run();
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                    throw new AssertionError("interrupted waiting for " + what);
                }
            }
        }
    }

    /** Unplugs the pad and waits for the program to end. */
    @Override
    public void close() throws IOException, InterruptedException {
        if (process.isAlive()) {
            try {
                send("quit");
            } catch (IOException e) {
                // It went already.
            }
            if (!process.waitFor(10, TimeUnit.SECONDS)) {
                process.destroyForcibly();
            }
        }
    }
}
