/*
 * Event streams: what the extras library keeps of SDL's gamepad events.
 *
 * tidewell_gamepad's poll takes SDL's events out of the queue and turns only
 * additions, removals, buttons and axes into records; sensor samples and
 * touchpad events it drops, and no record carries a time. Rather than change
 * that poll, this library watches the events as SDL queues them
 * (SDL_AddEventWatch): SDL calls the watch inside its pump, on the polling
 * thread, before the poll takes them out, so that by the time a poll has
 * returned, everything it pumped is here too. A watch sees every event once,
 * whoever polls, and costs the poll nothing when no pad talks. Another way,
 * peeking at the queue from here, would race the poll for the events and see
 * them only between polls.
 *
 * For each pad it keeps, in order, with SDL's timestamps: every sensor
 * sample (by the sensor's own timestamp), every touchpad down, motion and up,
 * and the time of every button and axis change, in rings of a size a game
 * sets; a full ring drops its oldest sample or touch and counts it. A button
 * or axis ring that is full keeps its oldest and drops the new: the tracker
 * pairs these times with its records in order, so a gap must be at the end.
 *
 * It also keeps what SDL holds of each open pad that a read asks for (the
 * latest sample of each sensor, the fingers, the battery), so that reads
 * answer without calling SDL: SDL pushes an event each time it changes that
 * state (see "Reads from what is kept").
 *
 * A pad's SDL_Gamepad is opened here too, once per connection, the first
 * time a call asks for a pad that tidewell_gamepad's poll opened and that is
 * still connected: SDL counts opens, so the pointer this library keeps stays
 * valid however the two libraries' closes interleave. The watch marks the
 * pad gone as SDL queues its removal, and from then on no call uses the
 * pointer; the next call from the Java side gives the open back. A gone
 * pad's slot is reused only once its open is given back, and a pad that is
 * no longer connected is never opened again. When SDL quits it closes every
 * gamepad itself, and this library forgets every pad (SDL destroys its
 * global properties last as it quits, and a property set here tells it to).
 *
 * Threads: the Java side calls in under its one lock, as it calls the poll.
 * SDL may push events from its own threads too (a joystick thread on
 * Windows), and so may another user of SDL in the process that pumps its
 * events, so the rings and pads have a lock of their own: a spin lock, held
 * only to copy a few values, which the watch takes only for additions,
 * removals and a full queue (see "The watch"). No SDL call is made while it
 * is held, since SDL pushes events while it holds its joystick lock.
 */
#include "event_streams.h"
#include "exchange.h"

#include "net_quillmarsh_Tidewell_gamepad_ExtrasNatives.h"
#include "net_quillmarsh_Tidewell_gamepad_PadSensors.h"

#include <atomic>

enum {
    COLLECT_GENERATION = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_COLLECT_GENERATION,
    COLLECT_STATUS = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_COLLECT_STATUS,
    COLLECT_INTS = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_COLLECT_INTS,
    COLLECT_FLOATS = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_COLLECT_FLOATS,
    COLLECT_LONGS = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_COLLECT_LONGS,
    COLLECT_HEADER = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_COLLECT_HEADER,
    STATUS_FRESH = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_STATUS_FRESH,
    STATUS_TOO_SMALL = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_STATUS_TOO_SMALL,
    PAD_SAMPLES = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_PAD_SAMPLES,
    PAD_DROPPED = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_PAD_DROPPED,
    PAD_TOUCHES = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_PAD_TOUCHES,
    PAD_TOUCHES_DROPPED = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_PAD_TOUCHES_DROPPED,
    PAD_CHANGES = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_PAD_CHANGES,
    PAD_INTS = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_PAD_INTS,
    TOUCH_INTS = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_TOUCH_INTS,
    CHANGE_INTS = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_CHANGE_INTS,
    CONTROL_AXIS = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_CONTROL_AXIS,
    MOST_COLLECTED_PADS = net_quillmarsh_Tidewell_gamepad_ExtrasNatives_MOST_COLLECTED_PADS,
    SENSOR_VALUES = net_quillmarsh_Tidewell_gamepad_PadSensors_SENSOR_VALUES,
    TOUCH_VALUES = net_quillmarsh_Tidewell_gamepad_PadSensors_TOUCH_VALUES,
    TOUCH_DOWN = net_quillmarsh_Tidewell_gamepad_PadSensors_TOUCH_DOWN,
    TOUCH_MOTION = net_quillmarsh_Tidewell_gamepad_PadSensors_TOUCH_MOTION,
    TOUCH_UP = net_quillmarsh_Tidewell_gamepad_PadSensors_TOUCH_UP,
    FINGER_FLOATS = net_quillmarsh_Tidewell_gamepad_PadSensors_FINGER_FLOATS,
    DEFAULT_CAPACITY = net_quillmarsh_Tidewell_gamepad_PadSensors_DEFAULT_STREAM_CAPACITY,
    MOST_CAPACITY = net_quillmarsh_Tidewell_gamepad_PadSensors_MOST_STREAM_CAPACITY
};

/* A pad's rings: its button and axis changes, one per sensor type (1 to 6,
 * as SDL numbers them), and its touches. */
