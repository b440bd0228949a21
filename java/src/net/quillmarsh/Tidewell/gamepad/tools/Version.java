package net.quillmarsh.Tidewell.gamepad.tools;

import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.LinkedHashMap;
import java.util.Map;
import net.quillmarsh.Tidewell.gamepad.GamepadLibrary;

/**
 * {@code version}: the library's version, and for each target the jar carries natives for, what
 * its provenance.txt says: the SDL bundled, the SHA-256 and commit of its source, the compiler and
 * the C library they were built against.
 */
final class Version {
    private static final String[] SHOWN = {"sdl", "sdl source", "sdl source sha256", "sdl commit", "compiler", "c library"};

    private Version() {
    }

    static void print(PrintStream out) throws IOException {
        out.println("tidewell-gamepad " + GamepadLibrary.VERSION);
        String table = resource("native/targets.txt");
        if (table == null) {
            out.println("  this jar carries no natives");
            return;
        }
        for (String line : table.split("\n")) {
            String folder = line.replaceFirst("#.*", "").trim().split("\\s+")[0];
            String provenance = folder.isEmpty() ? null : resource("native/" + folder + "/provenance.txt");
            if (provenance == null) {
                continue;
            }
            Map<String, String> facts = new LinkedHashMap<>();
            for (String fact : provenance.split("\n")) {
                int colon = fact.indexOf(": ");
                if (colon > 0) {
                    facts.put(fact.substring(0, colon), fact.substring(colon + 2));
                }
            }
            out.println(folder + ":");
            for (String key : SHOWN) {
                out.println("  " + key + ": " + facts.getOrDefault(key, "unknown"));
            }
        }
    }

    private static String resource(String path) throws IOException {
        try (InputStream in = Version.class.getClassLoader().getResourceAsStream(path)) {
            return in == null ? null : new String(in.readAllBytes(), StandardCharsets.UTF_8);
        }
    }
}
