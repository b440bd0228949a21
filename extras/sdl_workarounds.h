/*
 * What the extras do differently by the version of the SDL they run on,
 * which may be newer than the one they were built against.
 */
#pragma once

#include <SDL3/SDL.h>

/* SDL before 3.4 keeps room for one queued sample of a virtual joystick's
 * sensors (it grows the queue but not its recorded size), so that a second
 * sample before the joystick's next update writes past the end of a heap
 * block. 3.4 on takes any number. Asked once: it is asked at every update. */
static inline bool sdl_queues_virtual_samples(void)
{
    static const bool any_number = SDL_GetVersion() >= SDL_VERSIONNUM(3, 4, 0);
    return any_number;
}
