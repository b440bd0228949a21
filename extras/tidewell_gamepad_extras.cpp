/*
 * tidewell_gamepad_extras: the native half of
 * net.quillmarsh.Tidewell.gamepad.GamepadExtras.
 *
 * What a game needs beyond the eight functions of tidewell_gamepad, over the
 * same SDL 3 in the same process: the gamepads that are open now, and what
 * SDL knows of one of them (its IDs, its type with a mapping's override, the
 * labels on its face buttons). It finds the gamepads that tidewell_gamepad's
 * poll opened by their instance IDs and keeps no state of its own. The Java
 * side holds the same lock around these calls as around the eight.
 */
#include "net_quillmarsh_Tidewell_gamepad_GamepadExtras.h"

#include <SDL3/SDL.h>

enum {
    DESCRIPTION_IDS = net_quillmarsh_Tidewell_gamepad_GamepadExtras_DESCRIPTION_IDS,
    DESCRIPTION_REAL_TYPE = net_quillmarsh_Tidewell_gamepad_GamepadExtras_DESCRIPTION_REAL_TYPE,
    DESCRIPTION_TYPE = net_quillmarsh_Tidewell_gamepad_GamepadExtras_DESCRIPTION_TYPE,
    DESCRIPTION_INTS = net_quillmarsh_Tidewell_gamepad_GamepadExtras_DESCRIPTION_INTS
};

static_assert(net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_UNKNOWN == SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN, "LABEL_UNKNOWN");
static_assert(net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_A == SDL_GAMEPAD_BUTTON_LABEL_A, "LABEL_A");
static_assert(net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_B == SDL_GAMEPAD_BUTTON_LABEL_B, "LABEL_B");
static_assert(net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_X == SDL_GAMEPAD_BUTTON_LABEL_X, "LABEL_X");
static_assert(net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_Y == SDL_GAMEPAD_BUTTON_LABEL_Y, "LABEL_Y");
static_assert(net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_CROSS == SDL_GAMEPAD_BUTTON_LABEL_CROSS, "LABEL_CROSS");
static_assert(net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_CIRCLE == SDL_GAMEPAD_BUTTON_LABEL_CIRCLE, "LABEL_CIRCLE");
static_assert(net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_SQUARE == SDL_GAMEPAD_BUTTON_LABEL_SQUARE, "LABEL_SQUARE");
static_assert(net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_TRIANGLE == SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE, "LABEL_TRIANGLE");

/* The open gamepad with this instance ID, or null (also when SDL is not up). */
static SDL_Gamepad *open_gamepad(jint id)
{
    return SDL_GetGamepadFromID((SDL_JoystickID)id);
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_GamepadExtras_nativeOpenGamepads(JNIEnv *env, jclass, jintArray out)
{
    if (!out) {
        return 0;
    }
    jint capacity = env->GetArrayLength(out);
    /* Every joystick, then those open as gamepads: cheaper than SDL_GetGamepads,
     * which looks up a mapping for each, and only the poll opens gamepads. */
    int count = 0;
    SDL_JoystickID *ids = SDL_GetJoysticks(&count);
    if (!ids) {
        return 0;
    }
    jint open = 0;
    for (int i = 0; i < count; ++i) {
        if (!SDL_GetGamepadFromID(ids[i])) {
            continue;
        }
        if (open < capacity) {
            jint id = (jint)ids[i];
            env->SetIntArrayRegion(out, open, 1, &id);
        }
        ++open;
    }
    SDL_free(ids);
    return open;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_GamepadExtras_nativeOpenMask(JNIEnv *env, jclass, jintArray ids, jint count)
{
    enum { MASK_BITS = 32 };
    if (!ids || count < 0 || count > MASK_BITS || count > env->GetArrayLength(ids)) {
        return 0;
    }
    jint buffer[MASK_BITS];
    env->GetIntArrayRegion(ids, 0, count, buffer);
    jint mask = 0;
    for (jint i = 0; i < count; ++i) {
        if (open_gamepad(buffer[i])) {
            mask |= (jint)(1u << i);
        }
    }
    return mask;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_GamepadExtras_nativeDescribe(JNIEnv *env, jclass, jint id, jintArray out)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    if (!gamepad || !out || env->GetArrayLength(out) < DESCRIPTION_INTS) {
        return JNI_FALSE;
    }
    jint description[DESCRIPTION_INTS];
    Uint32 vendor = SDL_GetGamepadVendor(gamepad);
    Uint32 product = SDL_GetGamepadProduct(gamepad);
    description[DESCRIPTION_IDS] = (jint)((vendor << 16) | product);
    description[DESCRIPTION_REAL_TYPE] = (jint)SDL_GetRealGamepadType(gamepad);
    description[DESCRIPTION_TYPE] = (jint)SDL_GetGamepadType(gamepad);
    env->SetIntArrayRegion(out, 0, DESCRIPTION_INTS, description);
    return JNI_TRUE;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_GamepadExtras_nativeButtonLabel(JNIEnv *, jclass, jint id, jint button)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    if (!gamepad || button < 0 || button >= SDL_GAMEPAD_BUTTON_COUNT) {
        return SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN;
    }
    return (jint)SDL_GetGamepadButtonLabel(gamepad, (SDL_GamepadButton)button);
}
