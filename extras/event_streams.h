/*
 * What the extras library keeps of SDL's gamepad events as they are queued:
 * every sensor sample, touchpad event and button or axis change, per pad, in
 * order with SDL's timestamps, and each open pad's SDL_Gamepad pointer.
 * See event_streams.cpp.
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

/* Whether the pad's sensor delivered a sample since it was last turned on: 1
 * or 0, or -1 when this library does not follow SDL's events. */
int streams_sensor_sampled(SDL_JoystickID id, int sensor);

/* The open gamepad with this instance ID, as streams_gamepad, and into
 * `sampled` whether its sensor delivered a sample since it was last turned on
 * (true where this library does not follow SDL's events): a sensor read's
 * look-ups in one. */
SDL_Gamepad *streams_sensor_gamepad(SDL_JoystickID id, int sensor, bool *sampled);

/* Reads answered from what SDL's events left of an open pad, without calling
 * SDL: false, or -1, where this library does not know, and SDL is asked. */

/* The latest sample of a sensor that sampled since it was last switched:
 * SDL_GetGamepadSensorData's three values. */
bool streams_latest_sample(SDL_JoystickID id, int sensor, float *values);

/* Up to `room` fingers as SDL_GetGamepadTouchpadFinger gives them (down as
 * 1 or 0, x, y, pressure), touchpad by touchpad; returns how many. */
int streams_fingers(SDL_JoystickID id, int room, float *states);

/* SDL_GetGamepadPowerInfo's state and percent. */
bool streams_power(SDL_JoystickID id, int *state, int *percent);
