/*
 * tidewell_gamepad: the native half of net.quillmarsh.Tidewell.gamepad.DesktopGamepads.
 *
 * Eight JNI functions over SDL 3's gamepad subsystem. The library keeps two
 * pieces of process-wide state, a table of open gamepads and the handle of the
 * pretend (virtual) controller, and calls back into the VM only through
 * GetArrayLength, SetIntArrayRegion and NewStringUTF. Callers serialise all
 * calls; nothing here locks, allocates or logs.
 */
#include "net_quillmarsh_Tidewell_gamepad_DesktopGamepads.h"
#include "start_hints.h"

#include <SDL3/SDL.h>

/* We only need SDL_SetMainReady; the JVM owns main(). */
#define SDL_MAIN_HANDLED
#include <SDL3/SDL_main.h>

/* The record layout and the counts the Java side relies on are constants of
 * the Java class, which javac writes into the generated header. */
enum {
    MAX_GAMEPADS = net_quillmarsh_Tidewell_gamepad_DesktopGamepads_MAX_GAMEPADS,
    RECORD_INTS = net_quillmarsh_Tidewell_gamepad_DesktopGamepads_RECORD_INTS,
    KIND_ADDED = net_quillmarsh_Tidewell_gamepad_DesktopGamepads_KIND_ADDED,
    KIND_REMOVED = net_quillmarsh_Tidewell_gamepad_DesktopGamepads_KIND_REMOVED,
    KIND_BUTTON = net_quillmarsh_Tidewell_gamepad_DesktopGamepads_KIND_BUTTON,
    KIND_AXIS = net_quillmarsh_Tidewell_gamepad_DesktopGamepads_KIND_AXIS,
    /* The pretend controller has every axis and button SDL 3 defines. */
    PRETEND_AXES = net_quillmarsh_Tidewell_gamepad_DesktopGamepads_AXIS_COUNT,
    PRETEND_BUTTONS = net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_COUNT
};

enum {
    NAME_BUFFER_SIZE = 128,
    RECORD_BUFFER_RECORDS = 32
};

/* ---- SDL's numbering ------------------------------------------------ */