enum {
    RING_CHANGES = 0,
    SENSOR_TYPES = 7,
    RING_TOUCHES = SENSOR_TYPES,
    RINGS,
    CHANGE_CAPACITY = 1024,
    /* Open pads and the gone ones whose slots are not reused yet. */
    STREAM_PADS = 32,
    MOST_TOUCHPADS = 4,
    /* Fingers whose state a pad keeps, of all its touchpads together. */
    MOST_FINGERS = 8
};

/* One event kept: a sample (values), a touch (values x, y and pressure; a
 * its kind, b its finger as the pad numbers them all) or a change (a the
 * control, b the value). */
struct Entry {
    Uint64 time;
    float values[SENSOR_VALUES];
    Sint32 a;
    Sint32 b;
};

struct Ring {
    Entry *entries;
    int capacity;
    int start;
    int count;
    Sint32 dropped;
};

/*
 * What SDL holds of a pad now that reads answer from: each finger (down, x,
 * y, pressure, in the pad's numbering of them all) and its battery. It is
 * read from SDL once, when the pad's pointer is looked up, and from then on
 * kept from the pad's events, which SDL pushes as it changes that state.
 */
struct PadNow {
    /* Where each touchpad's fingers start in the pad's numbering of them all. */
    int finger_base[MOST_TOUCHPADS];
    int finger_count;
    float fingers[MOST_FINGERS][FINGER_FLOATS];
    int power_state;
    int power_percent;
};

struct StreamPad {
    SDL_JoystickID id;
    bool gone;
    /* This library's own open of the pad, set once `now` holds what SDL held
     * when it was opened; given back by release_gone_pads once it is gone. */
    SDL_Gamepad *gamepad;
    /* The gamepad's joystick, which SDL's gamepad calls for rumble and
     * lights only find, under SDL's lock, and pass on. */
    SDL_Joystick *joystick;
    PadNow now;
    /* The latest sample of each sensor type, valid where `sampled` says so. */
    float latest[SENSOR_TYPES][SENSOR_VALUES];
    Ring rings[RINGS];
    /* Bit n: ring n holds something. */
    Uint32 filled;
    /* Bit n: sensor type n delivered a sample since it was last turned on. */
    Uint32 sampled;
};

/* The streams' own spin lock, inline rather than SDL's (a call through SDL's
 * jump table each way): the watch takes it for every event it keeps. */
static std::atomic_flag lock = ATOMIC_FLAG_INIT;

static void lock_streams(void)
{
    while (lock.test_and_set(std::memory_order_acquire)) {
        SDL_CPUPauseInstruction();
    }
}

static void unlock_streams(void)
{
    lock.clear(std::memory_order_release);
}
static bool following;
static bool fresh;
/* Set by the watch when a pad whose open this library holds is gone. */
static std::atomic<bool> opens_to_give_back;
/* Changes when the gamepads open may have changed; never goes back. */
static Uint32 generation;
static int capacity = DEFAULT_CAPACITY;
static StreamPad pads[STREAM_PADS];
/* Where a read of samples gathers what it hands over, so that it crosses into the VM once an array. */
static float *scratch_floats;
static jlong *scratch_longs;
static int scratch_room[2];

static const char *const FOLLOWING_PROPERTY = "tidewell.gamepad.extras.following";

/* ---- Rings ------------------------------------------------------------ */

static void free_ring(Ring *ring)
{
    SDL_free(ring->entries);
    SDL_zerop(ring);
}

static void free_pad(StreamPad *pad)
{
    for (int ring = 0; ring < RINGS; ++ring) {
        free_ring(&pad->rings[ring]);
    }
    SDL_zerop(pad);
}

/* Where the index-th entry from the start is: a ring's start and count never
 * pass its capacity, so that no division is needed. */
static int ring_slot(const Ring *ring, int index)
{
    int at = ring->start + index;
    return at >= ring->capacity ? at - ring->capacity : at;
}

/* The entry to fill with a new event of the pad's ring, or null when there
 * is none: a full ring drops its oldest (or, for changes, the new one) and
 * counts it, as it counts one it had no memory for. */
static Entry *keep(StreamPad *pad, int which, int ring_capacity, bool drop_oldest)
{
    Ring *ring = &pad->rings[which];
    if (!ring->entries) {
        ring->entries = (Entry *)SDL_malloc((size_t)ring_capacity * sizeof(Entry));
        if (!ring->entries) {
            ++ring->dropped;
            return NULL;
        }
        ring->capacity = ring_capacity;
    }
    if (ring->count == ring->capacity) {
        ++ring->dropped;
        if (!drop_oldest) {
            return NULL;
        }
        ring->start = ring_slot(ring, 1);
        --ring->count;
    }
    Entry *entry = &ring->entries[ring_slot(ring, ring->count)];
    ++ring->count;
    pad->filled |= 1u << which;
    return entry;
}

static const Entry *ring_at(const Ring *ring, int index)
{
    return &ring->entries[ring_slot(ring, index)];
}

static void ring_take(StreamPad *pad, int which, int count)
{
    Ring *ring = &pad->rings[which];
    ring->start = ring->capacity ? ring_slot(ring, count) : 0;
    ring->count -= count;
    if (ring->count == 0) {
        pad->filled &= ~(1u << which);
    }
}

/* ---- Pads ------------------------------------------------------------- */

