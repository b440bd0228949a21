package net.quillmarsh.Tidewell.gamepad.joystick;

import java.io.IOException;
import java.io.InputStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.nio.file.attribute.BasicFileAttributes;
import java.util.ArrayList;
import java.util.List;
import net.quillmarsh.Tidewell.gamepad.Gamepad;
import net.quillmarsh.Tidewell.gamepad.GamepadMappings;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.natives.JoystickNatives;

/**
 * Walks a player through making a gamepad of any {@link Joystick}: "press SOUTH", "press EAST",
 * ..., "move the left stick right", ..., each step taken by the first button, hat direction or
 * axis half the player moves, then writes SDL's mapping line for the device, which
 * {@link #apply()} hands to SDL at once, so that the device becomes a gamepad ({@code poll} reports
 * it, a {@link GamepadTracker} gets a {@link Gamepad}) and {@link #save(Path, String)} keeps for
 * the next run.
 *
 * <pre>{@code
 * MappingCapture capture = new MappingCapture(joystick);
 * // each frame, after the trackers' updates:
 * capture.update();
 * showPrompt(capture.prompt());        // "press SOUTH (A, cross)", ..., null once done
 * if (skipPressed) capture.skip();      // what the device lacks
 * if (backPressed) capture.undo();
 * // once done and confirmed:
 * capture.apply();
 * MappingCapture.save(file, capture.mapping());
 * }</pre>
 *
 * <p>A step takes a button that goes down, a hat direction that comes on, or an axis that moves more
 * than half its range from where it rested when the capture began (an axis resting at one end, as a
 * pedal or trigger often does, is taken whole; one resting in the middle by the half it moved
 * into). An input already taken by an earlier step is not taken again, and after each step
 * everything must come back to rest before the next is taken. A capture belongs to the thread
 * that updates its joystick's tracker.
 *
 * <p>A null argument throws {@link IllegalArgumentException}, and a step outside 0 to
 * {@link #stepCount()} - 1 {@link IndexOutOfBoundsException}. The game's file that {@link #save}
 * and {@link #load} keep is read only when it is a regular file of at most
 * {@value #MAX_FILE_BYTES} bytes (a FIFO or a device is refused, not opened); {@link #save} does
 * not follow a symbolic link at the file's own name.
 */
public final class MappingCapture {
    /** The most bytes of a game's mapping file {@link #load} and {@link #save} read (4 MiB). */
    public static final int MAX_FILE_BYTES = 4 << 20;

    /** SDL's names of what is asked, in order, and what the player is asked. */
    private static final String[][] STEPS = {
        {"a", "press SOUTH (A, cross)"},
        {"b", "press EAST (B, circle)"},
        {"x", "press WEST (X, square)"},
        {"y", "press NORTH (Y, triangle)"},
        {"back", "press BACK (select, share)"},
        {"guide", "press GUIDE (home)"},
        {"start", "press START (options, menu)"},
        {"leftstick", "press the left stick in"},
        {"rightstick", "press the right stick in"},
        {"leftshoulder", "press the left shoulder button"},
        {"rightshoulder", "press the right shoulder button"},
        {"dpup", "press the D-pad up"},
        {"dpdown", "press the D-pad down"},
        {"dpleft", "press the D-pad left"},
        {"dpright", "press the D-pad right"},
        {"-leftx", "move the left stick left"},
        {"+leftx", "move the left stick right"},
        {"-lefty", "move the left stick up"},
        {"+lefty", "move the left stick down"},
        {"-rightx", "move the right stick left"},
        {"+rightx", "move the right stick right"},
        {"-righty", "move the right stick up"},
        {"+righty", "move the right stick down"},
        {"lefttrigger", "pull the left trigger"},
        {"righttrigger", "pull the right trigger"},
    };

    /** How far from rest an axis must move to be taken, and come back within to be at rest. */
    private static final int TAKEN = 16384;
    private static final int AT_REST = 8192;

    private final Joystick joystick;
    private final int[] rest;
    private final String[] bindings = new String[STEPS.length];
    private int step;
    private boolean waitingForRest;