/* The Java class numbers buttons, axes and types as SDL does, and records
 * carry SDL's values as they are: the build fails where the two differ. */
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_SOUTH == SDL_GAMEPAD_BUTTON_SOUTH, "BUTTON_SOUTH");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_EAST == SDL_GAMEPAD_BUTTON_EAST, "BUTTON_EAST");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_WEST == SDL_GAMEPAD_BUTTON_WEST, "BUTTON_WEST");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_NORTH == SDL_GAMEPAD_BUTTON_NORTH, "BUTTON_NORTH");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_BACK == SDL_GAMEPAD_BUTTON_BACK, "BUTTON_BACK");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_GUIDE == SDL_GAMEPAD_BUTTON_GUIDE, "BUTTON_GUIDE");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_START == SDL_GAMEPAD_BUTTON_START, "BUTTON_START");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_LEFT_STICK == SDL_GAMEPAD_BUTTON_LEFT_STICK, "BUTTON_LEFT_STICK");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_RIGHT_STICK == SDL_GAMEPAD_BUTTON_RIGHT_STICK, "BUTTON_RIGHT_STICK");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_LEFT_SHOULDER == SDL_GAMEPAD_BUTTON_LEFT_SHOULDER, "BUTTON_LEFT_SHOULDER");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_RIGHT_SHOULDER == SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER, "BUTTON_RIGHT_SHOULDER");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_DPAD_UP == SDL_GAMEPAD_BUTTON_DPAD_UP, "BUTTON_DPAD_UP");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_DPAD_DOWN == SDL_GAMEPAD_BUTTON_DPAD_DOWN, "BUTTON_DPAD_DOWN");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_DPAD_LEFT == SDL_GAMEPAD_BUTTON_DPAD_LEFT, "BUTTON_DPAD_LEFT");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_DPAD_RIGHT == SDL_GAMEPAD_BUTTON_DPAD_RIGHT, "BUTTON_DPAD_RIGHT");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_MISC1 == SDL_GAMEPAD_BUTTON_MISC1, "BUTTON_MISC1");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_RIGHT_PADDLE1 == SDL_GAMEPAD_BUTTON_RIGHT_PADDLE1, "BUTTON_RIGHT_PADDLE1");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_LEFT_PADDLE1 == SDL_GAMEPAD_BUTTON_LEFT_PADDLE1, "BUTTON_LEFT_PADDLE1");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_RIGHT_PADDLE2 == SDL_GAMEPAD_BUTTON_RIGHT_PADDLE2, "BUTTON_RIGHT_PADDLE2");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_LEFT_PADDLE2 == SDL_GAMEPAD_BUTTON_LEFT_PADDLE2, "BUTTON_LEFT_PADDLE2");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_TOUCHPAD == SDL_GAMEPAD_BUTTON_TOUCHPAD, "BUTTON_TOUCHPAD");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_MISC2 == SDL_GAMEPAD_BUTTON_MISC2, "BUTTON_MISC2");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_MISC3 == SDL_GAMEPAD_BUTTON_MISC3, "BUTTON_MISC3");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_MISC4 == SDL_GAMEPAD_BUTTON_MISC4, "BUTTON_MISC4");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_MISC5 == SDL_GAMEPAD_BUTTON_MISC5, "BUTTON_MISC5");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_MISC6 == SDL_GAMEPAD_BUTTON_MISC6, "BUTTON_MISC6");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_BUTTON_COUNT == SDL_GAMEPAD_BUTTON_COUNT, "BUTTON_COUNT");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_AXIS_LEFTX == SDL_GAMEPAD_AXIS_LEFTX, "AXIS_LEFTX");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_AXIS_LEFTY == SDL_GAMEPAD_AXIS_LEFTY, "AXIS_LEFTY");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_AXIS_RIGHTX == SDL_GAMEPAD_AXIS_RIGHTX, "AXIS_RIGHTX");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_AXIS_RIGHTY == SDL_GAMEPAD_AXIS_RIGHTY, "AXIS_RIGHTY");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_AXIS_LEFT_TRIGGER == SDL_GAMEPAD_AXIS_LEFT_TRIGGER, "AXIS_LEFT_TRIGGER");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_AXIS_RIGHT_TRIGGER == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, "AXIS_RIGHT_TRIGGER");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_AXIS_COUNT == SDL_GAMEPAD_AXIS_COUNT, "AXIS_COUNT");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_TYPE_UNKNOWN == SDL_GAMEPAD_TYPE_UNKNOWN, "TYPE_UNKNOWN");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_TYPE_STANDARD == SDL_GAMEPAD_TYPE_STANDARD, "TYPE_STANDARD");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_TYPE_XBOX360 == SDL_GAMEPAD_TYPE_XBOX360, "TYPE_XBOX360");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_TYPE_XBOXONE == SDL_GAMEPAD_TYPE_XBOXONE, "TYPE_XBOXONE");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_TYPE_PS3 == SDL_GAMEPAD_TYPE_PS3, "TYPE_PS3");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_TYPE_PS4 == SDL_GAMEPAD_TYPE_PS4, "TYPE_PS4");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_TYPE_PS5 == SDL_GAMEPAD_TYPE_PS5, "TYPE_PS5");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_TYPE_NINTENDO_SWITCH_PRO == SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO, "TYPE_NINTENDO_SWITCH_PRO");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_TYPE_NINTENDO_SWITCH_JOYCON_LEFT == SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_LEFT, "TYPE_NINTENDO_SWITCH_JOYCON_LEFT");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT == SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_RIGHT, "TYPE_NINTENDO_SWITCH_JOYCON_RIGHT");
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_TYPE_NINTENDO_SWITCH_JOYCON_PAIR == SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_JOYCON_PAIR, "TYPE_NINTENDO_SWITCH_JOYCON_PAIR");
/* Types SDL added later; an older SDL reports such a pad as another type. */
#if SDL_VERSION_ATLEAST(3, 4, 0)
static_assert(net_quillmarsh_Tidewell_gamepad_DesktopGamepads_TYPE_GAMECUBE == SDL_GAMEPAD_TYPE_GAMECUBE, "TYPE_GAMECUBE");
#endif

static SDL_Gamepad *gamepad_slots[MAX_GAMEPADS];
static SDL_Joystick *pretend_joystick;

/* ---- Runtime lifecycle ------------------------------------------------ */

