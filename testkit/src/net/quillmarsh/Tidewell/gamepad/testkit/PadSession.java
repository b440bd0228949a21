package net.quillmarsh.Tidewell.gamepad.testkit;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.Semaphore;
import net.quillmarsh.Tidewell.gamepad.DesktopGamepads;
import net.quillmarsh.Tidewell.gamepad.GamepadTracker;
import net.quillmarsh.Tidewell.gamepad.PadsById;
import net.quillmarsh.Tidewell.gamepad.pretend.PretendPads;

/**
 * One test's own gamepad runtime: it starts the library when it opens and stops it when it
 * closes, so that no pad, event or rumble passes from one test to the next, and it gives the test
 * a {@link GamepadTracker} on a fake clock, pretend pads to script, and {@link #advance(int)} to
 * step them.
 *
 * <pre>{@code
 * try (PadSession session = PadSession.open()) {
 *     ScriptedPad pad = session.plug(PadFamily.PS5);
 *     session.advance();
 *     pad.tap(DesktopGamepads.BUTTON_SOUTH);
 *     session.advance();
 *     assertTrue(pad.gamepad().wasPressed(DesktopGamepads.BUTTON_SOUTH));
 *     pad.unplug();
 * }
 * }</pre>
 *
 * <p>A process has one SDL, so one session runs at a time: {@link #open()} waits while another
 * thread's session is open (under JUnit, {@link GamepadTest} declares the resource lock
 * {@value #RESOURCE} so that its parallel mode runs such tests one at a time, and others beside
 * them). {@link #close()} fails, with an {@link AssertionError} saying why, when the test left a
 * pretend pad plugged in or rumbling; it unplugs them and stops the library first, so the next
 * test starts clean either way.
 */
public final class PadSession implements AutoCloseable {
    /** The JUnit resource every test of the library's runtime locks. */
    public static final String RESOURCE = "net.quillmarsh.Tidewell.gamepad";

    /** The clock a session starts at: one second, in nanoseconds. */
    public static final long START_NANOS = 1_000_000_000L;

    /** One session a process; its owner is the thread that opened it (close may come from another). */
    private static final Semaphore ONE_AT_A_TIME = new Semaphore(1);
    private static volatile Thread owner;
    private static final String PRETEND_NAME = "Pretend controller";

    private final GamepadTracker tracker = new GamepadTracker();
    private final List<ScriptedPad> pads = new ArrayList<>();
    /** The input-only pad the main library drives: the one plugged last, or null. */
    private ScriptedPad inputOnly;
    private long now = START_NANOS;
    private long frameNanos = 16_666_667L;
    private boolean closed;

    private PadSession() {
        tracker.setClock(() -> now);
    }

    /**
     * Starts the library for one test, after any other thread's session has closed.
     *
     * @return the session, to close when the test ends
     * @throws IllegalStateException if this thread has a session open, or the library does not
     *     start (with SDL's reason)
     * @throws UnsatisfiedLinkError if the natives did not load (with the reason)
     */
    public static PadSession open() {
        if (owner == Thread.currentThread()) {
            throw new IllegalStateException("this thread has a PadSession open already; close it first");
        }
        ONE_AT_A_TIME.acquireUninterruptibly();
        owner = Thread.currentThread();
        try {
            // A runtime left running by code outside a session would hand its pads on.
            DesktopGamepads.stop();
            String error = DesktopGamepads.start();
            if (error != null) {
                throw new IllegalStateException("the gamepad runtime did not start: " + error);
            }
            return new PadSession();
        } catch (RuntimeException | Error e) {
            owner = null;
            ONE_AT_A_TIME.release();
            throw e;
        }
    }

    /**
     * The session's tracker, on the session's clock: hand it to the input code under test.
     *
     * @return the tracker {@link #advance()} updates
     */
    public GamepadTracker tracker() {
        return tracker;
    }

    /**
     * The session's clock, which only {@link #advance()} moves.
     *
     * @return nanoseconds, from {@link #START_NANOS}
     */
    public long now() {
        return now;
    }

    /**
     * Sets how far each update moves the clock (60 updates a second unless set).
     *
     * @param nanos nanoseconds an update, more than 0
     */
    public void setFrameNanos(long nanos) {
        if (nanos <= 0) {
            throw new IllegalArgumentException("an update takes more than 0 ns, not " + nanos);
        }
        frameNanos = nanos;
    }

    /**
     * Plugs a full pretend pad (rumble, trigger rumble, light, sensors, touchpad, and a record of
     * what it felt) of a family, with buttons already held: the update that connects it reports
     * them down, and pressed.
     *
     * @param family its family
     * @param heldButtons {@code DesktopGamepads.BUTTON_*} values held as it is plugged in
     * @return the pad, connected at the next {@link #advance()}
     * @throws IllegalStateException if it could not be plugged ({@value PretendPads#PRETEND_PADS} at most)
     */
    public ScriptedPad plug(PadFamily family, int... heldButtons) {
        checkOpen();
        int id = PretendPads.plug(family.vendorId(), family.productId());
        if (id == 0) {
            throw new IllegalStateException("the pretend pad could not be plugged in (" + pads.size()
                    + " plugged by this session)");
        }
        return hold(new ScriptedPad(this, id, family, true), heldButtons);
    }

