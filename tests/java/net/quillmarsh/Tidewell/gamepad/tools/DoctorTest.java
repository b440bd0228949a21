package net.quillmarsh.Tidewell.gamepad.tools;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.List;
import java.util.Map;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The doctor's Linux checks against stand-in device trees, read as an ordinary user (uid 4242)
 * would, and its Windows checks with the DLL list and environment of a Windows process.
 */
class DoctorTest {
    @TempDir
    Path root;

    private String report;

    private Path node(String path, String mode) throws Exception {
        Path file = root.resolve(path);
        Files.createDirectories(file.getParent());
        Files.createFile(file);
        Files.setPosixFilePermissions(file, PosixFilePermissions.fromString(mode));
        return file;
    }

    private void user(int uid) throws Exception {
        Path status = root.resolve("proc/self/status");
        Files.createDirectories(status.getParent());
        Files.writeString(status, "Name:\tjava\nUid:\t" + uid + "\t" + uid + "\t" + uid + "\t" + uid
                + "\nGid:\t" + uid + "\t" + uid + "\t" + uid + "\t" + uid + "\nGroups:\t" + uid + " 27\n");
    }

    private void udevRunning() throws Exception {
        node("run/udev/control", "rw-------");
    }

    private List<String> diagnose(Map<String, String> environment) throws Exception {
        return diagnose(new LinuxChecks(root, environment), environment);
    }

    private List<String> diagnose(Doctor.Checks checks, Map<String, String> environment) throws Exception {
        ByteArrayOutputStream bytes = new ByteArrayOutputStream();
        List<String> problems = new Doctor(checks, environment,
                new PrintStream(bytes, true, StandardCharsets.UTF_8)).diagnose();
        report = bytes.toString(StandardCharsets.UTF_8);
        return problems;
    }

    private void assertReportHas(String text) {
        assertTrue(report.contains(text), "expected \"" + text + "\" in:\n" + report);
    }

    @Test
    void readableDevicesAndUdevGiveNoDeviceProblem() throws Exception {
        user(4242);
        node("dev/input/event0", "rw-r--r--");
        node("dev/hidraw0", "rw-rw-rw-");
        udevRunning();
        List<String> problems = diagnose(Map.of());
        assertReportHas(root.resolve("dev/input/event0") + "  readable");
        assertReportHas(root.resolve("dev/hidraw0") + "  readable");
        assertReportHas("udev: running");
        assertReportHas("SDL 3 library: ");
        assertReportHas("libSDL3.so");
        assertEquals(1, problems.size(), report);
        assertTrue(problems.get(0).contains("none of them is a gamepad"), report);
    }

    @Test
    void nothingReadableAsksForGroupOrUdevRule() throws Exception {
        user(4242);
        node("dev/input/event0", "rw-------");
        node("dev/input/event1", "rw-rw----");
        node("dev/hidraw3", "-w--w--w-");
        udevRunning();
        List<String> problems = diagnose(Map.of());
        assertReportHas(root.resolve("dev/input/event0") + "  NOT readable");
        assertReportHas(root.resolve("dev/input/event1") + "  NOT readable");
        assertReportHas(root.resolve("dev/hidraw3") + "  NOT readable");
        assertEquals(1, problems.size(), report);
        assertTrue(problems.get(0).startsWith("You cannot read any input device"), report);
        assertTrue(problems.get(0).contains("usermod -aG input"), report);
        assertTrue(problems.get(0).contains("TAG+=\"uaccess\""), report);
    }

    @Test
    void someUnreadableIsCounted() throws Exception {
        user(4242);
        node("dev/input/event0", "rw-r--r--");
        node("dev/input/event5", "rw-------");
        List<String> problems = diagnose(Map.of());
        assertTrue(problems.stream().anyMatch(p -> p.startsWith("You cannot read 1 of 2 input devices")), report);
    }

    @Test
    void rootOnlyHidrawNodesAreNamedWithWhatTheyCost() throws Exception {
        user(4242);
        node("dev/input/event0", "rw-rw-rw-");
        node("dev/hidraw0", "rw-------");
        node("dev/hidraw1", "rw-------");
        udevRunning();
        List<String> problems = diagnose(Map.of());
        assertTrue(problems.stream().anyMatch(p -> p.startsWith("You can read the input event nodes but not "
                + root.resolve("dev/hidraw0") + ", " + root.resolve("dev/hidraw1"))
                && p.contains("light bars") && p.contains("KERNEL==\"hidraw*\", TAG+=\"uaccess\"")), report);
        assertTrue(problems.stream().noneMatch(p -> p.startsWith("You cannot read")), report);
    }

