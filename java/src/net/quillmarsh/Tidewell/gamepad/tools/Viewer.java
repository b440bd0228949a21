package net.quillmarsh.Tidewell.gamepad.tools;

import java.awt.BorderLayout;
import java.awt.FlowLayout;
import java.awt.GraphicsEnvironment;
import java.awt.Rectangle;
import java.awt.Robot;
import java.awt.event.WindowAdapter;
import java.awt.event.WindowEvent;
import java.awt.image.BufferedImage;
import java.io.IOException;
import java.io.OutputStream;
import java.util.LinkedHashMap;
import java.util.Map;
import javax.imageio.ImageIO;
import javax.swing.BorderFactory;
import javax.swing.Box;
import javax.swing.BoxLayout;
import javax.swing.JButton;
import javax.swing.JFrame;
import javax.swing.JLabel;
import javax.swing.JPanel;
import javax.swing.JScrollPane;
import javax.swing.JToggleButton;
import javax.swing.SwingUtilities;
import javax.swing.Timer;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadLibrary;
import net.quillmarsh.Tidewell.gamepad.GamepadListener;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.PadsById;
import net.quillmarsh.Tidewell.gamepad.Sensor;
import net.quillmarsh.Tidewell.gamepad.joystick.Joystick;
import net.quillmarsh.Tidewell.gamepad.joystick.JoystickTracker;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendJoysticks;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;
import net.quillmarsh.Tidewell.gamepad.pretend.SessionRecorder;

/**
 * A window listing every connected gamepad and drawing its controls live, and below them every
 * joystick SDL does not map as a gamepad ({@link JoystickView}), with a mapping capture that makes
 * one a gamepad. Everything, polling included, runs on the Swing event thread, which is the one
 * thread that calls the library.
 */
public final class Viewer {
    /** Poll period: about 66 polls a second. */
    static final int POLL_MILLIS = 15;

    private final JFrame frame = new JFrame("Tidewell gamepad viewer");
    private final JToggleButton pretendToggle = new JToggleButton("Plug pretend controller");
    private final JToggleButton recordingToggle = new JToggleButton("Plug recording pad");
    private final JToggleButton wheelToggle = new JToggleButton("Plug pretend wheel");
    private int wheelId;
    private final JoystickTracker joystickTracker = new JoystickTracker();
    private final Map<Integer, JoystickView> joysticks = new LinkedHashMap<>();
    private final JButton rumbleButton = new JButton("Rumble");
    private final JButton lightButton = new JButton("Light");
    /** Light bar colours the Light button steps through. */
    private static final int[][] LIGHTS = {{255, 0, 0}, {0, 200, 0}, {0, 80, 255}, {255, 160, 0}};
    private int light;
    private int recordingId;
    private final JLabel status = new JLabel(" ");
    private final JPanel padList = new JPanel();
    private final Map<Integer, PadView> pads = new LinkedHashMap<>();
    private final GamepadTracker tracker = new GamepadTracker();
    private final Timer timer = new Timer(POLL_MILLIS, e -> tick());
    private int ticks;
    private int pretendId;
    /** Where every update's records go, with --record. */
    private SessionRecorder recorder;

    /**
     * Opens the viewer's window; exits with status 1 when there is no display, or when a file it
     * is to write cannot be made, saying why in one line.
     *
     * @param args nothing, {@code --screenshot FILE}, {@code --record FILE} (every update's
     *     records into a session file, see {@link SessionRecorder}), and {@code --force} to
     *     replace a file that is there; either file is otherwise new
     * @throws Exception if the window cannot be made
     */
    public static void main(String[] args) throws Exception {
        String screenshot = null;
        String record = null;
        boolean force = false;
        for (int i = 0; i < args.length; i++) {
            if (args[i].equals("--screenshot") && i + 1 < args.length && screenshot == null) {
                screenshot = args[++i];
            } else if (args[i].equals("--record") && i + 1 < args.length && record == null) {
                record = args[++i];
            } else if (args[i].equals("--force")) {
                force = true;
            } else {
                System.err.println("usage: viewer [--screenshot FILE] [--record FILE] [--force]");
                System.exit(2);
            }
        }
        if (GraphicsEnvironment.isHeadless()) {
            System.err.println("viewer: no display to open a window on (is DISPLAY set?); "
                    + "run it on a desktop, or use monitor instead");
            System.exit(1);
        }
        String target = screenshot;
        OutputStream picture = target == null ? null : OutputFile.createOrExit("viewer", target, force);
        SessionRecorder recorder = record == null ? null
                : new SessionRecorder(OutputFile.createOrExit("viewer", record, force));
        SwingUtilities.invokeAndWait(() -> {
            Viewer viewer = new Viewer();
            viewer.recorder = recorder;
            viewer.tracker.setRecorder(recorder);
            if (!viewer.open()) {
                System.exit(1);
            }
            if (picture != null) {
                viewer.runScreenshotScript(picture, target);
            }
        });
    }