    /**
     * Starts a capture on a connected joystick, taking its axes' present values as where they
     * rest: start it while the player touches nothing.
     *
     * @param joystick the device, from a {@link JoystickTracker}
     * @throws IllegalArgumentException if it is null
     */
    public MappingCapture(Joystick joystick) {
        if (joystick == null) {
            throw new IllegalArgumentException("the joystick is null");
        }
        this.joystick = joystick;
        rest = new int[joystick.axisCount()];
        for (int axis = 0; axis < rest.length; axis++) {
            rest[axis] = joystick.axisRaw(axis);
        }
    }

    /**
     * How many steps a capture has.
     *
     * @return how many steps a capture has
     */
    public static int stepCount() {
        return STEPS.length;
    }

    /**
     * The step asked now, 0 to {@link #stepCount()}, which means done.
     *
     * @return the step asked now, 0 to {@link #stepCount()}, which means done
     */
    public int step() {
        return step;
    }

    /**
     * Whether every step is taken or skipped.
     *
     * @return whether every step is taken or skipped
     */
    public boolean done() {
        return step == STEPS.length;
    }

    /**
     * What to ask the player now ("press SOUTH (A, cross)"), or null when done.
     *
     * @return what to ask the player now ("press SOUTH (A, cross)"), or null when done
     */
    public String prompt() {
        return done() ? null : STEPS[step][1];
    }

    /**
     * SDL's name of a step's gamepad element ("a", "+leftx", "lefttrigger").
     *
     * @param step 0 to {@link #stepCount()} - 1
     * @return the element's name
     * @throws IndexOutOfBoundsException for a step outside that range
     */
    public static String element(int step) {
        checkStep(step);
        return STEPS[step][0];
    }

    /**
     * What a step was given, as the mapping writes it ("b3", "h0.1", "+a2", "a4~"), or null when
     * it was skipped or is not reached yet.
     *
     * @param step 0 to {@link #stepCount()} - 1
     * @return the input, or null
     * @throws IndexOutOfBoundsException for a step outside that range
     */
    public String binding(int step) {
        checkStep(step);
        return bindings[step];
    }

    private static void checkStep(int step) {
        if (step < 0 || step >= STEPS.length) {
            throw new IndexOutOfBoundsException("step " + step + " of " + STEPS.length);
        }
    }

    /**
     * Takes this frame's input: call once a frame, after the joystick's tracker updated.
     *
     * @return true when this call took a step
     */
    public boolean update() {
        if (done() || !joystick.connected()) {
            return false;
        }
        if (waitingForRest) {
            waitingForRest = !atRest();
            return false;
        }
        String input = movedInput();
        if (input == null) {
            return false;
        }
        bindings[step++] = input;
        waitingForRest = true;
        return true;
    }

    /** Passes over the step asked now, for something the device lacks. */
    public void skip() {
        if (!done()) {
            bindings[step++] = null;
        }
    }

    /**
     * Goes back one step, forgetting what it was given.
     *
     * @return false at the first step
     */
    public boolean undo() {
        if (step == 0) {
            return false;
        }
        bindings[--step] = null;
        return true;
    }

    private boolean atRest() {
        for (int button = 0; button < joystick.buttonCount(); button++) {
            if (joystick.button(button)) {
                return false;
            }
        }
        for (int hat = 0; hat < joystick.hatCount(); hat++) {
            if (joystick.hat(hat) != Joystick.HAT_CENTERED) {
                return false;
            }
        }
        for (int axis = 0; axis < rest.length; axis++) {
            if (Math.abs(joystick.axisRaw(axis) - rest[axis]) > AT_REST) {
                return false;
            }
        }
        return true;
    }

    /** The first input that moved this frame and no earlier step has, as a mapping names it. */
    private String movedInput() {
        for (int button = 0; button < joystick.buttonCount(); button++) {
            if (joystick.wasPressed(button) && isFree("b" + button)) {
                return "b" + button;
            }
        }
        for (int hat = 0; hat < joystick.hatCount(); hat++) {
            for (int direction = Joystick.HAT_UP; direction <= Joystick.HAT_LEFT; direction <<= 1) {
                if (joystick.hatPressed(hat, direction) && isFree("h" + hat + "." + direction)) {
                    return "h" + hat + "." + direction;
                }
            }
        }
        for (int axis = 0; axis < rest.length; axis++) {
            int moved = joystick.axisRaw(axis) - rest[axis];
            if (Math.abs(moved) <= TAKEN) {
                continue;
            }
            String input;
            if (Math.abs(rest[axis]) > TAKEN) {
                // Resting at one end: the whole axis, turned round if it rests at the top.
                input = rest[axis] < 0 ? "a" + axis : "a" + axis + "~";
            } else {
                input = (moved > 0 ? "+a" : "-a") + axis;
            }
            if (isFree(input)) {
                return input;
            }
        }
        return null;
    }

