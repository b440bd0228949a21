package net.quillmarsh.Tidewell.gamepad.loader;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assumptions.assumeTrue;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.HexFormat;
import java.util.List;
import java.util.Map;
import java.util.concurrent.ThreadLocalRandom;
import java.util.concurrent.TimeUnit;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/**
 * The loader against another local user, against itself started many times at once, and in a
 * sandbox's user namespace: each game a JVM of its own, run as a user the test creates (and
 * removes after). Needs root; tagged races, as it starts hundreds of JVMs (the build runs it on
 * the host's default JDK only). Run counts: -Dtest.race.runs (starts of the game while the link
 * flips, per case) and -Dtest.concurrent.rounds (rounds of 30 JVMs at once, per case).
 */
@Tag("races")
class OtherUsersTest {
    private static final String JAR = System.getProperty("test.jar");
    private static final String TESTS_JAR = System.getProperty("test.tests.jar");
    private static final String JAVA = Path.of(System.getProperty("java.home"), "bin", "java").toString();
    private static final int RACE_RUNS = Integer.getInteger("test.race.runs", 50);
    private static final int CONCURRENT_ROUNDS = Integer.getInteger("test.concurrent.rounds", 10);
    private static final int AT_ONCE = 30;

    @TempDir
    Path temporary;

    private final List<String> users = new ArrayList<>();
    private final List<String> groups = new ArrayList<>();
    private final List<Process> background = new ArrayList<>();

    @AfterEach
    void removeUsers() throws Exception {
        for (Process process : background) {
            process.destroyForcibly().waitFor();
        }
        for (String user : users) {
            command("userdel", user);
        }
        for (String group : groups) {
            command("groupdel", group);
        }
    }

    private static String command(String... words) throws IOException, InterruptedException {
        Process process = new ProcessBuilder(words).redirectErrorStream(true).start();
        String output = new String(process.getInputStream().readAllBytes(), StandardCharsets.UTF_8);
        assertEquals(0, process.waitFor(), String.join(" ", words) + ": " + output);
        return output.trim();
    }

    private static void assumeRoot() throws IOException {
        assumeTrue(PrivatePlaces.currentUser() == 0,
                "only root can create the second users these attacks need; they were not tried");
    }

    private static String uniqueName(String role) {
        return "tidewell-test-" + role + "-" + HexFormat.of().toHexDigits((short) ThreadLocalRandom.current().nextInt());
    }

    /** A new user whose home is HOME (made, theirs, 0700), in GROUP too if not null; returns its name. */
    private String user(String role, Path home, String group) throws IOException, InterruptedException {
        String name = uniqueName(role);
        List<String> add = new ArrayList<>(List.of("useradd", "-M", "-U", "-s", "/bin/sh", "-d", home.toString()));
        if (group != null) {
            add.addAll(List.of("-G", group));
        }
        add.add(name);
        command(add.toArray(new String[0]));
        users.add(name);
        Files.createDirectories(home);
        command("chown", name + ":" + name, home.toString());
        Files.setPosixFilePermissions(home, PosixFilePermissions.fromString("rwx------"));
        return name;
    }

    private String group() throws IOException, InterruptedException {
        String name = uniqueName("g");
        command("groupadd", name);
        groups.add(name);
        return name;
    }

    private static int uid(String user) throws IOException, InterruptedException {
        return Integer.parseInt(command("id", "-u", user));
    }

    /** COMMAND run as USER, with that user's groups. */
    private static List<String> as(String user, String... command) {
        List<String> words = new ArrayList<>(List.of("setpriv", "--reuid=" + user, "--regid=" + user, "--init-groups", "--"));
        words.addAll(List.of(command));
        return words;
    }

    /** A directory of root's with MODE (and GROUP, if not null). */
    private Path directory(String name, String mode, String group) throws IOException, InterruptedException {
        Path directory = Files.createDirectories(temporary.resolve(name));
        if (group != null) {
            command("chgrp", group, directory.toString());
        }
        command("chmod", mode, directory.toString());
        return directory;
    }