    /**
     * Plugs the main library's own input-only pretend pad ({@code DesktopGamepads.pretendPlug}:
     * no rumble, light, sensors or record), as a game that loads only the main library has it.
     * One is driven at a time: a second takes the controls over, and the first, still plugged in,
     * can no longer be driven or unplugged (its calls throw) until the session closes.
     *
     * @param family its family
     * @param heldButtons buttons held as it is plugged in
     * @return the pad, connected at the next {@link #advance()}
     * @throws IllegalStateException if it could not be plugged
     */
    public ScriptedPad plugInputOnly(PadFamily family, int... heldButtons) {
        checkOpen();
        int id = DesktopGamepads.pretendPlug(family.vendorId(), family.productId());
        if (id == 0) {
            throw new IllegalStateException("the input-only pretend pad could not be plugged in");
        }
        inputOnly = new ScriptedPad(this, id, family, false);
        return hold(inputOnly, heldButtons);
    }

    /** Whether the main library drives this input-only pad: the session plugged none after it. */
    boolean drives(ScriptedPad pad) {
        return pad == inputOnly;
    }

    /** Plugs a full pretend pad with a recorded pad's IDs, for a replay. */
    ScriptedPad plugIds(int vendorId, int productId) {
        checkOpen();
        PadFamily family = null;
        for (PadFamily candidate : PadFamily.values()) {
            if (candidate.vendorId() == vendorId && candidate.productId() == productId) {
                family = candidate;
            }
        }
        int id = PretendPads.plug(vendorId, productId);
        if (id == 0) {
            throw new IllegalStateException("the replay's pretend pad could not be plugged in");
        }
        return hold(new ScriptedPad(this, id, family, true), new int[0]);
    }

    private ScriptedPad hold(ScriptedPad pad, int[] heldButtons) {
        pads.add(pad);
        for (int button : heldButtons) {
            pad.press(button);
        }
        return pad;
    }

    /**
     * Steps the clock one update and updates the tracker.
     */
    public void advance() {
        advance(1);
    }

    /**
     * Steps the clock and updates the tracker, {@code updates} times.
     *
     * @param updates how many updates, 0 or more
     */
    public void advance(int updates) {
        checkOpen();
        if (updates < 0) {
            throw new IllegalArgumentException("cannot advance " + updates + " updates");
        }
        for (int i = 0; i < updates; i++) {
            now += frameNanos;
            tracker.update();
        }
    }

    /**
     * Updates as many times as it takes for the clock to move {@code millis} milliseconds (at
     * least once), and returns how many.
     *
     * @param millis milliseconds, 0 or more
     * @return the updates it took
     */
    public int advanceMillis(long millis) {
        long target = now + millis * 1_000_000L;
        int updates = 0;
        do {
            advance(1);
            updates++;
        } while (now < target);
        return updates;
    }

    /**
     * Updates the tracker with the clock set to a time, as a replay does.
     *
     * @param nanos the clock's new time, not before {@link #now()}
     */
    void advanceTo(long nanos) {
        checkOpen();
        if (nanos < now) {
            throw new IllegalArgumentException("the clock cannot go back");
        }
        now = nanos;
        tracker.update();
    }

    /**
     * Checks what the test left, stops the library and lets the next session open.
     *
     * @throws AssertionError when a pretend pad was left plugged in or rumbling (every one is
     *     unplugged and the library stopped first)
     */
    @Override
    public void close() {
        if (closed) {
            return;
        }
        closed = true;
        List<String> problems = new ArrayList<>();
        try {
            leftovers(problems);
        } finally {
            DesktopGamepads.stop();
            owner = null;
            ONE_AT_A_TIME.release();
        }
        if (!problems.isEmpty()) {
            throw new AssertionError("the test left " + String.join("; ", problems));
        }
    }

    private void leftovers(List<String> problems) {
        int[] feedback = new int[PretendPads.FEEDBACK_INTS];
        for (ScriptedPad pad : pads) {
            if (!pad.plugged()) {
                continue;
            }
            String what = "pretend pad " + pad.instanceId() + " (" + pad.family() + ") plugged in";
            if (PretendPads.feedback(pad.instanceId(), feedback)) {
                boolean body = feedback[PretendPads.FEEDBACK_RUMBLE_LOW] != 0
                        || feedback[PretendPads.FEEDBACK_RUMBLE_HIGH] != 0;
                boolean triggers = feedback[PretendPads.FEEDBACK_TRIGGER_LEFT] != 0
                        || feedback[PretendPads.FEEDBACK_TRIGGER_RIGHT] != 0;
                if (body || triggers) {
                    what += " and rumbling" + (body && triggers ? " (body and triggers)" : triggers ? " (triggers)" : "");
                }
            }
            problems.add(what);
            pad.unplug();
        }
        // Pretend pads plugged around the session, straight through PretendPads.
        int[] ids = new int[64];
        int open = Math.min(PadsById.openGamepads(ids), ids.length);
        for (int i = 0; i < open; i++) {
            if (PRETEND_NAME.equals(DesktopGamepads.name(ids[i])) && PretendPads.unplug(ids[i])) {
                problems.add("pretend pad " + ids[i] + " plugged in (not through the session)");
            }
        }
    }

    private void checkOpen() {
        if (closed) {
            throw new IllegalStateException("the session is closed");
        }
    }
}
