package net.quillmarsh.Tidewell.gamepad.tools;

import java.awt.BasicStroke;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.Font;
import java.awt.Graphics;
import java.awt.Graphics2D;
import java.awt.Point;
import java.awt.Rectangle;
import java.awt.RenderingHints;
import java.awt.Shape;
import java.awt.event.MouseAdapter;
import java.awt.event.MouseEvent;
import java.awt.geom.Ellipse2D;
import java.awt.geom.RoundRectangle2D;
import javax.swing.JComponent;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.Sensor;
import net.quillmarsh.Tidewell.gamepad.Touch;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;

/**
 * Draws one gamepad: a header line, its battery, connection and capabilities (and what a recording
 * pretend pad felt), then its buttons, sticks and triggers as they last came from {@code poll}. On the pretend controller the mouse presses buttons and drags sticks and triggers.
 */
final class PadView extends JComponent {
    private static final long serialVersionUID = 1L;

    static final int WIDTH = 600;
    static final int HEIGHT = 330;
    private static final int STICK_RADIUS = 42;
    private static final Point[] STICK_CENTRES = {new Point(150, 150), new Point(380, 225)};
    private static final Rectangle[] TRIGGERS = {new Rectangle(30, 50, 28, 110), new Rectangle(542, 50, 28, 110)};
    private static final Shape[] BUTTONS = buttonShapes();
    /** Short names by position for the buttons after the shoulders, which have no family label. */
    private static final String[] POSITION_LABELS = {
        "", "", "", "", "M1", "RP1", "LP1", "RP2", "LP2", "Pad", "M2", "M3", "M4", "M5", "M6"
    };
    private static final Color PRESSED = new Color(0x2e7d32);
    private static final Color OUTLINE = new Color(0x37474f);
    private static final Color FACE = new Color(0xeceff1);

    /** Where the touchpad's fingers, and the gyroscope and accelerometer, are drawn. */
    static final Rectangle TOUCHPAD = new Rectangle(262, 142, 72, 40);
    static final Rectangle MOTION = new Rectangle(262, 196, 72, 64);
    /** Gyroscope readings fill a bar at this many radians a second, accelerometer ones at 2 g. */
    private static final float GYRO_FULL = 4f;
    private static final float ACCEL_FULL = 2f * 9.80665f;

    /** The gyroscope's samples of the last second, drawn as a trail, and the taps of late. */
    static final Rectangle TRAIL = new Rectangle(432, 204, 100, 76);
    private static final long TRAIL_NANOS = 1_000_000_000L;
    private static final int TRAIL_SAMPLES = 2048;
    private static final long TAP_NANOS = 600_000_000L;
    private static final int TAPS = 8;
    private static final Color[] AXIS_COLOURS = {new Color(0xc62828), new Color(0x2e7d32), new Color(0x1565c0)};

    private final Gamepad gamepad;
    private final float[] trail = new float[TRAIL_SAMPLES * Sensor.VALUES];
    private final long[] trailNanos = new long[TRAIL_SAMPLES];
    private int trailNext;
    private int trailCount;
    private final float[] taps = new float[TAPS * 2];
    private final long[] tapNanos = new long[TAPS];
    private int tapNext;
    private final int[] feedback = new int[PretendPads.FEEDBACK_INTS];
    private final float[] reading = new float[Sensor.VALUES];
    final String header;
    private final boolean pretend;

    PadView(Gamepad gamepad, boolean pretend) {
        this.gamepad = gamepad;
        this.pretend = pretend;
        this.header = String.format("Player %d  |  %s  |  %s  |  %04x:%04x  |  instance %s", gamepad.player(),
                gamepad.name().isEmpty() ? "(no name)" : gamepad.name(), DesktopGamepads.typeName(gamepad.type()),
                gamepad.vendorId(), gamepad.productId(), Integer.toUnsignedString(gamepad.instanceId()));
        Dimension size = new Dimension(WIDTH, HEIGHT);
        setPreferredSize(size);
        setMinimumSize(size);
        setMaximumSize(size);
        setAlignmentX(LEFT_ALIGNMENT);
        if (pretend) {
            PretendMouse mouse = new PretendMouse();
            addMouseListener(mouse);
            addMouseMotionListener(mouse);
        } else if (PretendPads.feedback(gamepad.instanceId(), feedback)) {
            RecordingMouse mouse = new RecordingMouse();
            addMouseListener(mouse);
            addMouseMotionListener(mouse);
        }
    }