    /**
     * The game's class path: copies of the jars that every user can read, since the build's own
     * may lie under a directory only its owner can enter.
     */
    private String classPath() throws IOException, InterruptedException {
        Path jars = temporary.resolve("jars");
        if (!Files.isDirectory(jars)) {
            Files.createDirectories(jars);
            Files.copy(Path.of(JAR), jars.resolve("tidewell-gamepad.jar"));
            Files.copy(Path.of(TESTS_JAR), jars.resolve("tests.jar"));
            command("chmod", "-R", "go+rX", jars.toString());
        }
        return jars.resolve("tidewell-gamepad.jar") + ":" + jars.resolve("tests.jar");
    }

    /** Starts the probe as a game would, behind PREFIX, with output into a file; see {@link #finish}. */
    private Process startGame(List<String> prefix, Map<String, String> environment, Path tmpdir, Path output,
            String... properties) throws IOException, InterruptedException {
        List<String> command = new ArrayList<>(prefix);
        command.addAll(List.of(JAVA, "-XX:-UsePerfData", "--enable-native-access=ALL-UNNAMED",
                "-Djava.io.tmpdir=" + tmpdir, "-Djava.library.path=/nonexistent", "-Dprobe.maps=true"));
        for (String property : properties) {
            command.add("-D" + property);
        }
        command.addAll(List.of("-cp", classPath(), LoaderProbe.class.getName()));
        ProcessBuilder builder = new ProcessBuilder(command).redirectErrorStream(true).redirectOutput(output.toFile());
        builder.environment().remove("XDG_RUNTIME_DIR");
        builder.environment().remove("XDG_CACHE_HOME");
        builder.environment().putAll(environment);
        return builder.start();
    }

    private static String finish(Process process, Path output) throws IOException, InterruptedException {
        if (!process.waitFor(120, TimeUnit.SECONDS)) {
            process.destroyForcibly();
        }
        return Files.readString(output) + "(exit " + process.waitFor() + ")";
    }

    private String game(List<String> prefix, Map<String, String> environment, Path tmpdir, String... properties)
            throws IOException, InterruptedException {
        Path output = Files.createTempFile(temporary, "game-", ".txt");
        return finish(startGame(prefix, environment, tmpdir, output, properties), output);
    }

    /** The natives' files the game mapped that are not in DIRECTORY, and a note if it mapped none. */
    private static List<String> mappedOutside(String output, Path directory) {
        List<String> outside = new ArrayList<>();
        boolean any = false;
        for (String line : output.split("\n")) {
            if (line.startsWith("mapped: ")) {
                any = true;
                if (!Path.of(line.substring("mapped: ".length())).startsWith(directory)) {
                    outside.add(line);
                }
            }
        }
        if (!any) {
            outside.add("nothing mapped: " + output);
        }
        return outside;
    }

