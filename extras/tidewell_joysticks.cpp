/*
 * Joysticks in tidewell_gamepad_extras: the native half of
 * net.quillmarsh.Tidewell.gamepad.natives.JoystickNatives.
 *
 * Every device SDL's joystick layer sees, gamepads among them: which are
 * connected, what each says of itself, its axes, buttons, hats and balls in
 * one read, rumble, and pretend joysticks of any type and counts for tests
 * (without balls: SDL 3.4's virtual joysticks keep theirs from the joystick
 * they open as).
 *
 * Connections are found by asking SDL_GetJoysticks at each update rather
 * than from events: the main library's poll drains SDL's queue, and an event
 * watch would have to be added again after every SDL_Quit (which drops
 * watches) and runs on whichever thread pumps. Asking takes nothing from the
 * queue, so the gamepad records stay exactly as they are.
 *
 * The extras open each joystick they report (SDL counts opens, so this does
 * not disturb the gamepad the main poll opened on the same device), keep
 * each open in a table of their own and close it when the Java side lets go:
 * a close only ever gives back one of these opens, never the main library's.
 * As for the rest of the extras, the Java side calls all of this under the
 * main library's lock.
 */
#include "net_quillmarsh_Tidewell_gamepad_joystick_Joystick.h"
#include "net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives.h"
#include "net_quillmarsh_Tidewell_gamepad_pretend_PretendJoysticks.h"

#include <SDL3/SDL.h>

#include "pretend_device.h"

enum {
    DESCRIPTION_TYPE = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_TYPE,
    DESCRIPTION_VENDOR = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_VENDOR,
    DESCRIPTION_PRODUCT = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_PRODUCT,
    DESCRIPTION_AXES = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_AXES,
    DESCRIPTION_BUTTONS = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_BUTTONS,
    DESCRIPTION_HATS = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_HATS,
    DESCRIPTION_BALLS = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_BALLS,
    DESCRIPTION_GAMEPAD = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_GAMEPAD,
    DESCRIPTION_RUMBLE = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_RUMBLE,
    DESCRIPTION_INTS = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_INTS,
    DESCRIPTION_NAME = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_NAME,
    DESCRIPTION_GUID = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_GUID,
    DESCRIPTION_SERIAL = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_SERIAL,
    DESCRIPTION_PATH = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_PATH,
    DESCRIPTION_TEXTS = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_TEXTS,
    MOST_AXES = net_quillmarsh_Tidewell_gamepad_joystick_Joystick_MOST_AXES,
    MOST_BUTTONS = net_quillmarsh_Tidewell_gamepad_joystick_Joystick_MOST_BUTTONS,
    MOST_HATS = net_quillmarsh_Tidewell_gamepad_joystick_Joystick_MOST_HATS,
    MOST_BALLS = net_quillmarsh_Tidewell_gamepad_joystick_Joystick_MOST_BALLS,
    STATE_INTS = MOST_AXES + MOST_BUTTONS / 32 + MOST_HATS + 2 * MOST_BALLS,
    UPDATE_JOYSTICKS = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_UPDATE_JOYSTICKS,
    JOYSTICK_INTS = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_JOYSTICK_INTS,
    UPDATE_LAYOUT = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_UPDATE_LAYOUT,
    UPDATE_IDS = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_UPDATE_IDS,
    UPDATE_STATES = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_UPDATE_STATES,
    READ_CHANGED = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_READ_CHANGED,
    READ_SAME = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_READ_SAME,
    PRETEND_JOYSTICKS = net_quillmarsh_Tidewell_gamepad_pretend_PretendJoysticks_PRETEND_JOYSTICKS,
    RUMBLE_LOW = net_quillmarsh_Tidewell_gamepad_pretend_PretendJoysticks_RUMBLE_LOW,
    RUMBLE_HIGH = net_quillmarsh_Tidewell_gamepad_pretend_PretendJoysticks_RUMBLE_HIGH,
    RUMBLES = net_quillmarsh_Tidewell_gamepad_pretend_PretendJoysticks_RUMBLES,
    RUMBLE_INTS = net_quillmarsh_Tidewell_gamepad_pretend_PretendJoysticks_RUMBLE_INTS,
    GUID_TEXT_SIZE = 33
};

