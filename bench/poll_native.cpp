/*
 * The native side of the poll benchmark.
 *
 *   poll_native --version         the SDL version linked at run time
 *   poll_native floor             the floor: loops written directly against SDL
 *   poll_native threaded-floor    the same floor in a process with one more (idle)
 *                                 thread, as every JVM process is: the kernel and
 *                                 the C library take slower paths for SDL's
 *                                 per-cycle system calls and locks then
 *   poll_native threaded-kept-game  the threaded floor, whose four-player game keeps
 *                                 what the extras keep: the fair side for the
 *                                 four-player frames
 *   poll_native library           the same loops through the library's exported
 *                                 functions, called from C++ (no VM)
 *   poll_native allocations N     heap allocations during N polls through the library
 *
 * "floor" and "library" serve the Java driver: each reads lines such as
 * "idle 50000", "button 50000", "burst 5000" or "sweep 8 5000" from stdin and
 * answers each with one number (ns per frame, or records per second for
 * burst), so that the driver can interleave short blocks of every side.
 *
 * Every side has the same pads, as the Java side has them: a pad like the
 * main library's pretend controller (buttons and axes only; the input loops
 * press its buttons) and a pad like a pretend pad of the extras library (an
 * accelerometer and a gyroscope, a two-finger touchpad, rumble, lights; its
 * gyroscope on; the read loops read it). "players" then leaves four pads like
 * the second, for "frame4": a frame of a four-player game, which the floor
 * plays as a game written in C against SDL would (it folds SDL's events into
 * its own state per pad and calls SDL with the pointers it keeps), and the
 * library side through the same native calls the Java tracker makes.
 */
#include "fake_jni.h"
#include "net_quillmarsh_Tidewell_gamepad_DesktopGamepads.h"
#include "net_quillmarsh_Tidewell_gamepad_GamepadLibrary.h"
#include "net_quillmarsh_Tidewell_gamepad_Sensor.h"
#include "net_quillmarsh_Tidewell_gamepad_Touch.h"
#include "net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives.h"
#include "net_quillmarsh_Tidewell_gamepad_pretend_PretendPads.h"
#include "idle_thread.h"
#include "start_hints.h"
#include "stream_limits.h"

#include <SDL3/SDL.h>

#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    /* Leaves four pads of the second kind, then plays one frame of four players. */
    bool (*seat_players)();
    bool (*frame4)(long frame, int parts);
    /* The input calls that begin that frame: what the pads are given to send. */
    void (*frame4_inputs)(long frame, int parts);
};

enum {
    PLAYERS = 4,
    FACE_BUTTONS = 4,
    PRETEND_FINGERS = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_PRETEND_FINGERS,
    PRETEND_SENSOR_RATE = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_PRETEND_SENSOR_RATE,
    FINGER_FLOATS = net_quillmarsh_Tidewell_gamepad_Touch_FINGER_FLOATS,
    /* Gyroscope samples each pad sends a frame: a 250 Hz pad at 60 frames a second. */
    FRAME_SAMPLES = 4,
    /* A frame's samples and touches a C game keeps per pad. */
    KEPT_SAMPLES = 16,
    KEPT_TOUCHES = 8,
    /* Where the extras' collect writes each pad's counts (ExtrasNatives says). */
    COLLECT_HEADER = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_COLLECT_HEADER,
    COLLECT_INTS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_COLLECT_INTS,
    COLLECT_FLOATS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_COLLECT_FLOATS,
    COLLECT_LONGS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_COLLECT_LONGS,
    PAD_SAMPLES = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_SAMPLES,
    PAD_TOUCHES = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_TOUCHES,
    PAD_INTS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_INTS,
    SENSOR_VALUES = net_quillmarsh_Tidewell_gamepad_Sensor_VALUES,
    TOUCH_VALUES = net_quillmarsh_Tidewell_gamepad_Touch_VALUES,
    DEFAULT_STREAM_CAPACITY = net_quillmarsh_Tidewell_gamepad_GamepadLibrary_DEFAULT_STREAM_CAPACITY,
    CONTROL_AXIS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_CONTROL_AXIS
};

/* The nanoseconds between two of a 250 Hz pad's samples. */
const Uint64 SAMPLE_NANOS = 4000000;

/* What a frame makes each pad send, and what a frame reads of it. */
enum FrameParts {
    FRAME_BUTTON = 1,
    FRAME_SAMPLES_SENT = 2,
    FRAME_TOUCH = 4,
    FRAME_RUMBLE = 8,
    FRAME_ALL = 15
};

/* Where a frame's touch is. */
const float TOUCH_X = 0.25f;
const float TOUCH_Y = 0.5f;

/* The stick deadzone both four-player games use. */
const float STICK_DEADZONE = 0.1f;

/* A stick's axis, normalised with a radial deadzone, as the Java tracker does. */
float stick_value(int x, int y, int value)
{
    float fx = SDL_clamp(x / 32767.0f, -1.0f, 1.0f);
    float fy = SDL_clamp(y / 32767.0f, -1.0f, 1.0f);
    float magnitude = SDL_sqrtf(fx * fx + fy * fy);
    if (magnitude <= STICK_DEADZONE || magnitude == 0.0f) {
        return 0.0f;
    }
    float scaled = SDL_min(1.0f, (magnitude - STICK_DEADZONE) / (1.0f - STICK_DEADZONE));
    return SDL_clamp(value / 32767.0f, -1.0f, 1.0f) / magnitude * scaled;
}

