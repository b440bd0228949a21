package net.quillmarsh.Tidewell.gamepad;

import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.KIND_ADDED;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.KIND_AXIS;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.KIND_BUTTON;
import static net.quillmarsh.Tidewell.gamepad.DesktopGamepads.KIND_REMOVED;
import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Test;

/** The whole road of a controller, from the pretend device through a real VM to Java. */
class PretendControllerTest {
    private static final int SENTINEL = 0x5a5a5a5a;

    @BeforeEach
    void startRuntime() {
        assertNull(DesktopGamepads.start());
    }

    @AfterEach
    void stopRuntime() {
        DesktopGamepads.stop();
    }

    /** Polls until the queue is empty and returns every record, one int[4] each. */
    private static List<int[]> drain() {
        List<int[]> records = new ArrayList<>();
        int[] out = new int[64 * 4];
        for (int round = 0; round < 16; round++) {
            int count = DesktopGamepads.poll(out);
            if (count == 0) {
                break;
            }
            for (int i = 0; i < count; i++) {
                records.add(Arrays.copyOfRange(out, i * 4, i * 4 + 4));
            }
        }
        return records;
    }

    private static int plugReported() {
        int id = DesktopGamepads.pretendPlug(0x1209, 0x0001);
        assertNotEquals(0, id);
        List<int[]> records = drain();
        assertEquals(1, records.size());
        assertArrayEquals(new int[] {KIND_ADDED, id}, Arrays.copyOf(records.get(0), 2));
        return id;
    }

    /** Fails unless the records are exactly these, in this order. */
    private static void assertRecords(List<int[]> actual, int[]... expected) {
        assertEquals(Arrays.deepToString(expected), Arrays.deepToString(actual.toArray()));
    }

    /** The last record for this axis among the records. */
    private static int[] lastOfAxis(List<int[]> records, int axis) {
        int[] last = null;
        for (int[] record : records) {
            if (record[0] == KIND_AXIS && record[2] == axis) {
                last = record;
            }
        }
        return last;
    }

    @Test
    void controllerTravelsFromPlugToUnplug() {
        int id = DesktopGamepads.pretendPlug(0xf00d, 0x0042);
        assertNotEquals(0, id);
        List<int[]> added = drain();
        assertEquals(1, added.size());
        int[] record = added.get(0);
        assertEquals(KIND_ADDED, record[0]);
        assertEquals(id, record[1]);
        assertEquals(0xf00d, record[2] >>> 16);
        assertEquals(0x0042, record[2] & 0xffff);
        assertEquals("Pretend controller", DesktopGamepads.name(id));

        assertTrue(DesktopGamepads.pretendButton(0, true));
        assertRecords(drain(), new int[] {KIND_BUTTON, id, 0, 1});
        assertTrue(DesktopGamepads.pretendButton(0, false));
        assertRecords(drain(), new int[] {KIND_BUTTON, id, 0, 0});

        // The first move brings every axis twice, in axis order.
        assertTrue(DesktopGamepads.pretendAxis(0, -32768));
        assertRecords(drain(),
                new int[] {KIND_AXIS, id, 0, -32768}, new int[] {KIND_AXIS, id, 0, -32768},
                new int[] {KIND_AXIS, id, 1, 0}, new int[] {KIND_AXIS, id, 1, 0},
                new int[] {KIND_AXIS, id, 2, 0}, new int[] {KIND_AXIS, id, 2, 0},
                new int[] {KIND_AXIS, id, 3, 0}, new int[] {KIND_AXIS, id, 3, 0},
                new int[] {KIND_AXIS, id, 4, 0}, new int[] {KIND_AXIS, id, 4, 0},
                new int[] {KIND_AXIS, id, 5, 0}, new int[] {KIND_AXIS, id, 5, 0});
        assertTrue(DesktopGamepads.pretendAxis(4, 32767));
        assertRecords(drain(), new int[] {KIND_AXIS, id, 4, 32767});

        // Unplugged, both moved axes come back to rest before the removal.
        DesktopGamepads.pretendUnplug();
        List<int[]> last = drain();
        assertArrayEquals(new int[] {KIND_REMOVED, id, 0, 0}, last.get(last.size() - 1));
        for (int[] release : last.subList(0, last.size() - 1)) {
            assertEquals(KIND_AXIS, release[0], Arrays.toString(release));
            assertEquals(id, release[1], Arrays.toString(release));
        }
        assertArrayEquals(new int[] {KIND_AXIS, id, 0, 0}, lastOfAxis(last, 0));
        assertArrayEquals(new int[] {KIND_AXIS, id, 4, 0}, lastOfAxis(last, 4));
        assertNull(DesktopGamepads.name(id));
    }

    @Test
    void nullArrayIsRefusedWithoutTouchingTheQueue() {
        int id = DesktopGamepads.pretendPlug(0x1209, 0x0001);
        assertEquals(0, DesktopGamepads.poll(null));
        for (int length = 0; length <= 3; length++) {
            assertEquals(0, DesktopGamepads.poll(new int[length]), length + " ints");
        }
        List<int[]> records = drain();
        assertEquals(1, records.size());
        assertArrayEquals(new int[] {KIND_ADDED, id}, Arrays.copyOf(records.get(0), 2));
    }

    @Test
    void elementsPastTheLastRecordKeepTheirContents() {
        int id = plugReported();
        for (int button = 0; button < 3; button++) {
            DesktopGamepads.pretendButton(button, true);
        }
        int[] out = new int[10];
        Arrays.fill(out, SENTINEL);
        assertEquals(2, DesktopGamepads.poll(out));
        assertArrayEquals(new int[] {KIND_BUTTON, id, 0, 1, KIND_BUTTON, id, 1, 1, SENTINEL, SENTINEL},
                out);
        Arrays.fill(out, SENTINEL);
        assertEquals(1, DesktopGamepads.poll(out));
        assertArrayEquals(new int[] {KIND_BUTTON, id, 2, 1, SENTINEL, SENTINEL}, Arrays.copyOfRange(out, 0, 6));
    }

    @Test
    void stoppedRuntimeAnswersNothing() {
        int id = plugReported();
        DesktopGamepads.stop();
        assertEquals(0, DesktopGamepads.poll(new int[64]));
        assertNull(DesktopGamepads.name(id));
        assertFalse(DesktopGamepads.pretendButton(0, true));
        assertFalse(DesktopGamepads.pretendAxis(0, 100));
        DesktopGamepads.pretendUnplug();
        assertEquals(0, DesktopGamepads.pretendPlug(0x1209, 0x0001));
    }
}