static_assert(MOST_BUTTONS % 32 == 0, "buttons fill whole words");
static_assert(UPDATE_IDS == UPDATE_LAYOUT + UPDATE_JOYSTICKS * JOYSTICK_INTS
                  && UPDATE_STATES == UPDATE_IDS + UPDATE_JOYSTICKS,
              "an update's array: the layout, then the IDs, then the states");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_TYPE_UNKNOWN == SDL_JOYSTICK_TYPE_UNKNOWN, "TYPE_UNKNOWN");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_TYPE_GAMEPAD == SDL_JOYSTICK_TYPE_GAMEPAD, "TYPE_GAMEPAD");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_TYPE_WHEEL == SDL_JOYSTICK_TYPE_WHEEL, "TYPE_WHEEL");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_TYPE_ARCADE_STICK == SDL_JOYSTICK_TYPE_ARCADE_STICK,
              "TYPE_ARCADE_STICK");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_TYPE_FLIGHT_STICK == SDL_JOYSTICK_TYPE_FLIGHT_STICK,
              "TYPE_FLIGHT_STICK");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_TYPE_DANCE_PAD == SDL_JOYSTICK_TYPE_DANCE_PAD, "TYPE_DANCE_PAD");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_TYPE_GUITAR == SDL_JOYSTICK_TYPE_GUITAR, "TYPE_GUITAR");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_TYPE_DRUM_KIT == SDL_JOYSTICK_TYPE_DRUM_KIT, "TYPE_DRUM_KIT");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_TYPE_ARCADE_PAD == SDL_JOYSTICK_TYPE_ARCADE_PAD,
              "TYPE_ARCADE_PAD");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_TYPE_THROTTLE == SDL_JOYSTICK_TYPE_THROTTLE, "TYPE_THROTTLE");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_HAT_UP == SDL_HAT_UP, "HAT_UP");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_HAT_RIGHT == SDL_HAT_RIGHT, "HAT_RIGHT");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_HAT_DOWN == SDL_HAT_DOWN, "HAT_DOWN");
static_assert(net_quillmarsh_Tidewell_gamepad_joystick_Joystick_HAT_LEFT == SDL_HAT_LEFT, "HAT_LEFT");

static int clamp_count(int count, int most)
{
    return count < 0 ? 0 : (count > most ? most : count);
}

/* A string SDL keeps, as Java text; null for none or an empty one. */
static jstring joystick_text(JNIEnv *env, const char *text)
{
    return text && *text ? env->NewStringUTF(text) : NULL;
}

/* The IDs of every joystick connected now into `out`; how many there are. */
static jint connected_ids(JNIEnv *env, jintArray out)
{
    if (!out || !SDL_WasInit(SDL_INIT_JOYSTICK)) {
        return 0;
    }
    jint capacity = env->GetArrayLength(out);
    int count = 0;
    SDL_JoystickID *ids = SDL_GetJoysticks(&count);
    if (!ids) {
        return 0;
    }
    jint written = count < capacity ? count : capacity;
    if (written > 0) {
        static_assert(sizeof(SDL_JoystickID) == sizeof(jint), "IDs copy as ints");
        env->SetIntArrayRegion(out, 0, written, (const jint *)ids);
    }
    SDL_free(ids);
    return count;
}

/* ---- The opens this library holds ------------------------------------ */

/* One open of a joystick, made by nativeOpen. */
struct Opened {
    SDL_JoystickID id;
    SDL_Joystick *joystick;
};

static Opened *opened;
static int opened_count;
static int opened_room;

static const char *const OPENS_PROPERTY = "tidewell.gamepad.extras.joystick_opens";

/* SDL closes every joystick as it quits, and destroys its global properties
 * last: then none of the opens is valid. */
static void SDLCALL forget_opens(void *, void *)
{
    SDL_free(opened);
    opened = NULL;
    opened_count = 0;
    opened_room = 0;
}

