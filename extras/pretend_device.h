/*
 * Plugging and unplugging a pretend device, an SDL virtual joystick that the
 * extras hold open from plug to unplug so that they can drive it: the pretend
 * pads (tidewell_gamepad_extras.cpp) and the pretend joysticks
 * (tidewell_joysticks.cpp).
 */
#pragma once

#include <SDL3/SDL.h>

/* Attaches the device `desc` describes and opens it: its handle, with its ID
 * in *id, or NULL with nothing left attached. */
static inline SDL_Joystick *plug_pretend_device(const SDL_VirtualJoystickDesc *desc, SDL_JoystickID *id)
{
    *id = SDL_AttachVirtualJoystick(desc);
    if (*id == 0) {
        return NULL;
    }
    SDL_Joystick *joystick = SDL_OpenJoystick(*id);
    if (!joystick) {
        SDL_DetachVirtualJoystick(*id);
    }
    return joystick;
}

/* Closes the handle, clearing *joystick, then detaches the device (which
 * calls its Cleanup). */
static inline void unplug_pretend_device(SDL_Joystick **joystick, SDL_JoystickID id)
{
    SDL_CloseJoystick(*joystick);
    *joystick = NULL;
    SDL_DetachVirtualJoystick(id);
}
