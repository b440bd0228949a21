package net.quillmarsh.Tidewell.gamepad.tools;

import java.io.IOException;
import java.io.InputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.Callable;

/**
 * The doctor's Windows checks: the SDL 3 DLL (and ours, and XInput's) that this process loaded,
 * and which of SDL's joystick backends the environment switches on or off.
 */
final class WindowsChecks implements Doctor.Checks {
    /** SDL's joystick backends on Windows: the hint, its default, and what it serves. */
    private static final String[][] BACKENDS = {
        {"SDL_JOYSTICK_HIDAPI", "1", "SDL's own drivers for PlayStation, Switch, Xbox and other pads"},
        {"SDL_JOYSTICK_RAWINPUT", "1", "Raw Input, which reads Xbox pads with separate triggers"},
        {"SDL_XINPUT_ENABLED", "1", "XInput, for Xbox and compatible pads"},
        {"SDL_JOYSTICK_WGI", "1", "Windows.Gaming.Input, for Xbox pads"},
        {"SDL_JOYSTICK_DIRECTINPUT", "1", "DirectInput, for older and generic pads"},
        {"SDL_JOYSTICK_GAMEINPUT", "0", "GameInput"},
    };
    private static final List<String> DLLS_OF_INTEREST =
            List.of("sdl3.dll", "tidewell_gamepad.dll", "xinput1_4.dll", "xinput1_3.dll");

    private final Map<String, String> environment;
    private final Callable<List<String>> modules;

    /**
     * @param environment the process environment, where SDL reads its hints first
     * @param modules lists the full paths of the DLLs loaded into this process
     */
    WindowsChecks(Map<String, String> environment, Callable<List<String>> modules) {
        this.environment = environment;
        this.modules = modules;
    }

    /** The DLLs loaded into this process, as PowerShell lists them. */
    static List<String> loadedModules() throws IOException, InterruptedException {
        Process process = new ProcessBuilder("powershell", "-NoProfile", "-NonInteractive", "-Command",
                "(Get-Process -Id " + ProcessHandle.current().pid() + ").Modules | ForEach-Object FileName")
                .redirectErrorStream(true).start();
        String output;
        try (InputStream in = process.getInputStream()) {
            output = new String(in.readAllBytes(), StandardCharsets.UTF_8);
        }
        if (process.waitFor() != 0) {
            throw new IOException("powershell failed: " + output.strip());
        }
        return output.lines().map(String::strip).filter(line -> !line.isEmpty()).toList();
    }

    @Override
    public void reportSdlLibrary(PrintStream out) {
        List<String> loaded;
        try {
            loaded = modules.call();
        } catch (Exception e) {
            out.println("SDL 3 library: cannot list this process's DLLs (" + e.getMessage() + ")");
            return;
        }
        List<String> found = new ArrayList<>();
        for (String module : loaded) {
            String name = module.substring(Math.max(module.lastIndexOf('\\'), module.lastIndexOf('/')) + 1);
            if (DLLS_OF_INTEREST.contains(name.toLowerCase(Locale.ROOT))) {
                found.add(module);
            }
        }
        if (found.stream().noneMatch(module -> module.toLowerCase(Locale.ROOT).endsWith("sdl3.dll"))) {
            out.println("SDL 3 library: none loaded into this process");
        }
        for (String module : found) {
            out.println("Loaded: " + module);
        }
    }

    @Override
    public int reportDevices(PrintStream out, List<String> problems) {
        out.println();
        out.println("SDL joystick backends:");
        for (String[] backend : BACKENDS) {
            String value = environment.get(backend[0]);
            boolean on = (value != null ? value : backend[1]).equals("1");
            out.println("  " + backend[0] + ": " + (on ? "on" : "off")
                    + (value != null ? " (set in the environment)" : " (default)") + ", " + backend[2]);
            if (!on && backend[1].equals("1")) {
                problems.add(backend[0] + "=" + value + " is set in the environment and switches off "
                        + backend[2] + ". Unset it unless you meant to change this.");
            }
        }
        // Windows gives no per-device permissions to check.
        return -1;
    }

    @Override
    public String noGamepadRemedy() {
        return "SDL reports no gamepad. Check that the controller is switched on and connected, and that "
                + "Windows lists it under \"Set up USB game controllers\" (joy.cpl); a pad SDL does not "
                + "recognise needs a mapping in the SDL_GAMECONTROLLERCONFIG environment variable.";
    }
}