    Viewer() {
        tracker.setListener(new Changes());
        padList.setLayout(new BoxLayout(padList, BoxLayout.Y_AXIS));
        padList.setBorder(BorderFactory.createEmptyBorder(8, 8, 8, 8));
        pretendToggle.addActionListener(e -> setPretendPlugged(pretendToggle.isSelected()));
        recordingToggle.addActionListener(e -> setRecordingPlugged(recordingToggle.isSelected()));
        wheelToggle.addActionListener(e -> setWheelPlugged(wheelToggle.isSelected()));
        wheelToggle.setEnabled(GamepadLibrary.extrasAvailable());
        rumbleButton.addActionListener(e -> rumbleEveryPad());
        lightButton.addActionListener(e -> lightEveryPad());
        rumbleButton.setEnabled(GamepadLibrary.extrasAvailable());
        lightButton.setEnabled(GamepadLibrary.extrasAvailable());
        recordingToggle.setEnabled(GamepadLibrary.extrasAvailable());

        JPanel buttons = new JPanel(new FlowLayout(FlowLayout.LEFT, 6, 0));
        buttons.add(pretendToggle);
        buttons.add(recordingToggle);
        buttons.add(wheelToggle);
        buttons.add(rumbleButton);
        buttons.add(lightButton);
        JPanel top = new JPanel(new BorderLayout(12, 0));
        top.setBorder(BorderFactory.createEmptyBorder(8, 8, 0, 8));
        top.add(buttons, BorderLayout.WEST);
        top.add(status, BorderLayout.CENTER);

        frame.setLayout(new BorderLayout());
        frame.add(top, BorderLayout.NORTH);
        frame.add(new JScrollPane(padList), BorderLayout.CENTER);
        frame.setDefaultCloseOperation(JFrame.DISPOSE_ON_CLOSE);
        frame.addWindowListener(new WindowAdapter() {
            @Override
            public void windowClosed(WindowEvent e) {
                close();
            }
        });
        frame.setSize(PadView.WIDTH + 160, PadView.HEIGHT * 2 + 90);
    }

    /** Starts the runtime and shows the window; false if the runtime would not start. */
    boolean open() {
        String error = DesktopGamepads.start();
        if (error != null) {
            System.err.println("The gamepad runtime did not start: " + error);
            return false;
        }
        showCount();
        frame.setLocation(0, 0);
        frame.setVisible(true);
        timer.start();
        return true;
    }

    void close() {
        if (!timer.isRunning()) {
            return;
        }
        timer.stop();
        DesktopGamepads.stop();
        frame.dispose();
        if (recorder != null) {
            tracker.setRecorder(null);
            try {
                recorder.close();
            } catch (IOException e) {
                System.err.println("The session could not be written: " + e.getMessage());
            }
            recorder = null;
        }
    }

    JFrame frame() {
        return frame;
    }

    /** The view of a connected pad, or null. */
    PadView pad(int instanceId) {
        return pads.get(instanceId);
    }

    /** The pretend controller's instance ID, 0 when none is plugged. */
    int pretendId() {
        return pretendId;
    }

    void setPretendPlugged(boolean plugged) {
        if (plugged && pretendId == 0) {
            pretendId = DesktopGamepads.pretendPlug(Monitor.PRETEND_VENDOR, Monitor.PRETEND_PRODUCT);
            if (pretendId == 0) {
                status.setText("The pretend controller could not be plugged in.");
            }
        } else if (!plugged && pretendId != 0) {
            DesktopGamepads.pretendUnplug();
            pretendId = 0;
        }
        pretendToggle.setSelected(pretendId != 0);
        pretendToggle.setText(pretendId != 0 ? "Unplug pretend controller" : "Plug pretend controller");
    }

    /** Polls; now and then redraws every pad, for what changes without a record (battery, feedback). */
    private void tick() {
        tracker.update();
        joystickTracker.update();
        showJoysticks();
        boolean all = ++ticks % 10 == 0;
        for (PadView view : pads.values()) {
            // Every sample and tap is taken at its update, whether or not it is drawn then.
            if (view.takeUpdate() || all) {
                view.repaint();
            }
        }
    }

    /** A pretend pad of the extras library, which records the rumble and light it is sent. */
    void setRecordingPlugged(boolean plugged) {
        if (plugged && recordingId == 0) {
            recordingId = PretendPads.plug(0x054c, 0x0ce6);
        } else if (!plugged && recordingId != 0) {
            PretendPads.unplug(recordingId);
            recordingId = 0;
        }
        recordingToggle.setSelected(recordingId != 0);
        recordingToggle.setText(recordingId != 0 ? "Unplug recording pad" : "Plug recording pad");
    }

    /** A pretend wheel, which SDL does not map: a joystick to draw and to map. */
    void setWheelPlugged(boolean plugged) {
        if (plugged && wheelId == 0) {
            wheelId = PretendJoysticks.plugWheel();
        } else if (!plugged && wheelId != 0) {
            PretendJoysticks.unplug(wheelId);
            wheelId = 0;
        }
        wheelToggle.setSelected(wheelId != 0);
        wheelToggle.setText(wheelId != 0 ? "Unplug pretend wheel" : "Plug pretend wheel");
    }

    int wheelId() {
        return wheelId;
    }

