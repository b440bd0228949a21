package net.quillmarsh.Tidewell.gamepad.loader;

import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.GamepadLibrary;

/**
 * Loads the natives as a game would, and prints where from and whether start worked; with
 * -Dprobe.maps=true also every file of the natives the process has mapped, from /proc/self/maps.
 */
public final class LoaderProbe {
    private LoaderProbe() {
    }

    public static void main(String[] args) throws java.io.IOException {
        if (!GamepadLibrary.available()) {
            System.out.println("failed: " + GamepadLibrary.unavailableReason());
            // The classes stay usable, and the natives say no rather than the class failing.
            System.out.println("kinds: " + DesktopGamepads.kindName(DesktopGamepads.KIND_ADDED));
            return;
        }
        String error = DesktopGamepads.start();
        DesktopGamepads.stop();
        System.out.println("loaded from: " + GamepadLibrary.loadedFrom());
        System.out.println("start: " + (error == null ? "ok" : error));
        if (Boolean.getBoolean("probe.maps")) {
            java.util.Set<String> mapped = new java.util.TreeSet<>();
            for (String line : java.nio.file.Files.readAllLines(java.nio.file.Path.of("/proc/self/maps"))) {
                int slash = line.indexOf('/');
                if (slash > 0 && line.contains(".so") && (line.contains("tidewell") || line.contains("SDL3"))) {
                    mapped.add(line.substring(slash));
                }
            }
            for (String file : mapped) {
                System.out.println("mapped: " + file);
            }
        }
    }
}
