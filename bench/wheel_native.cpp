/*
 * The native floor of the wheel benchmark: one frame of a racing wheel
 * (steering, two pedals, twelve buttons, one hat) read with the same SDL calls
 * the extras library makes for a JoystickTracker's update, written directly
 * against SDL in a process with one more (idle) thread, as a JVM's always has.
 *
 *   wheel_native --version   the SDL version linked at run time
 *   wheel_native floor       reads lines "wheel N" from stdin and answers each
 *                            with the ns per frame over N frames
 */
#include "idle_thread.h"
#include "start_hints.h"

#include <SDL3/SDL.h>

#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

enum { AXES = 3, BUTTONS = 12, HATS = 1 };

SDL_JoystickID wheel_id;
SDL_Joystick *wheel;
volatile long sink;

bool bring_up()
{
    tidewell_set_start_hints();
    SDL_SetMainReady();
    if (!SDL_Init(SDL_INIT_GAMEPAD)) {
        return false;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_WHEEL;
    desc.vendor_id = 0x1209;
    desc.product_id = SDL_JOYSTICK_TYPE_WHEEL;
    desc.naxes = AXES;
    desc.nbuttons = BUTTONS;
    desc.nhats = HATS;
    desc.name = "Pretend wheel";
    wheel_id = SDL_AttachVirtualJoystick(&desc);
    wheel = wheel_id ? SDL_OpenJoystick(wheel_id) : NULL;
    return wheel != NULL;
}

/* What a tracker's update asks of SDL for one connected wheel: which
 * joysticks are connected, then the wheel's state. */
bool read_frame()
{
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) {
        return false;
    }
    /* Held across the frame, SDL's joystick lock is taken again by each call
     * as its owner, more cheaply, as the extras do. */
    SDL_LockJoysticks();
    int count = 0;
    SDL_JoystickID *ids = SDL_GetJoysticks(&count);
    if (!ids) {
        SDL_UnlockJoysticks();
        return false;
    }
    bool present = false;
    for (int i = 0; i < count; ++i) {
        present = present || ids[i] == wheel_id;
    }
    SDL_free(ids);
    SDL_Joystick *joystick = present ? SDL_GetJoystickFromID(wheel_id) : NULL;
    if (!joystick) {
        SDL_UnlockJoysticks();
        return false;
    }
    long sum = 0;
    for (int axis = 0; axis < AXES; ++axis) {
        sum += SDL_GetJoystickAxis(joystick, axis);
    }
    Uint32 bits = 0;
    for (int button = 0; button < BUTTONS; ++button) {
        if (SDL_GetJoystickButton(joystick, button)) {
            bits |= 1u << button;
        }
    }
    for (int hat = 0; hat < HATS; ++hat) {
        sum += SDL_GetJoystickHat(joystick, hat);
    }
    SDL_UnlockJoysticks();
    sink = sum + bits;
    return true;
}

double frame_ns(long frames)
{
    long read = 0;
    Clock::time_point start = Clock::now();
    for (long i = 0; i < frames; ++i) {
        read += read_frame();
    }
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / frames;
    return read == frames ? ns : -1.0;
}

int serve()
{
    std::printf("ready\n");
    std::fflush(stdout);
    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        long frames = 0;
        if (std::sscanf(line, "wheel %ld", &frames) != 1 || frames <= 0) {
            std::fprintf(stderr, "wheel_native: cannot read \"%s\"\n", line);
            return 2;
        }
        std::printf("%.3f\n", frame_ns(frames));
        std::fflush(stdout);
    }
    SDL_Quit();
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        int version = SDL_GetVersion();
        std::printf("%d.%d.%d\n", SDL_VERSIONNUM_MAJOR(version), SDL_VERSIONNUM_MINOR(version),
                    SDL_VERSIONNUM_MICRO(version));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "floor") == 0) {
        start_idle_thread();
        return bring_up() ? serve() : 1;
    }
    std::fprintf(stderr, "usage: wheel_native --version | floor\n");
    return 2;
}
