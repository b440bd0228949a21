/*
 * Reads from what is kept: a pad's latest sample of a sensor, its fingers
 * and its battery, answered from the pad's state as its events left it,
 * without a call into SDL. SDL pushes an event each time it changes that
 * state, and the watch keeps it, so that a read sees everything SDL had
 * pushed when it was called. Where this library keeps no state of the pad
 * (it does not follow SDL's events, or had no slot free), each read says so
 * and the caller asks SDL instead.
 */
#include "event_streams.h"
#include "stream_pads.h"

int streams_sensor_sample(SDL_JoystickID id, int sensor, float *values)
{
    if (!streams_follow()) {
        return -1;
    }
    const StreamPad *pad = begin_kept_pad(id);
    bool sampled = pad && sensor > 0 && sensor < SENSOR_TYPES && (pad->sampled & (1u << sensor));
    if (sampled) {
        SDL_memcpy(values, pad->latest[sensor], sizeof pad->latest[sensor]);
    }
    streams_end();
    return sampled ? 1 : 0;
}

int streams_fingers(SDL_JoystickID id, int room, float *states)
{
    if (!streams_follow()) {
        return -1;
    }
    const StreamPad *pad = begin_kept_pad(id);
    int written = -1;
    if (pad) {
        written = SDL_min(room, pad->now.finger_count);
        SDL_memcpy(states, pad->now.fingers, (size_t)written * sizeof pad->now.fingers[0]);
    }
    streams_end();
    return written;
}

bool streams_power(SDL_JoystickID id, int *state, int *percent)
{
    if (!streams_follow()) {
        return false;
    }
    const StreamPad *pad = begin_kept_pad(id);
    if (pad) {
        *state = pad->now.power_state;
        *percent = pad->now.power_percent;
    }
    streams_end();
    return pad != NULL;
}

void streams_sensor_switched(SDL_JoystickID id, int sensor)
{
    if (sensor <= 0 || sensor >= SENSOR_TYPES || !streams_follow()) {
        return;
    }
    streams_begin();
    StreamPad *pad = find_pad(id);
    if (pad) {
        pad->sampled &= ~(1u << sensor);
    }
    streams_end();
}
