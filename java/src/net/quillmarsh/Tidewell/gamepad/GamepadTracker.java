package net.quillmarsh.Tidewell.gamepad;

import java.util.function.LongSupplier;
import net.quillmarsh.Tidewell.gamepad.loader.NativeLoader;
import net.quillmarsh.Tidewell.gamepad.pretend.SessionRecorder;

/**
 * Folds the event records into the state of every connected pad, once per frame: call
 * {@link #update()} at the start of each frame, then read the pads. Nothing is allocated per frame
 * (only a {@link Gamepad} and its name and identity when a pad connects, and a larger array the
 * first time an update takes in more than it ever did).
 *
 * <pre>{@code
 * GamepadTracker pads = new GamepadTracker();
 * DesktopGamepads.start();
 * while (running) {
 *     pads.update();
 *     for (int i = 0; i < pads.count(); i++) {
 *         Gamepad pad = pads.pad(i);
 *         if (pad.wasPressed(DesktopGamepads.BUTTON_SOUTH)) jump(pad.player());
 *         move(pad.player(), pad.axis(DesktopGamepads.AXIS_LEFTX));
 *     }
 * }
 * }</pre>
 *
 * <p>Presses and releases come from the records, not from comparing frames, so a tap between two
 * updates shows as both {@link Gamepad#wasPressed(int)} and {@link Gamepad#wasReleased(int)}. A
 * disconnect is not movement: the axis records SDL sends for a pad in the same update as its
 * removal are not applied; the buttons it still held are reported released, then it is gone.
 * Records for a pad that was never reported connected are dropped. Each update takes in
 * everything SDL has queued, however much.
 *
 * <p>Seats: each pad gets a player number, 1 to 16. A pad that goes away leaves its seat waiting
 * for it ({@link #setSeatMemory(long)}, for the life of the tracker unless set): when it comes
 * back it gets its number again, and what the game set on it through {@link Gamepad} (player
 * index, light colour, enabled sensors, deadzones). A returning pad is known by SDL's serial where
 * both have one, else by its device path where both have one, else by its GUID; pads of one model
 * share a GUID, and then come back to their seats in the order they left. A new pad takes the
 * lowest number that no pad has and no one waits for; a game can {@link #assign} numbers,
 * {@link #reserve} them for players who are away and {@link #free} them.
 *
 * <p>With the extras library ({@link GamepadLibrary#extrasAvailable()}, true for the jar's natives),
 * {@code update()} also asks SDL which gamepads are open: a tracker made while pads are connected
 * reports them connected on its first update, and after {@code DesktopGamepads.stop()}, from any
 * thread, the next update reports every pad it held disconnected (a {@code start()} then brings
 * them back, to their seats). Each {@code update()} drains the event queue: with two trackers,
 * both see every pad disconnect at once and connect within {@value #MATCH_EVERY} updates, but each
 * button and axis change reaches only the one that polled it, so a game keeps one tracker for its
 * input. Without the natives, {@code update()} reports no pads, and {@link #update(int[], int)}
 * folds records fed by hand.
 *
 * <p>With the extras library, {@code update()} also takes, in one native call, everything SDL
 * delivered for each pad since the last update, in order with SDL's times: every sensor sample
 * ({@link Gamepad#sampleCount}, {@link Gamepad#rotation}, {@link Gamepad#aim()}), every touchpad
 * event ({@link Gamepad#touchCount()}; {@link Gamepad#fingerPressed(int)} and
 * {@link Gamepad#fingerReleased(int)} are edges like a button's, so a tap inside one frame is both),
 * and the time of each button and axis change ({@link Gamepad#buttonNanos}, {@link #toNanoTime}).
 *
 * <p>For menus: key repeat ({@link Gamepad#wasRepeated(int)}), the D-pad and left stick as menu
 * directions ({@link Gamepad#menuRepeated(int)}), {@link #pressed(int, Gamepad[])} for every pad
 * that pressed a button, and {@link Gamepad#heldMillis(int)}, timed by the tracker's clock
 * ({@link #setClock(LongSupplier)}).
 *
 * <p>Rumble ends only inside an update (the first one after its duration, by the tracker's clock):
 * before a screen that does not update, such as a loading screen, call {@link #pauseHaptics()}.
 *
 * <p>Threads: a tracker, its pads and its listener belong to one thread, the one that calls
 * {@code update()}; it is not safe to call from several. {@code DesktopGamepads.stop()} may come
 * from any thread.
 */