/* Events come in runs of one pad's: the pad found last is tried first. */
static StreamPad *last_found = &pads[0];

static StreamPad *find_pad(SDL_JoystickID id)
{
    if (id == 0) {
        return NULL;
    }
    if (last_found->id == id) {
        return last_found;
    }
    for (int slot = 0; slot < STREAM_PADS; ++slot) {
        if (pads[slot].id == id) {
            last_found = &pads[slot];
            return last_found;
        }
    }
    return NULL;
}

/* The pad's streams, made if it has none: in a free slot, else in a gone
 * pad's whose open was given back. Null when there is no such slot. */
static StreamPad *pad_for(SDL_JoystickID id)
{
    StreamPad *pad = find_pad(id);
    if (pad) {
        return pad->gone ? NULL : pad;
    }
    for (int pass = 0; pass < 2 && !pad; ++pass) {
        for (int slot = 0; slot < STREAM_PADS && !pad; ++slot) {
            if (pass == 0 ? pads[slot].id == 0 : pads[slot].gone && !pads[slot].gamepad) {
                pad = &pads[slot];
            }
        }
    }
    if (!pad) {
        return NULL;
    }
    free_pad(pad);
    pad->id = id;
    return pad;
}

/* ---- Keeping events --------------------------------------------------- */

/* An event the watch passed on, with what the rings keep of it: a sample (a
 * the sensor), a touch (a the touchpad, b the finger) or a change (a the
 * control, b the value). */
struct Pending {
    Uint32 type;
    SDL_JoystickID which;
    Uint64 time;
    float values[SENSOR_VALUES];
    Sint32 a;
    Sint32 b;
};

static void keep_sample(const Pending *event)
{
    if (event->a <= 0 || event->a >= SENSOR_TYPES) {
        return;
    }
    StreamPad *pad = pad_for(event->which);
    if (!pad) {
        return;
    }
    pad->sampled |= 1u << event->a;
    for (int i = 0; i < SENSOR_VALUES; ++i) {
        pad->latest[event->a][i] = event->values[i];
    }
    Entry *entry = keep(pad, event->a, capacity, true);
    if (!entry) {
        return;
    }
    entry->time = event->time;
    for (int i = 0; i < SENSOR_VALUES; ++i) {
        entry->values[i] = event->values[i];
    }
    entry->a = entry->b = 0;
}

/* A touch as SDL keeps it of the finger: its event says everything SDL
 * changed (an up says where the finger left, at pressure 0). */
static void keep_finger(StreamPad *pad, const Pending *event)
{
    int touchpad = event->a;
    if (!pad->gamepad || touchpad < 0 || touchpad >= MOST_TOUCHPADS) {
        return;
    }
    int finger = pad->now.finger_base[touchpad] + event->b;
    if (event->b < 0 || finger >= pad->now.finger_count) {
        return;
    }
    float *state = pad->now.fingers[finger];
    state[0] = event->type == SDL_EVENT_GAMEPAD_TOUCHPAD_UP ? 0.0f : 1.0f;
    state[1] = event->values[0];
    state[2] = event->values[1];
    state[3] = event->values[2];
}

static void keep_touch(const Pending *event)
{
    StreamPad *pad = pad_for(event->which);
    if (!pad) {
        return;
    }
    keep_finger(pad, event);
    Entry *entry = keep(pad, RING_TOUCHES, capacity, true);
    if (!entry) {
        return;
    }
    entry->time = event->time;
    for (int i = 0; i < SENSOR_VALUES; ++i) {
        entry->values[i] = event->values[i];
    }
    entry->a = event->type == SDL_EVENT_GAMEPAD_TOUCHPAD_DOWN   ? TOUCH_DOWN
               : event->type == SDL_EVENT_GAMEPAD_TOUCHPAD_UP ? TOUCH_UP
                                                              : TOUCH_MOTION;
    /* The touchpad rides in the high bits until a collect numbers the finger. */
    entry->b = (event->a << 16) | (event->b & 0xffff);
}

static void keep_change(const Pending *event, int control)
{
    StreamPad *pad = pad_for(event->which);
    Entry *entry = pad ? keep(pad, RING_CHANGES, CHANGE_CAPACITY, false) : NULL;
    if (!entry) {
        return;
    }
    entry->time = event->time;
    entry->values[0] = entry->values[1] = entry->values[2] = 0.0f;
    entry->a = control;
    entry->b = event->b;
}

/* Only for a pad whose state is kept: any other's is read when it is looked up. */
static void keep_power(const Pending *event)
{
    StreamPad *pad = find_pad(event->which);
    if (pad && pad->gamepad) {
        pad->now.power_state = event->a;
        pad->now.power_percent = event->b;
    }
}

static void keep_pending(const Pending *event)
{
    switch (event->type) {
    case SDL_EVENT_JOYSTICK_BATTERY_UPDATED:
        keep_power(event);
        break;
    case SDL_EVENT_GAMEPAD_SENSOR_UPDATE:
        keep_sample(event);
        break;
    case SDL_EVENT_GAMEPAD_TOUCHPAD_DOWN:
    case SDL_EVENT_GAMEPAD_TOUCHPAD_MOTION:
    case SDL_EVENT_GAMEPAD_TOUCHPAD_UP:
        keep_touch(event);
        break;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
        keep_change(event, event->a);
        break;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        keep_change(event, CONTROL_AXIS + event->a);
        break;
    default:
        break;
    }
}

