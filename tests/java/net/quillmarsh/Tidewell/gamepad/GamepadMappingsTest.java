package net.quillmarsh.Tidewell.gamepad;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;
import net.quillmarsh.Tidewell.gamepad.natives.JoystickNatives;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;

/** Mappings at run time: which lines of a file count, refused GUIDs, and a large file beside the game's poll. */
class GamepadMappingsTest {
    private static final String LINUX = "platform:Linux,";

    @BeforeEach
    void start() {
        assertTrue(GamepadLibrary.extrasAvailable(), "the jar's natives bring the extras library");
        assertEquals(null, DesktopGamepads.start());
    }

    @AfterEach
    void stop() {
        DesktopGamepads.stop();
    }

    private static String guid(int n) {
        return String.format("03000000%04x0000%04x000000000000", n >>> 16, n & 0xffff);
    }

    private static String line(int n, String name, String platform) {
        return guid(n) + "," + name + ",a:b0,b:b1," + platform;
    }

    @Test
    void ofAFileOnlyTheLastLineForEachPadOnThisPlatformCountsInTheOrderOfThoseLines() {
        String text = String.join("\n",
                "# comment, platform:Linux,",
                line(1, "first", LINUX),
                line(2, "second", LINUX),
                line(1, "first again", LINUX),
                line(1, "first elsewhere", "platform:Windows,"),
                line(1, "first with a crc", "crc:1234," + LINUX),
                "zz000000aaaa00000100000000000000,bad guid,a:b0," + LINUX,
                line(3, "no platform", ""),
                line(2, "second, lower case platform", "platform:linux,"),
                line(4, "prefix of the platform", "platform:Lin,"));
        assertEquals(List.of(
                line(1, "first again", LINUX),
                line(1, "first with a crc", "crc:1234," + LINUX),
                line(2, "second, lower case platform", "platform:linux,"),
                line(4, "prefix of the platform", "platform:Lin,")),
                GamepadMappings.lastLinePerGuid(text, "Linux"));
        assertEquals(List.of(line(1, "first elsewhere", "platform:Windows,")),
                GamepadMappings.lastLinePerGuid(text, "Windows"));
        assertEquals(List.of(line(5, "old mac", "platform:Mac OS X,")),
                GamepadMappings.lastLinePerGuid(line(5, "old mac", "platform:Mac OS X,"), "macOS"));
    }

    @Test
    void aFileWithAPadTwiceAddsItOnceAndTheOpenPadTakesItsLastLine() {
        int id = PretendPads.plug(0x1209, 0x0005);
        GamepadTracker pads = new GamepadTracker();
        pads.update();
        String mapping = PadsById.mapping(id);
        String padGuid = mapping.substring(0, mapping.indexOf(','));
        String platform = "platform:" + JoystickNatives.platform() + ",";
        String text = padGuid + ",First name,a:b0,b:b1," + platform + "\n"
                + line(8, "eight", platform) + "\n"
                + padGuid + ",Last name,a:b1,b:b0," + platform + "\n";
        // A fact of each SDL: 3.2 takes a line for a pad it maps by itself as replacing that
        // mapping, 3.4 as a mapping added.
        assertEquals(PadsByIdTest.sdlIsAtLeast(3, 4) ? 2 : 1, GamepadMappings.addMappings(text));
        assertTrue(PadsById.mapping(id).contains(",Last name,a:b1,b:b0,"), PadsById.mapping(id));
        assertEquals(0, GamepadMappings.addMappings(text), "the same file again replaces, adds nothing");
    }

    @Test
    void aGuidThatCanMatchNoPadIsRefused() {
        for (String mapping : List.of("zz00a9f2000000000000000000000000,X,a:b0,", "030,X,a:b0,",
                "03000000aaaa0000010000000000000g,X,a:b0,", ",X,a:b0,")) {
            IllegalArgumentException refused =
                    assertThrows(IllegalArgumentException.class, () -> GamepadMappings.addMapping(mapping));
            assertTrue(refused.getMessage().contains("is not 32 hex digits"), refused.getMessage());
        }
        assertTrue(GamepadMappings.addMapping(guid(9).toUpperCase() + ",Upper case,a:b0,"));
    }

    @Test
    @Timeout(120)
    void theGamesPollGoesOnWhileALargeFileLoadsOnAnotherThread() throws Exception {
        StringBuilder text = new StringBuilder();
        String platform = "platform:" + JoystickNatives.platform() + ",";
        for (int n = 0; n < 20_000; n++) {
            text.append(line(0x10000 + n, "pad " + n, platform)).append('\n');
        }
        AtomicInteger added = new AtomicInteger(-1);
        Thread loader = new Thread(() -> added.set(GamepadMappings.addMappings(text.toString())));
        int[] records = new int[4 * 64];
        int pollsWhileLoading = 0;
        loader.start();
        while (loader.isAlive()) {
            // A game's frame: a poll, then the rest of the frame without the lock.
            DesktopGamepads.poll(records);
            pollsWhileLoading++;
            Thread.sleep(1);
        }
        loader.join();
        assertEquals(20_000, added.get());
        assertTrue(pollsWhileLoading > 20, "the game polled " + pollsWhileLoading + " times while the file loaded");
    }
}