/* What a game does with a pad's sticks and buttons in a frame; kept so that
 * the compiler cannot drop the reads. */
volatile float frame_sink;

/* ---- The floor: SDL alone ---------------------------------------------- */

/* A pad the floor attached: the joystick it drives, the gamepad it reads. */
struct FloorPad {
    SDL_JoystickID id;
    SDL_Joystick *joystick;
    SDL_Gamepad *gamepad;
};

/* The first pad (like the library's pretend controller) and the second (like
 * a pretend pad of the extras); after "players", the four players' pads. */
FloorPad floor_plain;
FloorPad floor_full;
FloorPad floor_players[PLAYERS];

bool floor_takes_rumble(void *, Uint16, Uint16)
{
    return true;
}

bool floor_takes_light(void *, Uint8, Uint8, Uint8)
{
    return true;
}

void floor_takes_player_index(void *, int) {}

/* What a pad of the floor sends at its next update, as a pretend pad of the
 * extras does: queued gyroscope samples (all of them where SDL takes any
 * number in one update, 3.4 on, else one) and a touch pushed as SDL's event. */
struct FloorSends {
    SDL_Joystick *joystick;
    SDL_JoystickID id;
    int samples;
    Uint64 sensor_time;
    int touch;  /* 0: none; 1: down; 2: up */
};

FloorSends floor_sends[PLAYERS];

void floor_updates(void *userdata)
{
    FloorSends *sends = static_cast<FloorSends *>(userdata);
    if (!sends || !sends->joystick) {
        return;
    }
    bool any_number = SDL_GetVersion() >= SDL_VERSIONNUM(3, 4, 0);
    for (int budget = 1; sends->samples > 0 && (any_number || budget > 0); --budget) {
        const float rates[3] = {0.01f, 0.02f, 0.03f};
        sends->sensor_time += SAMPLE_NANOS;
        SDL_SendJoystickVirtualSensorData(sends->joystick, SDL_SENSOR_GYRO, sends->sensor_time, rates, 3);
        --sends->samples;
    }
    if (sends->touch) {
        SDL_Event event;
        SDL_zero(event);
        event.type = sends->touch == 1 ? SDL_EVENT_GAMEPAD_TOUCHPAD_DOWN : SDL_EVENT_GAMEPAD_TOUCHPAD_UP;
        event.gtouchpad.which = sends->id;
        event.gtouchpad.x = TOUCH_X;
        event.gtouchpad.y = TOUCH_Y;
        event.gtouchpad.pressure = 0.5f;
        SDL_PushEvent(&event);
        sends->touch = 0;
    }
}

/* The extras keep each open pad's SDL_Gamepad, as a game in C keeps the
 * ones it opened: the floor's reads make the same SDL calls as theirs on the
 * pointer it opened. */
bool floor_rumble()
{
    SDL_Gamepad *gamepad = floor_full.gamepad;
    return gamepad && SDL_RumbleGamepad(gamepad, 1000, 1000, 100);
}

int floor_battery()
{
    SDL_Gamepad *gamepad = floor_full.gamepad;
    return gamepad ? SDL_GetGamepadPowerInfo(gamepad, NULL) : SDL_POWERSTATE_ERROR;
}

/* A sensor read: check that the sensor is on, read it. */
bool floor_sensor()
{
    float data[3];
    SDL_Gamepad *gamepad = floor_full.gamepad;
    return gamepad && SDL_GamepadSensorEnabled(gamepad, SDL_SENSOR_GYRO) &&
           SDL_GetGamepadSensorData(gamepad, SDL_SENSOR_GYRO, data, 3);
}