/* ---- The watch -------------------------------------------------------- */

/*
 * The watch hands samples, touches and changes to the rings through a queue
 * of its own rather than taking the lock for each one (an atomic exchange
 * each, most of what the watch cost): it writes an event and then publishes
 * the count written; whoever holds the lock moves what is published into the
 * rings and publishes the count moved. That takes one writer, and SDL calls
 * its event watches one at a time, under the lock of its list of watches
 * (SDL_DispatchEventWatchList, in 3.2 and 3.4; the native tests check it of
 * the SDL they run on). Whatever reads the rings first moves what is queued,
 * under the lock. A full queue (nothing read the rings for a long while) is
 * moved by the watch itself, under the lock; an addition or a removal is
 * taken under the lock after everything queued before it, so that the rings
 * see every event in SDL's order.
 */
enum {
    /* A power of two: the counts run freely and index it by their low bits. */
    PENDING_EVENTS = 1024
};

static Pending pending[PENDING_EVENTS];
static std::atomic<Uint32> pending_written;
static std::atomic<Uint32> pending_moved;

/* Under the lock: moves what the watch published into the rings. */
static void move_pending(void)
{
    Uint32 written = pending_written.load(std::memory_order_acquire);
    Uint32 moved = pending_moved.load(std::memory_order_relaxed);
    for (; moved != written; ++moved) {
        keep_pending(&pending[moved & (PENDING_EVENTS - 1)]);
    }
    pending_moved.store(moved, std::memory_order_release);
}

/* Takes the lock, with everything the watch published moved into the rings. */
static void lock_moved(void)
{
    lock_streams();
    move_pending();
}

/* What the rings keep of a sample, touch or change; false for other events. */
static bool to_pending(const SDL_Event *event, Pending *out)
{
    out->type = event->type;
    out->a = out->b = 0;
    switch (event->type) {
    case SDL_EVENT_JOYSTICK_BATTERY_UPDATED:
        out->which = event->jbattery.which;
        out->time = event->jbattery.timestamp;
        out->a = (Sint32)event->jbattery.state;
        out->b = event->jbattery.percent;
        return true;
    case SDL_EVENT_GAMEPAD_SENSOR_UPDATE:
        out->which = event->gsensor.which;
        /* The sensor's own clock where the driver has one, else the event's. */
        out->time = event->gsensor.sensor_timestamp ? event->gsensor.sensor_timestamp : event->gsensor.timestamp;
        out->values[0] = event->gsensor.data[0];
        out->values[1] = event->gsensor.data[1];
        out->values[2] = event->gsensor.data[2];
        out->a = event->gsensor.sensor;
        return true;
    case SDL_EVENT_GAMEPAD_TOUCHPAD_DOWN:
    case SDL_EVENT_GAMEPAD_TOUCHPAD_MOTION:
    case SDL_EVENT_GAMEPAD_TOUCHPAD_UP:
        out->which = event->gtouchpad.which;
        out->time = event->gtouchpad.timestamp;
        out->values[0] = event->gtouchpad.x;
        out->values[1] = event->gtouchpad.y;
        out->values[2] = event->gtouchpad.pressure;
        out->a = event->gtouchpad.touchpad;
        out->b = event->gtouchpad.finger;
        return true;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
        out->which = event->gbutton.which;
        out->time = event->gbutton.timestamp;
        out->a = event->gbutton.button;
        out->b = event->gbutton.down ? 1 : 0;
        return true;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        out->which = event->gaxis.which;
        out->time = event->gaxis.timestamp;
        out->a = event->gaxis.axis;
        out->b = event->gaxis.value;
        return true;
    default:
        return false;
    }
}

/* Under the lock, after everything before it: a pad added or removed. */
static void keep_device(const SDL_Event *event)
{
    ++generation;
    if (event->type == SDL_EVENT_GAMEPAD_ADDED) {
        pad_for(event->gdevice.which);
        return;
    }
    StreamPad *pad = find_pad(event->gdevice.which);
    if (pad) {
        /* Never used again; the open is given back outside SDL's pump. */
        pad->gone = true;
        if (pad->gamepad) {
            opens_to_give_back.store(true, std::memory_order_relaxed);
        }
    }
}

static bool SDLCALL watch_event(void *, SDL_Event *event)
{
    /* Every event kept is a gamepad event of this range, or a battery's. */
    if ((event->type < SDL_EVENT_GAMEPAD_AXIS_MOTION || event->type > SDL_EVENT_GAMEPAD_SENSOR_UPDATE)
        && event->type != SDL_EVENT_JOYSTICK_BATTERY_UPDATED) {
        return true;
    }
    if (event->type == SDL_EVENT_GAMEPAD_ADDED || event->type == SDL_EVENT_GAMEPAD_REMOVED) {
        lock_moved();
        keep_device(event);
        unlock_streams();
        return true;
    }
    Uint32 written = pending_written.load(std::memory_order_relaxed);
    if (written - pending_moved.load(std::memory_order_acquire) == PENDING_EVENTS) {
        lock_moved();
        unlock_streams();
    }
    if (to_pending(event, &pending[written & (PENDING_EVENTS - 1)])) {
        pending_written.store(written + 1, std::memory_order_release);
    }
    return true;
}