public final class GamepadTracker {
    /** How often update() compares its pads with all of SDL's, for pads another tracker polled. */
    static final int MATCH_EVERY = 32;
    /** A fold of at most this many records takes well under a microsecond, when no pad connects. */
    private static final int SHORT_FOLD_RECORDS = 8;
    /** Whether the natives loaded; without them the tracker folds only records fed to it. */
    static final boolean NATIVES = NativeLoader.loadQuietly();

    /** What the seat of a player number holds: {@link #seat(int)}. */
    public static final int SEAT_FREE = 0;
    /** A connected pad has the number. */
    public static final int SEAT_TAKEN = 1;
    /** The pad that had the number is gone; the number waits for it to come back. */
    public static final int SEAT_AWAY = 2;
    /** The game keeps the number ({@link #reserve(int)}) and no pad has it. */
    public static final int SEAT_RESERVED = 3;

    private final PadSettings settings = new PadSettings();
    // The tracker's jobs, each in a class of its own.
    private final RecordDrain drain = new RecordDrain();
    private final TrackerSeats seats = new TrackerSeats(settings);
    private final ListenerNotes notes = new ListenerNotes();
    private final SdlCheck check = new SdlCheck(seats);
    private final RecordFold fold = new RecordFold(settings, seats, notes, check);
    private final EventStreams streams = new EventStreams();
    private SessionRecorder recorder;

    /** A tracker with no pads, no listener and no deadzones. */
    public GamepadTracker() {
    }

    /**
     * Sets who is told of changes during {@link #update()} (see {@link GamepadListener} for when
     * and what happens when it throws).
     *
     * @param listener the listener, or null for none
     */
    public void setListener(GamepadListener listener) {
        notes.setListener(listener);
        // From here on it hears changes from the values the pads have now.
        Gamepad[] pads = seats.connectedPads();
        for (int i = 0; i < seats.count(); i++) {
            Gamepad pad = pads[i];
            for (int axis = 0; axis < DesktopGamepads.AXIS_COUNT; axis++) {
                pad.report(axis, pad.axis(axis));
            }
        }
    }

    /**
     * Sets the radial deadzone of both sticks of every pad: a stick closer to its centre than this
     * reads 0. A pad's own ({@link Gamepad#setStickDeadzone}) comes first. Values that this moves
     * reach the listener at the next update.
     *
     * @param deadzone 0 (none) up to, but not including, 1
     * @throws IllegalArgumentException if it is outside that range
     */
    public void setStickDeadzone(float deadzone) {
        setStickDeadzone(DesktopGamepads.AXIS_LEFTX, deadzone);
        setStickDeadzone(DesktopGamepads.AXIS_RIGHTX, deadzone);
    }

    /**
     * Sets the radial deadzone of one stick of every pad, as {@link #setStickDeadzone(float)}.
     *
     * @param stickAxis an axis of the stick: {@code AXIS_LEFTX} or {@code AXIS_LEFTY} for the left,
     *     {@code AXIS_RIGHTX} or {@code AXIS_RIGHTY} for the right
     * @param deadzone 0 (none) up to, but not including, 1
     * @throws IllegalArgumentException if the axis is not a stick's or the deadzone is out of range
     */
    public void setStickDeadzone(int stickAxis, float deadzone) {
        if (stickAxis < DesktopGamepads.AXIS_LEFTX || stickAxis > DesktopGamepads.AXIS_RIGHTY) {
            throw new IllegalArgumentException("not an axis of a stick: " + stickAxis);
        }
        settings.stickDeadzones[stickAxis >> 1] = PadSettings.checkDeadzone(deadzone);
        settings.deadzonesChanged = true;
    }

    /**
     * Sets the threshold of both triggers: a trigger pulled less than this reads 0. Values that
     * this moves reach the listener at the next update.
     *
     * @param deadzone 0 (none) up to, but not including, 1
     * @throws IllegalArgumentException if it is outside that range
     */
    public void setTriggerDeadzone(float deadzone) {
        settings.triggerDeadzone = PadSettings.checkDeadzone(deadzone);
        settings.deadzonesChanged = true;
    }

