/*
 * Event streams: what the extras library keeps of SDL's gamepad events.
 *
 * tidewell_gamepad's poll takes SDL's events out of the queue and turns only
 * additions, removals, buttons and axes into records; sensor samples and
 * touchpad events it drops, and no record carries a time. Rather than change
 * that poll, this library watches the events as SDL pushes them
 * (stream_watch.cpp). For each pad it keeps, in order, with SDL's
 * timestamps: every sensor sample (by the sensor's own timestamp), every
 * touchpad down, motion and up, and the time of every button and axis
 * change, in rings of a size a game sets; a full ring of samples or touches
 * drops its oldest and counts it, and a full ring of changes keeps its
 * oldest and drops the new (stream_collect.cpp hands them to Java). It also
 * keeps what SDL holds of each open pad that a read asks for (the latest
 * sample of each sensor, the fingers, the battery), so that reads answer
 * without calling SDL (stream_reads.cpp), and each open pad's SDL_Gamepad
 * pointer, as an open of its own (stream_pointers.cpp).
 *
 * The Java side calls in under its one lock, as it calls the poll.
 */
#pragma once

#include <SDL3/SDL.h>

/* Starts following SDL's events when SDL is up and this library does not
 * follow them yet; forgets everything once SDL has quit. Cheap when nothing
 * changed. Returns whether it follows SDL's events now. */
bool streams_follow(void);

/* The open gamepad with this instance ID, looked up in SDL once per
 * connection, or null. Only for the thread that holds the Java side's lock. */
SDL_Gamepad *streams_gamepad(SDL_JoystickID id);

/* The open gamepad's joystick, found as streams_gamepad finds the gamepad:
 * for the calls SDL's gamepad calls pass on to it. */
SDL_Joystick *streams_joystick(SDL_JoystickID id);

/* A sensor of the pad was turned on or off: its readings count from its
 * next sample. */
void streams_sensor_switched(SDL_JoystickID id, int sensor);

/* Reads answered from what SDL's events left of an open pad, without calling
 * SDL; -1 (or false) where this library keeps no state of the pad, and the
 * caller asks SDL. */

/* The latest sample of a sensor, SDL_GetGamepadSensorData's three values,
 * into `values`: 1, or 0 where there is none (the sensor sent none since it
 * was last switched on or off, or the pad's state is not kept). */
int streams_sensor_sample(SDL_JoystickID id, int sensor, float *values);

/* Up to `room` fingers as SDL_GetGamepadTouchpadFinger gives them (down as
 * 1 or 0, x, y, pressure), touchpad by touchpad; returns how many. */
int streams_fingers(SDL_JoystickID id, int room, float *states);

/* SDL_GetGamepadPowerInfo's state and percent. */
bool streams_power(SDL_JoystickID id, int *state, int *percent);