    @Test
    void withoutUdevTheLibraryChoosesTheInotifyFallbackUnlessTheEnvironmentSaysNo() throws Exception {
        user(4242);
        node("dev/input/event0", "rw-r--r--");
        // What start() does with no udev daemon, alone or agreed by the environment.
        for (Map<String, String> environment : List.of(Map.<String, String>of(),
                Map.of("SDL_JOYSTICK_DISABLE_UDEV", "1", "SDL_HIDAPI_UDEV", "0"),
                Map.of("SDL_JOYSTICK_DISABLE_UDEV", "true"))) {
            List<String> problems = diagnose(environment);
            assertReportHas("udev: not running (no " + root.resolve("run/udev/control")
                    + "); the library has SDL watch /dev for controllers itself");
            assertTrue(problems.stream().noneMatch(p -> p.contains("udev")), environment + "\n" + report);
        }

        // The environment wins over start(); either half keeps a family of pads on udev.
        Map<Map<String, String>, String> keptOnUdev = Map.of(
                Map.of("SDL_JOYSTICK_DISABLE_UDEV", "0"), "SDL_JOYSTICK_DISABLE_UDEV=0",
                Map.of("SDL_HIDAPI_UDEV", "1"), "SDL_HIDAPI_UDEV=1",
                Map.of("SDL_JOYSTICK_DISABLE_UDEV", "False", "SDL_HIDAPI_UDEV", "yes"),
                "SDL_JOYSTICK_DISABLE_UDEV=False and SDL_HIDAPI_UDEV=yes");
        for (Map.Entry<Map<String, String>, String> entry : keptOnUdev.entrySet()) {
            List<String> problems = diagnose(entry.getKey());
            assertReportHas(entry.getValue() + " in the environment keeps SDL waiting for it");
            assertTrue(problems.stream().anyMatch(p -> p.startsWith("udev is not running and " + entry.getValue())
                    && p.contains("Unset it")), report);
        }
    }

    @Test
    void noDeviceNodesPointsAtContainers() throws Exception {
        user(4242);
        udevRunning();
        List<String> problems = diagnose(Map.of());
        assertReportHas("Input device nodes:\n  none");
        assertTrue(problems.stream().anyMatch(p -> p.contains("In a container")), report);
    }

    @Test
    void environmentOverridingAHintIsReported() throws Exception {
        user(4242);
        node("dev/input/event0", "rw-r--r--");
        udevRunning();
        List<String> problems = diagnose(Map.of("SDL_JOYSTICK_THREAD", "0",
                "SDL_JOYSTICK_MFI", "0", "SDL_HIDAPI_PS4", "1", "HOME", "/root"));
        assertReportHas("  SDL_HIDAPI_PS4=1");
        assertReportHas("  SDL_JOYSTICK_MFI=0");
        assertTrue(problems.stream().anyMatch(p -> p.startsWith("SDL_JOYSTICK_THREAD=0 is set")), report);
        assertTrue(problems.stream().noneMatch(p -> p.startsWith("SDL_JOYSTICK_MFI")), report);
    }

    private List<String> diagnoseAsWindows(Map<String, String> environment, List<String> dlls) throws Exception {
        return diagnose(new WindowsChecks(environment, () -> dlls), environment);
    }

    @Test
    void onWindowsItNamesTheLoadedDllsAndTheBackendsWithoutLinuxAdvice() throws Exception {
        List<String> dlls = List.of("C:\\Windows\\SYSTEM32\\ntdll.dll",
                "C:\\Users\\ana\\AppData\\Local\\tidewell-gamepad\\natives\\ab12\\SDL3.dll",
                "C:\\Users\\ana\\AppData\\Local\\tidewell-gamepad\\natives\\ab12\\tidewell_gamepad.dll",
                "C:\\Windows\\System32\\XInput1_4.dll");
        List<String> problems = diagnoseAsWindows(Map.of("SDL_JOYSTICK_HIDAPI", "0"), dlls);
        assertReportHas("Loaded: " + dlls.get(1));
        assertReportHas("Loaded: " + dlls.get(2));
        assertReportHas("Loaded: " + dlls.get(3));
        assertTrue(!report.contains("ntdll"), report);
        assertReportHas("SDL_JOYSTICK_HIDAPI: off (set in the environment)");
        assertReportHas("SDL_JOYSTICK_RAWINPUT: on (default)");
        assertReportHas("SDL_JOYSTICK_GAMEINPUT: off (default)");
        assertEquals(1, problems.size(), report);
        assertTrue(problems.get(0).startsWith("SDL_JOYSTICK_HIDAPI=0 is set in the environment"), report);
        for (String linux : List.of("/dev/", "udev", "usermod", "/proc")) {
            assertTrue(!report.contains(linux), "no Linux advice on Windows, found " + linux + " in:\n" + report);
        }
    }

    @Test
    void onWindowsAProcessWithoutSdlSaysSoAndNoGamepadGetsWindowsAdvice() throws Exception {
        List<String> problems = diagnoseAsWindows(Map.of(), List.of("C:\\Windows\\SYSTEM32\\ntdll.dll"));
        assertReportHas("SDL 3 library: none loaded into this process");
        assertEquals(1, problems.size(), report);
        assertTrue(problems.get(0).contains("joy.cpl"), report);
    }

    @Test
    void eachSystemGetsItsOwnChecks() {
        assertTrue(Doctor.checksFor("Linux", "/", Map.of()) instanceof LinuxChecks);
        assertTrue(Doctor.checksFor("Windows 11", "/", Map.of()) instanceof WindowsChecks);
        assertEquals(null, Doctor.checksFor("Plan 9", "/", Map.of()));
    }

    @Test
    void eachPadIsListedWithItsCapabilitiesAndMapping() throws Exception {
        user(4242);
        node("dev/input/event0", "rw-r--r--");
        udevRunning();
        assertEquals(null, DesktopGamepads.start());
        try {
            // Plugged before the doctor's own polls, which report it.
            int id = PretendPads.plug(0x054c, 0x0ce6);
            List<String> problems = diagnose(Map.of());
            assertReportHas("instance " + id + ": \"Pretend controller\", type PS5, 054c:0ce6");
            assertReportHas("battery unknown; ");
            assertReportHas("can: rumble, trigger rumble, RGB light");
            assertReportHas("    mapping: ");
            assertEquals(List.of(), problems, report);
        } finally {
            DesktopGamepads.stop();
        }
    }
}