    /**
     * Sets the clock that times key repeat, held buttons, seat memory and rumble pauses;
     * {@link System#nanoTime()} unless set (a test or a replay can drive its own). An update reads
     * it once. A tracker with a clock of its own also ends each {@link Gamepad#rumble} by that
     * clock, at the first update after its duration (SDL is then asked for its longest rumble,
     * so that the real time a test takes does not end it first).
     *
     * @param nanos nanoseconds of a monotonic clock
     * @throws IllegalArgumentException if it is null
     */
    public void setClock(LongSupplier nanos) {
        if (nanos == null) {
            throw new IllegalArgumentException("the clock is null");
        }
        settings.clock = nanos;
        settings.ownClock = true;
    }

    /**
     * Sets key repeat for held buttons and menu directions: the first repeat comes {@code delay}
     * after the update that saw the press, then one every {@code interval} after that, on a fixed
     * grid whatever the frame rate (400 ms and 80 ms unless set). An update that comes after
     * several repeat times counts as one repeat.
     *
     * @param delayMillis milliseconds from the press to the first repeat, at least 1
     * @param intervalMillis milliseconds between repeats, at least 1
     * @throws IllegalArgumentException if either is less than 1
     */
    public void setRepeat(long delayMillis, long intervalMillis) {
        if (delayMillis < 1 || intervalMillis < 1) {
            throw new IllegalArgumentException("repeat delay and interval are at least 1 ms, not "
                    + delayMillis + " and " + intervalMillis);
        }
        settings.repeatDelayNanos = delayMillis * 1_000_000L;
        settings.repeatIntervalNanos = intervalMillis * 1_000_000L;
    }

    /**
     * Sets when the left stick counts as a menu direction: on once pushed past {@code press}
     * (normalised, deadzone applied), off again only under {@code release}, so that a stick held
     * near the threshold does not flicker (0.5 and 0.35 unless set).
     *
     * @param press the threshold to take a direction, more than {@code release} and less than 1
     * @param release the threshold to let it go, more than 0
     * @throws IllegalArgumentException unless 0 &lt; release &lt; press &lt; 1
     */
    public void setStickDpadThresholds(float press, float release) {
        checkThresholds(press, release);
        settings.stickPressThreshold = press;
        settings.stickReleaseThreshold = release;
        settings.stickPressRaw = PadSettings.rawOf(press);
    }

    /**
     * Sets when a trigger counts as a button ({@link Gamepad#triggerDown}): down once pulled past
     * {@code press} (normalised, deadzone applied), up again only under {@code release} (0.5 and
     * 0.35 unless set).
     *
     * @param press the threshold to press, more than {@code release} and less than 1
     * @param release the threshold to let go, more than 0
     * @throws IllegalArgumentException unless 0 &lt; release &lt; press &lt; 1
     */
    public void setTriggerThresholds(float press, float release) {
        checkThresholds(press, release);
        settings.triggerPressThreshold = press;
        settings.triggerReleaseThreshold = release;
        settings.triggerPressRaw = PadSettings.rawOf(press);
    }

    private static void checkThresholds(float press, float release) {
        if (!(release > 0f && release < press && press < 1f)) {
            throw new IllegalArgumentException("thresholds need 0 < release < press < 1, not press "
                    + press + " and release " + release);
        }
    }

    /**
     * Whether the tracker gives each pad it connects its player number through SDL, which the
     * pad's player lights show where it has them (Xbox 360, PlayStation 5, Switch); on unless
     * turned off. A pad's own index ({@link Gamepad#setPlayerIndex}) comes first.
     *
     * @param on false to leave the pads' player lights to the game
     */
    public void setPlayerLights(boolean on) {
        seats.setPlayerLights(on);
    }