    /**
     * Keeps what the last update brought that a redraw would miss: every gyroscope sample, for the
     * trail, and every finger that came down, so that a tap shorter than a frame shows.
     *
     * @return whether there is something new to draw
     */
    boolean takeUpdate() {
        int samples = gamepad.sampleCount(Sensor.GYRO);
        for (int i = 0; i < samples; i++) {
            for (int axis = 0; axis < Sensor.VALUES; axis++) {
                trail[trailNext * Sensor.VALUES + axis] = gamepad.sample(Sensor.GYRO, i, axis);
            }
            trailNanos[trailNext] = gamepad.sampleNanos(Sensor.GYRO, i);
            trailNext = (trailNext + 1) % TRAIL_SAMPLES;
            trailCount = Math.min(trailCount + 1, TRAIL_SAMPLES);
        }
        long now = System.nanoTime();
        int touches = gamepad.touchCount();
        for (int i = 0; i < touches; i++) {
            if (gamepad.touchKind(i) == Touch.DOWN) {
                taps[tapNext * 2] = gamepad.touchX(i);
                taps[tapNext * 2 + 1] = gamepad.touchY(i);
                tapNanos[tapNext] = now;
                tapNext = (tapNext + 1) % TAPS;
            }
        }
        return samples > 0 || touches > 0 || now - tapNanos[(tapNext + TAPS - 1) % TAPS] < TAP_NANOS;
    }

    /** The state this view draws. */
    Gamepad gamepad() {
        return gamepad;
    }

    /** Where a button is drawn, in this component's coordinates. */
    static Rectangle buttonBounds(int button) {
        return BUTTONS[button].getBounds();
    }

    /** Where stick 0 (left) or 1 (right) is drawn, in this component's coordinates. */
    static Rectangle stickBounds(int stick) {
        Point c = STICK_CENTRES[stick];
        return new Rectangle(c.x - STICK_RADIUS, c.y - STICK_RADIUS, 2 * STICK_RADIUS, 2 * STICK_RADIUS);
    }

    private static Shape[] buttonShapes() {
        Shape[] shapes = new Shape[DesktopGamepads.BUTTON_COUNT];
        shapes[DesktopGamepads.BUTTON_SOUTH] = circle(470, 180, 14);
        shapes[DesktopGamepads.BUTTON_EAST] = circle(500, 150, 14);
        shapes[DesktopGamepads.BUTTON_WEST] = circle(440, 150, 14);
        shapes[DesktopGamepads.BUTTON_NORTH] = circle(470, 120, 14);
        shapes[DesktopGamepads.BUTTON_BACK] = circle(250, 120, 11);
        shapes[DesktopGamepads.BUTTON_GUIDE] = circle(300, 105, 14);
        shapes[DesktopGamepads.BUTTON_START] = circle(350, 120, 11);
        shapes[DesktopGamepads.BUTTON_LEFT_SHOULDER] = new RoundRectangle2D.Double(80, 50, 110, 24, 10, 10);
        shapes[DesktopGamepads.BUTTON_RIGHT_SHOULDER] = new RoundRectangle2D.Double(410, 50, 110, 24, 10, 10);
        shapes[DesktopGamepads.BUTTON_DPAD_UP] = new Rectangle(208, 188, 24, 24);
        shapes[DesktopGamepads.BUTTON_DPAD_DOWN] = new Rectangle(208, 236, 24, 24);
        shapes[DesktopGamepads.BUTTON_DPAD_LEFT] = new Rectangle(184, 212, 24, 24);
        shapes[DesktopGamepads.BUTTON_DPAD_RIGHT] = new Rectangle(232, 212, 24, 24);
        int[] row = {
            DesktopGamepads.BUTTON_LEFT_STICK, DesktopGamepads.BUTTON_RIGHT_STICK, DesktopGamepads.BUTTON_MISC1,
            DesktopGamepads.BUTTON_LEFT_PADDLE1, DesktopGamepads.BUTTON_RIGHT_PADDLE1,
            DesktopGamepads.BUTTON_LEFT_PADDLE2, DesktopGamepads.BUTTON_RIGHT_PADDLE2,
            DesktopGamepads.BUTTON_TOUCHPAD, DesktopGamepads.BUTTON_MISC2, DesktopGamepads.BUTTON_MISC3,
            DesktopGamepads.BUTTON_MISC4, DesktopGamepads.BUTTON_MISC5, DesktopGamepads.BUTTON_MISC6
        };
        for (int i = 0; i < row.length; i++) {
            shapes[row[i]] = new RoundRectangle2D.Double(20 + i * 44, 290, 38, 24, 8, 8);
        }
        return shapes;
    }