/* ---- Following SDL ---------------------------------------------------- */

/* SDL has quit and closed every gamepad, this library's opens among them. */
static void forget_everything(void)
{
    /* What the watch published of this session goes too. */
    pending_moved.store(pending_written.load(std::memory_order_acquire), std::memory_order_release);
    for (int slot = 0; slot < STREAM_PADS; ++slot) {
        free_pad(&pads[slot]);
    }
    opens_to_give_back.store(false, std::memory_order_relaxed);
    following = false;
    ++generation;
}

/* Gives back this library's opens of the pads that are gone. Called from
 * the Java side's calls, never from the watch: a close inside SDL's pump
 * could free what SDL is about to use. */
static void release_gone_pads(void)
{
    SDL_Gamepad *opened[STREAM_PADS];
    int count = 0;
    lock_streams();
    opens_to_give_back.store(false, std::memory_order_relaxed);
    for (int slot = 0; slot < STREAM_PADS; ++slot) {
        StreamPad *pad = &pads[slot];
        if (pad->gone && pad->gamepad) {
            opened[count++] = pad->gamepad;
            pad->gamepad = NULL;
            pad->joystick = NULL;
        }
    }
    unlock_streams();
    for (int i = 0; i < count; ++i) {
        SDL_CloseGamepad(opened[i]);
    }
}

/* SDL destroys its global properties as the last thing it quits, after its
 * event watches and every gamepad: then nothing of this session is valid. */
static void SDLCALL sdl_quit(void *, void *)
{
    forget_everything();
}

bool streams_follow(void)
{
    if (!SDL_WasInit(SDL_INIT_GAMEPAD)) {
        /* An SDL that did not tell us it quit. */
        if (following) {
            forget_everything();
        }
        return false;
    }
    if (following) {
        if (opens_to_give_back.load(std::memory_order_relaxed)) {
            release_gone_pads();
        }
        return true;
    }
    /* If SDL cannot keep it, it calls sdl_quit at once. */
    if (!SDL_SetPointerPropertyWithCleanup(SDL_GetGlobalProperties(), FOLLOWING_PROPERTY, &pads, sdl_quit,
                                           NULL)) {
        return false;
    }
    if (!SDL_AddEventWatch(watch_event, NULL)) {
        SDL_ClearProperty(SDL_GetGlobalProperties(), FOLLOWING_PROPERTY);
        return false;
    }
    following = true;
    fresh = true;
    ++generation;
    return true;
}

/* ---- Pointers of open pads -------------------------------------------- */

/* What SDL holds of the pad now; the caller holds SDL's joystick lock. */
static void read_pad_now(SDL_Gamepad *gamepad, PadNow *now)
{
    SDL_zerop(now);
    int touchpads = SDL_GetNumGamepadTouchpads(gamepad);
    int total = 0;
    for (int touchpad = 0; touchpad < MOST_TOUCHPADS; ++touchpad) {
        now->finger_base[touchpad] = total;
        int fingers = touchpad < touchpads ? SDL_GetNumGamepadTouchpadFingers(gamepad, touchpad) : 0;
        for (int finger = 0; finger < fingers && total + finger < MOST_FINGERS; ++finger) {
            float *state = now->fingers[total + finger];
            bool down = false;
            if (SDL_GetGamepadTouchpadFinger(gamepad, touchpad, finger, &down, &state[1], &state[2], &state[3])) {
                state[0] = down ? 1.0f : 0.0f;
            }
        }
        total += fingers;
    }
    now->finger_count = SDL_min(total, (int)MOST_FINGERS);
    now->power_state = (int)SDL_GetGamepadPowerInfo(gamepad, &now->power_percent);
}

/* The gamepad that tidewell_gamepad's poll opened under this ID, while its
 * device is connected; the caller holds SDL's joystick lock, and may use it
 * until it lets go of the Java side's lock, which the poll also takes. */
static SDL_Gamepad *connected_gamepad(SDL_JoystickID id)
{
    SDL_Gamepad *gamepad = SDL_GetGamepadFromID(id);
    return gamepad && SDL_GamepadConnected(gamepad) ? gamepad : NULL;
}

/*
 * Finds the pad in SDL and, while it is connected, opens it for this
 * library and keeps it with what SDL holds of it now. SDL changes that state
 * and pushes the events that tell of it under its joystick lock, so holding
 * that lock here keeps new ones out: whatever the watch queued before is
 * older than what is read, and moved before it is kept. The pad's removal
 * cannot come meanwhile: SDL queues it under that lock too.
 */
static SDL_Gamepad *look_up(SDL_JoystickID id)
{
    SDL_LockJoysticks();
    SDL_Gamepad *gamepad = connected_gamepad(id);
    /* Another open of the same gamepad: SDL only counts it. */
    SDL_Gamepad *opened = gamepad && following ? SDL_OpenGamepad(id) : NULL;
    if (opened) {
        PadNow now;
        read_pad_now(opened, &now);
        lock_moved();
        StreamPad *pad = pad_for(id);
        if (pad && !pad->gamepad) {
            pad->gamepad = opened;
            pad->joystick = SDL_GetGamepadJoystick(opened);
            pad->now = now;
            opened = NULL;
        }
        unlock_streams();
        /* Kept nowhere: no slot was free. */
        SDL_CloseGamepad(opened);
    }
    SDL_UnlockJoysticks();
    return gamepad;
}