extern "C" JNIEXPORT jstring JNICALL
Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_start(JNIEnv *env, jclass)
{
    tidewell_set_start_hints();
    SDL_SetMainReady();

    if (SDL_Init(SDL_INIT_GAMEPAD)) {
        return NULL;
    }
    return env->NewStringUTF(SDL_GetError());
}

extern "C" JNIEXPORT void JNICALL
Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_stop(JNIEnv *, jclass)
{
    for (int slot = 0; slot < MAX_GAMEPADS; ++slot) {
        if (gamepad_slots[slot]) {
            SDL_CloseGamepad(gamepad_slots[slot]);
        }
        gamepad_slots[slot] = NULL;
    }
    /* SDL_Quit closes the pretend joystick and removes its device, so the
     * handle must not outlive it. */
    pretend_joystick = NULL;
    SDL_Quit();
}

/* ---- Event poll ------------------------------------------------------- */

/* The lowest slot that holds the gamepad with this instance ID, or -1. */
static int slot_of(SDL_JoystickID id)
{
    for (int slot = 0; slot < MAX_GAMEPADS; ++slot) {
        if (gamepad_slots[slot] && SDL_GetGamepadID(gamepad_slots[slot]) == id) {
            return slot;
        }
    }
    return -1;
}

static int lowest_free_slot(void)
{
    for (int slot = 0; slot < MAX_GAMEPADS; ++slot) {
        if (!gamepad_slots[slot]) {
            return slot;
        }
    }
    return -1;
}

/* Opens a newly announced gamepad into the slot table and fills its
 * KIND_ADDED record. Returns false when the event yields no record. */
static bool open_added_gamepad(SDL_JoystickID id, jint record[RECORD_INTS])
{
    /* SDL releases before 3.2.20 announce an automatically mapped device
     * twice; one connection must take one slot and one record. */
    if (slot_of(id) >= 0) {
        return false;
    }
    SDL_Gamepad *gamepad = SDL_OpenGamepad(id);
    if (!gamepad) {
        return false;
    }
    int slot = lowest_free_slot();
    if (slot < 0) {
        SDL_CloseGamepad(gamepad);
        return false;
    }
    gamepad_slots[slot] = gamepad;

    Uint32 vendor = SDL_GetGamepadVendor(gamepad);
    Uint32 product = SDL_GetGamepadProduct(gamepad);
    record[0] = KIND_ADDED;
    record[1] = (jint)id;
    record[2] = (jint)((vendor << 16) | product);
    record[3] = (jint)SDL_GetRealGamepadType(gamepad);
    return true;
}

/* Closes and empties every slot that holds the removed gamepad. */
static void close_removed_gamepad(SDL_JoystickID id)
{
    for (int slot = slot_of(id); slot >= 0; slot = slot_of(id)) {
        SDL_CloseGamepad(gamepad_slots[slot]);
        gamepad_slots[slot] = NULL;
    }
}

/* Handles one SDL event: opens an added gamepad, closes a removed one, and
 * fills the event's record. Returns false for events dropped without one. */
static bool handle_event(const SDL_Event *event, jint record[RECORD_INTS])
{
    record[0] = record[1] = record[2] = record[3] = 0;

    switch (event->type) {
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        record[0] = KIND_AXIS;
        record[1] = (jint)event->gaxis.which;
        record[2] = (jint)event->gaxis.axis;
        record[3] = (jint)event->gaxis.value;
        return true;

    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
        record[0] = KIND_BUTTON;
        record[1] = (jint)event->gbutton.which;
        record[2] = (jint)event->gbutton.button;
        record[3] = event->gbutton.down ? 1 : 0;
        return true;

    case SDL_EVENT_GAMEPAD_ADDED:
        return open_added_gamepad(event->gdevice.which, record);

    case SDL_EVENT_GAMEPAD_REMOVED:
        close_removed_gamepad(event->gdevice.which);
        record[0] = KIND_REMOVED;
        record[1] = (jint)event->gdevice.which;
        return true;

    default:
        return false;
    }
}

/* Writes `count` buffered records after the `written` already in the array;
 * returns the new number written. */