    private static Shape circle(int x, int y, int radius) {
        return new Ellipse2D.Double(x - radius, y - radius, 2 * radius, 2 * radius);
    }

    @Override
    protected void paintComponent(Graphics graphics) {
        Graphics2D g = (Graphics2D) graphics.create();
        g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
        g.setColor(Color.WHITE);
        g.fillRect(0, 0, getWidth(), getHeight());
        g.setColor(OUTLINE);
        g.setFont(getFont().deriveFont(Font.BOLD, 13f));
        g.drawString(header, 12, 20);
        g.setFont(getFont().deriveFont(10f));
        int id = gamepad.instanceId();
        g.drawString(PadFacts.line(id), 12, 34);
        String felt = PadFacts.feedback(id, feedback);
        if (felt != null) {
            g.drawString("Recording pretend pad, " + felt, 12, 46);
        } else if (pretend) {
            g.drawString("Pretend: click the buttons, drag the sticks and triggers.", 12, 46);
        }
        g.setStroke(new BasicStroke(2f));

        for (int button = 0; button < BUTTONS.length; button++) {
            Shape shape = BUTTONS[button];
            g.setColor(gamepad.isDown(button) ? PRESSED : FACE);
            g.fill(shape);
            g.setColor(OUTLINE);
            g.draw(shape);
            Rectangle bounds = shape.getBounds();
            String label = label(button);
            g.setColor(gamepad.isDown(button) ? Color.WHITE : OUTLINE);
            g.drawString(label, bounds.x + (bounds.width - g.getFontMetrics().stringWidth(label)) / 2,
                    bounds.y + bounds.height / 2 + 4);
        }
        drawStick(g, 0, gamepad.rawAxis(DesktopGamepads.AXIS_LEFTX), gamepad.rawAxis(DesktopGamepads.AXIS_LEFTY));
        drawStick(g, 1, gamepad.rawAxis(DesktopGamepads.AXIS_RIGHTX), gamepad.rawAxis(DesktopGamepads.AXIS_RIGHTY));
        drawTrigger(g, TRIGGERS[0], gamepad.rawAxis(DesktopGamepads.AXIS_LEFT_TRIGGER), "LT");
        drawTrigger(g, TRIGGERS[1], gamepad.rawAxis(DesktopGamepads.AXIS_RIGHT_TRIGGER), "RT");
        if (gamepad.fingerCount() > 0) {
            drawTouchpad(g);
        }
        if (gamepad.hasSensor(Sensor.GYRO) || gamepad.hasSensor(Sensor.ACCEL)) {
            drawMotion(g);
        }
        if (gamepad.hasSensor(Sensor.GYRO)) {
            drawTrail(g);
        }
        g.dispose();
    }

    private static void drawStick(Graphics2D g, int stick, int x, int y) {
        Rectangle bounds = stickBounds(stick);
        g.setColor(FACE);
        g.fillOval(bounds.x, bounds.y, bounds.width, bounds.height);
        g.setColor(OUTLINE);
        g.drawOval(bounds.x, bounds.y, bounds.width, bounds.height);
        Point c = STICK_CENTRES[stick];
        int dx = (int) ((long) x * (STICK_RADIUS - 10) / 32768);
        int dy = (int) ((long) y * (STICK_RADIUS - 10) / 32768);
        g.setColor(x != 0 || y != 0 ? PRESSED : OUTLINE);
        g.fillOval(c.x + dx - 10, c.y + dy - 10, 20, 20);
    }

    /** The touchpad, with a dot for each finger on it. */
    private void drawTouchpad(Graphics2D g) {
        g.setColor(FACE);
        g.fill(TOUCHPAD);
        g.setColor(OUTLINE);
        g.draw(TOUCHPAD);
        for (int finger = 0; finger < gamepad.fingerCount(); finger++) {
            if (gamepad.fingerDown(finger)) {
                g.setColor(PRESSED);
                int x = TOUCHPAD.x + Math.round(gamepad.fingerX(finger) * TOUCHPAD.width);
                int y = TOUCHPAD.y + Math.round(gamepad.fingerY(finger) * TOUCHPAD.height);
                g.fillOval(x - 5, y - 5, 10, 10);
            }
        }
        // Each finger that came down of late, as a ring that fades: a tap inside a frame shows too.
        long now = System.nanoTime();
        for (int tap = 0; tap < TAPS; tap++) {
            long age = now - tapNanos[tap];
            if (tapNanos[tap] == 0 || age >= TAP_NANOS) {
                continue;
            }
            int alpha = (int) (255 * (TAP_NANOS - age) / TAP_NANOS);
            g.setColor(new Color(PRESSED.getRed(), PRESSED.getGreen(), PRESSED.getBlue(), alpha));
            int x = TOUCHPAD.x + Math.round(taps[tap * 2] * TOUCHPAD.width);
            int y = TOUCHPAD.y + Math.round(taps[tap * 2 + 1] * TOUCHPAD.height);
            g.drawOval(x - 8, y - 8, 16, 16);
        }
    }

