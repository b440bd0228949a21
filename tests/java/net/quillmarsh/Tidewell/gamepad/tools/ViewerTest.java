package net.quillmarsh.Tidewell.gamepad.tools;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNotEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;
import static org.junit.jupiter.api.Assertions.fail;

import java.awt.Point;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.Toolkit;
import java.awt.event.InputEvent;
import java.awt.image.BufferedImage;
import java.util.concurrent.Callable;
import java.util.concurrent.atomic.AtomicReference;
import javax.swing.SwingUtilities;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendJoysticks;
import org.junit.jupiter.api.AfterEach;
import org.junit.jupiter.api.BeforeEach;
import org.junit.jupiter.api.Tag;
import org.junit.jupiter.api.Test;

/** The viewer in a real window (under Xvfb in the test run), checked through screenshots. */
@Tag("display")
class ViewerTest {
    private static final long PATIENCE_MILLIS = 20_000;

    private Viewer viewer;
    private Robot robot;

    /** Runs on the Swing thread, the one thread that calls the library while the viewer is open. */
    private static <T> T onSwing(Callable<T> work) throws Exception {
        AtomicReference<T> result = new AtomicReference<>();
        AtomicReference<Exception> failure = new AtomicReference<>();
        SwingUtilities.invokeAndWait(() -> {
            try {
                result.set(work.call());
            } catch (Exception e) {
                failure.set(e);
            }
        });
        if (failure.get() != null) {
            throw failure.get();
        }
        return result.get();
    }

    private static void waitUntil(String what, Callable<Boolean> condition) throws Exception {
        long deadline = System.currentTimeMillis() + PATIENCE_MILLIS;
        while (!onSwing(condition)) {
            if (System.currentTimeMillis() > deadline) {
                fail("gave up waiting until " + what);
            }
            Thread.sleep(20);
        }
    }

    @BeforeEach
    void openViewer() throws Exception {
        robot = new Robot();
        viewer = onSwing(() -> {
            Viewer v = new Viewer();
            assertTrue(v.open());
            return v;
        });
    }

    @AfterEach
    void closeViewer() throws Exception {
        onSwing(() -> {
            viewer.close();
            return null;
        });
    }

    /** The screen rectangle of an area of the pretend pad's view. */
    private Rectangle onScreen(Rectangle area) throws Exception {
        Point origin = onSwing(() -> viewer.pad(viewer.pretendId()).getLocationOnScreen());
        return new Rectangle(origin.x + area.x, origin.y + area.y, area.width, area.height);
    }

    /**
     * Lets a few polls and the repaints they ask for happen, then flushes drawing to the X server.
     * (Robot.waitForIdle would wait for an event queue that the poll timer never leaves empty.)
     */
    private static void settle() throws Exception {
        Thread.sleep(3 * Viewer.POLL_MILLIS);
        onSwing(() -> {
            Toolkit.getDefaultToolkit().sync();
            return null;
        });
    }

    private int[] pixels(Rectangle area) throws Exception {
        settle();
        BufferedImage image = robot.createScreenCapture(onScreen(area));
        return image.getRGB(0, 0, area.width, area.height, null, 0, area.width);
    }

    /** Takes screenshots of the area until more than `threshold` pixels differ from `before`. */
    private int[] waitForChange(String what, Rectangle area, int[] before, int threshold) throws Exception {
        long deadline = System.currentTimeMillis() + PATIENCE_MILLIS;
        while (true) {
            int[] now = pixels(area);
            if (differing(before, now) > threshold) {
                return now;
            }
            if (System.currentTimeMillis() > deadline) {
                fail("gave up waiting until " + what + " (" + differing(before, now) + " pixels differ)");
            }
        }
    }

    private static int differing(int[] a, int[] b) {
        int count = 0;
        for (int i = 0; i < a.length; i++) {
            if (a[i] != b[i]) {
                count++;
            }
        }
        return count;
    }

    private int plugPretend() throws Exception {
        int id = onSwing(() -> {
            viewer.setPretendPlugged(true);
            return viewer.pretendId();
        });
        assertNotEquals(0, id);
        waitUntil("the pretend controller is listed", () -> viewer.pad(id) != null);
        String header = onSwing(() -> viewer.pad(id).header);
        assertTrue(header.startsWith("Player 1  |  Pretend controller  |  XBOX360  |  045e:028e  |  instance "), header);
        return id;
    }