/* And of every finger of every touchpad. */
bool floor_finger()
{
    SDL_Gamepad *gamepad = floor_full.gamepad;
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

/* The extras' pretend pads' sensors and touchpad. */
const SDL_VirtualJoystickSensorDesc floor_sensors[] = {
    {SDL_SENSOR_ACCEL, (float)PRETEND_SENSOR_RATE},
    {SDL_SENSOR_GYRO, (float)PRETEND_SENSOR_RATE},
};
const SDL_VirtualJoystickTouchpadDesc floor_touchpads[] = {{PRETEND_FINGERS, {0, 0, 0}}};

bool floor_button(int button, bool down)
{
    return SDL_SetJoystickVirtualButton(floor_plain.joystick, button, down);
}

bool floor_axis(int axis, int value)
{
    return SDL_SetJoystickVirtualAxis(floor_plain.joystick, axis, static_cast<Sint16>(value));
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

/* Attaches a pad of the first kind (`full` false) or of the second. */
SDL_JoystickID floor_attach_virtual(bool full, Uint16 product, FloorSends *sends)
{
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.vendor_id = 0x1209;
    desc.product_id = product;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.name = "Pretend controller";
    if (full) {
        desc.nsensors = SDL_arraysize(floor_sensors);
        desc.sensors = floor_sensors;
        desc.ntouchpads = SDL_arraysize(floor_touchpads);
        desc.touchpads = floor_touchpads;
        desc.Rumble = floor_takes_rumble;
        desc.RumbleTriggers = floor_takes_rumble;
        desc.SetLED = floor_takes_light;
        desc.SetPlayerIndex = floor_takes_player_index;
        desc.Update = floor_updates;
        desc.userdata = sends;
    }
    SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    if (sends) {
        sends->id = id;
    }
    return id;
}

/* Attaches a pad and opens it as a joystick and a gamepad, as the library's
 * pretend calls and its poll do; a pad of the second kind has its gyroscope on. */
bool floor_attach(FloorPad *pad, bool full, Uint16 product, FloorSends *sends)
{
    pad->id = floor_attach_virtual(full, product, sends);
    pad->joystick = SDL_OpenJoystick(pad->id);
    if (sends) {
        sends->joystick = pad->joystick;
    }
    floor_drain();
    pad->gamepad = SDL_OpenGamepad(pad->id);
    return pad->joystick && pad->gamepad &&
           (!full || SDL_SetGamepadSensorEnabled(pad->gamepad, SDL_SENSOR_GYRO, true));
}

bool floor_bring_up()
{
    tidewell_set_start_hints();
    SDL_SetMainReady();
    return SDL_Init(SDL_INIT_GAMEPAD) && floor_attach(&floor_plain, false, 0x0001, NULL) &&
           floor_attach(&floor_full, true, 0x0002, &floor_sends[0]);
}

/* ---- A four-player game written in C against SDL ----------------------- */

/* What the game keeps of each player's pad, from SDL's events. */
struct Player {
    SDL_JoystickID id;
    SDL_Gamepad *gamepad;
    Sint16 axes[SDL_GAMEPAD_AXIS_COUNT];
    Uint32 buttons;
    /* This frame's gyroscope samples and touches, in order. */
    float gyro[KEPT_SAMPLES][3];
    int gyro_count;
    float touch_x[KEPT_TOUCHES];
    float touch_y[KEPT_TOUCHES];
    int touch_count;
};

Player players[PLAYERS];

Player *player_of(SDL_JoystickID id)
{
    for (Player &player : players) {
        if (player.id == id) {
            return &player;
        }
    }
    return NULL;
}

/* The game's event loop: everything SDL queued, folded into its players. */
void game_fold_events()
{
    for (Player &player : players) {
        player.gyro_count = 0;
        player.touch_count = 0;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Player *player;
        switch (event.type) {
        case SDL_EVENT_GAMEPAD_SENSOR_UPDATE:
            player = player_of(event.gsensor.which);
            if (player && event.gsensor.sensor == SDL_SENSOR_GYRO && player->gyro_count < KEPT_SAMPLES) {
                SDL_memcpy(player->gyro[player->gyro_count++], event.gsensor.data, sizeof player->gyro[0]);
            }
            break;
        case SDL_EVENT_GAMEPAD_TOUCHPAD_DOWN:
        case SDL_EVENT_GAMEPAD_TOUCHPAD_MOTION:
        case SDL_EVENT_GAMEPAD_TOUCHPAD_UP:
            player = player_of(event.gtouchpad.which);
            if (player && player->touch_count < KEPT_TOUCHES) {
                player->touch_x[player->touch_count] = event.gtouchpad.x;
                player->touch_y[player->touch_count++] = event.gtouchpad.y;
            }
            break;
        case SDL_EVENT_GAMEPAD_AXIS_MOTION:
            player = player_of(event.gaxis.which);
            if (player) {
                player->axes[event.gaxis.axis] = event.gaxis.value;
            }
            break;
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        case SDL_EVENT_GAMEPAD_BUTTON_UP:
            player = player_of(event.gbutton.which);
            if (player) {
                Uint32 bit = 1u << event.gbutton.button;
                player->buttons = event.gbutton.down ? player->buttons | bit : player->buttons & ~bit;
            }
            break;
        case SDL_EVENT_GAMEPAD_ADDED:
            player = player_of(0);
            if (player && !player_of(event.gdevice.which)) {
                player->gamepad = SDL_OpenGamepad(event.gdevice.which);
                player->id = player->gamepad ? event.gdevice.which : 0;
            }
            break;
        case SDL_EVENT_GAMEPAD_REMOVED:
            player = player_of(event.gdevice.which);
            if (player) {
                SDL_CloseGamepad(player->gamepad);
                *player = Player{};
            }
            break;
        default:
            break;
        }
    }
}

/* Four pads of the second kind and nothing else: the first pad goes, three
 * more come, and the game seats all four (the one it had first). */
bool floor_seat_players()
{
    SDL_CloseGamepad(floor_plain.gamepad);
    SDL_CloseJoystick(floor_plain.joystick);
    SDL_DetachVirtualJoystick(floor_plain.id);
    floor_plain = FloorPad{};
    floor_players[0] = floor_full;
    players[0].id = floor_full.id;
    players[0].gamepad = floor_full.gamepad;
    for (int i = 1; i < PLAYERS; ++i) {
        FloorPad *pad = &floor_players[i];
        pad->id = floor_attach_virtual(true, 0x0002, &floor_sends[i]);
        pad->joystick = SDL_OpenJoystick(pad->id);
        floor_sends[i].joystick = pad->joystick;
    }
    game_fold_events();
    for (int i = 0; i < PLAYERS; ++i) {
        Player *player = player_of(floor_players[i].id);
        float gyro[3];
        if (!player || !SDL_SetGamepadSensorEnabled(player->gamepad, SDL_SENSOR_GYRO, true) ||
            !SDL_GetGamepadSensorData(player->gamepad, SDL_SENSOR_GYRO, gyro, 3) ||
            SDL_GetNumGamepadTouchpadFingers(player->gamepad, 0) != PRETEND_FINGERS) {
            return false;
        }
        floor_players[i].gamepad = player->gamepad;
    }
    return true;
}

/* What a frame gives the pads: one button changes on one pad, each pad's
 * gyroscope samples to send, one pad's touch. */
void floor_frame4_inputs(long frame, int parts)
{
    int turn = static_cast<int>(frame % PLAYERS);
    bool down = (frame / PLAYERS & 1) == 0;
    if (parts & FRAME_SAMPLES_SENT) {
        for (FloorSends &sends : floor_sends) {
            sends.samples += FRAME_SAMPLES;
        }
    }
    if (parts & FRAME_TOUCH) {
        floor_sends[turn].touch = down ? 1 : 2;
    }
    if (parts & FRAME_BUTTON) {
        SDL_SetJoystickVirtualButton(floor_players[turn].joystick, SDL_GAMEPAD_BUTTON_SOUTH, down);
    }
}

/* One frame (every part of it, or some): its inputs; the game folds the
 * events, reads two sticks, four buttons, every gyroscope sample and touch of
 * each pad, and starts one rumble. */
bool floor_frame4(long frame, int parts)
{
    int turn = static_cast<int>(frame % PLAYERS);
    floor_frame4_inputs(frame, parts);
    game_fold_events();
    float sum = 0.0f;
    for (const Player &player : players) {
        const Sint16 *axes = player.axes;
        sum += stick_value(axes[SDL_GAMEPAD_AXIS_LEFTX], axes[SDL_GAMEPAD_AXIS_LEFTY], axes[SDL_GAMEPAD_AXIS_LEFTX]);
        sum += stick_value(axes[SDL_GAMEPAD_AXIS_LEFTX], axes[SDL_GAMEPAD_AXIS_LEFTY], axes[SDL_GAMEPAD_AXIS_LEFTY]);
        sum += stick_value(axes[SDL_GAMEPAD_AXIS_RIGHTX], axes[SDL_GAMEPAD_AXIS_RIGHTY], axes[SDL_GAMEPAD_AXIS_RIGHTX]);
        sum += stick_value(axes[SDL_GAMEPAD_AXIS_RIGHTX], axes[SDL_GAMEPAD_AXIS_RIGHTY], axes[SDL_GAMEPAD_AXIS_RIGHTY]);
        for (int button = 0; button < FACE_BUTTONS; ++button) {
            sum += (player.buttons >> button) & 1;
        }
        for (int i = 0; i < player.gyro_count; ++i) {
            sum += player.gyro[i][0] + player.gyro[i][1] + player.gyro[i][2];
        }
        for (int i = 0; i < player.touch_count; ++i) {
            sum += player.touch_x[i] + player.touch_y[i];
        }
    }
    frame_sink = sum;
    return !(parts & FRAME_RUMBLE) || SDL_RumbleGamepad(players[turn].gamepad, 1000, 1000, 100);
}

/* ---- The same game keeping what the extras keep ------------------------ */

/*
 * The fair side for the extras: the game above, keeping of each pad what the
 * extras keep of it, in the way a game in C that wants it all would. Every
 * sensor sample (at its sensor's own time where it has one), every touch and
 * every button or axis change, each with its time, go into rings of the
 * extras' sizes (a full ring of samples or touches drops its oldest and
 * counts it, a full one of changes drops the new), and it keeps each
 * sensor's latest sample, each finger and the battery. Its frame takes
 * everything the rings hold, as the tracker's update takes all of it.
 */
template <typename Item, int CAPACITY> struct KeptRing {
    Item items[CAPACITY];
    int start;
    int count;
    int dropped;

    /* Where the next item goes; null when the ring is full and keeps its oldest. */
    Item *add(bool keep_oldest)
    {
        if (count == CAPACITY) {
            ++dropped;
            if (keep_oldest) {
                return NULL;
            }
            start = start + 1 == CAPACITY ? 0 : start + 1;
            --count;
        }
        int at = start + count < CAPACITY ? start + count : start + count - CAPACITY;
        ++count;
        return &items[at];
    }

    const Item &at(int index) const
    {
        int slot = start + index;
        return items[slot < CAPACITY ? slot : slot - CAPACITY];
    }

    void take_all()
    {
        start = 0;
        count = 0;
    }
};

struct KeptSample {
    Uint64 time;
    float values[3];
};

struct KeptTouch {
    Uint64 time;
    Uint32 kind;
    int touchpad;
    int finger;
    float x;
    float y;
    float pressure;
};

struct KeptChange {
    Uint64 time;
    int control;
    int value;
};

struct KeptPad {
    KeptRing<KeptSample, DEFAULT_STREAM_CAPACITY> samples[SENSOR_TYPES];
    KeptRing<KeptTouch, DEFAULT_STREAM_CAPACITY> touches;
    KeptRing<KeptChange, CHANGE_CAPACITY> changes;
    float latest[SENSOR_TYPES][3];
    Uint32 sampled;
    float fingers[MOST_FINGERS][FINGER_FLOATS];
    SDL_PowerState power;
    int percent;
};

KeptPad kept_pads[PLAYERS];

KeptPad *kept_pad_of(SDL_JoystickID id)
{
    Player *player = player_of(id);
    return player ? &kept_pads[player - players] : NULL;
}

void keep_sample(const SDL_GamepadSensorEvent &event)
{
    KeptPad *pad = kept_pad_of(event.which);
    if (!pad || event.sensor <= 0 || event.sensor >= SENSOR_TYPES) {
        return;
    }
    SDL_memcpy(pad->latest[event.sensor], event.data, sizeof pad->latest[0]);
    pad->sampled |= 1u << event.sensor;
    KeptSample *sample = pad->samples[event.sensor].add(false);
    sample->time = event.sensor_timestamp ? event.sensor_timestamp : event.timestamp;
    SDL_memcpy(sample->values, event.data, sizeof sample->values);
}

void keep_touch(const SDL_GamepadTouchpadEvent &event)
{
    KeptPad *pad = kept_pad_of(event.which);
    if (!pad) {
        return;
    }
    /* The game's pads have one touchpad. */
    if (event.touchpad == 0 && event.finger >= 0 && event.finger < MOST_FINGERS) {
        float *finger = pad->fingers[event.finger];
        finger[0] = event.type == SDL_EVENT_GAMEPAD_TOUCHPAD_UP ? 0.0f : 1.0f;
        finger[1] = event.x;
        finger[2] = event.y;
        finger[3] = event.pressure;
    }
    KeptTouch *touch = pad->touches.add(false);
    touch->time = event.timestamp;
    touch->kind = event.type;
    touch->touchpad = event.touchpad;
    touch->finger = event.finger;
    touch->x = event.x;
    touch->y = event.y;
    touch->pressure = event.pressure;
}

void keep_change(SDL_JoystickID id, Uint64 time, int control, int value)
{
    KeptPad *pad = kept_pad_of(id);
    KeptChange *change = pad ? pad->changes.add(true) : NULL;
    if (change) {
        change->time = time;
        change->control = control;
        change->value = value;
    }
}

/* The game's event loop as above, keeping everything as it folds. */
void kept_game_fold_events()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        Player *player;
        switch (event.type) {
        case SDL_EVENT_GAMEPAD_SENSOR_UPDATE:
            keep_sample(event.gsensor);
            break;
        case SDL_EVENT_GAMEPAD_TOUCHPAD_DOWN:
        case SDL_EVENT_GAMEPAD_TOUCHPAD_MOTION:
        case SDL_EVENT_GAMEPAD_TOUCHPAD_UP:
            keep_touch(event.gtouchpad);
            break;
        case SDL_EVENT_GAMEPAD_AXIS_MOTION:
            player = player_of(event.gaxis.which);
            if (player) {
                player->axes[event.gaxis.axis] = event.gaxis.value;
                keep_change(event.gaxis.which, event.gaxis.timestamp, CONTROL_AXIS + event.gaxis.axis,
                            event.gaxis.value);
            }
            break;
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        case SDL_EVENT_GAMEPAD_BUTTON_UP:
            player = player_of(event.gbutton.which);
            if (player) {
                Uint32 bit = 1u << event.gbutton.button;
                player->buttons = event.gbutton.down ? player->buttons | bit : player->buttons & ~bit;
                keep_change(event.gbutton.which, event.gbutton.timestamp, event.gbutton.button,
                            event.gbutton.down);
            }
            break;
        case SDL_EVENT_JOYSTICK_BATTERY_UPDATED:
            if (KeptPad *pad = kept_pad_of(event.jbattery.which)) {
                pad->power = event.jbattery.state;
                pad->percent = event.jbattery.percent;
            }
            break;
        case SDL_EVENT_GAMEPAD_ADDED:
            player = player_of(0);
            if (player && !player_of(event.gdevice.which)) {
                player->gamepad = SDL_OpenGamepad(event.gdevice.which);
                player->id = player->gamepad ? event.gdevice.which : 0;
                kept_pads[player - players] = KeptPad{};
            }
            break;
        case SDL_EVENT_GAMEPAD_REMOVED:
            player = player_of(event.gdevice.which);
            if (player) {
                SDL_CloseGamepad(player->gamepad);
                *player = Player{};
            }
            break;
        default:
            break;
        }
    }
}