    /** The gyroscope's last second, sample by sample: x, y and z as three lines over time. */
    private void drawTrail(Graphics2D g) {
        g.setColor(FACE);
        g.fill(TRAIL);
        g.setColor(OUTLINE);
        g.draw(TRAIL);
        int middle = TRAIL.y + TRAIL.height / 2;
        g.drawLine(TRAIL.x, middle, TRAIL.x + TRAIL.width, middle);
        g.drawString("gyro, 1 s", TRAIL.x + 4, TRAIL.y + TRAIL.height + 12);
        if (trailCount == 0) {
            return;
        }
        int newest = (trailNext + TRAIL_SAMPLES - 1) % TRAIL_SAMPLES;
        long end = trailNanos[newest];
        for (int axis = 0; axis < Sensor.VALUES; axis++) {
            g.setColor(AXIS_COLOURS[axis]);
            int lastX = Integer.MIN_VALUE;
            int lastY = 0;
            for (int k = trailCount - 1; k >= 0; k--) {
                int at = (newest - k + TRAIL_SAMPLES) % TRAIL_SAMPLES;
                long age = end - trailNanos[at];
                if (age > TRAIL_NANOS || age < 0) {
                    continue;
                }
                int x = TRAIL.x + TRAIL.width - (int) (age * TRAIL.width / TRAIL_NANOS);
                float share = Math.max(-1f, Math.min(1f, trail[at * Sensor.VALUES + axis] / GYRO_FULL));
                int y = middle - Math.round(share * TRAIL.height / 2);
                if (lastX != Integer.MIN_VALUE) {
                    g.drawLine(lastX, lastY, x, y);
                } else {
                    g.fillRect(x, y, 1, 1);
                }
                lastX = x;
                lastY = y;
            }
        }
    }

    /** Six bars from the middle line: the gyroscope's x, y, z, then the accelerometer's. */
    private void drawMotion(Graphics2D g) {
        g.setColor(FACE);
        g.fill(MOTION);
        g.setColor(OUTLINE);
        g.draw(MOTION);
        int middle = MOTION.y + MOTION.height / 2;
        g.drawLine(MOTION.x, middle, MOTION.x + MOTION.width, middle);
        int bar = MOTION.width / 6;
        int[] sensors = {Sensor.GYRO, Sensor.ACCEL};
        float[] full = {GYRO_FULL, ACCEL_FULL};
        for (int s = 0; s < sensors.length; s++) {
            if (!gamepad.readSensor(sensors[s], reading)) {
                continue;
            }
            g.setColor(s == 0 ? PRESSED : OUTLINE);
            for (int axis = 0; axis < Sensor.VALUES; axis++) {
                float share = Math.max(-1f, Math.min(1f, reading[axis] / full[s]));
                int length = Math.round(share * MOTION.height / 2);
                int x = MOTION.x + (s * 3 + axis) * bar + 2;
                g.fillRect(x, length >= 0 ? middle - length : middle, bar - 4, Math.abs(length));
            }
        }
        g.setColor(OUTLINE);
        g.drawString("gyro  accel", MOTION.x + 6, MOTION.y + MOTION.height + 12);
    }

    /** What the pad calls the button, up to the shoulders; a short name by position after them. */
    private String label(int button) {
        return button <= DesktopGamepads.BUTTON_RIGHT_SHOULDER ? gamepad.buttonLabel(button)
                : POSITION_LABELS[button - DesktopGamepads.BUTTON_DPAD_UP];
    }

    private static void drawTrigger(Graphics2D g, Rectangle bar, int value, String label) {
        int filled = (int) ((long) Math.max(0, value) * bar.height / 32767);
        g.setColor(FACE);
        g.fill(bar);
        g.setColor(PRESSED);
        g.fillRect(bar.x, bar.y + bar.height - filled, bar.width, filled);
        g.setColor(OUTLINE);
        g.draw(bar);
        g.drawString(label, bar.x + 6, bar.y + bar.height + 14);
    }

    /** Mouse input for the pretend controller; its effects come back through poll like any pad's. */
    private final class PretendMouse extends MouseAdapter {
        private int heldButton = -1;
        private int draggedStick = -1;
        private int draggedTrigger = -1;

