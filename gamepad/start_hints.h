/*
 * The SDL hints start() sets before SDL_Init, in one place, so that the
 * benchmark's floor brings SDL up exactly as the library does. SDL_SetHint
 * sets each at normal priority, so an environment variable of the same name
 * wins.
 */
#pragma once

#include <SDL3/SDL.h>

#if defined(SDL_PLATFORM_LINUX) && !defined(SDL_PLATFORM_ANDROID)
#include <unistd.h>
#endif

static inline void tidewell_set_start_hints(void)
{
    /* A game keeps its pads while its window is in the background. */
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_THREAD, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_MFI, "0");
    /* The JVM owns the process's signals. */
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#if defined(SDL_PLATFORM_LINUX) && !defined(SDL_PLATFORM_ANDROID)
    /*
     * With no udev daemon (containers, minimal systems) SDL's udev monitor
     * never hears of a pad plugged in or unplugged after SDL_Init; SDL then
     * has to watch /dev itself. The daemon's control socket is libudev's own
     * sign that it runs.
     */
    if (access("/run/udev/control", F_OK) != 0) {
        SDL_SetHint("SDL_JOYSTICK_DISABLE_UDEV", "1");
        SDL_SetHint(SDL_HINT_HIDAPI_UDEV, "0");
    }
#endif
}