SDL_Gamepad *streams_gamepad(SDL_JoystickID id)
{
    if (!streams_follow()) {
        SDL_LockJoysticks();
        SDL_Gamepad *gamepad = connected_gamepad(id);
        SDL_UnlockJoysticks();
        return gamepad;
    }
    lock_streams();
    StreamPad *pad = find_pad(id);
    bool gone = pad && pad->gone;
    SDL_Gamepad *gamepad = pad && !gone ? pad->gamepad : NULL;
    unlock_streams();
    if (gone) {
        return NULL;
    }
    return gamepad ? gamepad : look_up(id);
}

SDL_Joystick *streams_joystick(SDL_JoystickID id)
{
    if (streams_follow()) {
        lock_streams();
        StreamPad *pad = find_pad(id);
        SDL_Joystick *joystick = pad && !pad->gone ? pad->joystick : NULL;
        unlock_streams();
        if (joystick) {
            return joystick;
        }
    }
    SDL_Gamepad *gamepad = streams_gamepad(id);
    return gamepad ? SDL_GetGamepadJoystick(gamepad) : NULL;
}

/* For a read of a sensor: the gamepad as streams_gamepad finds it, and
 * whether the sensor delivered a sample since it was last turned on, under
 * one lock where the pad is known (true where this library does not follow
 * SDL's events). */
SDL_Gamepad *streams_sensor_gamepad(SDL_JoystickID id, int sensor, bool *sampled)
{
    SDL_Gamepad *gamepad = NULL;
    if (streams_follow() && sensor > 0 && sensor < SENSOR_TYPES) {
        lock_moved();
        StreamPad *pad = find_pad(id);
        if (pad && !pad->gone && pad->gamepad) {
            gamepad = pad->gamepad;
            *sampled = (pad->sampled & (1u << sensor)) != 0;
        }
        unlock_streams();
    }
    if (!gamepad) {
        gamepad = streams_gamepad(id);
        *sampled = streams_sensor_sampled(id, sensor) != 0;
    }
    return gamepad;
}

/* ---- Reads from what is kept ----------------------------------------- */

/*
 * These answer a read from the pad's state as its events left it, without a
 * call into SDL, for a pad whose pointer is kept; false (or -1) otherwise,
 * and the caller asks SDL. Under the lock, with what the watch queued moved
 * first, they see everything SDL had pushed when they were called.
 */

/* Under the lock: the pad whose state is kept, or null. */
static const StreamPad *kept_pad(SDL_JoystickID id)
{
    const StreamPad *pad = find_pad(id);
    return pad && !pad->gone && pad->gamepad ? pad : NULL;
}

/* The pad's latest sample of a sensor that delivered one since it was last
 * switched on or off, which is also the data SDL holds of it. */
bool streams_latest_sample(SDL_JoystickID id, int sensor, float *values)
{
    if (sensor <= 0 || sensor >= SENSOR_TYPES || !streams_follow()) {
        return false;
    }
    lock_moved();
    const StreamPad *pad = kept_pad(id);
    bool known = pad && (pad->sampled & (1u << sensor));
    if (known) {
        SDL_memcpy(values, pad->latest[sensor], sizeof pad->latest[sensor]);
    }
    unlock_streams();
    return known;
}

int streams_fingers(SDL_JoystickID id, int room, float *states)
{
    if (!streams_follow()) {
        return -1;
    }
    lock_moved();
    const StreamPad *pad = kept_pad(id);
    int written = -1;
    if (pad) {
        written = SDL_min(room, pad->now.finger_count);
        SDL_memcpy(states, pad->now.fingers, (size_t)written * sizeof pad->now.fingers[0]);
    }
    unlock_streams();
    return written;
}

bool streams_power(SDL_JoystickID id, int *state, int *percent)
{
    if (!streams_follow()) {
        return false;
    }
    lock_moved();
    const StreamPad *pad = kept_pad(id);
    if (pad) {
        *state = pad->now.power_state;
        *percent = pad->now.power_percent;
    }
    unlock_streams();
    return pad != NULL;
}

/* ---- Handing them to Java --------------------------------------------- */

static bool scratch_fits(int floats, int longs)
{
    int needed[2] = {floats, longs};
    void **buffers[2] = {(void **)&scratch_floats, (void **)&scratch_longs};
    size_t sizes[2] = {sizeof(float), sizeof(jlong)};
    for (int i = 0; i < 2; ++i) {
        if (needed[i] > scratch_room[i]) {
            void *grown = SDL_realloc(*buffers[i], (size_t)needed[i] * sizes[i]);
            if (!grown) {
                return false;
            }
            *buffers[i] = grown;
            scratch_room[i] = needed[i];
        }
    }
    return true;
}

static int touch_finger(const StreamPad *pad, Sint32 packed)
{
    int touchpad = packed >> 16;
    int base = touchpad >= 0 && touchpad < MOST_TOUCHPADS ? pad->now.finger_base[touchpad] : 0;
    return base + (packed & 0xffff);
}

