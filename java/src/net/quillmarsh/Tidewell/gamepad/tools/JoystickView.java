package net.quillmarsh.Tidewell.gamepad.tools;

import java.awt.BasicStroke;
import java.awt.BorderLayout;
import java.awt.Color;
import java.awt.Dimension;
import java.awt.FlowLayout;
import java.awt.Graphics;
import java.awt.Graphics2D;
import java.awt.Rectangle;
import java.awt.RenderingHints;
import javax.swing.BorderFactory;
import javax.swing.JButton;
import javax.swing.JComponent;
import javax.swing.JLabel;
import javax.swing.JPanel;
import net.quillmarsh.Tidewell.gamepad.joystick.Joystick;
import net.quillmarsh.Tidewell.gamepad.joystick.MappingCapture;

/**
 * One joystick SDL does not map as a gamepad, drawn live: its axes as bars, its buttons as
 * numbered lights, its hats as crosses; and a mapping capture that asks for each gamepad control
 * in turn and, applied, makes it a gamepad (the viewer then shows it as one).
 */
final class JoystickView extends JPanel {
    private static final long serialVersionUID = 1L;

    static final int WIDTH = 600;
    private static final int HEADER = 26;
    private static final int AXIS_ROW = 18;
    private static final int AXIS_BAR = 260;
    private static final int BUTTONS_PER_ROW = 16;
    private static final int BUTTON_CELL = 30;
    private static final int HAT_CELL = 70;
    private static final Color PRESSED = new Color(0x2e7d32);
    private static final Color OUTLINE = new Color(0x37474f);
    private static final Color FACE = new Color(0xeceff1);

    private final transient Joystick joystick;
    private final Drawing drawing = new Drawing();
    private final JLabel prompt = new JLabel(" ");
    private final JButton mapButton = new JButton("Map as a gamepad");
    private final JButton skipButton = new JButton("Skip");
    private final JButton undoButton = new JButton("Undo");
    private final JButton applyButton = new JButton("Apply");
    private transient MappingCapture capture;
    private String applied;

    JoystickView(Joystick joystick) {
        super(new BorderLayout());
        this.joystick = joystick;
        setBorder(BorderFactory.createLineBorder(OUTLINE));
        mapButton.addActionListener(e -> startCapture());
        skipButton.addActionListener(e -> {
            capture.skip();
            showCapture();
        });
        undoButton.addActionListener(e -> {
            capture.undo();
            showCapture();
        });
        applyButton.addActionListener(e -> apply());
        JPanel controls = new JPanel(new FlowLayout(FlowLayout.LEFT, 6, 2));
        controls.add(mapButton);
        controls.add(skipButton);
        controls.add(undoButton);
        controls.add(applyButton);
        controls.add(prompt);
        add(drawing, BorderLayout.CENTER);
        add(controls, BorderLayout.SOUTH);
        showCapture();
    }

    Joystick joystick() {
        return joystick;
    }

    /** The capture under way, or null. */
    MappingCapture capture() {
        return capture;
    }

    /** The mapping line applied last, or null. */
    String applied() {
        return applied;
    }

    void startCapture() {
        capture = new MappingCapture(joystick);
        showCapture();
    }

    /** Takes this frame's input into the capture and redraws. */
    void update() {
        if (capture != null && capture.update()) {
            showCapture();
        }
        drawing.repaint();
    }

    void apply() {
        if (capture == null) {
            return;
        }
        applied = capture.mapping();
        try {
            capture.apply();
            System.out.println("Mapping applied (keep it in your game's mappings file):");
            System.out.println(applied);
        } catch (IllegalArgumentException refused) {
            prompt.setText(refused.getMessage());
        }
    }

    private void showCapture() {
        boolean capturing = capture != null;
        mapButton.setVisible(!capturing);
        skipButton.setVisible(capturing && !capture.done());
        undoButton.setVisible(capturing && capture.step() > 0);
        applyButton.setVisible(capturing && capture.step() > 0);
        if (!capturing) {
            prompt.setText("SDL does not map it as a gamepad.");
        } else if (capture.done()) {
            prompt.setText("Done: apply to make it a gamepad.");
        } else {
            prompt.setText((capture.step() + 1) + "/" + MappingCapture.stepCount() + ": " + capture.prompt()
                    + " (or skip)");
        }
    }

    /** Where the drawing's top left corner is on the screen. */
    java.awt.Point drawingOnScreen() {
        return drawing.getLocationOnScreen();
    }

