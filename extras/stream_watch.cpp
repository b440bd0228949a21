/*
 * The event watch: what the extras keep of SDL's gamepad events, as SDL
 * pushes them.
 *
 * SDL calls its event watches inside its pump, on the pumping thread, before
 * the poll takes the events out of the queue, so that by the time a poll has
 * returned, everything it pumped is kept too. A watch sees every event once,
 * whoever polls, and costs the poll nothing when no pad talks.
 *
 * The watch writes each event straight into its pad's ring and state. SDL
 * calls its watches one at a time, under the lock of its list of watches
 * (SDL_DispatchEventWatchList), on whichever thread pushes: SDL pushes its
 * gamepad, sensor, touchpad and battery events on the pumping thread under
 * its joystick lock, but a thread of the game's may push such an event
 * itself, holding no lock. A Java-side call keeps the watch out with the
 * list's lock: streams_begin marks that a call reads, then takes and lets go
 * of that lock (SDL_GetEventFilter does), so that a watch call that had begun
 * is over, and one that begins later sees the mark. Such a call sets its
 * event aside instead, in a queue of its own, which the next call of the
 * watch, or the next Java-side call as it begins, keeps before anything
 * newer: every event is kept, in SDL's order.
 *
 * The watch must not take SDL's joystick lock to keep a reader out: a thread
 * pushing an event of its own holds the list's lock and would wait for the
 * joystick lock, while the pumping thread holds the joystick lock and waits
 * for the list's. The native tests drive every kind of writer at once
 * (event_streams_test.cpp).
 */
#include "stream_pads.h"

#include "net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives.h"

#include <atomic>

enum {
    CONTROL_AXIS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_CONTROL_AXIS,
    TOUCH_DOWN = net_quillmarsh_Tidewell_gamepad_Touch_DOWN,
    TOUCH_MOTION = net_quillmarsh_Tidewell_gamepad_Touch_MOTION,
    TOUCH_UP = net_quillmarsh_Tidewell_gamepad_Touch_UP,
    /* Events set aside while a Java-side call reads: a power of two, as the
     * counts run freely and index it by their low bits. */
    ASIDE_EVENTS = 256
};

static std::atomic<bool> reading;
static std::atomic<bool> opens_to_give_back;
static SDL_Event aside[ASIDE_EVENTS];
static std::atomic<Uint32> aside_written;
static std::atomic<Uint32> aside_kept;

/* ---- Keeping events ----------------------------------------------------- */

static void keep_sample(const SDL_GamepadSensorEvent *event)
{
    int sensor = event->sensor;
    StreamPad *pad = sensor > 0 && sensor < SENSOR_TYPES ? pad_for(event->which) : NULL;
    if (!pad) {
        return;
    }
    pad->sampled |= 1u << sensor;
    SDL_memcpy(pad->latest[sensor], event->data, sizeof pad->latest[sensor]);
    Entry *entry = ring_add(pad, sensor, stream_capacity, false);
    if (entry) {
        /* The sensor's own clock where the driver has one, else the event's. */
        entry->time = event->sensor_timestamp ? event->sensor_timestamp : event->timestamp;
        SDL_memcpy(entry->values, event->data, sizeof entry->values);
    }
}

/* A touch as SDL keeps it of the finger: its event says everything SDL
 * changed (an up says where the finger left, at pressure 0). Only for a pad
 * whose state is kept: any other's is read when it is looked up. */
static void keep_finger(StreamPad *pad, const SDL_GamepadTouchpadEvent *event)
{
    if (!pad->gamepad || event->touchpad < 0 || event->touchpad >= MOST_TOUCHPADS || event->finger < 0) {
        return;
    }
    int finger = pad->now.finger_base[event->touchpad] + event->finger;
    if (finger >= pad->now.finger_count) {
        return;
    }
    float *state = pad->now.fingers[finger];
    state[0] = event->type == SDL_EVENT_GAMEPAD_TOUCHPAD_UP ? 0.0f : 1.0f;
    state[1] = event->x;
    state[2] = event->y;
    state[3] = event->pressure;
}

static void keep_touch(const SDL_GamepadTouchpadEvent *event)
{
    StreamPad *pad = pad_for(event->which);
    if (!pad) {
        return;
    }
    keep_finger(pad, event);
    Entry *entry = ring_add(pad, RING_TOUCHES, stream_capacity, false);
    if (!entry) {
        return;
    }
    entry->time = event->timestamp;
    entry->values[0] = event->x;
    entry->values[1] = event->y;
    entry->values[2] = event->pressure;
    entry->a = event->type == SDL_EVENT_GAMEPAD_TOUCHPAD_DOWN ? TOUCH_DOWN
               : event->type == SDL_EVENT_GAMEPAD_TOUCHPAD_UP ? TOUCH_UP
                                                              : TOUCH_MOTION;
    /* The touchpad rides in the high bits until a collect numbers the finger. */
    entry->b = (event->touchpad << 16) | (event->finger & 0xffff);
}

/* A full ring of changes keeps its oldest: the tracker pairs these times with
 * its records in order, so that a gap must be at the end. */
