package net.quillmarsh.Tidewell.gamepad.guest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.fail;

import java.nio.file.Path;
import java.util.List;
import java.util.concurrent.TimeUnit;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.testkit.PadSession;
import net.quillmarsh.Tidewell.gamepad.testkit.SessionReplay;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.Timeout;
import org.junit.jupiter.api.io.TempDir;

/**
 * A session recorded from the emulated DualSense through the kernel's and SDL's real drivers,
 * replayed through the test kit's pretend pads on a fresh tracker: the game sees what it saw
 * live, update by update (its listener's changes, presses and releases, what each pad holds,
 * every sensor sample with its time, the rotation, every touch).
 */
@Timeout(value = 120, unit = TimeUnit.SECONDS)
class RecordReplayTest {
    @Test
    void aSessionRecordedFromTheDualSenseReplaysAsTheGameSawIt(@TempDir Path directory) throws Exception {
        Path file = directory.resolve("dualsense.session");
        assertNull(DesktopGamepads.start(), "start()");
        SeenInput live;
        try {
            live = DualSenseSession.record(file);
        } finally {
            DesktopGamepads.stop();
        }
        DualSenseSession.check(live);

        try (PadSession session = PadSession.open()) {
            SessionReplay replay = SessionReplay.of(session, file);
            SeenInput replayed = new SeenInput(session.tracker());
            while (replay.step()) {
                replayed.frame();
            }
            sameUpdates(live.updates(), replayed.updates());
        }
    }

    /** Fails at the first update the replay saw otherwise, showing both. */
    private static void sameUpdates(List<String> live, List<String> replayed) {
        for (int i = 0; i < Math.min(live.size(), replayed.size()); i++) {
            if (!live.get(i).equals(replayed.get(i))) {
                fail("update " + i + " of " + live.size() + ": live the game saw\n" + live.get(i)
                        + "\nand in the replay\n" + replayed.get(i));
            }
        }
        assertEquals(live.size(), replayed.size(), "updates");
    }
}
