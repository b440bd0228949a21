/*
 * The pads whose events the extras keep, and their rings: shared by the
 * files of the event streams (see event_streams.h), never by the rest.
 *
 * Two kinds of code touch them. The event watch (stream_watch.cpp) keeps
 * what SDL pushes; SDL calls its watches one at a time, under the lock of
 * its list of watches, on whatever thread pushes. The Java side's calls read
 * and take what is kept, one at a time under the Java side's lock, and only
 * between streams_begin() and streams_end(), which keep the watch out: so
 * everything here is plain memory, with no lock of its own.
 */
#pragma once

#include <SDL3/SDL.h>

#include "net_quillmarsh_Tidewell_gamepad_GamepadLibrary.h"
#include "net_quillmarsh_Tidewell_gamepad_Sensor.h"
#include "net_quillmarsh_Tidewell_gamepad_Touch.h"
#include "stream_limits.h"

enum {
    SENSOR_VALUES = net_quillmarsh_Tidewell_gamepad_Sensor_VALUES,
    FINGER_FLOATS = net_quillmarsh_Tidewell_gamepad_Touch_FINGER_FLOATS,
    /* A pad's rings: its button and axis changes, one per sensor type, and its touches. */
    RING_CHANGES = 0,
    RING_TOUCHES = SENSOR_TYPES,
    RINGS
};

/* One event kept: a sample (its values), a touch (values x, y and pressure;
 * a its kind, b its touchpad in the high 16 bits and its finger on that
 * touchpad in the low ones) or a change (a the control, b the value). */
struct Entry {
    Uint64 time;
    float values[SENSOR_VALUES];
    Sint32 a;
    Sint32 b;
};

/* A ring holds `count` entries from `start` on; it is made at its first event. */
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

/* What each event touches comes first. */
struct StreamPad {
    SDL_JoystickID id;
    bool gone;
    /* Bit n: ring n holds something. */
    Uint32 filled;
    /* Bit n: sensor type n delivered a sample since it was last switched on or off. */
    Uint32 sampled;
    Ring rings[RINGS];
    /* The latest sample of each sensor type, valid where `sampled` says so. */
    float latest[SENSOR_TYPES][SENSOR_VALUES];
    /* This library's own open of the pad, set once `now` holds what SDL held
     * when it was opened; given back once the pad is gone (stream_follow.cpp). */
    SDL_Gamepad *gamepad;
    /* The gamepad's joystick, which SDL's gamepad calls for rumble and
     * lights only find, under SDL's lock, and pass on. */
    SDL_Joystick *joystick;
    PadNow now;
};

extern StreamPad stream_pads[STREAM_PADS];
/* The size of every pad's sample and touch rings. */
extern int stream_capacity;
/* Changes when the gamepads open may have changed; never goes back. */
extern Uint32 stream_generation;

/* Set as this library begins following SDL's events; cleared by the collect
 * that says so (stream_follow.cpp). */
extern bool streams_fresh;

/* ---- Keeping the watch out (stream_watch.cpp) ---------------------------- */

/* From here to streams_end() the Java side's call has what is kept to
 * itself, with everything SDL had pushed when it began kept. */
void streams_begin(void);
void streams_end(void);

/* Adds the watch to SDL's list, or takes it off. */
bool streams_watch(void);
void streams_unwatch(void);

/* SDL has quit: what the watch set aside goes too. */
void streams_forget_set_aside(void);

/* Set by the watch when a pad whose open this library holds is gone. */
bool streams_opens_to_give_back(void);
void streams_opens_given_back(void);

/* ---- Pointers of open pads (stream_pointers.cpp) ------------------------- */

/* Begins as streams_begin() does, with the pad whose state is kept under this
 * ID, looked up and opened first where it is open but not kept yet; null
 * where it is gone or not open, or no slot is free. The caller ends. */
StreamPad *begin_kept_pad(SDL_JoystickID id);

/* ---- Pads and their rings (stream_pads.cpp) ------------------------------ */

/* Events come in runs of one pad's: the pad found last is tried first. */
extern StreamPad *stream_last_found;

StreamPad *find_pad_in_slots(SDL_JoystickID id);
StreamPad *take_slot(SDL_JoystickID id);

/* The pad's slot, or null. */
static inline StreamPad *find_pad(SDL_JoystickID id)
{
    return stream_last_found->id == id && id != 0 ? stream_last_found : find_pad_in_slots(id);
}

/* The pad's slot, taken if it has none: a free one, else a gone pad's whose
 * open was given back. Null when the pad is gone, or no slot is free. */
static inline StreamPad *pad_for(SDL_JoystickID id)
{
    StreamPad *pad = find_pad(id);
    if (pad) {
        return pad->gone ? NULL : pad;
    }
    return take_slot(id);
}

/* Every pad and ring forgotten, their memory freed. */
void forget_pads(void);

/* Every pad's sample and touch rings freed, to be made anew at their next
 * event at the new size; what they held is dropped, not counted. */
void resize_rings(int capacity);

/* Where the index-th entry from the start is: a ring's start and count never
 * pass its capacity, so that no division is needed. */
static inline int ring_slot(const Ring *ring, int index)
{
    int at = ring->start + index;
    return at >= ring->capacity ? at - ring->capacity : at;
}

/* ring_add for a ring not made yet, or full. */
Entry *ring_add_first_or_full(StreamPad *pad, int which, int capacity, bool keep_oldest);

/* The entry to fill with a new event of the pad's ring, or null when there
 * is none: a full ring drops its oldest (or with `keep_oldest`, the new one)
 * and counts it, as it counts one it had no memory for. */
static inline Entry *ring_add(StreamPad *pad, int which, int capacity, bool keep_oldest)
{
    Ring *ring = &pad->rings[which];
    if (!ring->entries || ring->count == ring->capacity) {
        return ring_add_first_or_full(pad, which, capacity, keep_oldest);
    }
    Entry *entry = &ring->entries[ring_slot(ring, ring->count)];
    ++ring->count;
    pad->filled |= 1u << which;
    return entry;
}

static inline const Entry *ring_at(const Ring *ring, int index)
{
    return &ring->entries[ring_slot(ring, index)];
}

/* The ring's first `count` entries are taken. An empty ring starts again at
 * its first entry, so that the next events go where the last ones went. */
static inline void ring_take(StreamPad *pad, int which, int count)
{
    Ring *ring = &pad->rings[which];
    ring->count -= count;
    if (ring->count == 0) {
        ring->start = 0;
        pad->filled &= ~(1u << which);
    } else {
        ring->start = ring_slot(ring, count);
    }
}

/* A touch's finger in the pad's numbering of all its touchpads' fingers. */
static inline int touch_finger(const StreamPad *pad, Sint32 packed)
{
    int touchpad = packed >> 16;
    int base = touchpad >= 0 && touchpad < MOST_TOUCHPADS ? pad->now.finger_base[touchpad] : 0;
    return base + (packed & 0xffff);
}