    /**
     * Polls everything SDL has queued, however much, and folds it into the pads' state; the
     * previous update's presses and releases no longer count. With the extras library, also
     * connects pads SDL has open that this tracker has not seen, disconnects those SDL no longer
     * has (after a stop), and reads the labels of open pads again after mappings were added. Then
     * tells the listener of each change. Without the natives it reports no pads.
     *
     * @throws IllegalStateException if called from within the listener
     * @throws RuntimeException the first thing the listener threw, once every change was told
     */
    public void update() {
        notes.checkNotTelling();
        int count = NATIVES ? drain.drain() : 0;
        int[] records = drain.records();
        if (recorder != null) {
            recorder.update(System.nanoTime(), records, count);
        }
        begin();
        boolean matchingSdl = GamepadLibrary.extrasAvailable();
        int connectsBefore = fold.connects();
        fold.fold(records, count, matchingSdl);
        if (matchingSdl) {
            Gamepad[] pads = seats.connectedPads();
            int padCount = seats.count();
            boolean collected = streams.collect(pads, padCount, pairingTime(count, connectsBefore));
            if (collected) {
                fold.pairTimes(records, count);
                for (int i = 0; i < padCount; i++) {
                    pads[i].feedAim();
                }
                if (recorder != null) {
                    recordStreams();
                }
            }
            check.check(collected, streams.generation, fold);
        }
        finish();
    }

    /**
     * What the collect pairs SDL's clock with ({@link #toNanoTime}). SDL reads its clock at the
     * start of the collect. A reading of System.nanoTime() right after the call is late by the
     * rest of the collect; the update's own time, read before the fold, is early by the fold and
     * the start of the call, which after a short fold (a few records, no pad connected) is no
     * more: either is within a few hundred nanoseconds of SDL's reading (the whole call takes
     * about 300 ns). Where the tracker's clock is System.nanoTime(), the update's time then
     * serves, sparing a reading of the clock.
     */
    private long pairingTime(int folded, int connectsBefore) {
        if (settings.ownClock || folded > SHORT_FOLD_RECORDS || fold.connects() != connectsBefore) {
            return EventStreams.READ_AFTER;
        }
        return settings.now;
    }

    /** Writes every connected pad's samples and touches of this update to the recorder. */
    private void recordStreams() {
        Gamepad[] pads = seats.connectedPads();
        for (int i = 0; i < seats.count(); i++) {
            Gamepad pad = pads[i];
            for (int sensor = Sensor.ACCEL; sensor <= Sensor.GYRO_R; sensor++) {
                for (int at = 0, count = pad.sampleCount(sensor); at < count; at++) {
                    recorder.sample(pad.instanceId(), sensor, pad.sampleNanos(sensor, at), pad.sample(sensor, at, 0),
                            pad.sample(sensor, at, 1), pad.sample(sensor, at, 2));
                }
            }
            for (int at = 0, count = pad.touchCount(); at < count; at++) {
                recorder.touch(pad.instanceId(), pad.touchKind(at), pad.touchFinger(at), pad.touchNanos(at),
                        pad.touchX(at), pad.touchY(at), pad.touchPressure(at));
            }
        }
    }

    /**
     * Turns a time of SDL's clock ({@link Gamepad#buttonNanos}, {@link Gamepad#touchNanos}) into
     * one of {@link System#nanoTime()}'s, by how far apart the two clocks were at the last update
     * (read a few hundred nanoseconds apart at most, around its one native call).
     *
     * @param sdlNanos nanoseconds of SDL's clock
     * @return the same moment in {@code System.nanoTime()}'s; 0 for 0 (unknown)
     */
    public long toNanoTime(long sdlNanos) {
        return sdlNanos == 0 ? 0 : sdlNanos + (streams.systemNanos - streams.sdlNanos);
    }

    /**
     * Folds records from an array filled elsewhere, as {@link #update()} does with what it polls
     * (without asking SDL which gamepads are open); works without the natives.
     *
     * @param records the records, four ints each
     * @param count how many records there are
     * @throws IllegalArgumentException if the array is null or holds fewer than {@code count}
     *     records
     * @throws IllegalStateException if called from within the listener
     * @throws RuntimeException the first thing the listener threw, once every change was told
     */
    public void update(int[] records, int count) {
        if (records == null) {
            throw new IllegalArgumentException("the records array is null");
        }
        if (count < 0 || count > records.length / DesktopGamepads.RECORD_INTS) {
            throw new IllegalArgumentException(count + " records do not fit " + records.length + " ints");
        }
        notes.checkNotTelling();
        if (recorder != null) {
            recorder.update(System.nanoTime(), records, count);
        }
        begin();
        fold.fold(records, count, false);
        finish();
    }