static jint write_records(JNIEnv *env, jintArray out, jint written, const jint *buffer, jint count)
{
    env->SetIntArrayRegion(out, written * RECORD_INTS, count * RECORD_INTS, buffer);
    return written + count;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_poll(JNIEnv *env, jclass, jintArray out)
{
    /* A null array would take the whole VM down inside GetArrayLength. */
    if (!out) {
        return 0;
    }
    jint capacity = env->GetArrayLength(out) / RECORD_INTS;
    jint written = 0;
    /* Records gather on the stack and reach the array in as few
     * SetIntArrayRegion calls as the buffer allows: each call crosses into
     * the VM, which costs more than the copy. */
    jint buffer[RECORD_BUFFER_RECORDS * RECORD_INTS];
    jint buffered = 0;

    while (written + buffered < capacity) {
        SDL_Event event;
        if (!SDL_PollEvent(&event)) {
            break;
        }
        if (handle_event(&event, &buffer[buffered * RECORD_INTS])) {
            ++buffered;
            if (buffered == RECORD_BUFFER_RECORDS) {
                written = write_records(env, out, written, buffer, buffered);
                buffered = 0;
            }
        }
    }
    if (buffered > 0) {
        written = write_records(env, out, written, buffer, buffered);
    }
    return written;
}

/* ---- Gamepad name ----------------------------------------------------- */

/* Copies at most size - 1 bytes of name into buffer, turning every byte that
 * is not printable ASCII (controls, DEL, each byte of a UTF-8 sequence) into
 * a space, and terminates it. */
static void copy_printable_ascii(const char *name, char *buffer, int size)
{
    int length = 0;
    while (length < size - 1 && name[length] != '\0') {
        unsigned char byte = (unsigned char)name[length];
        buffer[length] = (byte >= 0x20 && byte <= 0x7E) ? (char)byte : ' ';
        ++length;
    }
    buffer[length] = '\0';
}

extern "C" JNIEXPORT jstring JNICALL
Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_name(JNIEnv *env, jclass, jint id)
{
    SDL_Gamepad *gamepad = SDL_GetGamepadFromID((SDL_JoystickID)id);
    if (!gamepad) {
        return NULL;
    }
    const char *name = SDL_GetGamepadName(gamepad);
    if (!name) {
        return NULL;
    }
    char buffer[NAME_BUFFER_SIZE];
    copy_printable_ascii(name, buffer, NAME_BUFFER_SIZE);
    return env->NewStringUTF(buffer);
}

/* ---- Pretend controller ----------------------------------------------- */

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendPlug(JNIEnv *, jclass,
                                                                 jint vendor, jint product)
{
    /* SDL accepts a virtual device before its gamepad subsystem is up and
     * announces it at the next start; a device must not outlive the runtime
     * that owns it. */
    if (!SDL_WasInit(SDL_INIT_GAMEPAD)) {
        return 0;
    }

    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.vendor_id = (Uint16)vendor;
    desc.product_id = (Uint16)product;
    desc.naxes = PRETEND_AXES;
    desc.nbuttons = PRETEND_BUTTONS;
    desc.name = "Pretend controller";

    /* A second plug takes the handle over: the first pad stays attached and
     * open, out of reach of the pretend calls, until the runtime stops. */
    SDL_JoystickID id = SDL_AttachVirtualJoystick(&desc);
    if (id == 0) {
        pretend_joystick = NULL;
        return 0;
    }
    pretend_joystick = SDL_OpenJoystick(id);
    return (jint)id;
}

extern "C" JNIEXPORT void JNICALL
Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendUnplug(JNIEnv *, jclass)
{
    if (!pretend_joystick) {
        return;
    }
    /* Read the ID while the handle is still open; detach after closing. */
    SDL_JoystickID id = SDL_GetJoystickID(pretend_joystick);
    SDL_CloseJoystick(pretend_joystick);
    pretend_joystick = NULL;
    SDL_DetachVirtualJoystick(id);
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendAxis(JNIEnv *, jclass,
                                                                 jint axis, jint value)
{
    /* SDL's own check for a null handle can be compiled out. */
    if (!pretend_joystick) {
        return JNI_FALSE;
    }
    return SDL_SetJoystickVirtualAxis(pretend_joystick, axis, (Sint16)value) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendButton(JNIEnv *, jclass,
                                                                   jint button, jboolean pressed)
{
    if (!pretend_joystick) {
        return JNI_FALSE;
    }
    return SDL_SetJoystickVirtualButton(pretend_joystick, button, pressed == JNI_TRUE) ? JNI_TRUE
                                                                                      : JNI_FALSE;
}
