/*
 * Pointers of open pads: the extras' own open of each gamepad that
 * tidewell_gamepad's poll opened, taken the first time a call asks for the
 * pad while it is connected. SDL counts opens, so that the pointer kept here
 * stays valid however the two libraries' closes interleave. The watch marks
 * the pad gone as SDL queues its removal, and from then on no call uses the
 * pointer; the next call from the Java side gives the open back
 * (stream_follow.cpp). A gone pad's slot is reused only once its open is
 * given back, and a pad that is no longer connected is never opened again.
 */
#include "event_streams.h"
#include "stream_pads.h"

/* What SDL holds of the pad now; the caller holds SDL's joystick lock. */
static void read_pad_now(SDL_Gamepad *gamepad, PadNow *now)
{
    SDL_zerop(now);
    int touchpads = SDL_GetNumGamepadTouchpads(gamepad);
    int total = 0;
    for (int touchpad = 0; touchpad < MOST_TOUCHPADS; ++touchpad) {
        now->finger_base[touchpad] = total;
        int fingers = touchpad < touchpads ? SDL_GetNumGamepadTouchpadFingers(gamepad, touchpad) : 0;
        for (int finger = 0; finger < fingers && total + finger < MOST_FINGERS; ++finger) {
            float *state = now->fingers[total + finger];
            bool down = false;
            if (SDL_GetGamepadTouchpadFinger(gamepad, touchpad, finger, &down, &state[1], &state[2], &state[3])) {
                state[0] = down ? 1.0f : 0.0f;
            }
        }
        total += fingers;
    }
    now->finger_count = SDL_min(total, (int)MOST_FINGERS);
    now->power_state = (int)SDL_GetGamepadPowerInfo(gamepad, &now->power_percent);
}

/* The gamepad that tidewell_gamepad's poll opened under this ID, while its
 * device is connected; the caller holds SDL's joystick lock, and may use it
 * until it lets go of the Java side's lock, which the poll also takes. */
static SDL_Gamepad *connected_gamepad(SDL_JoystickID id)
{
    SDL_Gamepad *gamepad = SDL_GetGamepadFromID(id);
    return gamepad && SDL_GamepadConnected(gamepad) ? gamepad : NULL;
}

/*
 * Finds the pad in SDL and, while it is connected, opens it for this
 * library and keeps it with what SDL holds of it now. SDL changes that state
 * and pushes the events that tell of it under its joystick lock, so holding
 * that lock here keeps new ones out: whatever the watch kept before is older
 * than what is read. The pad's removal cannot come meanwhile: SDL queues it
 * under that lock too.
 */
static SDL_Gamepad *look_up(SDL_JoystickID id)
{
    SDL_LockJoysticks();
    SDL_Gamepad *gamepad = connected_gamepad(id);
    /* Another open of the same gamepad: SDL only counts it. */
    SDL_Gamepad *opened = gamepad ? SDL_OpenGamepad(id) : NULL;
    if (opened) {
        PadNow now;
        read_pad_now(opened, &now);
        SDL_Joystick *joystick = SDL_GetGamepadJoystick(opened);
        streams_begin();
        StreamPad *pad = pad_for(id);
        if (pad && !pad->gamepad) {
            pad->gamepad = opened;
            pad->joystick = joystick;
            pad->now = now;
            opened = NULL;
        }
        streams_end();
        /* Kept nowhere: no slot was free. */
        SDL_CloseGamepad(opened);
    }
    SDL_UnlockJoysticks();
    return gamepad;
}

StreamPad *begin_kept_pad(SDL_JoystickID id)
{
    streams_begin();
    StreamPad *pad = find_pad(id);
    if (pad && (pad->gone || pad->gamepad)) {
        return pad->gone ? NULL : pad;
    }
    streams_end();
    look_up(id);
    streams_begin();
    pad = find_pad(id);
    return pad && !pad->gone && pad->gamepad ? pad : NULL;
}

SDL_Gamepad *streams_gamepad(SDL_JoystickID id)
{
    if (!streams_follow()) {
        SDL_LockJoysticks();
        SDL_Gamepad *gamepad = connected_gamepad(id);
        SDL_UnlockJoysticks();
        return gamepad;
    }
    streams_begin();
    StreamPad *pad = find_pad(id);
    bool gone = pad && pad->gone;
    SDL_Gamepad *gamepad = pad && !gone ? pad->gamepad : NULL;
    streams_end();
    if (gone) {
        return NULL;
    }
    return gamepad ? gamepad : look_up(id);
}

SDL_Joystick *streams_joystick(SDL_JoystickID id)
{
    if (streams_follow()) {
        streams_begin();
        StreamPad *pad = find_pad(id);
        SDL_Joystick *joystick = pad && !pad->gone ? pad->joystick : NULL;
        streams_end();
        if (joystick) {
            return joystick;
        }
    }
    SDL_Gamepad *gamepad = streams_gamepad(id);
    return gamepad ? SDL_GetGamepadJoystick(gamepad) : NULL;
}