/* The frame of floor_frame4, taking everything each pad's rings hold. */
bool kept_game_frame4(long frame, int parts)
{
    int turn = static_cast<int>(frame % PLAYERS);
    floor_frame4_inputs(frame, parts);
    kept_game_fold_events();
    float sum = 0.0f;
    for (int p = 0; p < PLAYERS; ++p) {
        const Player &player = players[p];
        KeptPad &pad = kept_pads[p];
        const Sint16 *axes = player.axes;
        sum += stick_value(axes[SDL_GAMEPAD_AXIS_LEFTX], axes[SDL_GAMEPAD_AXIS_LEFTY], axes[SDL_GAMEPAD_AXIS_LEFTX]);
        sum += stick_value(axes[SDL_GAMEPAD_AXIS_LEFTX], axes[SDL_GAMEPAD_AXIS_LEFTY], axes[SDL_GAMEPAD_AXIS_LEFTY]);
        sum += stick_value(axes[SDL_GAMEPAD_AXIS_RIGHTX], axes[SDL_GAMEPAD_AXIS_RIGHTY], axes[SDL_GAMEPAD_AXIS_RIGHTX]);
        sum += stick_value(axes[SDL_GAMEPAD_AXIS_RIGHTX], axes[SDL_GAMEPAD_AXIS_RIGHTY], axes[SDL_GAMEPAD_AXIS_RIGHTY]);
        for (int button = 0; button < FACE_BUTTONS; ++button) {
            sum += (player.buttons >> button) & 1;
        }
        for (int type = 1; type < SENSOR_TYPES; ++type) {
            KeptRing<KeptSample, DEFAULT_STREAM_CAPACITY> &samples = pad.samples[type];
            if (type == SDL_SENSOR_GYRO) {
                for (int i = 0; i < samples.count; ++i) {
                    const KeptSample &sample = samples.at(i);
                    sum += sample.values[0] + sample.values[1] + sample.values[2];
                }
            }
            samples.take_all();
        }
        for (int i = 0; i < pad.touches.count; ++i) {
            sum += pad.touches.at(i).x + pad.touches.at(i).y;
        }
        pad.touches.take_all();
        pad.changes.take_all();
    }
    frame_sink = sum;
    return !(parts & FRAME_RUMBLE) || SDL_RumbleGamepad(players[turn].gamepad, 1000, 1000, 100);
}