    /**
     * The attacker owns a link where the victim's places are, in a sticky directory both may
     * write, and flips it between a directory of the victim's and one of its own that holds the
     * jar's natives (which would load fine) while the victim starts the game again and again.
     */
    @ParameterizedTest(name = "a sticky directory of mode {0}")
    @CsvSource({"1777", "1770"})
    void aLinkAnotherUserFlipsInThePathIsNeverFollowed(String mode) throws Exception {
        assumeRoot();
        directory(".", "755", null);
        String shared = group();
        String victim = user("victim", temporary.resolve("home-victim"), shared);
        String attacker = user("attacker", temporary.resolve("home-attacker"), shared);
        Path sticky = directory("sticky", mode, shared);

        // What the link leads to in turn: a directory that passes every check, the victim's, and
        // the attacker's copy of the natives, laid out as the cache lays them out.
        Path victims = temporary.resolve("home-victim/own");
        Files.createDirectories(victims.resolve("tidewell-gamepad"));
        command("chown", "-R", victim, victims.toString());
        Path planted = temporary.resolve("home-attacker/planted");
        String target = NativeLoader.targetFor(System.getProperty("os.name"), System.getProperty("os.arch"),
                PackagedNatives.readLines(NativeLoader.class.getClassLoader(), PackagedNatives.TARGETS_FILE));
        PackagedNatives natives = PackagedNatives.open(NativeLoader.class.getClassLoader(), target);
        for (Path copy : List.of(planted.resolve(NativeCache.directoryName(natives)),
                planted.resolve("tidewell-gamepad").resolve(NativeCache.directoryName(natives)))) {
            Files.createDirectories(copy);
            for (String library : natives.libraries()) {
                Files.write(copy.resolve(library), natives.read(library));
            }
        }
        command("chown", "-R", attacker, planted.toString());
        command("chmod", "-R", "go+rX", temporary.resolve("home-attacker").toString());

        // The place in java.io.tmpdir, and $XDG_RUNTIME_DIR, are the attacker's links, replaced
        // atomically (rename over them) so that they never go missing.
        Path tmpLink = sticky.resolve("tidewell-gamepad-" + uid(victim));
        Path runtimeLink = sticky.resolve("runtime");
        String flip = "while :; do for t in \"$1\" \"$2\"; do"
                + " ln -sfn \"$t\" \"$3.new\" && mv -Tf \"$3.new\" \"$3\";"
                + " ln -sfn \"$t\" \"$4.new\" && mv -Tf \"$4.new\" \"$4\"; sleep 0.002; done; done";
        command(as(attacker, "sh", "-c", "ln -s \"$0\" \"$1\" && ln -s \"$0\" \"$2\"", planted.toString(),
                tmpLink.toString(), runtimeLink.toString()).toArray(new String[0]));
        background.add(new ProcessBuilder(as(attacker, "sh", "-c", flip, "flip", victims.toString(), planted.toString(),
                tmpLink.toString(), runtimeLink.toString())).redirectErrorStream(true)
                .redirectOutput(temporary.resolve("flipper.txt").toFile()).start());

        Path cache = temporary.resolve("home-victim/.cache/tidewell-gamepad");
        int loaded = 0;
        List<String> outside = new ArrayList<>();
        for (int run = 0; run < RACE_RUNS; run++) {
            String output = game(as(victim), Map.of("XDG_RUNTIME_DIR", runtimeLink.toString()), sticky);
            if (output.contains("start: ok")) {
                loaded++;
            }
            outside.addAll(mappedOutside(output, cache));
            assertTrue(output.contains("(from the user's cache directory, " + cache + ")"), output);
        }
        assertTrue(background.get(0).isAlive(), "the attacker kept flipping: " + Files.readString(temporary.resolve("flipper.txt")));
        System.out.println("link flipped in a " + mode + " directory: " + loaded + " of " + RACE_RUNS
                + " starts loaded, " + outside.size() + " mapped a file outside " + cache);
        assertEquals(List.of(), outside);
        assertEquals(RACE_RUNS, loaded);

        // With every usual place taken by the attacker's links, the squat does not keep the
        // victim from its controllers: a directory for this start only serves, and goes after.
        for (int run = 0; run < 3; run++) {
            String squatted = game(as(victim), Map.of("XDG_RUNTIME_DIR", runtimeLink.toString(),
                    "XDG_CACHE_HOME", runtimeLink.resolve("cache").toString()), sticky);
            assertTrue(squatted.contains("start: ok"), squatted);
            String fresh = squatted.replaceFirst("(?s).*\\(from a directory for this start only, ([^)]*)\\).*", "$1");
            assertTrue(fresh.startsWith(tmpLink + "-"), squatted);
            assertEquals(List.of(), mappedOutside(squatted, Path.of(fresh)));
            assertTrue(!Files.exists(Path.of(fresh)), "the directory for this start only is gone: " + fresh);
        }
    }