    /** Where button {@code button} is drawn, in the drawing's coordinates. */
    Rectangle buttonBounds(int button) {
        int top = HEADER + joystick.axisCount() * AXIS_ROW + 8;
        return new Rectangle(12 + (button % BUTTONS_PER_ROW) * BUTTON_CELL,
                top + (button / BUTTONS_PER_ROW) * BUTTON_CELL, BUTTON_CELL - 6, BUTTON_CELL - 6);
    }

    private int buttonRows() {
        return (joystick.buttonCount() + BUTTONS_PER_ROW - 1) / BUTTONS_PER_ROW;
    }

    /** The drawing of the joystick's controls. */
    private final class Drawing extends JComponent {
        private static final long serialVersionUID = 1L;

        @Override
        public Dimension getPreferredSize() {
            int height = HEADER + joystick.axisCount() * AXIS_ROW + 8 + buttonRows() * BUTTON_CELL
                    + (joystick.hatCount() > 0 ? HAT_CELL : 0) + 8;
            return new Dimension(WIDTH, height);
        }

        @Override
        protected void paintComponent(Graphics graphics) {
            Graphics2D g = (Graphics2D) graphics.create();
            g.setRenderingHint(RenderingHints.KEY_ANTIALIASING, RenderingHints.VALUE_ANTIALIAS_ON);
            g.setColor(Color.BLACK);
            g.drawString(String.format("%s  |  %s  |  %04x:%04x  |  instance %s", joystick.name(),
                    joystick.typeName(), joystick.vendorId(), joystick.productId(),
                    Integer.toUnsignedString(joystick.id())), 12, 18);
            for (int axis = 0; axis < joystick.axisCount(); axis++) {
                drawAxis(g, axis, HEADER + axis * AXIS_ROW);
            }
            for (int button = 0; button < joystick.buttonCount(); button++) {
                drawButton(g, button);
            }
            int hatTop = HEADER + joystick.axisCount() * AXIS_ROW + 8 + buttonRows() * BUTTON_CELL;
            for (int hat = 0; hat < joystick.hatCount(); hat++) {
                drawHat(g, hat, 12 + hat * HAT_CELL, hatTop);
            }
            g.dispose();
        }

        private void drawAxis(Graphics2D g, int axis, int y) {
            g.setColor(Color.BLACK);
            g.drawString("axis " + axis, 12, y + 12);
            int left = 70;
            g.setColor(FACE);
            g.fillRect(left, y + 2, AXIS_BAR, AXIS_ROW - 6);
            g.setColor(OUTLINE);
            g.drawRect(left, y + 2, AXIS_BAR, AXIS_ROW - 6);
            int middle = left + AXIS_BAR / 2;
            int at = middle + Math.round(joystick.axis(axis) * AXIS_BAR / 2);
            g.setColor(PRESSED);
            g.fillRect(Math.min(middle, at), y + 3, Math.abs(at - middle), AXIS_ROW - 7);
            g.setColor(Color.BLACK);
            g.drawString(Integer.toString(joystick.axisRaw(axis)), left + AXIS_BAR + 10, y + 12);
        }

        private void drawButton(Graphics2D g, int button) {
            Rectangle bounds = buttonBounds(button);
            boolean down = joystick.button(button);
            g.setColor(down ? PRESSED : FACE);
            g.fillOval(bounds.x, bounds.y, bounds.width, bounds.height);
            g.setColor(OUTLINE);
            g.drawOval(bounds.x, bounds.y, bounds.width, bounds.height);
            g.setColor(down ? Color.WHITE : Color.BLACK);
            String label = Integer.toString(button);
            int width = g.getFontMetrics().stringWidth(label);
            g.drawString(label, bounds.x + (bounds.width - width) / 2, bounds.y + bounds.height / 2 + 5);
        }

        private void drawHat(Graphics2D g, int hat, int x, int y) {
            int arm = 18;
            int centreX = x + HAT_CELL / 2 - 6;
            int centreY = y + HAT_CELL / 2 - 4;
            int[][] arms = {{Joystick.HAT_UP, 0, -1}, {Joystick.HAT_RIGHT, 1, 0}, {Joystick.HAT_DOWN, 0, 1},
                {Joystick.HAT_LEFT, -1, 0}};
            g.setStroke(new BasicStroke(8f, BasicStroke.CAP_ROUND, BasicStroke.JOIN_ROUND));
            for (int[] direction : arms) {
                boolean on = (joystick.hat(hat) & direction[0]) != 0;
                g.setColor(on ? PRESSED : FACE.darker());
                g.drawLine(centreX, centreY, centreX + direction[1] * arm, centreY + direction[2] * arm);
            }
            g.setStroke(new BasicStroke(1f));
            g.setColor(Color.BLACK);
            g.drawString("hat " + hat, centreX - 14, y + HAT_CELL - 2);
        }
    }
}