/* Keeps an open; false, with nothing kept, when there is no memory for it. */
static bool keep_open(SDL_JoystickID id, SDL_Joystick *joystick)
{
    SDL_PropertiesID globals = SDL_GetGlobalProperties();
    /* If SDL cannot keep the property it calls forget_opens at once. */
    if (!SDL_HasProperty(globals, OPENS_PROPERTY)
        && !SDL_SetPointerPropertyWithCleanup(globals, OPENS_PROPERTY, &opened, forget_opens, NULL)) {
        return false;
    }
    if (opened_count == opened_room) {
        int room = opened_room ? 2 * opened_room : 16;
        Opened *grown = (Opened *)SDL_realloc(opened, (size_t)room * sizeof(Opened));
        if (!grown) {
            return false;
        }
        opened = grown;
        opened_room = room;
    }
    opened[opened_count].id = id;
    opened[opened_count].joystick = joystick;
    ++opened_count;
    return true;
}

/* One open of this ID that this library holds, or -1. */
static int find_open(jint id)
{
    for (int i = 0; i < opened_count; ++i) {
        if (opened[i].id == (SDL_JoystickID)id) {
            return i;
        }
    }
    return -1;
}

/* A joystick this library holds open under this ID, while it is connected. */
static SDL_Joystick *connected_open(jint id)
{
    int at = SDL_WasInit(SDL_INIT_JOYSTICK) ? find_open(id) : -1;
    return at >= 0 && SDL_JoystickConnected(opened[at].joystick) ? opened[at].joystick : NULL;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeConnected(JNIEnv *env, jclass, jintArray out)
{
    return connected_ids(env, out);
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeIsGamepad(JNIEnv *, jclass, jint id)
{
    return SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_IsGamepad((SDL_JoystickID)id) ? JNI_TRUE : JNI_FALSE;
}

/*
 * Opens a joystick for the caller (one more open of SDL's count) and reads
 * what it says of itself: type, IDs, counts (each at most what the Java side
 * keeps room for), whether SDL maps it as a gamepad and whether it rumbles,
 * and its name, GUID, serial and path. Each open is matched by one close.
 */
extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeOpen(JNIEnv *env, jclass, jint id, jintArray out,
                                                                        jobjectArray texts)
{
    if (!out || !texts || env->GetArrayLength(out) < DESCRIPTION_INTS
        || env->GetArrayLength(texts) < DESCRIPTION_TEXTS || !SDL_WasInit(SDL_INIT_JOYSTICK)) {
        return JNI_FALSE;
    }
    SDL_Joystick *joystick = SDL_OpenJoystick((SDL_JoystickID)id);
    if (!joystick) {
        return JNI_FALSE;
    }
    if (!keep_open((SDL_JoystickID)id, joystick)) {
        SDL_CloseJoystick(joystick);
        return JNI_FALSE;
    }
    jint description[DESCRIPTION_INTS];
    description[DESCRIPTION_TYPE] = (jint)SDL_GetJoystickType(joystick);
    description[DESCRIPTION_VENDOR] = (jint)SDL_GetJoystickVendor(joystick);
    description[DESCRIPTION_PRODUCT] = (jint)SDL_GetJoystickProduct(joystick);
    description[DESCRIPTION_AXES] = clamp_count(SDL_GetNumJoystickAxes(joystick), MOST_AXES);
    description[DESCRIPTION_BUTTONS] = clamp_count(SDL_GetNumJoystickButtons(joystick), MOST_BUTTONS);
    description[DESCRIPTION_HATS] = clamp_count(SDL_GetNumJoystickHats(joystick), MOST_HATS);
    description[DESCRIPTION_BALLS] = clamp_count(SDL_GetNumJoystickBalls(joystick), MOST_BALLS);
    description[DESCRIPTION_GAMEPAD] = SDL_IsGamepad((SDL_JoystickID)id) ? 1 : 0;
    description[DESCRIPTION_RUMBLE] =
        SDL_GetBooleanProperty(SDL_GetJoystickProperties(joystick), SDL_PROP_JOYSTICK_CAP_RUMBLE_BOOLEAN, false) ? 1
                                                                                                                 : 0;
    env->SetIntArrayRegion(out, 0, DESCRIPTION_INTS, description);

    char guid[GUID_TEXT_SIZE];
    SDL_GUIDToString(SDL_GetJoystickGUID(joystick), guid, (int)sizeof guid);
    env->SetObjectArrayElement(texts, DESCRIPTION_NAME, joystick_text(env, SDL_GetJoystickName(joystick)));
    env->SetObjectArrayElement(texts, DESCRIPTION_GUID, env->NewStringUTF(guid));
    env->SetObjectArrayElement(texts, DESCRIPTION_SERIAL, joystick_text(env, SDL_GetJoystickSerial(joystick)));
    env->SetObjectArrayElement(texts, DESCRIPTION_PATH, joystick_text(env, SDL_GetJoystickPath(joystick)));
    return JNI_TRUE;
}

extern "C" JNIEXPORT void JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeClose(JNIEnv *, jclass, jint id)
{
    int at = find_open(id);
    if (at < 0) {
        return;
    }
    SDL_Joystick *joystick = opened[at].joystick;
    opened[at] = opened[--opened_count];
    SDL_CloseJoystick(joystick);
}

/* How many ints a joystick's state takes: see read_state. */
static jint state_length(jint axes, jint buttons, jint hats, jint balls)
{
    return axes + (buttons + 31) / 32 + hats + 2 * balls;
}

/* Reads a joystick's axes (raw), buttons (32 to an int, button i at bit
 * i % 32), hats (SDL_HAT_* bits) and balls' motion since the last read (x
 * then y) into `at`, the counts being within the MOST_* limits; whether any
 * int differs from what `at` held. */
static bool read_state(SDL_Joystick *joystick, jint axes, jint buttons, jint hats, jint balls, jint *at)
{
    jint differs = 0;
    for (int axis = 0; axis < axes; ++axis) {
        jint value = SDL_GetJoystickAxis(joystick, axis);
        differs |= *at ^ value;
        *at++ = value;
    }
    for (int word = 0; word < (buttons + 31) / 32; ++word) {
        Uint32 bits = 0;
        for (int bit = 0; bit < 32 && word * 32 + bit < buttons; ++bit) {
            if (SDL_GetJoystickButton(joystick, word * 32 + bit)) {
                bits |= 1u << bit;
            }
        }
        differs |= *at ^ (jint)bits;
        *at++ = (jint)bits;
    }
    for (int hat = 0; hat < hats; ++hat) {
        jint value = SDL_GetJoystickHat(joystick, hat);
        differs |= *at ^ value;
        *at++ = value;
    }
    for (int ball = 0; ball < balls; ++ball) {
        int dx = 0;
        int dy = 0;
        SDL_GetJoystickBall(joystick, ball, &dx, &dy);
        differs |= (*at ^ dx) | (at[1] ^ dy);
        *at++ = dx;
        *at++ = dy;
    }
    return differs != 0;
}

/*
 * One frame of one joystick (see read_state), the counts being the ones its
 * open answered. False, with `out` left alone, once it is unplugged or closed.
 */
extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeRead(JNIEnv *env, jclass, jint id, jint axes,
                                                                        jint buttons, jint hats, jint balls,
                                                                        jintArray out)
{
    if (!out || axes < 0 || axes > MOST_AXES || buttons < 0 || buttons > MOST_BUTTONS || hats < 0
        || hats > MOST_HATS || balls < 0 || balls > MOST_BALLS) {
        return JNI_FALSE;
    }
    jint length = state_length(axes, buttons, hats, balls);
    if (env->GetArrayLength(out) < length) {
        return JNI_FALSE;
    }
    SDL_Joystick *joystick = connected_open(id);
    if (!joystick) {
        return JNI_FALSE;
    }
    jint state[STATE_INTS] = {0};
    read_state(joystick, axes, buttons, hats, balls, state);
    if (length > 0) {
        env->SetIntArrayRegion(out, 0, length, state);
    }
    return JNI_TRUE;
}

extern "C" JNIEXPORT jlong JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeAddress(JNIEnv *env, jclass, jobject buffer)
{
    return buffer ? (jlong)(intptr_t)env->GetDirectBufferAddress(buffer) : 0;
}

/* Whether `id` is among the `count` IDs at `ids`. */
static bool listed(const SDL_JoystickID *ids, int count, jint id)
{
    for (int i = 0; i < count; ++i) {
        if (ids[i] == (SDL_JoystickID)id) {
            return true;
        }
    }
    return false;
}

/*
 * A tracker's whole update in one call, in memory the tracker keeps for it (a
 * direct buffer of `capacity` ints at `address`, see nativeAddress), so that
 * the update makes no call into the VM: each one costs about as much as a
 * read of SDL's. The memory holds, at UPDATE_LAYOUT, `count` joysticks
 * described by JOYSTICK_INTS ints each (ID and the counts of axes, buttons,
 * hats and balls its open answered); this writes at UPDATE_IDS the IDs of the
 * joysticks connected now (as many as UPDATE_JOYSTICKS) and at UPDATE_STATES,
 * for each described joystick, one int that says whether it was read (0 when
 * it is not open or not among the connected, else READ_CHANGED, or READ_SAME
 * when its state is the one the memory held) followed by its state (see
 * read_state), all under SDL's joystick lock. Returns how many joysticks are
 * connected, or -1 for a description out of range or memory too short, which
 * it leaves alone.
 */
extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeUpdate(JNIEnv *, jclass, jlong address, jint capacity,
                                                                          jint count)
{
    jint *memory = (jint *)(intptr_t)address;
    if (!memory || count < 0 || count > UPDATE_JOYSTICKS || capacity < UPDATE_STATES) {
        return -1;
    }
    const jint *described = &memory[UPDATE_LAYOUT];
    jint length = UPDATE_STATES;
    for (int i = 0; i < count; ++i) {
        const jint *joystick = &described[i * JOYSTICK_INTS];
        if (joystick[1] < 0 || joystick[1] > MOST_AXES || joystick[2] < 0 || joystick[2] > MOST_BUTTONS
            || joystick[3] < 0 || joystick[3] > MOST_HATS || joystick[4] < 0 || joystick[4] > MOST_BALLS) {
            return -1;
        }
        length += 1 + state_length(joystick[1], joystick[2], joystick[3], joystick[4]);
    }
    if (length > capacity) {
        return -1;
    }

    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) {
        SDL_memset(&memory[UPDATE_STATES], 0, sizeof(jint) * (size_t)(length - UPDATE_STATES));
        return 0;
    }
    /* Every call below locks SDL's joystick mutex; held here, each of them
     * takes it again as its owner, with no atomic operation on the mutex. */
    SDL_LockJoysticks();
    int connected = 0;
    SDL_JoystickID *ids = SDL_GetJoysticks(&connected);
    if (ids) {
        static_assert(sizeof(SDL_JoystickID) == sizeof(jint), "IDs copy as ints");
        SDL_memcpy(&memory[UPDATE_IDS], ids, sizeof(jint) * (size_t)SDL_min(connected, (int)UPDATE_JOYSTICKS));
    } else {
        connected = 0;
    }
    jint *at = &memory[UPDATE_STATES];
    for (int i = 0; i < count; ++i) {
        const jint *joystick = &described[i * JOYSTICK_INTS];
        /* Listed is connected: SDL takes a device out of its list before or
         * as it marks the open joystick detached. */
        int open = listed(ids, connected, joystick[0]) ? find_open(joystick[0]) : -1;
        SDL_Joystick *handle = open >= 0 ? opened[open].joystick : NULL;
        jint state = state_length(joystick[1], joystick[2], joystick[3], joystick[4]);
        if (handle) {
            bool changed = read_state(handle, joystick[1], joystick[2], joystick[3], joystick[4], &at[1]);
            at[0] = changed ? READ_CHANGED : READ_SAME;
        } else {
            SDL_memset(at, 0, sizeof(jint) * (size_t)(1 + state));
        }
        at += 1 + state;
    }
    SDL_UnlockJoysticks();
    SDL_free(ids);
    return connected;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeRumble(JNIEnv *, jclass, jint id, jint low, jint high,
                                                                          jint millis)
{
    SDL_Joystick *joystick = connected_open(id);
    return joystick && SDL_RumbleJoystick(joystick, (Uint16)low, (Uint16)high, (Uint32)millis) ? JNI_TRUE
                                                                                               : JNI_FALSE;
}

extern "C" JNIEXPORT jstring JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativePlatform(JNIEnv *env, jclass)
{
    return env->NewStringUTF(SDL_GetPlatform());
}

/* ---- Pretend joysticks ------------------------------------------------- */

/* One pretend joystick: its handle, held open so that it can be driven, and
 * the rumbles SDL delivered to it. */
struct PretendJoystick {
    SDL_JoystickID id;
    SDL_Joystick *joystick;
    jint rumble[RUMBLE_INTS];
};

static PretendJoystick pretend_joysticks[PRETEND_JOYSTICKS];

static bool record_joystick_rumble(void *userdata, Uint16 low, Uint16 high)
{
    PretendJoystick *pretend = (PretendJoystick *)userdata;
    pretend->rumble[RUMBLE_LOW] = low;
    pretend->rumble[RUMBLE_HIGH] = high;
    ++pretend->rumble[RUMBLES];
    return true;
}

/* SDL forgets a virtual device when it is detached or SDL quits. */
static void forget_pretend_joystick(void *userdata)
{
    PretendJoystick *pretend = (PretendJoystick *)userdata;
    pretend->joystick = NULL;
}

static PretendJoystick *pretend_joystick(jint id)
{
    for (int slot = 0; slot < PRETEND_JOYSTICKS && id != 0; ++slot) {
        if (pretend_joysticks[slot].id == (SDL_JoystickID)id && pretend_joysticks[slot].joystick) {
            return &pretend_joysticks[slot];
        }
    }
    return NULL;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativePretendPlug(JNIEnv *env, jclass, jint type, jint axes,
                                                                               jint buttons, jint hats, jint vendor,
                                                                               jint product, jstring name)
{
    if (!SDL_WasInit(SDL_INIT_JOYSTICK) || !name || axes < 0 || axes > MOST_AXES || buttons < 0
        || buttons > MOST_BUTTONS || hats < 0 || hats > MOST_HATS) {
        return 0;
    }
    PretendJoystick *pretend = NULL;
    for (int slot = 0; slot < PRETEND_JOYSTICKS && !pretend; ++slot) {
        if (!pretend_joysticks[slot].joystick) {
            pretend = &pretend_joysticks[slot];
        }
    }
    if (!pretend) {
        return 0;
    }
    SDL_zero(*pretend);

    const char *text = env->GetStringUTFChars(name, NULL);
    if (!text) {
        return 0;
    }
    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = (Uint16)type;
    desc.vendor_id = (Uint16)vendor;
    desc.product_id = (Uint16)product;
    desc.naxes = (Uint16)axes;
    desc.nbuttons = (Uint16)buttons;
    desc.nhats = (Uint16)hats;
    desc.name = text;
    desc.userdata = pretend;
    desc.Rumble = record_joystick_rumble;
    desc.Cleanup = forget_pretend_joystick;
    /* SDL copies the name. */
    SDL_JoystickID id;
    pretend->joystick = plug_pretend_device(&desc, &id);
    env->ReleaseStringUTFChars(name, text);
    if (!pretend->joystick) {
        return 0;
    }
    pretend->id = id;
    return (jint)id;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativePretendUnplug(JNIEnv *, jclass, jint id)
{
    PretendJoystick *pretend = pretend_joystick(id);
    if (!pretend) {
        return JNI_FALSE;
    }
    unplug_pretend_device(&pretend->joystick, (SDL_JoystickID)id);
    return JNI_TRUE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativePretendAxis(JNIEnv *, jclass, jint id, jint axis,
                                                                               jint value)
{
    PretendJoystick *pretend = pretend_joystick(id);
    return pretend && SDL_SetJoystickVirtualAxis(pretend->joystick, axis, (Sint16)value) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativePretendButton(JNIEnv *, jclass, jint id, jint button,
                                                                                 jboolean pressed)
{
    PretendJoystick *pretend = pretend_joystick(id);
    return pretend && SDL_SetJoystickVirtualButton(pretend->joystick, button, pressed == JNI_TRUE) ? JNI_TRUE
                                                                                                  : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativePretendHat(JNIEnv *, jclass, jint id, jint hat,
                                                                              jint value)
{
    PretendJoystick *pretend = pretend_joystick(id);
    return pretend && SDL_SetJoystickVirtualHat(pretend->joystick, hat, (Uint8)value) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativePretendRumble(JNIEnv *env, jclass, jint id,
                                                                                 jintArray out)
{
    PretendJoystick *pretend = pretend_joystick(id);
    if (!pretend || !out || env->GetArrayLength(out) < RUMBLE_INTS) {
        return JNI_FALSE;
    }
    env->SetIntArrayRegion(out, 0, RUMBLE_INTS, pretend->rumble);
    return JNI_TRUE;
}
