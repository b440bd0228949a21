/*
 * Following SDL: the watch is added when SDL is up and a call asks for the
 * streams, and everything kept is forgotten once SDL has quit. When SDL quits
 * it closes every gamepad itself, this library's opens among them; it
 * destroys its global properties as the last thing it does, after its event
 * watches and every gamepad, and a property set here tells this library.
 * The opens of gone pads are given back from the Java side's calls, never
 * from the watch: a close inside SDL's pump could free what SDL is about to use.
 */
#include "event_streams.h"
#include "stream_pads.h"

bool streams_fresh;

static bool following;

static const char *const FOLLOWING_PROPERTY = "tidewell.gamepad.extras.following";

/* SDL has quit and closed every gamepad, this library's opens among them. */
static void forget_everything(void)
{
    streams_begin();
    streams_forget_set_aside();
    forget_pads();
    ++stream_generation;
    streams_end();
    following = false;
}

static void SDLCALL sdl_quit(void *, void *)
{
    forget_everything();
}

static void release_gone_pads(void)
{
    SDL_Gamepad *opened[STREAM_PADS];
    int count = 0;
    streams_begin();
    streams_opens_given_back();
    for (int slot = 0; slot < STREAM_PADS; ++slot) {
        StreamPad *pad = &stream_pads[slot];
        if (pad->gone && pad->gamepad) {
            opened[count++] = pad->gamepad;
            pad->gamepad = NULL;
            pad->joystick = NULL;
        }
    }
    streams_end();
    for (int i = 0; i < count; ++i) {
        SDL_CloseGamepad(opened[i]);
    }
}

bool streams_follow(void)
{
    if (!SDL_WasInit(SDL_INIT_GAMEPAD)) {
        /* Its gamepads quit alone, and closed every gamepad. */
        if (following) {
            streams_unwatch();
            forget_everything();
        }
        return false;
    }
    if (following) {
        if (streams_opens_to_give_back()) {
            release_gone_pads();
        }
        return true;
    }
    /* If SDL cannot keep it, it calls sdl_quit at once. */
    if (!SDL_SetPointerPropertyWithCleanup(SDL_GetGlobalProperties(), FOLLOWING_PROPERTY, stream_pads, sdl_quit,
                                           NULL)) {
        return false;
    }
    ++stream_generation;
    if (!streams_watch()) {
        SDL_ClearProperty(SDL_GetGlobalProperties(), FOLLOWING_PROPERTY);
        return false;
    }
    following = true;
    streams_fresh = true;
    return true;
}