    /** The view of a joystick SDL does not map, or null. */
    JoystickView joystick(int instanceId) {
        return joysticks.get(instanceId);
    }

    /**
     * Keeps a view for each joystick that is not a gamepad (a gamepad has its pad view), and takes
     * each one's frame.
     */
    private void showJoysticks() {
        boolean changed = joysticks.values().removeIf(view -> {
            Joystick joystick = view.joystick();
            boolean gone = !joystick.connected() || joystick.isGamepad();
            if (gone) {
                padList.remove(view);
            }
            return gone;
        });
        for (int i = 0; i < joystickTracker.count(); i++) {
            Joystick joystick = joystickTracker.joystick(i);
            if (!joystick.isGamepad() && !joysticks.containsKey(joystick.id())) {
                JoystickView view = new JoystickView(joystick);
                joysticks.put(joystick.id(), view);
                padList.add(view);
                changed = true;
            }
        }
        for (JoystickView view : joysticks.values()) {
            view.update();
        }
        if (changed) {
            relayout();
        }
    }

    void rumbleEveryPad() {
        for (int id : pads.keySet()) {
            PadsById.rumble(id, 0.6f, 0.6f, 400);
            PadsById.rumbleTriggers(id, 0.4f, 0.4f, 400);
        }
    }

    void lightEveryPad() {
        int[] colour = LIGHTS[light++ % LIGHTS.length];
        for (int id : pads.keySet()) {
            PadsById.setLightColor(id, colour[0], colour[1], colour[2]);
        }
    }

    /** Shows each change the tracker reports, on the Swing thread that updates it. */
    private final class Changes implements GamepadListener {
        @Override
        public void connected(Gamepad pad) {
            addPad(pad);
        }

        @Override
        public void disconnected(Gamepad pad) {
            removePad(pad.instanceId());
        }

        @Override
        public void button(Gamepad pad, int button, boolean pressed) {
            repaintPad(pad);
        }

        @Override
        public void axis(Gamepad pad, int axis, float value) {
            repaintPad(pad);
        }
    }

    private void repaintPad(Gamepad pad) {
        PadView view = pads.get(pad.instanceId());
        if (view != null) {
            view.repaint();
        }
    }

    private void addPad(Gamepad gamepad) {
        // The viewer shows motion where a pad has it; a game turns sensors on only when it needs them.
        gamepad.setSensorEnabled(Sensor.GYRO, true);
        gamepad.setSensorEnabled(Sensor.ACCEL, true);
        PadView pad = new PadView(gamepad, gamepad.instanceId() == pretendId);
        pads.put(gamepad.instanceId(), pad);
        padList.add(pad);
        padList.add(Box.createVerticalStrut(8));
        relayout();
    }

    private void removePad(int id) {
        PadView pad = pads.remove(id);
        if (pad == null) {
            return;
        }
        int index = padList.getComponentZOrder(pad);
        padList.remove(index + 1);
        padList.remove(index);
        relayout();
    }

    private void relayout() {
        showCount();
        padList.revalidate();
        padList.repaint();
    }

    private void showCount() {
        status.setText(pads.isEmpty() ? "No gamepads connected." : pads.size() + " gamepad(s) connected.");
    }

    /**
     * Plugs the pretend controller, moves a few controls, saves a picture of the window into
     * TARGET (the file NAME), exits: with status 1 when the picture could not be saved.
     */
    private void runScreenshotScript(OutputStream target, String name) {
        setPretendPlugged(true);
        setRecordingPlugged(true);
        Timer press = new Timer(400, e -> {
            lightEveryPad();
            PadsById.rumble(recordingId, 0.6f, 0.3f, 5000);
            PretendPads.finger(recordingId, 0, true, 0.3f, 0.4f, 1f);
            PretendPads.sensor(recordingId, Sensor.GYRO, 1.5f, -2.5f, 0.5f);
            PretendPads.sensor(recordingId, Sensor.ACCEL, 3f, 9.80665f, -2f);
            DesktopGamepads.pretendButton(DesktopGamepads.BUTTON_SOUTH, true);
            DesktopGamepads.pretendButton(DesktopGamepads.BUTTON_RIGHT_SHOULDER, true);
            DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFTX, 24000);
            DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_LEFTY, -16000);
            DesktopGamepads.pretendAxis(DesktopGamepads.AXIS_RIGHT_TRIGGER, 12000);
        });
        press.setRepeats(false);
        press.start();
        Timer shoot = new Timer(1200, e -> {
            boolean saved = false;
            try (OutputStream out = target) {
                Rectangle bounds = frame.getBounds();
                BufferedImage image = new Robot().createScreenCapture(bounds);
                saved = ImageIO.write(image, "png", out);
                if (saved) {
                    System.out.println("Saved " + name);
                } else {
                    System.err.println("viewer: this Java runtime cannot write a PNG");
                }
            } catch (Exception failure) {
                System.err.println("viewer: could not save the screenshot to " + name + ": " + failure.getMessage());
            }
            close();
            System.exit(saved ? 0 : 1);
        });
        shoot.setRepeats(false);
        shoot.start();
    }
}
