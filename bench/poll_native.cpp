/*
 * The native side of the poll benchmark.
 *
 *   poll_native --version         the SDL version linked at run time
 *   poll_native floor             the floor: loops written directly against SDL
 *   poll_native threaded-floor    the same floor in a process with one more (idle)
 *                                 thread, as every JVM process is: the kernel and
 *                                 the C library take slower paths for SDL's
 *                                 per-cycle system calls and locks then
 *   poll_native library           the same loops through the library's exported
 *                                 functions, called from C++ (no VM)
 *   poll_native allocations N     heap allocations during N polls through the library
 *
 * "floor" and "library" serve the Java driver: each reads lines such as
 * "idle 50000", "button 50000", "burst 5000" or "sweep 8 5000" from stdin and
 * answers each with one number (ns per frame, or records per second for
 * burst), so that the driver can interleave short blocks of every side.
 * Both attach the same virtual gamepad and open it as a gamepad first.
 */
#include "fake_jni.h"
#include "net_quillmarsh_Tidewell_gamepad_DesktopGamepads.h"
#include "net_quillmarsh_Tidewell_gamepad_ExtrasNatives.h"
#include "net_quillmarsh_Tidewell_gamepad_PadSensors.h"
#include "start_hints.h"

#include <SDL3/SDL.h>

#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include <dlfcn.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *pointer, size_t size);
void __libc_free(void *pointer);
}