/* Under the lock: each wanted pad's streams, or null for a gone or unknown
 * pad; returns how many are not looked up yet, into `unknown`. */
static int find_wanted(const jint *wanted, jint count, StreamPad **chosen, SDL_JoystickID *unknown)
{
    int unknown_count = 0;
    for (jint i = 0; i < count; ++i) {
        StreamPad *pad = find_pad((SDL_JoystickID)wanted[i]);
        if (!pad || (!pad->gone && !pad->gamepad)) {
            unknown[unknown_count++] = (SDL_JoystickID)wanted[i];
        }
        chosen[i] = pad && !pad->gone ? pad : NULL;
    }
    return unknown_count;
}

/* Zeroes the header and each pad's counts, a pad at a time: a fixed size
 * the compiler writes in a few stores, where a whole run of variable length
 * took a string instruction slower to start than the stores it spares. */
static void clear_counts(jint *header, jint count)
{
    SDL_memset(header, 0, COLLECT_HEADER * sizeof(jint));
    for (jint i = 0; i < count; ++i) {
        SDL_memset(&header[COLLECT_HEADER + i * PAD_INTS], 0, PAD_INTS * sizeof(jint));
    }
}

/*
 * One call per update: for each of `count` pads, whose IDs the exchange's
 * first ints hold, everything kept since the last collect, into the
 * exchange (ExtrasNatives.nativeCollect says where). Returns the status.
 */
extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativeCollect(JNIEnv *, jclass, jint count)
{
    jint *header = exchange_ints(COLLECT_HEADER + count * PAD_INTS);
    jlong *now = exchange_longs(1);
    if (count < 0 || count > MOST_COLLECTED_PADS || !header || !now) {
        return -1;
    }
    jint wanted[MOST_COLLECTED_PADS];
    SDL_memcpy(wanted, header, (size_t)count * sizeof(jint));
    clear_counts(header, count);
    *now = (jlong)SDL_GetTicksNS();
    if (!streams_follow()) {
        /* SDL is down: no pad has anything. */
        header[COLLECT_GENERATION] = (jint)generation;
        header[COLLECT_INTS] = COLLECT_HEADER + count * PAD_INTS;
        header[COLLECT_LONGS] = 1;
        return 0;
    }
    StreamPad *chosen[MOST_COLLECTED_PADS];
    SDL_JoystickID unknown[MOST_COLLECTED_PADS];
    lock_moved();
    int unknown_count = find_wanted(wanted, count, chosen, unknown);
    if (unknown_count > 0) {
        /* Finger numbers need each touchpad's size, which a pad's first
         * look-up reads, outside the lock. */
        unlock_streams();
        for (int i = 0; i < unknown_count; ++i) {
            look_up(unknown[i]);
        }
        lock_moved();
        find_wanted(wanted, count, chosen, unknown);
    }
    int int_count = COLLECT_HEADER + count * PAD_INTS;
    int float_count = 0;
    int long_count = 1;
    for (jint i = 0; i < count; ++i) {
        const StreamPad *pad = chosen[i];
        Uint32 filled = pad ? pad->filled : 0;
        for (int type = 1; type < SENSOR_TYPES && filled >> type; ++type) {
            float_count += pad->rings[type].count * SENSOR_VALUES;
            long_count += pad->rings[type].count;
        }
        int touches = pad && filled & (1u << RING_TOUCHES) ? pad->rings[RING_TOUCHES].count : 0;
        int changes = pad && filled & (1u << RING_CHANGES) ? pad->rings[RING_CHANGES].count : 0;
        int_count += touches * TOUCH_INTS + changes * CHANGE_INTS;
        float_count += touches * TOUCH_VALUES;
        long_count += touches + changes;
    }
    header[COLLECT_GENERATION] = (jint)generation;
    header[COLLECT_STATUS] = fresh ? STATUS_FRESH : 0;
    header[COLLECT_INTS] = int_count;
    header[COLLECT_FLOATS] = float_count;
    header[COLLECT_LONGS] = long_count;
    jint *ints = exchange_ints(int_count);
    float *floats = exchange_floats(float_count);
    jlong *longs = exchange_longs(long_count);
    if (!ints || !floats || !longs) {
        /* Nothing taken: the caller shares more room and asks again. */
        unlock_streams();
        header[COLLECT_STATUS] |= STATUS_TOO_SMALL;
        return header[COLLECT_STATUS];
    }
    fresh = false;
    int at_int = COLLECT_HEADER + count * PAD_INTS;
    int at_float = 0;
    int at_long = 1;
    /* Only the rings that hold something; the counts of the others (and
     * their dropped ones) stay 0. */
    for (jint i = 0; i < count; ++i) {
        jint *counts = &ints[COLLECT_HEADER + i * PAD_INTS];
        StreamPad *pad = chosen[i];
        Uint32 filled = pad ? pad->filled : 0;
        for (int type = 1; type < SENSOR_TYPES && filled >> type; ++type) {
            Ring *ring = &pad->rings[type];
            if (ring->count == 0) {
                continue;
            }
            counts[PAD_SAMPLES + type] = ring->count;
            counts[PAD_DROPPED + type] = ring->dropped;
            for (int k = 0; k < ring->count; ++k) {
                const Entry *entry = ring_at(ring, k);
                SDL_memcpy(&floats[at_float], entry->values, sizeof entry->values);
                at_float += SENSOR_VALUES;
                longs[at_long++] = (jlong)entry->time;
            }
            ring_take(pad, type, ring->count);
        }
        if (filled & (1u << RING_TOUCHES)) {
            Ring *touches = &pad->rings[RING_TOUCHES];
            counts[PAD_TOUCHES] = touches->count;
            counts[PAD_TOUCHES_DROPPED] = touches->dropped;
            for (int k = 0; k < touches->count; ++k) {
                const Entry *entry = ring_at(touches, k);
                ints[at_int++] = entry->a;
                ints[at_int++] = touch_finger(pad, entry->b);
                ints[at_int++] = entry->b >> 16;
                SDL_memcpy(&floats[at_float], entry->values, sizeof entry->values);
                at_float += TOUCH_VALUES;
                longs[at_long++] = (jlong)entry->time;
            }
            ring_take(pad, RING_TOUCHES, touches->count);
        }
        if (filled & (1u << RING_CHANGES)) {
            Ring *changes = &pad->rings[RING_CHANGES];
            counts[PAD_CHANGES] = changes->count;
            for (int k = 0; k < changes->count; ++k) {
                const Entry *entry = ring_at(changes, k);
                ints[at_int++] = entry->a;
                ints[at_int++] = entry->b;
                longs[at_long++] = (jlong)entry->time;
            }
            ring_take(pad, RING_CHANGES, changes->count);
        }
    }
    unlock_streams();
    return header[COLLECT_STATUS];
}

