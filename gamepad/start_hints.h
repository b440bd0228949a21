/*
 * The SDL hints start() sets before SDL_Init, in one place, so that the
 * benchmark's floor brings SDL up exactly as the library does.
 */
#pragma once

#include <SDL3/SDL.h>

static inline void tidewell_set_start_hints(void)
{
    /* A game keeps its pads while its window is in the background. */
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_THREAD, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_MFI, "0");
    /* The JVM owns the process's signals. */
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}