        @Override
        public void mousePressed(MouseEvent e) {
            Point p = e.getPoint();
            for (int button = 0; button < BUTTONS.length; button++) {
                if (BUTTONS[button].contains(p)) {
                    heldButton = button;
                    DesktopGamepads.pretendButton(button, true);
                    return;
                }
            }
            for (int stick = 0; stick < STICK_CENTRES.length; stick++) {
                if (stickBounds(stick).contains(p)) {
                    draggedStick = stick;
                    mouseDragged(e);
                    return;
                }
            }
            for (int trigger = 0; trigger < TRIGGERS.length; trigger++) {
                if (TRIGGERS[trigger].contains(p)) {
                    draggedTrigger = trigger;
                    mouseDragged(e);
                    return;
                }
            }
        }

        @Override
        public void mouseDragged(MouseEvent e) {
            if (draggedStick >= 0) {
                Point c = STICK_CENTRES[draggedStick];
                int axisX = stickAxisX(draggedStick);
                DesktopGamepads.pretendAxis(axisX, toAxis(e.getX() - c.x, STICK_RADIUS));
                DesktopGamepads.pretendAxis(axisX + 1, toAxis(e.getY() - c.y, STICK_RADIUS));
            } else if (draggedTrigger >= 0) {
                Rectangle bar = TRIGGERS[draggedTrigger];
                int pulled = bar.y + bar.height - e.getY();
                // The joystick side of a trigger runs from -32768 (rest) to 32767.
                int value = -32768 + (int) (65535L * Math.max(0, Math.min(bar.height, pulled)) / bar.height);
                DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFT_TRIGGER + draggedTrigger, value);
            }
        }

        @Override
        public void mouseReleased(MouseEvent e) {
            if (heldButton >= 0) {
                DesktopGamepads.pretendButton(heldButton, false);
            } else if (draggedStick >= 0) {
                int axisX = stickAxisX(draggedStick);
                DesktopGamepads.pretendAxis(axisX, 0);
                DesktopGamepads.pretendAxis(axisX + 1, 0);
            } else if (draggedTrigger >= 0) {
                DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFT_TRIGGER + draggedTrigger, -32768);
            }
            heldButton = -1;
            draggedStick = -1;
            draggedTrigger = -1;
        }

        /** The X axis of stick 0 (left) or 1 (right); its Y axis follows it. */
        private int stickAxisX(int stick) {
            return stick == 0 ? DesktopGamepads.AXIS_LEFTX : DesktopGamepads.AXIS_RIGHTX;
        }

        private int toAxis(int offset, int range) {
            long value = (long) offset * 32767 / range;
            return (int) Math.max(-32768, Math.min(32767, value));
        }
    }

    /**
     * The mouse on a recording pretend pad: a finger on the touchpad, and dragging in the motion
     * box turns it (the gyroscope reads the drag, the accelerometer gravity tilted with it).
     */
    private final class RecordingMouse extends MouseAdapter {
        private boolean touching;
        private boolean turning;

        @Override
        public void mousePressed(MouseEvent e) {
            touching = TOUCHPAD.contains(e.getPoint());
            turning = MOTION.contains(e.getPoint());
            mouseDragged(e);
        }

        @Override
        public void mouseDragged(MouseEvent e) {
            int id = gamepad.instanceId();
            if (touching) {
                PretendPads.finger(id, 0, true, share(e.getX() - TOUCHPAD.x, TOUCHPAD.width),
                        share(e.getY() - TOUCHPAD.y, TOUCHPAD.height), 1f);
            } else if (turning) {
                float x = 2f * share(e.getX() - MOTION.x, MOTION.width) - 1f;
                float y = 2f * share(e.getY() - MOTION.y, MOTION.height) - 1f;
                PretendPads.sensor(id, Sensor.GYRO, -y * GYRO_FULL, -x * GYRO_FULL, 0f);
                PretendPads.sensor(id, Sensor.ACCEL, x * 9.80665f, 9.80665f, y * 9.80665f);
            }
        }

        @Override
        public void mouseReleased(MouseEvent e) {
            int id = gamepad.instanceId();
            if (touching) {
                PretendPads.finger(id, 0, false, 0f, 0f, 0f);
            } else if (turning) {
                PretendPads.sensor(id, Sensor.GYRO, 0f, 0f, 0f);
                PretendPads.sensor(id, Sensor.ACCEL, 0f, 9.80665f, 0f);
            }
            touching = false;
            turning = false;
        }

        private float share(int offset, int range) {
            return Math.max(0f, Math.min(1f, (float) offset / range));
        }
    }
}