namespace {

using Clock = std::chrono::steady_clock;

/* What a loop needs from one side. */
struct Side {
    bool (*set_button)(int button, bool down);
    bool (*set_axis)(int axis, int value);
    long (*drain)();
    /* One short rumble, and one battery read, of a pad that can rumble; one
     * gyroscope read and one touchpad finger read of a pad that has them. */
    bool (*rumble)();
    int (*battery)();
    bool (*sensor)();
    bool (*finger)();
};

/* ---- The floor: SDL alone ---------------------------------------------- */

SDL_Joystick *floor_joystick;
SDL_Gamepad *floor_gamepad;
SDL_JoystickID floor_id;

bool floor_takes_rumble(void *, Uint16, Uint16)
{
    return true;
}

bool floor_rumble()
{
    return SDL_RumbleGamepad(floor_gamepad, 1000, 1000, 100);
}

int floor_battery()
{
    return SDL_GetGamepadPowerInfo(floor_gamepad, NULL);
}

/* The same SDL calls as the extras library's read of a sensor: find the
 * gamepad by its ID, check that the sensor is on, read it. */
bool floor_sensor()
{
    float data[3];
    SDL_Gamepad *gamepad = SDL_GetGamepadFromID(floor_id);
    return gamepad && SDL_GamepadSensorEnabled(gamepad, SDL_SENSOR_GYRO) &&
           SDL_GetGamepadSensorData(gamepad, SDL_SENSOR_GYRO, data, 3);
}

/* And of every finger of every touchpad. */
bool floor_finger()
{
    SDL_Gamepad *gamepad = SDL_GetGamepadFromID(floor_id);
    int read = 0;
    int touchpads = gamepad ? SDL_GetNumGamepadTouchpads(gamepad) : 0;
    for (int touchpad = 0; touchpad < touchpads; ++touchpad) {
        int fingers = SDL_GetNumGamepadTouchpadFingers(gamepad, touchpad);
        for (int finger = 0; finger < fingers; ++finger) {
            bool down;
            float x, y, pressure;
            read += SDL_GetGamepadTouchpadFinger(gamepad, touchpad, finger, &down, &x, &y, &pressure);
        }
    }
    return read > 0;
}

const SDL_VirtualJoystickSensorDesc floor_sensors[] = {{SDL_SENSOR_GYRO, 250.0f}};
const SDL_VirtualJoystickTouchpadDesc floor_touchpads[] = {{2, {0, 0, 0}}};

bool floor_button(int button, bool down)
{
    return SDL_SetJoystickVirtualButton(floor_joystick, button, down);
}

bool floor_axis(int axis, int value)
{
    return SDL_SetJoystickVirtualAxis(floor_joystick, axis, static_cast<Sint16>(value));
}

long floor_drain()
{
    SDL_Event event;
    long records = 0;
    while (SDL_PollEvent(&event)) {
        if (event.type >= SDL_EVENT_GAMEPAD_AXIS_MOTION && event.type <= SDL_EVENT_GAMEPAD_BUTTON_UP) {
            ++records;
        }
    }
    return records;
}

bool floor_bring_up()
{
    tidewell_set_start_hints();
    SDL_SetMainReady();
    if (!SDL_Init(SDL_INIT_GAMEPAD)) {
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
    desc.Rumble = floor_takes_rumble;
    desc.nsensors = 1;
    desc.sensors = floor_sensors;
    desc.ntouchpads = 1;
    desc.touchpads = floor_touchpads;
    SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    floor_joystick = SDL_OpenJoystick(id);
    floor_drain();
    floor_gamepad = SDL_OpenGamepad(id);
    floor_id = id;
    return floor_joystick && floor_gamepad && SDL_SetGamepadSensorEnabled(floor_gamepad, SDL_SENSOR_GYRO, true);
}

/* ---- The library, called from C++ ------------------------------------- */

FakeJni *jni;
FakeIntArray *records_array;
/* A pretend pad of the extras library, which can rumble. */
jint extras_pad;

bool library_rumble()
{
    return Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativeRumble(jni->env(), nullptr, extras_pad, 1000,
                                                                           1000, 100);
}

int library_battery()
{
    return Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativePowerState(jni->env(), nullptr, extras_pad);
}

FakeFloatArray *floats_array;

bool library_sensor()
{
    return Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativeSensorData(
        jni->env(), nullptr, extras_pad, net_quillmarsh_Tidewell_gamepad_PadSensors_SENSOR_GYRO,
        jni->ref(*floats_array));
}

bool library_finger()
{
    return Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativeFingers(jni->env(), nullptr, extras_pad,
                                                                           jni->ref(*floats_array)) > 0;
}

bool library_button(int button, bool down)
{
    return Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendButton(
        jni->env(), nullptr, button, down ? JNI_TRUE : JNI_FALSE);
}

bool library_axis(int axis, int value)
{
    return Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendAxis(jni->env(), nullptr, axis,
                                                                            value);
}

long library_poll()
{
    return Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_poll(jni->env(), nullptr,
                                                                     jni->ref(*records_array));
}

long library_drain()
{
    const long capacity = static_cast<long>(records_array->ints.size() / 4);
    long records = 0;
    long count;
    do {
        count = library_poll();
        records += count;
    } while (count == capacity);
    return records;
}

bool library_bring_up()
{
    jni = new FakeJni;
    records_array = new FakeIntArray;
    records_array->ints.assign(64 * 4, 0);
    floats_array = new FakeFloatArray;
    floats_array->floats.assign(2 * net_quillmarsh_Tidewell_gamepad_PadSensors_FINGER_FLOATS, 0.0f);
    if (Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_start(jni->env(), nullptr)) {
        return false;
    }
    if (Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendPlug(jni->env(), nullptr, 0x1209,
                                                                          0x0001) == 0) {
        return false;
    }
    extras_pad = Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativePretendPlug(jni->env(), nullptr, 0x1209,
                                                                                      0x0002);
    library_drain();
    return extras_pad != 0 &&
           Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativeSetSensorEnabled(
               jni->env(), nullptr, extras_pad, net_quillmarsh_Tidewell_gamepad_PadSensors_SENSOR_GYRO, JNI_TRUE);
}

/* ---- The loops, the same for every side -------------------------------- */

/* Frames with `changes` buttons toggled before each drain; ns per frame. */
double frame_ns(const Side &side, long iterations, int changes)
{
    Clock::time_point start = Clock::now();
    for (long i = 0; i < iterations; ++i) {
        for (int button = 0; button < changes; ++button) {
            side.set_button(button, (i & 1) == 0);
        }
        side.drain();
    }
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count() / iterations;
}

/* Every axis and button changed between two drains; records per second. */
double burst_records_per_second(const Side &side, long iterations)
{
    long records = 0;
    Clock::time_point start = Clock::now();
    for (long i = 0; i < iterations; ++i) {
        bool down = (i & 1) == 0;
        for (int axis = 0; axis < 4; ++axis) {
            side.set_axis(axis, down ? 20000 : -20000);
        }
        for (int axis = 4; axis < 6; ++axis) {
            side.set_axis(axis, down ? 32767 : -32768);
        }
        for (int button = 0; button < 26; ++button) {
            side.set_button(button, down);
        }
        records += side.drain();
    }
    return records / std::chrono::duration<double>(Clock::now() - start).count();
}

/* One call, `iterations` times; ns per call, or -1 when the call never succeeded. */
double call_ns(long iterations, bool (*call)())
{
    long taken = 0;
    Clock::time_point start = Clock::now();
    for (long i = 0; i < iterations; ++i) {
        taken += call();
    }
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / iterations;
    return taken == 0 ? -1.0 : ns;
}

double battery_ns(const Side &side, long iterations)
{
    long sum = 0;
    Clock::time_point start = Clock::now();
    for (long i = 0; i < iterations; ++i) {
        sum += side.battery();
    }
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / iterations;
    return sum < -iterations ? -1.0 : ns;
}

int serve(const Side &side)
{
    // The first axis move reports every axis; get it out of the way.
    side.set_axis(0, 1);
    side.drain();
    side.set_axis(0, 0);
    side.drain();
    std::printf("ready\n");
    std::fflush(stdout);

    char line[128];
    while (std::fgets(line, sizeof line, stdin)) {
        char figure[32];
        long a = 0;
        long b = 0;
        int fields = std::sscanf(line, "%31s %ld %ld", figure, &a, &b);
        double value;
        if (fields == 2 && std::strcmp(figure, "idle") == 0) {
            value = frame_ns(side, a, 0);
        } else if (fields == 2 && std::strcmp(figure, "button") == 0) {
            value = frame_ns(side, a, 1);
        } else if (fields == 2 && std::strcmp(figure, "burst") == 0) {
            value = burst_records_per_second(side, a);
        } else if (fields == 3 && std::strcmp(figure, "sweep") == 0) {
            value = frame_ns(side, b, static_cast<int>(a));
        } else if (fields == 2 && std::strcmp(figure, "rumble") == 0) {
            value = call_ns(a, side.rumble);
        } else if (fields == 2 && std::strcmp(figure, "battery") == 0) {
            value = battery_ns(side, a);
        } else if (fields == 2 && std::strcmp(figure, "sensor") == 0) {
            value = call_ns(a, side.sensor);
        } else if (fields == 2 && std::strcmp(figure, "finger") == 0) {
            value = call_ns(a, side.finger);
        } else {
            std::fprintf(stderr, "poll_native: cannot read \"%s\"\n", line);
            return 2;
        }
        std::printf("%.3f\n", value);
        std::fflush(stdout);
    }
    SDL_Quit();
    return 0;
}

/* ---- Allocation counting ----------------------------------------------- */

bool counting;
long library_allocations;
long sdl_allocations;
void *library_base;

void count_if_from_library(void *caller)
{
    Dl_info info;
    if (counting && library_base && dladdr(caller, &info) && info.dli_fbase == library_base) {
        ++library_allocations;
    }
}

SDL_malloc_func sdl_malloc;
SDL_calloc_func sdl_calloc;
SDL_realloc_func sdl_realloc;
SDL_free_func sdl_free;

void *SDLCALL counted_malloc(size_t size)
{
    sdl_allocations += counting;
    return sdl_malloc(size);
}

void *SDLCALL counted_calloc(size_t count, size_t size)
{
    sdl_allocations += counting;
    return sdl_calloc(count, size);
}

void *SDLCALL counted_realloc(void *pointer, size_t size)
{
    sdl_allocations += counting;
    return sdl_realloc(pointer, size);
}

/* SDL's allocations go through SDL_malloc and so through the counted wrappers;
 * the malloc family below sees the ones made straight from the library. */
int count_allocations(long polls)
{
    SDL_GetOriginalMemoryFunctions(&sdl_malloc, &sdl_calloc, &sdl_realloc, &sdl_free);
    SDL_SetMemoryFunctions(counted_malloc, counted_calloc, counted_realloc, sdl_free);
    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_poll),
                &info) ||
        !library_bring_up()) {
        return 1;
    }
    library_base = info.dli_fbase;
    for (int i = 0; i < 1000; ++i) {
        library_poll();
    }
    long records = 0;
    counting = true;
    for (long i = 0; i < polls; ++i) {
        if ((i & 1023) == 0) {
            library_button(0, (i & 1024) == 0);
        }
        records += library_poll();
    }
    counting = false;
    Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_stop(jni->env(), nullptr);
    std::printf("polls %ld\nrecords %ld\n", polls, records);
    std::printf("library_allocations_per_poll %.6f\n", static_cast<double>(library_allocations) / polls);
    std::printf("sdl_allocations_per_poll %.6f\n", static_cast<double>(sdl_allocations) / polls);
    return 0;
}

}  // namespace