    private boolean isFree(String input) {
        for (int i = 0; i < step; i++) {
            if (input.equals(bindings[i])) {
                return false;
            }
        }
        return true;
    }

    /**
     * SDL's mapping line for the device, in the format of SDL's mapping database:
     * {@code GUID,name,a:b0,...,platform:Linux,}; both halves of a stick axis taken from the two
     * halves of one axis are written as that one axis ("leftx:a0", or "leftx:a0~" turned round).
     *
     * @return the line
     * @throws IllegalStateException if the extras library is not there (the platform's name comes
     *     from SDL)
     */
    public String mapping() {
        StringBuilder line = new StringBuilder();
        line.append(joystick.guid()).append(',');
        String name = joystick.name().replace(',', ' ').trim();
        line.append(name.isEmpty() ? "Joystick" : name).append(',');
        for (int i = 0; i < STEPS.length; i++) {
            String element = STEPS[i][0];
            if (bindings[i] == null) {
                continue;
            }
            if (element.charAt(0) == '-' || element.charAt(0) == '+') {
                String whole = wholeAxis(i);
                if (whole != null) {
                    if (element.charAt(0) == '-') {
                        line.append(element, 1, element.length()).append(':').append(whole).append(',');
                    }
                    continue;
                }
            }
            line.append(element).append(':').append(bindings[i]).append(',');
        }
        line.append("platform:").append(JoystickNatives.platform()).append(',');
        return line.toString();
    }

    /**
     * For a stick half, when both halves of its axis are the two halves of one joystick axis: that
     * axis, turned round ("~") when its negative half is the stick's positive one.
     */
    private String wholeAxis(int stepIndex) {
        int negative = STEPS[stepIndex][0].charAt(0) == '-' ? stepIndex : stepIndex - 1;
        String low = bindings[negative];
        String high = bindings[negative + 1];
        if (low == null || high == null || low.length() < 3 || high.length() < 3
                || !low.substring(1).equals(high.substring(1)) || low.charAt(1) != 'a') {
            return null;
        }
        if (low.charAt(0) == '-' && high.charAt(0) == '+') {
            return low.substring(1);
        }
        if (low.charAt(0) == '+' && high.charAt(0) == '-') {
            return low.substring(1) + "~";
        }
        return null;
    }

    /**
     * Hands {@link #mapping()} to SDL ({@link GamepadMappings#addMapping(String)}): the device
     * becomes a gamepad at once, and the next poll reports it added.
     *
     * @return true when it was new, false when it replaced a mapping for that GUID
     * @throws IllegalArgumentException if SDL refuses it (with SDL's text)
     * @throws IllegalStateException if the extras library is not there
     */
    public boolean apply() {
        return GamepadMappings.addMapping(mapping());
    }

