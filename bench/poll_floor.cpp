/*
 * The floor for poll: the same loops as the Java benchmark, written directly
 * against SDL, with the same virtual gamepad attached and opened as a gamepad.
 * One run measures every figure once (after a warm-up) and prints them as
 * "name value" lines.
 *
 *   poll_floor ITERATIONS
 *   poll_floor --version       the SDL version linked at run time
 */
#include <SDL3/SDL.h>

#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

SDL_Joystick *joystick;

int drain()
{
    SDL_Event event;
    int records = 0;
    while (SDL_PollEvent(&event)) {
        if (event.type >= SDL_EVENT_GAMEPAD_AXIS_MOTION && event.type <= SDL_EVENT_GAMEPAD_BUTTON_UP) {
            ++records;
        }
    }
    return records;
}

bool bring_up()
{
    SDL_SetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1");
    SDL_SetHint("SDL_JOYSTICK_THREAD", "1");
    SDL_SetHint("SDL_JOYSTICK_MFI", "0");
    SDL_SetHint("SDL_NO_SIGNAL_HANDLERS", "1");
    SDL_SetMainReady();
    if (!SDL_Init(SDL_INIT_GAMEPAD)) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return false;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.vendor_id = 0x1209;
    desc.product_id = 0x0001;
    desc.naxes = 6;
    desc.nbuttons = 26;
    desc.name = "Pretend controller";
    SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    joystick = SDL_OpenJoystick(id);
    drain();
    if (!joystick || !SDL_OpenGamepad(id)) {
        std::fprintf(stderr, "virtual gamepad: %s\n", SDL_GetError());
        return false;
    }
    drain();
    // The first axis move reports every axis; get it out of the way.
    SDL_SetJoystickVirtualAxis(joystick, 0, 1);
    drain();
    SDL_SetJoystickVirtualAxis(joystick, 0, 0);
    drain();
    return true;
}

/* Frames with `changes` buttons toggled before each drain; ns per frame. */
double frame_ns(int iterations, int changes, long *records)
{
    Clock::time_point start = Clock::now();
    for (int i = 0; i < iterations; ++i) {
        for (int button = 0; button < changes; ++button) {
            SDL_SetJoystickVirtualButton(joystick, button, (i & 1) == 0);
        }
        *records += drain();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / iterations;
}

/* Every axis and button changed between two drains; records per second. */
double burst_records_per_second(int iterations)
{
    long records = 0;
    Clock::time_point start = Clock::now();
    for (int i = 0; i < iterations; ++i) {
        bool down = (i & 1) == 0;
        for (int axis = 0; axis < 4; ++axis) {
            SDL_SetJoystickVirtualAxis(joystick, axis, down ? 20000 : -20000);
        }
        for (int axis = 4; axis < 6; ++axis) {
            SDL_SetJoystickVirtualAxis(joystick, axis, down ? 32767 : -32768);
        }
        for (int button = 0; button < 26; ++button) {
            SDL_SetJoystickVirtualButton(joystick, button, down);
        }
        records += drain();
    }
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return records / seconds;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        int version = SDL_GetVersion();
        std::printf("%d.%d.%d\n", SDL_VERSIONNUM_MAJOR(version), SDL_VERSIONNUM_MINOR(version),
                    SDL_VERSIONNUM_MICRO(version));
        return 0;
    }
    int iterations = argc > 1 ? std::atoi(argv[1]) : 100000;
    if (iterations <= 0 || !bring_up()) {
        return 1;
    }
    long records = 0;
    frame_ns(iterations, 1, &records);  // warm-up

    std::printf("idle_ns %.2f\n", frame_ns(iterations, 0, &records));
    std::printf("button_ns %.2f\n", frame_ns(iterations, 1, &records));
    std::printf("burst_records_per_s %.0f\n", burst_records_per_second(iterations / 10 + 1));
    for (int changes = 0; changes <= 26; changes += 2) {
        std::printf("sweep_%d_ns %.2f\n", changes, frame_ns(iterations / 10 + 1, changes, &records));
    }
    SDL_Quit();
    return 0;
}