    /**
     * Writes every update's records to a session from the next update on, with the time of each,
     * and the sensor samples and touches its pads delivered (see {@link SessionRecorder}); null stops. The pads connected now are written first, as added
     * (what they hold at that moment is not).
     *
     * @param recorder where the updates go, or null; the caller closes it
     */
    public void setRecorder(SessionRecorder recorder) {
        this.recorder = recorder;
        fold.recordTo(recorder);
        int count = seats.count();
        if (recorder == null || count == 0) {
            return;
        }
        int[] added = new int[count * DesktopGamepads.RECORD_INTS];
        Gamepad[] pads = seats.connectedPads();
        for (int i = 0; i < count; i++) {
            Gamepad pad = pads[i];
            int at = i * DesktopGamepads.RECORD_INTS;
            added[at] = DesktopGamepads.KIND_ADDED;
            added[at + 1] = pad.instanceId();
            added[at + 2] = (pad.vendorId() << 16) | pad.productId();
            added[at + 3] = pad.type();
        }
        recorder.update(System.nanoTime(), added, count);
    }

    private void begin() {
        settings.frame++;
        settings.now = settings.clock.getAsLong();
    }

    /** Menus and key repeat, the values a deadzone change moved, then the listener. */
    private void finish() {
        Gamepad[] pads = seats.connectedPads();
        int count = seats.count();
        for (int i = 0; i < count; i++) {
            pads[i].finishUpdate();
        }
        if (settings.deadzonesChanged) {
            settings.deadzonesChanged = false;
            if (notes.listening()) {
                for (int i = 0; i < count; i++) {
                    Gamepad pad = pads[i];
                    for (int axis = 0; axis < DesktopGamepads.AXIS_COUNT; axis++) {
                        float value = pad.axis(axis);
                        if (pad.report(axis, value)) {
                            notes.note(ListenerNotes.AXIS, pad, axis, Float.floatToRawIntBits(value));
                        }
                    }
                }
            }
        }
        notes.tell();
    }

    // Seats: which pad has which player number.

    /**
     * How long the seat of a pad that went away waits for it: if it comes back within this time it
     * gets its player number again, with its player index, light colour, enabled sensors and
     * deadzones; after it, a new pad may take the number. Unless set, for the life of the
     * tracker (a number is given to a stranger only when no other is free).
     *
     * @param millis 0 (a number is free as soon as its pad goes) or more; {@link Long#MAX_VALUE}
     *     for ever
     * @throws IllegalArgumentException if it is negative
     */
    public void setSeatMemory(long millis) {
        seats.setSeatMemory(millis);
    }

    /**
     * What the seat of a player number holds now.
     *
     * @param player 1 to {@link DesktopGamepads#MAX_GAMEPADS}
     * @return {@link #SEAT_FREE}, {@link #SEAT_TAKEN}, {@link #SEAT_AWAY} or {@link #SEAT_RESERVED}
     * @throws IllegalArgumentException if the number is outside that range
     */
    public int seat(int player) {
        return seats.seat(player);
    }

    /**
     * The pad that last had a seat and went away, while the seat waits for it.
     *
     * @param player 1 to {@link DesktopGamepads#MAX_GAMEPADS}
     * @return the gone pad, which still answers its name, GUID, serial and path; null when none
     * @throws IllegalArgumentException if the number is outside that range
     */
    public Gamepad away(int player) {
        return seats.away(player);
    }

    /**
     * Gives a connected pad a player number. A pad that had it moves to the pad's old number (the
     * two swap); a seat that waited for a gone pad is given up. With player lights on, both
     * pads' lights follow. Listeners are not told.
     *
     * @param pad a connected pad of this tracker
     * @param player 1 to {@link DesktopGamepads#MAX_GAMEPADS}
     * @throws IllegalArgumentException if the pad is not a connected pad of this tracker, or the
     *     number is out of range
     */
    public void assign(Gamepad pad, int player) {
        seats.assign(pad, player);
    }

    /**
     * Frees a player number that no connected pad has: the seat stops waiting for its gone pad
     * and a reservation ends, so the next new pad may take it.
     *
     * @param player 1 to {@link DesktopGamepads#MAX_GAMEPADS}
     * @return false when a connected pad has the number (it keeps it)
     * @throws IllegalArgumentException if the number is outside that range
     */
    public boolean free(int player) {
        return seats.free(player);
    }