    /**
     * Keeps a mapping line in a file of the game's (made if missing, UTF-8, one line a mapping, as
     * SDL's database is written): it replaces a line for the same GUID and platform, else is
     * added at the end.
     *
     * @param file the game's file: missing, or a regular file of at most {@link #MAX_FILE_BYTES}
     *     bytes; not a symbolic link
     * @param mapping a line from {@link #mapping()}
     * @throws IOException if the file cannot be read or written, is a symbolic link or not a regular
     *     file, or would be larger than {@link #MAX_FILE_BYTES} (the message names it)
     * @throws IllegalArgumentException if the file is null, or the mapping null or not one line
     */
    public static void save(Path file, String mapping) throws IOException {
        if (file == null) {
            throw new IllegalArgumentException("the mapping file's path is null");
        }
        if (mapping == null || mapping.indexOf('\n') >= 0 || mapping.indexOf('\r') >= 0 || mapping.indexOf(',') < 0) {
            throw new IllegalArgumentException("a mapping is one line, GUID first: " + mapping);
        }
        List<String> lines = new ArrayList<>();
        BasicFileAttributes attributes = attributes(file, LinkOption.NOFOLLOW_LINKS);
        if (attributes != null) {
            if (attributes.isSymbolicLink()) {
                throw new IOException(file + " is a symbolic link, which a mapping file may not be");
            }
            lines.addAll(read(file, attributes).lines().toList());
        }
        String key = key(mapping);
        boolean replaced = false;
        for (int i = 0; i < lines.size(); i++) {
            if (key.equals(key(lines.get(i)))) {
                lines.set(i, mapping);
                replaced = true;
            }
        }
        if (!replaced) {
            lines.add(mapping);
        }
        String separator = System.lineSeparator();
        byte[] text = (String.join(separator, lines) + separator).getBytes(StandardCharsets.UTF_8);
        if (text.length > MAX_FILE_BYTES) {
            throw tooLarge(file);
        }
        // NOFOLLOW_LINKS: a link put at the path since the check is refused, not written through.
        Files.write(file, text, LinkOption.NOFOLLOW_LINKS, StandardOpenOption.CREATE,
                StandardOpenOption.TRUNCATE_EXISTING, StandardOpenOption.WRITE);
    }

    /** A line's GUID and platform, which a newer line for the same device replaces; "" for others. */
    private static String key(String line) {
        String trimmed = line.trim();
        int comma = trimmed.indexOf(',');
        if (trimmed.isEmpty() || trimmed.charAt(0) == '#' || comma < 0) {
            return "";
        }
        String platform = "";
        int at = trimmed.indexOf("platform:");
        if (at >= 0) {
            int end = trimmed.indexOf(',', at);
            platform = trimmed.substring(at, end < 0 ? trimmed.length() : end);
        }
        return trimmed.substring(0, comma).toLowerCase(java.util.Locale.ROOT) + "|" + platform;
    }

    /**
     * Adds the mappings a game's file keeps ({@link GamepadMappings#addMappings(String)}): lines
     * for this platform count, and devices already connected become gamepads at once.
     *
     * @param file the game's file, a regular file (or a link to one) of at most
     *     {@link #MAX_FILE_BYTES} bytes; a missing one adds nothing
     * @return how many mappings were added
     * @throws IOException if the file cannot be read, is not a regular file, or is larger than
     *     {@link #MAX_FILE_BYTES} (the message names it)
     * @throws IllegalArgumentException if the file is null, or SDL cannot read it
     * @throws IllegalStateException if the extras library is not there
     */
    public static int load(Path file) throws IOException {
        if (file == null) {
            throw new IllegalArgumentException("the mapping file's path is null");
        }
        BasicFileAttributes attributes = attributes(file);
        if (attributes == null) {
            return 0;
        }
        return GamepadMappings.addMappings(read(file, attributes));
    }

    /** A file's attributes, or null when there is nothing at the path. */
    private static BasicFileAttributes attributes(Path file, LinkOption... options) throws IOException {
        try {
            return Files.readAttributes(file, BasicFileAttributes.class, options);
        } catch (NoSuchFileException e) {
            return null;
        }
    }

    /**
     * A mapping file's text, read only from a regular file (a FIFO or a device would block or
     * never end) and only up to {@link #MAX_FILE_BYTES}, in case it grew since it was looked at.
     */
    private static String read(Path file, BasicFileAttributes attributes) throws IOException {
        if (!attributes.isRegularFile()) {
            throw new IOException(file + " is not a regular file, which a mapping file is");
        }
        if (attributes.size() > MAX_FILE_BYTES) {
            throw tooLarge(file);
        }
        byte[] bytes;
        try (InputStream in = Files.newInputStream(file)) {
            bytes = in.readNBytes(MAX_FILE_BYTES + 1);
        }
        if (bytes.length > MAX_FILE_BYTES) {
            throw tooLarge(file);
        }
        return new String(bytes, StandardCharsets.UTF_8);
    }

    private static IOException tooLarge(Path file) {
        return new IOException(file + " is larger than " + MAX_FILE_BYTES + " bytes, the most a mapping file may be");
    }
}