extern "C" void *malloc(size_t size)
{
    count_if_from_library(__builtin_return_address(0));
    return __libc_malloc(size);
}

extern "C" void *calloc(size_t count, size_t size)
{
    count_if_from_library(__builtin_return_address(0));
    return __libc_calloc(count, size);
}

extern "C" void *realloc(void *pointer, size_t size)
{
    count_if_from_library(__builtin_return_address(0));
    return __libc_realloc(pointer, size);
}

extern "C" void free(void *pointer)
{
    __libc_free(pointer);
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        int version = SDL_GetVersion();
        std::printf("%d.%d.%d\n", SDL_VERSIONNUM_MAJOR(version), SDL_VERSIONNUM_MINOR(version),
                    SDL_VERSIONNUM_MICRO(version));
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "floor") == 0) {
        return floor_bring_up() ? serve(Side{floor_button, floor_axis, floor_drain, floor_rumble, floor_battery, floor_sensor, floor_finger}) : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "threaded-floor") == 0) {
        std::thread([] {
            std::mutex mutex;
            std::condition_variable never;
            std::unique_lock<std::mutex> lock(mutex);
            never.wait(lock, [] { return false; });
        }).detach();
        return floor_bring_up() ? serve(Side{floor_button, floor_axis, floor_drain, floor_rumble, floor_battery, floor_sensor, floor_finger}) : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "library") == 0) {
        return library_bring_up() ? serve(Side{library_button, library_axis, library_drain, library_rumble, library_battery, library_sensor, library_finger}) : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "allocations") == 0 && std::atol(argv[2]) > 0) {
        return count_allocations(std::atol(argv[2]));
    }
    std::fprintf(stderr,
                 "usage: poll_native --version | floor | threaded-floor | library | allocations POLLS\n");
    return 2;
}