    /**
     * Keeps a player number for a player who is away: no stranger's pad takes it while another
     * number is free, and the seat's gone pad, if any, finds it however long it is away. The pad
     * that has the number now keeps it. {@link #free(int)} ends it.
     *
     * @param player 1 to {@link DesktopGamepads#MAX_GAMEPADS}
     * @throws IllegalArgumentException if the number is outside that range
     */
    public void reserve(int player) {
        seats.reserve(player);
    }

    // Haptics.

    /**
     * Stops every pad's rumble and trigger rumble, keeping what was left of each: for a pause menu
     * or a loading screen, where the game does not update (SDL ends a rumble only inside a poll).
     * Rumbles asked for while paused wait for {@link #resumeHaptics()}. Only rumbles sent through
     * {@link Gamepad} are kept.
     */
    public void pauseHaptics() {
        if (settings.hapticsPaused) {
            return;
        }
        settings.hapticsPaused = true;
        long time = settings.clock.getAsLong();
        Gamepad[] pads = seats.connectedPads();
        for (int i = 0; i < seats.count(); i++) {
            pads[i].pauseHaptics(time);
        }
    }

    /** Sends every pad's rumble again with what was left of it when {@link #pauseHaptics()} came. */
    public void resumeHaptics() {
        if (!settings.hapticsPaused) {
            return;
        }
        settings.hapticsPaused = false;
        long time = settings.clock.getAsLong();
        Gamepad[] pads = seats.connectedPads();
        for (int i = 0; i < seats.count(); i++) {
            pads[i].resumeHaptics(time);
        }
    }

    // Every pad.

    /**
     * The pad that pressed a button in the last update, for "press any button to join" screens.
     *
     * @return of the pads that did, the one with the lowest player number; null when none did (see
     *     {@link #pressed(int, Gamepad[])} for all of them)
     */
    public Gamepad anyPressed() {
        Gamepad[] pads = seats.connectedPads();
        for (int i = 0; i < seats.count(); i++) {
            if (pads[i].wasAnyPressed()) {
                return pads[i];
            }
        }
        return null;
    }

    /**
     * Every connected pad that pressed a button in the last update, in player order, into a
     * caller's array, allocating nothing: two players pressing Start in one frame are both there.
     *
     * @param button a {@code DesktopGamepads.BUTTON_*} value, or -1 for any button
     * @param out filled from index 0 with as many pads as fit (the rest is left alone)
     * @return how many pads pressed it
     * @throws IllegalArgumentException if the array is null
     */
    public int pressed(int button, Gamepad[] out) {
        if (out == null) {
            throw new IllegalArgumentException("the pads array is null");
        }
        int count = 0;
        Gamepad[] pads = seats.connectedPads();
        for (int i = 0; i < seats.count(); i++) {
            Gamepad pad = pads[i];
            if (button < 0 ? pad.wasAnyPressed() : pad.wasPressed(button)) {
                if (count < out.length) {
                    out[count] = pad;
                }
                count++;
            }
        }
        return count;
    }

    /**
     * How many pads are connected.
     *
     * @return 0 to {@link DesktopGamepads#MAX_GAMEPADS}
     */
    public int count() {
        return seats.count();
    }

    /**
     * A connected pad by its place among them, for going over every pad without allocating:
     * {@code for (int i = 0; i < pads.count(); i++) { Gamepad pad = pads.pad(i); ... }}.
     *
     * @param index 0 to {@link #count()} - 1, in player order
     * @return the pad
     * @throws IndexOutOfBoundsException if the index is outside that range
     */
    public Gamepad pad(int index) {
        int count = seats.count();
        if (index < 0 || index >= count) {
            throw new IndexOutOfBoundsException("pad " + index + " of " + count);
        }
        return seats.connectedPads()[index];
    }

    /**
     * The pad with this player number.
     *
     * @param player 1 to {@link DesktopGamepads#MAX_GAMEPADS}
     * @return the pad, or null when no connected pad has that number
     */
    public Gamepad player(int player) {
        return seats.player(player);
    }

    /**
     * The connected pad with this instance ID.
     *
     * @param instanceId an instance ID from the records
     * @return the pad, or null when none is connected under that ID
     */
    public Gamepad find(int instanceId) {
        return seats.find(instanceId);
    }
}