static void keep_change(SDL_JoystickID which, Uint64 time, int control, int value)
{
    StreamPad *pad = pad_for(which);
    Entry *entry = pad ? ring_add(pad, RING_CHANGES, CHANGE_CAPACITY, true) : NULL;
    if (entry) {
        entry->time = time;
        entry->a = control;
        entry->b = value;
    }
}

/* Only for a pad whose state is kept: any other's is read when it is looked up. */
static void keep_power(const SDL_JoyBatteryEvent *event)
{
    StreamPad *pad = find_pad(event->which);
    if (pad && pad->gamepad) {
        pad->now.power_state = (int)event->state;
        pad->now.power_percent = event->percent;
    }
}

static void keep_device(const SDL_GamepadDeviceEvent *event)
{
    ++stream_generation;
    if (event->type == SDL_EVENT_GAMEPAD_ADDED) {
        pad_for(event->which);
        return;
    }
    StreamPad *pad = find_pad(event->which);
    if (pad) {
        /* Never used again; the open is given back outside SDL's pump. */
        pad->gone = true;
        if (pad->gamepad) {
            opens_to_give_back.store(true, std::memory_order_relaxed);
        }
    }
}

static void keep_event(const SDL_Event *event)
{
    switch (event->type) {
    case SDL_EVENT_GAMEPAD_SENSOR_UPDATE:
        keep_sample(&event->gsensor);
        break;
    case SDL_EVENT_GAMEPAD_TOUCHPAD_DOWN:
    case SDL_EVENT_GAMEPAD_TOUCHPAD_MOTION:
    case SDL_EVENT_GAMEPAD_TOUCHPAD_UP:
        keep_touch(&event->gtouchpad);
        break;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
        keep_change(event->gbutton.which, event->gbutton.timestamp, event->gbutton.button,
                    event->gbutton.down ? 1 : 0);
        break;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        keep_change(event->gaxis.which, event->gaxis.timestamp, CONTROL_AXIS + event->gaxis.axis,
                    event->gaxis.value);
        break;
    case SDL_EVENT_JOYSTICK_BATTERY_UPDATED:
        keep_power(&event->jbattery);
        break;
    case SDL_EVENT_GAMEPAD_ADDED:
    case SDL_EVENT_GAMEPAD_REMOVED:
        keep_device(&event->gdevice);
        break;
    default:
        break;
    }
}

/* ---- Events set aside ---------------------------------------------------- */

/* By the watch while a Java-side call reads; dropped when the queue is full. */
static void set_aside(const SDL_Event *event)
{
    Uint32 written = aside_written.load(std::memory_order_relaxed);
    if (written - aside_kept.load(std::memory_order_acquire) == ASIDE_EVENTS) {
        return;
    }
    aside[written & (ASIDE_EVENTS - 1)] = *event;
    aside_written.store(written + 1, std::memory_order_release);
}

static bool any_set_aside(void)
{
    return aside_written.load(std::memory_order_acquire) != aside_kept.load(std::memory_order_relaxed);
}

/* With the watch kept out, or by the watch: keeps what was set aside. */
static void keep_set_aside(void)
{
    Uint32 written = aside_written.load(std::memory_order_acquire);
    Uint32 kept = aside_kept.load(std::memory_order_relaxed);
    for (; kept != written; ++kept) {
        keep_event(&aside[kept & (ASIDE_EVENTS - 1)]);
    }
    aside_kept.store(kept, std::memory_order_release);
}

void streams_forget_set_aside(void)
{
    aside_kept.store(aside_written.load(std::memory_order_relaxed), std::memory_order_relaxed);
    opens_to_give_back.store(false, std::memory_order_relaxed);
}

/* ---- The watch ---------------------------------------------------------- */

static bool SDLCALL watch_event(void *, SDL_Event *event)
{
    /* Every event kept is a gamepad event of this range, or a battery's. */
    if ((event->type < SDL_EVENT_GAMEPAD_AXIS_MOTION || event->type > SDL_EVENT_GAMEPAD_SENSOR_UPDATE)
        && event->type != SDL_EVENT_JOYSTICK_BATTERY_UPDATED) {
        return true;
    }
    if (reading.load(std::memory_order_acquire)) {
        set_aside(event);
        return true;
    }
    if (any_set_aside()) {
        keep_set_aside();
    }
    keep_event(event);
    return true;
}

bool streams_watch(void)
{
    return SDL_AddEventWatch(watch_event, NULL);
}

void streams_unwatch(void)
{
    SDL_RemoveEventWatch(watch_event, NULL);
}

void streams_begin(void)
{
    reading.store(true, std::memory_order_relaxed);
    /* Takes and lets go of the lock SDL holds while it calls its watches. */
    SDL_GetEventFilter(NULL, NULL);
    if (any_set_aside()) {
        keep_set_aside();
    }
}

void streams_end(void)
{
    reading.store(false, std::memory_order_release);
}

bool streams_opens_to_give_back(void)
{
    return opens_to_give_back.load(std::memory_order_relaxed);
}

void streams_opens_given_back(void)
{
    opens_to_give_back.store(false, std::memory_order_relaxed);
}