    @Test
    void pressedButtonAndMovedStickRedrawWhereTheyAre() throws Exception {
        int id = plugPretend();
        Rectangle south = PadView.buttonBounds(DesktopGamepads.BUTTON_SOUTH);
        Rectangle north = PadView.buttonBounds(DesktopGamepads.BUTTON_NORTH);
        Rectangle leftStick = PadView.stickBounds(0);
        int[] southAtRest = pixels(south);
        int[] northAtRest = pixels(north);
        int[] stickAtRest = pixels(leftStick);

        onSwing(() -> DesktopGamepads.pretendButton(DesktopGamepads.BUTTON_SOUTH, true));
        waitUntil("the press comes back from poll", () -> viewer.pad(id).gamepad().isDown(DesktopGamepads.BUTTON_SOUTH));
        int[] southPressed = waitForChange("the south button is drawn pressed", south, southAtRest,
                south.width * south.height / 4);
        assertEquals(0, differing(northAtRest, pixels(north)), "the north button stays as it was");
        assertEquals(0, differing(stickAtRest, pixels(leftStick)), "the stick stays as it was");

        onSwing(() -> DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFTX, 32767));
        waitUntil("the stick move comes back from poll",
                () -> viewer.pad(id).gamepad().rawAxis(DesktopGamepads.AXIS_LEFTX) == 32767);
        waitForChange("the left stick is drawn moved", leftStick, stickAtRest, 100);
        assertEquals(0, differing(southPressed, pixels(south)), "the south button stays pressed");
    }

    @Test
    void mousePressesThePretendControllersButtons() throws Exception {
        int id = plugPretend();
        Rectangle east = onScreen(PadView.buttonBounds(DesktopGamepads.BUTTON_EAST));
        robot.mouseMove(east.x + east.width / 2, east.y + east.height / 2);
        robot.mousePress(InputEvent.BUTTON1_DOWN_MASK);
        waitUntil("the mouse press comes back from poll", () -> viewer.pad(id).gamepad().isDown(DesktopGamepads.BUTTON_EAST));
        robot.mouseRelease(InputEvent.BUTTON1_DOWN_MASK);
        waitUntil("the release comes back from poll", () -> !viewer.pad(id).gamepad().isDown(DesktopGamepads.BUTTON_EAST));
    }

    @Test
    void unplugRemovesThePadFromTheList() throws Exception {
        int id = plugPretend();
        onSwing(() -> {
            viewer.setPretendPlugged(false);
            return null;
        });
        waitUntil("the pad is gone", () -> viewer.pad(id) == null);
    }

    @Test
    void anUnmappedJoystickIsDrawnAndItsCaptureMakesItAGamepad() throws Exception {
        int id = onSwing(() -> {
            viewer.setWheelPlugged(true);
            return viewer.wheelId();
        });
        assertNotEquals(0, id);
        waitUntil("the wheel is drawn as a joystick", () -> viewer.joystick(id) != null);
        Rectangle area = onSwing(() -> {
            JoystickView view = viewer.joystick(id);
            Rectangle button = view.buttonBounds(3);
            Point origin = view.drawingOnScreen();
            button.translate(origin.x, origin.y);
            view.startCapture();
            return button;
        });
        settle();
        int[] atRest = robot.createScreenCapture(area).getRGB(0, 0, area.width, area.height, null, 0, area.width);
        PretendJoysticks.button(id, 3, true);
        waitUntil("the capture took button 3 for SOUTH", () -> "b3".equals(viewer.joystick(id).capture().binding(0)));
        settle();
        int[] pressed = robot.createScreenCapture(area).getRGB(0, 0, area.width, area.height, null, 0, area.width);
        assertTrue(differing(atRest, pressed) > area.width * area.height / 4, "button 3 is drawn pressed");
        PretendJoysticks.button(id, 3, false);
        onSwing(() -> {
            JoystickView view = viewer.joystick(id);
            while (!view.capture().done()) {
                view.capture().skip();
            }
            view.apply();
            return null;
        });
        waitUntil("the wheel is a gamepad now", () -> viewer.pad(id) != null && viewer.joystick(id) == null);
    }
}