/* ---- The library, called from C++ ------------------------------------- */

FakeJni *jni;
FakeIntArray *records_array;
/* A pretend pad of the extras library, which can rumble. */
jint extras_pad;

bool library_rumble()
{
    return Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeRumble(jni->env(), nullptr, extras_pad, 1000,
                                                                                   1000, 100);
}

int library_battery()
{
    return Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePowerState(jni->env(), nullptr, extras_pad);
}

/* Where the extras' reads hand back what they read, as the Java side shares it. */
FakeExchange *exchange;

bool library_sensor_of(jint pad)
{
    return Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorData(
        jni->env(), nullptr, pad, net_quillmarsh_Tidewell_gamepad_Sensor_GYRO);
}

jint library_fingers_of(jint pad)
{
    return Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFingers(jni->env(), nullptr, pad, 2);
}

bool library_sensor()
{
    return library_sensor_of(extras_pad);
}

bool library_finger()
{
    return library_fingers_of(extras_pad) > 0;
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

jint library_plug()
{
    return Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendPlug(jni->env(), nullptr, 0x1209,
                                                                                        0x0002);
}

/* Turns the pad's gyroscope on and gives it a sample, which the next poll
 * delivers: until then it has no reading. */
bool library_enable_gyro(jint pad)
{
    const jint gyro = net_quillmarsh_Tidewell_gamepad_Sensor_GYRO;
    return Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetSensorEnabled(jni->env(), nullptr, pad, gyro,
                                                                                              JNI_TRUE) &&
           Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendSensor(jni->env(), nullptr, pad, gyro, 0.0f,
                                                                                          0.0f, 0.0f);
}

bool library_bring_up()
{
    jni = new FakeJni;
    records_array = new FakeIntArray;
    records_array->ints.assign(64 * 4, 0);
    exchange = new FakeExchange(net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_EXCHANGE_INTS,
                                net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_EXCHANGE_FLOATS,
                                net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_EXCHANGE_LONGS);
    Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeShareExchange(
        jni->env(), nullptr, jni->ref(exchange->ints), jni->ref(exchange->floats), jni->ref(exchange->longs));
    if (Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_start(jni->env(), nullptr)) {
        return false;
    }
    if (Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendPlug(jni->env(), nullptr, 0x1209,
                                                                          0x0001) == 0) {
        return false;
    }
    extras_pad = library_plug();
    library_drain();
    return extras_pad != 0 && library_enable_gyro(extras_pad);
}

/* The four players as the Java tracker keeps them, and the IDs it asks about. */
struct LibraryPlayer {
    jint id;
    jint axes[SDL_GAMEPAD_AXIS_COUNT];
    jint buttons;
};

LibraryPlayer library_players[PLAYERS];
FakeIntArray *player_ids;

/* What the tracker's one collect per update copies out of the exchange. */
std::vector<jint> collect_ints;
std::vector<jfloat> collect_floats;
std::vector<jlong> collect_longs;
FakeIntArray *open_ids;
jlong library_sensor_time;

LibraryPlayer *library_player_of(jint id)
{
    for (LibraryPlayer &player : library_players) {
        if (player.id == id) {
            return &player;
        }
    }
    return NULL;
}

/* Polls until SDL's queue is empty, folding each record into its player. */
void library_fold_records()
{
    const jint capacity = static_cast<jint>(records_array->ints.size() / 4);
    jint count;
    do {
        count = static_cast<jint>(library_poll());
        for (jint i = 0; i < count; ++i) {
            const jint *record = &records_array->ints[static_cast<size_t>(i) * 4];
            LibraryPlayer *player = library_player_of(record[1]);
            if (!player) {
                continue;
            }
            if (record[0] == net_quillmarsh_Tidewell_gamepad_DesktopGamepads_KIND_AXIS) {
                player->axes[record[2]] = record[3];
            } else if (record[0] == net_quillmarsh_Tidewell_gamepad_DesktopGamepads_KIND_BUTTON) {
                jint bit = 1 << record[2];
                player->buttons = record[3] ? player->buttons | bit : player->buttons & ~bit;
            }
        }
    } while (count == capacity);
}

bool library_seat_players()
{
    Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendUnplug(jni->env(), nullptr);
    library_players[0].id = extras_pad;
    for (int i = 1; i < PLAYERS; ++i) {
        library_players[i].id = library_plug();
    }
    // The poll opens the new pads as gamepads.
    library_fold_records();
    for (const LibraryPlayer &player : library_players) {
        if (!library_enable_gyro(player.id)) {
            return false;
        }
    }
    library_fold_records();
    player_ids = new FakeIntArray;
    for (const LibraryPlayer &player : library_players) {
        if (!library_sensor_of(player.id) ||
            library_fingers_of(player.id) != PRETEND_FINGERS) {
            return false;
        }
        player_ids->ints.push_back(player.id);
    }
    collect_ints.assign(net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_EXCHANGE_INTS, 0);
    collect_floats.assign(net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_EXCHANGE_FLOATS, 0.0f);
    collect_longs.assign(net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_EXCHANGE_LONGS, 0);
    open_ids = new FakeIntArray;
    open_ids->ints.assign(16, 0);
    return true;
}

/* The frame's inputs through the natives the Java pretend pads call: each
 * pad's samples, one pad's touch, one button. */
void library_frame4_inputs(long frame, int parts)
{
    JNIEnv *env = jni->env();
    int turn = static_cast<int>(frame % PLAYERS);
    bool down = (frame / PLAYERS & 1) == 0;
    if (parts & FRAME_SAMPLES_SENT) {
        /* One call a pad, the samples in the exchange, as PretendPads.queueSamples. */
        jfloat *values = exchange->floats.as<jfloat>();
        jlong *times = exchange->longs.as<jlong>();
        for (const LibraryPlayer &player : library_players) {
            for (int i = 0; i < FRAME_SAMPLES; ++i) {
                library_sensor_time += static_cast<jlong>(SAMPLE_NANOS);
                values[i * 3] = 0.01f;
                values[i * 3 + 1] = 0.02f;
                values[i * 3 + 2] = 0.03f;
                times[i] = library_sensor_time;
            }
            Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendQueueSamples(
                env, nullptr, player.id, net_quillmarsh_Tidewell_gamepad_Sensor_GYRO, FRAME_SAMPLES);
        }
    }
    if (parts & FRAME_TOUCH) {
        Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendQueueTouch(
            env, nullptr, library_players[turn].id, 0, down ? JNI_TRUE : JNI_FALSE, TOUCH_X, TOUCH_Y, 0.5f, 0);
    }
    if (parts & FRAME_BUTTON) {
        Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendButton(
            env, nullptr, library_players[turn].id, SDL_GAMEPAD_BUTTON_SOUTH, down ? JNI_TRUE : JNI_FALSE);
    }
}

/* The same frame through the natives the Java tracker and pads call: its
 * inputs; the poll; the one collect of every pad's samples and touches (and,
 * every 32 updates, the open gamepads); a rumble. */
bool library_frame4(long frame, int parts)
{
    JNIEnv *env = jni->env();
    int turn = static_cast<int>(frame % PLAYERS);
    library_frame4_inputs(frame, parts);
    library_fold_records();
    jint *shared_ints = exchange->ints.as<jint>();
    SDL_memcpy(shared_ints, player_ids->ints.data(), PLAYERS * sizeof(jint));
    if (Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeCollect(env, nullptr, PLAYERS) != 0) {
        return false;
    }
    /* The tracker copies what the collect wrote into arrays of its own. */
    SDL_memcpy(collect_ints.data(), shared_ints, static_cast<size_t>(shared_ints[COLLECT_INTS]) * sizeof(jint));
    SDL_memcpy(collect_floats.data(), exchange->floats.as<jfloat>(),
               static_cast<size_t>(shared_ints[COLLECT_FLOATS]) * sizeof(jfloat));
    SDL_memcpy(collect_longs.data(), exchange->longs.as<jlong>(),
               static_cast<size_t>(shared_ints[COLLECT_LONGS]) * sizeof(jlong));
    if (frame % 32 == 0) {
        Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeOpenGamepads(env, nullptr, jni->ref(*open_ids));
    }
    float sum = 0.0f;
    const jint *ints = collect_ints.data();
    const jfloat *floats = collect_floats.data();
    int at_float = 0;
    for (int p = 0; p < PLAYERS; ++p) {
        const LibraryPlayer &player = library_players[p];
        const jint *counts = ints + COLLECT_HEADER + p * PAD_INTS;
        for (int type = 1; type < SENSOR_TYPES; ++type) {
            int samples = counts[PAD_SAMPLES + type];
            if (type == net_quillmarsh_Tidewell_gamepad_Sensor_GYRO) {
                for (int i = 0; i < samples * SENSOR_VALUES; ++i) {
                    sum += floats[at_float + i];
                }
            }
            at_float += samples * SENSOR_VALUES;
        }
        int touches = counts[PAD_TOUCHES];
        for (int i = 0; i < touches; ++i) {
            sum += floats[at_float + i * TOUCH_VALUES] + floats[at_float + i * TOUCH_VALUES + 1];
        }
        at_float += touches * TOUCH_VALUES;
        const jint *axes = player.axes;
        sum += stick_value(axes[SDL_GAMEPAD_AXIS_LEFTX], axes[SDL_GAMEPAD_AXIS_LEFTY], axes[SDL_GAMEPAD_AXIS_LEFTX]);
        sum += stick_value(axes[SDL_GAMEPAD_AXIS_LEFTX], axes[SDL_GAMEPAD_AXIS_LEFTY], axes[SDL_GAMEPAD_AXIS_LEFTY]);
        sum += stick_value(axes[SDL_GAMEPAD_AXIS_RIGHTX], axes[SDL_GAMEPAD_AXIS_RIGHTY], axes[SDL_GAMEPAD_AXIS_RIGHTX]);
        sum += stick_value(axes[SDL_GAMEPAD_AXIS_RIGHTX], axes[SDL_GAMEPAD_AXIS_RIGHTY], axes[SDL_GAMEPAD_AXIS_RIGHTY]);
        for (int button = 0; button < FACE_BUTTONS; ++button) {
            sum += (player.buttons >> button) & 1;
        }
    }
    frame_sink = sum;
    return !(parts & FRAME_RUMBLE) || Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeRumble(
                                          env, nullptr, library_players[turn].id, 1000, 1000, 100);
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

/* Four-player frames; ns per frame, or -1 when a rumble was refused. */
long frames_played;

double frame4_ns(const Side &side, long iterations, int parts)
{
    long taken = 0;
    Clock::time_point start = Clock::now();
    for (long i = 0; i < iterations; ++i) {
        taken += side.frame4(frames_played++, parts);
    }
    double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / iterations;
    return taken < iterations ? -1.0 : ns;
}

/*
 * A frame's input calls alone, in blocks of frames whose samples and touches
 * the pads' queues hold; after each block, untimed frames with no inputs
 * deliver what was queued (SDL before 3.4 sends one sample an update).
 */
double frame4_inputs_ns(const Side &side, long iterations)
{
    const long block_frames = 100;
    long drain_frames = SDL_GetVersion() >= SDL_VERSIONNUM(3, 4, 0) ? 2 : block_frames * FRAME_SAMPLES + 2;
    double ns = 0.0;
    for (long done = 0; done < iterations;) {
        long block = SDL_min(block_frames, iterations - done);
        Clock::time_point start = Clock::now();
        for (long i = 0; i < block; ++i) {
            side.frame4_inputs(frames_played++, FRAME_ALL);
        }
        ns += std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        for (long i = 0; i < drain_frames; ++i) {
            side.frame4(frames_played++, 0);
        }
        done += block;
    }
    return ns / iterations;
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
        } else if (fields == 1 && std::strcmp(figure, "players") == 0) {
            value = side.seat_players() ? 1.0 : -1.0;
        } else if (fields == 2 && std::strcmp(figure, "frame4") == 0) {
            value = frame4_ns(side, a, FRAME_ALL);
        } else if (fields == 2 && std::strcmp(figure, "samples") == 0) {
            value = frame4_ns(side, a, FRAME_SAMPLES_SENT);
        } else if (fields == 2 && std::strcmp(figure, "touches") == 0) {
            value = frame4_ns(side, a, FRAME_TOUCH);
        } else if (fields == 2 && std::strcmp(figure, "inputs") == 0) {
            value = frame4_inputs_ns(side, a);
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
    const Side floor{floor_button, floor_axis, floor_drain, floor_rumble, floor_battery,
                     floor_sensor, floor_finger, floor_seat_players, floor_frame4, floor_frame4_inputs};
    const Side kept_game{floor_button, floor_axis, floor_drain, floor_rumble, floor_battery,
                         floor_sensor, floor_finger, floor_seat_players, kept_game_frame4, floor_frame4_inputs};
    const Side library{library_button, library_axis, library_drain, library_rumble, library_battery,
                       library_sensor, library_finger, library_seat_players, library_frame4,
                       library_frame4_inputs};
    if (argc == 2 && std::strcmp(argv[1], "floor") == 0) {
        return floor_bring_up() ? serve(floor) : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "threaded-floor") == 0) {
        start_idle_thread();
        return floor_bring_up() ? serve(floor) : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "threaded-kept-game") == 0) {
        start_idle_thread();
        return floor_bring_up() ? serve(kept_game) : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "library") == 0) {
        return library_bring_up() ? serve(library) : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "threaded-library") == 0) {
        start_idle_thread();
        return library_bring_up() ? serve(library) : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "allocations") == 0 && std::atol(argv[2]) > 0) {
        return count_allocations(std::atol(argv[2]));
    }
    std::fprintf(stderr,
                 "usage: poll_native --version | floor | threaded-floor | threaded-kept-game | library\n"
                 "       | threaded-library\n"
                 "       | allocations POLLS\n");
    return 2;
}