/*
 * For a game without a tracker: one pad's samples of one sensor, oldest
 * first, as many as fit; the rest stay for the next read.
 */
extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativeReadSamples(JNIEnv *env, jclass, jint id, jint sensor,
                                                                      jfloatArray values, jlongArray times)
{
    if (!values || !times || sensor <= 0 || sensor >= SENSOR_TYPES || !streams_follow()) {
        return 0;
    }
    jint room = env->GetArrayLength(values) / SENSOR_VALUES;
    if (env->GetArrayLength(times) < room) {
        room = env->GetArrayLength(times);
    }
    lock_moved();
    StreamPad *pad = find_pad((SDL_JoystickID)id);
    Ring *ring = pad ? &pad->rings[sensor] : NULL;
    int taken = ring ? SDL_min(ring->count, (int)room) : 0;
    if (taken > 0 && !scratch_fits(taken * SENSOR_VALUES, taken)) {
        taken = 0;
    }
    for (int k = 0; k < taken; ++k) {
        const Entry *entry = ring_at(ring, k);
        SDL_memcpy(&scratch_floats[k * SENSOR_VALUES], entry->values, sizeof entry->values);
        scratch_longs[k] = (jlong)entry->time;
    }
    if (taken > 0) {
        ring_take(pad, sensor, taken);
    }
    unlock_streams();
    if (taken > 0) {
        env->SetFloatArrayRegion(values, 0, taken * SENSOR_VALUES, scratch_floats);
        env->SetLongArrayRegion(times, 0, taken, scratch_longs);
    }
    return taken;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativeDroppedSamples(JNIEnv *, jclass, jint id, jint sensor)
{
    if (sensor <= 0 || sensor >= SENSOR_TYPES || !streams_follow()) {
        return 0;
    }
    lock_moved();
    StreamPad *pad = find_pad((SDL_JoystickID)id);
    jint dropped = pad ? pad->rings[sensor].dropped : 0;
    unlock_streams();
    return dropped;
}

/* The size of every pad's sample and touch rings from now on: what they hold
 * now is dropped (not counted), and each is made anew at its next event. */
extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativeSetStreamCapacity(JNIEnv *, jclass, jint events)
{
    if (events < 1 || events > MOST_CAPACITY) {
        return JNI_FALSE;
    }
    /* Samples count from here on, as for any call of these streams. */
    streams_follow();
    lock_moved();
    capacity = events;
    for (int slot = 0; slot < STREAM_PADS; ++slot) {
        for (int ring = 1; ring < RINGS; ++ring) {
            Sint32 dropped = pads[slot].rings[ring].dropped;
            free_ring(&pads[slot].rings[ring]);
            pads[slot].rings[ring].dropped = dropped;
        }
        pads[slot].filled &= 1u << RING_CHANGES;
    }
    unlock_streams();
    return JNI_TRUE;
}

void streams_sensor_switched(SDL_JoystickID id, int sensor)
{
    if (sensor <= 0 || sensor >= SENSOR_TYPES || !streams_follow()) {
        return;
    }
    lock_moved();
    StreamPad *pad = find_pad(id);
    if (pad) {
        pad->sampled &= ~(1u << sensor);
    }
    unlock_streams();
}

int streams_sensor_sampled(SDL_JoystickID id, int sensor)
{
    if (sensor <= 0 || sensor >= SENSOR_TYPES || !streams_follow()) {
        return -1;
    }
    lock_moved();
    StreamPad *pad = find_pad(id);
    int sampled = pad && !pad->gone && (pad->sampled & (1u << sensor)) ? 1 : 0;
    unlock_streams();
    return sampled;
}
