/*
 * What a pretend pad of the extras library sends at its updates beyond its
 * latest sample: queued sensor samples and touches, each with the time a test
 * gave it. See pretend_streams.cpp.
 */
#pragma once

#include <SDL3/SDL.h>

/* The slot of the plugged pretend pad with this instance ID, or -1
 * (tidewell_gamepad_extras.cpp). */
int pretend_pad_slot(SDL_JoystickID id);

/* Empties a slot's queues, for a pad plugged into it. */
void pretend_streams_clear(int slot);

/* Whether a slot has queued samples or touches to send. */
bool pretend_streams_queued(int slot);

/* From the pad's update callback: pushes its queued touches and sends as many
 * queued samples as `budget` allows (every one on an SDL that takes any
 * number); returns what is left of the budget. */
int pretend_streams_send(int slot, SDL_Joystick *joystick, SDL_JoystickID id, int budget);