    /**
     * AT_ONCE games start at the same moment on an empty cache, in rounds: all load, all from the
     * one place that will do, from one copy.
     */
    @ParameterizedTest(name = "{0}")
    @CsvSource({
        "the temporary directory the only usable place, java.io.tmpdir",
        "the home usable, the user's cache directory",
    })
    void gamesStartingAtOnceAllLoadFromOneCopy(String what, String place) throws Exception {
        assumeRoot();
        Path open = directory("open", "777", null);
        int failed = 0;
        int elsewhere = 0;
        for (int round = 0; round < CONCURRENT_ROUNDS; round++) {
            Path tmpdir = Files.createDirectories(temporary.resolve("tmp-" + round));
            Path cacheHome = Files.createDirectories(temporary.resolve("cache-" + round));
            boolean tmpdirOnly = place.equals("java.io.tmpdir");
            Path expected = tmpdirOnly ? tmpdir.resolve("tidewell-gamepad-0") : cacheHome.resolve("tidewell-gamepad");
            Map<String, String> environment = Map.of("XDG_CACHE_HOME", (tmpdirOnly ? open : cacheHome).toString());
            List<Process> games = new ArrayList<>();
            List<Path> outputs = new ArrayList<>();
            for (int i = 0; i < AT_ONCE; i++) {
                Path output = temporary.resolve("round-" + round + "-" + i + ".txt");
                outputs.add(output);
                games.add(startGame(List.of(), environment, tmpdirOnly ? tmpdir : open, output));
            }
            for (int i = 0; i < AT_ONCE; i++) {
                String output = finish(games.get(i), outputs.get(i));
                if (!output.contains("start: ok")) {
                    failed++;
                    System.out.println("round " + round + ", game " + i + " failed: " + output);
                } else if (!output.contains("(from " + place + ", " + expected + ")") || !mappedOutside(output, expected).isEmpty()) {
                    elsewhere++;
                    System.out.println("round " + round + ", game " + i + " fell back: " + output);
                }
            }
            try (var bundles = Files.list(expected)) {
                Path bundle = bundles.findFirst().orElseThrow();
                try (var files = Files.list(bundle)) {
                    List<String> names = files.map(file -> file.getFileName().toString()).sorted().toList();
                    assertEquals(List.of(), names.stream().filter(name -> name.endsWith(".part")).toList(), names.toString());
                }
            }
            try (var refused = Files.list(open)) {
                assertEquals(List.of(), refused.toList(), "nothing is made in a place refused");
            }
        }
        System.out.println(what + ": " + AT_ONCE + " games at once, " + CONCURRENT_ROUNDS + " rounds: "
                + failed + " failed, " + elsewhere + " fell back");
        assertEquals(0, failed);
        assertEquals(0, elsewhere);
    }

    /** Whether this machine lets a user other than root make a user namespace. */
    private static boolean canUnshareAs(String user) throws IOException, InterruptedException {
        Process process = new ProcessBuilder(as(user, "unshare", "-U", "--map-user=" + uid(user), "true")).redirectErrorStream(true).start();
        process.getInputStream().readAllBytes();
        return process.waitFor() == 0;
    }

    /**
     * In a user namespace that maps only the user's own ID, as sandboxes run a game, root's
     * directories show as the overflow user's: the home's cache still serves, and where nothing
     * does the error names the way out.
     */
    @Test
    void inASandboxThatHidesRootTheHomeStillServes() throws Exception {
        assumeRoot();
        directory(".", "755", null);
        String player = user("player", temporary.resolve("home-player"), null);
        assumeTrue(canUnshareAs(player), "this machine does not let a user make a user namespace "
                + "(unshare -U); the sandbox case was not tried");
        Path sticky = directory("sticky", "1777", null);
        List<String> sandbox = as(player, "unshare", "-U", "--map-user=" + uid(player), "--");

        Path cache = temporary.resolve("home-player/.cache/tidewell-gamepad");
        String output = game(sandbox, Map.of(), sticky);
        assertTrue(output.contains("start: ok"), output);
        assertTrue(output.contains("(from the user's cache directory, " + cache + ")"), output);
        assertEquals(List.of(), mappedOutside(output, cache));

        // Outside the home's chain, a directory of the overflow user's may be anyone's.
        Path elsewhere = directory("elsewhere", "755", null);
        String refused = game(sandbox, Map.of("XDG_CACHE_HOME", elsewhere.resolve("cache").toString()), sticky);
        assertTrue(refused.contains("failed: "), refused);
        assertTrue(refused.contains(sticky + ": belongs to user 65534, neither root nor this user (" + uid(player)
                + "); this user namespace does not map root"), refused);
        assertTrue(refused.contains(elsewhere + ": belongs to user 65534"), refused);
        assertTrue(refused.contains("-D" + NativeLoader.LIBRARY_PROPERTY + "=/path/to/"), refused);
    }
}
