/*
 * tidewell_gamepad_extras: the native half of
 * net.quillmarsh.Tidewell.gamepad.natives.ExtrasNatives.
 *
 * What a game needs beyond the eight functions of tidewell_gamepad, over the
 * same SDL 3 in the same process: the gamepads that are open now and what SDL
 * knows of one (its IDs, its type with a mapping's override, the labels on its
 * face buttons, battery, connection, capabilities, mapping, GUID, serial,
 * path and player index), its sensors and touchpads, talking back to it
 * (rumble, trigger rumble, light bar, player lights) and mappings at run
 * time. It finds the gamepads that tidewell_gamepad's poll opened by their
 * instance IDs, through the pointers the event streams keep
 * (event_streams.h). Its own state is each thread's reason for its last
 * failed call. The Java side holds the same lock around these calls as
 * around the eight. Pretend pads are in pretend_pads.cpp, joysticks in
 * tidewell_joysticks.cpp.
 */
#include "net_quillmarsh_Tidewell_gamepad_BatteryState.h"
#include "net_quillmarsh_Tidewell_gamepad_Capability.h"
#include "net_quillmarsh_Tidewell_gamepad_ConnectionState.h"
#include "net_quillmarsh_Tidewell_gamepad_FaceLabel.h"
#include "net_quillmarsh_Tidewell_gamepad_Sensor.h"
#include "net_quillmarsh_Tidewell_gamepad_Touch.h"
#include "net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives.h"

#include <SDL3/SDL.h>

#include "event_streams.h"
#include "exchange.h"
#include "stream_limits.h"

enum {
    DESCRIPTION_IDS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_IDS,
    DESCRIPTION_REAL_TYPE = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_REAL_TYPE,
    DESCRIPTION_TYPE = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_TYPE,
    DESCRIPTION_LABELS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_LABELS,
    DESCRIPTION_FACE_BUTTONS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_FACE_BUTTONS,
    DESCRIPTION_FINGERS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_FINGERS,
    DESCRIPTION_INTS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_INTS,
    DESCRIPTION_GUID = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_GUID,
    DESCRIPTION_SERIAL = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_SERIAL,
    DESCRIPTION_PATH = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_PATH,
    DESCRIPTION_TEXTS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_TEXTS,
    CAP_MONO_LED = net_quillmarsh_Tidewell_gamepad_Capability_MONO_LED,
    CAP_RGB_LED = net_quillmarsh_Tidewell_gamepad_Capability_RGB_LED,
    CAP_PLAYER_LED = net_quillmarsh_Tidewell_gamepad_Capability_PLAYER_LED,
    CAP_RUMBLE = net_quillmarsh_Tidewell_gamepad_Capability_RUMBLE,
    CAP_TRIGGER_RUMBLE = net_quillmarsh_Tidewell_gamepad_Capability_TRIGGER_RUMBLE,
    SENSOR_VALUES = net_quillmarsh_Tidewell_gamepad_Sensor_VALUES,
    FINGER_FLOATS = net_quillmarsh_Tidewell_gamepad_Touch_FINGER_FLOATS,
    // A GUID is 16 bytes, written as 32 hexadecimal digits, plus the terminating zero.
    GUID_TEXT_SIZE = 33
};

static_assert(net_quillmarsh_Tidewell_gamepad_BatteryState_ERROR == SDL_POWERSTATE_ERROR, "POWER_ERROR");
static_assert(net_quillmarsh_Tidewell_gamepad_BatteryState_UNKNOWN == SDL_POWERSTATE_UNKNOWN, "POWER_UNKNOWN");
static_assert(net_quillmarsh_Tidewell_gamepad_BatteryState_ON_BATTERY == SDL_POWERSTATE_ON_BATTERY, "POWER_ON_BATTERY");
static_assert(net_quillmarsh_Tidewell_gamepad_BatteryState_NO_BATTERY == SDL_POWERSTATE_NO_BATTERY, "POWER_NO_BATTERY");
static_assert(net_quillmarsh_Tidewell_gamepad_BatteryState_CHARGING == SDL_POWERSTATE_CHARGING, "POWER_CHARGING");
static_assert(net_quillmarsh_Tidewell_gamepad_BatteryState_CHARGED == SDL_POWERSTATE_CHARGED, "POWER_CHARGED");
static_assert(net_quillmarsh_Tidewell_gamepad_ConnectionState_INVALID == SDL_JOYSTICK_CONNECTION_INVALID, "CONNECTION_INVALID");
static_assert(net_quillmarsh_Tidewell_gamepad_ConnectionState_UNKNOWN == SDL_JOYSTICK_CONNECTION_UNKNOWN, "CONNECTION_UNKNOWN");
static_assert(net_quillmarsh_Tidewell_gamepad_ConnectionState_WIRED == SDL_JOYSTICK_CONNECTION_WIRED, "CONNECTION_WIRED");
static_assert(net_quillmarsh_Tidewell_gamepad_ConnectionState_WIRELESS == SDL_JOYSTICK_CONNECTION_WIRELESS, "CONNECTION_WIRELESS");
static_assert(net_quillmarsh_Tidewell_gamepad_Sensor_ACCEL == SDL_SENSOR_ACCEL, "SENSOR_ACCEL");
static_assert(net_quillmarsh_Tidewell_gamepad_Sensor_GYRO == SDL_SENSOR_GYRO, "SENSOR_GYRO");
static_assert(net_quillmarsh_Tidewell_gamepad_Sensor_ACCEL_L == SDL_SENSOR_ACCEL_L, "SENSOR_ACCEL_L");
static_assert(net_quillmarsh_Tidewell_gamepad_Sensor_GYRO_L == SDL_SENSOR_GYRO_L, "SENSOR_GYRO_L");
static_assert(net_quillmarsh_Tidewell_gamepad_Sensor_ACCEL_R == SDL_SENSOR_ACCEL_R, "SENSOR_ACCEL_R");
static_assert(net_quillmarsh_Tidewell_gamepad_Sensor_GYRO_R == SDL_SENSOR_GYRO_R, "SENSOR_GYRO_R");

static_assert(net_quillmarsh_Tidewell_gamepad_FaceLabel_UNKNOWN == SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN, "LABEL_UNKNOWN");
static_assert(net_quillmarsh_Tidewell_gamepad_FaceLabel_A == SDL_GAMEPAD_BUTTON_LABEL_A, "LABEL_A");
static_assert(net_quillmarsh_Tidewell_gamepad_FaceLabel_B == SDL_GAMEPAD_BUTTON_LABEL_B, "LABEL_B");
static_assert(net_quillmarsh_Tidewell_gamepad_FaceLabel_X == SDL_GAMEPAD_BUTTON_LABEL_X, "LABEL_X");
static_assert(net_quillmarsh_Tidewell_gamepad_FaceLabel_Y == SDL_GAMEPAD_BUTTON_LABEL_Y, "LABEL_Y");
static_assert(net_quillmarsh_Tidewell_gamepad_FaceLabel_CROSS == SDL_GAMEPAD_BUTTON_LABEL_CROSS, "LABEL_CROSS");
static_assert(net_quillmarsh_Tidewell_gamepad_FaceLabel_CIRCLE == SDL_GAMEPAD_BUTTON_LABEL_CIRCLE, "LABEL_CIRCLE");
static_assert(net_quillmarsh_Tidewell_gamepad_FaceLabel_SQUARE == SDL_GAMEPAD_BUTTON_LABEL_SQUARE, "LABEL_SQUARE");
static_assert(net_quillmarsh_Tidewell_gamepad_FaceLabel_TRIANGLE == SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE, "LABEL_TRIANGLE");

/* Why the last call on this thread that answered false did so: SDL's error
 * text of that moment, kept apart from SDL's own, which later calls on the
 * thread overwrite. */
enum { REASON_SIZE = 256 };
// Starts out empty on each thread, which nativeFailureReason reports as null. A later success does
// not clear it, so the text means something only straight after a call that answered false.
static thread_local char failure_reason[REASON_SIZE];

static jboolean answer(bool ok)
{
    // The copy has to happen before any other SDL call on this thread can replace the error text.
    // Longer messages are cut to 255 bytes and a terminator.
    if (!ok) {
        SDL_strlcpy(failure_reason, SDL_GetError(), sizeof failure_reason);
    }
    return ok ? JNI_TRUE : JNI_FALSE;
}

/* The open gamepad with this instance ID, or null (also when SDL is not up),
 * with a reason for answer(). */
static SDL_Gamepad *open_gamepad(jint id)
{
    SDL_Gamepad *gamepad = streams_gamepad((SDL_JoystickID)id);
    if (!gamepad) {
        SDL_SetError("no gamepad is open under instance ID %u", (unsigned)id);
    }
    return gamepad;
}

/* The open gamepad's joystick, or null, as open_gamepad. SDL's rumble and
 * light calls of a gamepad find its joystick (under SDL's lock) and call
 * those of the joystick; this library calls them straight away. */
static SDL_Joystick *open_joystick(jint id)
{
    SDL_Joystick *joystick = streams_joystick((SDL_JoystickID)id);
    if (!joystick) {
        SDL_SetError("no gamepad is open under instance ID %u", (unsigned)id);
    }
    return joystick;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeOpenGamepads(JNIEnv *env, jclass, jintArray out)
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
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeOpenMask(JNIEnv *env, jclass, jintArray ids, jint count)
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

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeButtonLabel(JNIEnv *, jclass, jint id, jint button)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    if (!gamepad || button < 0 || button >= SDL_GAMEPAD_BUTTON_COUNT) {
        return SDL_GAMEPAD_BUTTON_LABEL_UNKNOWN;
    }
    return (jint)SDL_GetGamepadButtonLabel(gamepad, (SDL_GamepadButton)button);
}

/* ---- Talking back to a pad -------------------------------------------- */

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeRumble(JNIEnv *, jclass, jint id, jint low,
                                                                         jint high, jint millis)
{
    SDL_Joystick *joystick = open_joystick(id);
    return answer(joystick && SDL_RumbleJoystick(joystick, (Uint16)low, (Uint16)high, (Uint32)millis));
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeRumbleTriggers(JNIEnv *, jclass, jint id, jint left,
                                                                                 jint right, jint millis)
{
    SDL_Joystick *joystick = open_joystick(id);
    return answer(joystick && SDL_RumbleJoystickTriggers(joystick, (Uint16)left, (Uint16)right, (Uint32)millis));
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetLight(JNIEnv *, jclass, jint id, jint red,
                                                                           jint green, jint blue)
{
    SDL_Joystick *joystick = open_joystick(id);
    return answer(joystick && SDL_SetJoystickLED(joystick, (Uint8)red, (Uint8)green, (Uint8)blue));
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetPlayerIndex(JNIEnv *, jclass, jint id, jint index)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    return answer(gamepad && SDL_SetGamepadPlayerIndex(gamepad, index));
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePlayerIndex(JNIEnv *, jclass, jint id)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    return gamepad ? SDL_GetGamepadPlayerIndex(gamepad) : -1;
}

/* ---- What a pad says of itself ---------------------------------------- */

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePowerState(JNIEnv *, jclass, jint id)
{
    int state = 0;
    int percent = -1;
    if (streams_power((SDL_JoystickID)id, &state, &percent)) {
        return state;
    }
    SDL_Gamepad *gamepad = open_gamepad(id);
    return gamepad ? (jint)SDL_GetGamepadPowerInfo(gamepad, NULL) : (jint)SDL_POWERSTATE_ERROR;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePowerPercent(JNIEnv *, jclass, jint id)
{
    int state = 0;
    int percent = -1;
    if (streams_power((SDL_JoystickID)id, &state, &percent)) {
        return percent;
    }
    SDL_Gamepad *gamepad = open_gamepad(id);
    if (gamepad) {
        SDL_GetGamepadPowerInfo(gamepad, &percent);
    }
    return percent;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeConnectionState(JNIEnv *, jclass, jint id)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    return gamepad ? (jint)SDL_GetGamepadConnectionState(gamepad) : (jint)SDL_JOYSTICK_CONNECTION_INVALID;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeCapabilities(JNIEnv *, jclass, jint id)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    if (!gamepad) {
        return 0;
    }
    SDL_PropertiesID properties = SDL_GetGamepadProperties(gamepad);
    jint capabilities = 0;
    if (SDL_GetBooleanProperty(properties, SDL_PROP_GAMEPAD_CAP_MONO_LED_BOOLEAN, false)) {
        capabilities |= CAP_MONO_LED;
    }
    if (SDL_GetBooleanProperty(properties, SDL_PROP_GAMEPAD_CAP_RGB_LED_BOOLEAN, false)) {
        capabilities |= CAP_RGB_LED;
    }
    if (SDL_GetBooleanProperty(properties, SDL_PROP_GAMEPAD_CAP_PLAYER_LED_BOOLEAN, false)) {
        capabilities |= CAP_PLAYER_LED;
    }
    if (SDL_GetBooleanProperty(properties, SDL_PROP_GAMEPAD_CAP_RUMBLE_BOOLEAN, false)) {
        capabilities |= CAP_RUMBLE;
    }
    if (SDL_GetBooleanProperty(properties, SDL_PROP_GAMEPAD_CAP_TRIGGER_RUMBLE_BOOLEAN, false)) {
        capabilities |= CAP_TRIGGER_RUMBLE;
    }
    return capabilities;
}

extern "C" JNIEXPORT jstring JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeMapping(JNIEnv *env, jclass, jint id)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    char *mapping = gamepad ? SDL_GetGamepadMapping(gamepad) : NULL;
    if (!mapping) {
        return NULL;
    }
    jstring text = env->NewStringUTF(mapping);
    SDL_free(mapping);
    return text;
}

/* The GUID of an open pad as SDL writes it. */
static jstring guid_text(JNIEnv *env, jint id)
{
    char text[GUID_TEXT_SIZE];
    // This asks by ID, and for an unknown ID SDL gives a GUID of zeros, not an error. Callers
    // therefore have to make sure first that the pad is open, as nativeGuid and nativeDescribe
    // both do.
    SDL_GUIDToString(SDL_GetGamepadGUIDForID((SDL_JoystickID)id), text, (int)sizeof text);
    return env->NewStringUTF(text);
}

extern "C" JNIEXPORT jstring JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeGuid(JNIEnv *env, jclass, jint id)
{
    if (!open_gamepad(id)) {
        return NULL;
    }
    return guid_text(env, id);
}

/* A string SDL keeps, as Java text; null for none or an empty one. */
static jstring text_or_null(JNIEnv *env, const char *text)
{
    // SDL may answer a missing serial or path with null. Folding the empty string into null leaves
    // Java with one case to test.
    return text && *text ? env->NewStringUTF(text) : NULL;
}

extern "C" JNIEXPORT jstring JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSerial(JNIEnv *env, jclass, jint id)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    return gamepad ? text_or_null(env, SDL_GetGamepadSerial(gamepad)) : NULL;
}

extern "C" JNIEXPORT jstring JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePath(JNIEnv *env, jclass, jint id)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    return gamepad ? text_or_null(env, SDL_GetGamepadPath(gamepad)) : NULL;
}

/* ---- Motion sensors and touchpads ------------------------------------- */

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeHasSensor(JNIEnv *, jclass, jint id, jint type)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    return gamepad && SDL_GamepadHasSensor(gamepad, (SDL_SensorType)type) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetSensorEnabled(JNIEnv *, jclass, jint id, jint type,
                                                                                   jboolean enabled)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    if (gamepad && !SDL_GamepadHasSensor(gamepad, (SDL_SensorType)type)) {
        SDL_SetError("the gamepad has no sensor of type %d", (int)type);
        return answer(false);
    }
    if (!gamepad || !SDL_SetGamepadSensorEnabled(gamepad, (SDL_SensorType)type, enabled == JNI_TRUE)) {
        return answer(false);
    }
    streams_sensor_switched((SDL_JoystickID)id, (int)type);
    return JNI_TRUE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorEnabled(JNIEnv *, jclass, jint id, jint type)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    return gamepad && SDL_GamepadSensorEnabled(gamepad, (SDL_SensorType)type) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jfloat JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorRate(JNIEnv *, jclass, jint id, jint type)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    return gamepad ? SDL_GetGamepadSensorDataRate(gamepad, (SDL_SensorType)type) : 0.0f;
}

/* The reading goes to the exchange's first three floats: from what the pad's
 * events left where this library follows them, else from SDL. */
extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorData(JNIEnv *, jclass, jint id, jint type)
{
    float *data = exchange_floats(SENSOR_VALUES);
    if (!data) {
        SDL_SetError("no exchange to hand the reading over in");
        return answer(false);
    }
    int kept = streams_sensor_sample((SDL_JoystickID)id, (int)type, data);
    if (kept > 0) {
        return JNI_TRUE;
    }
    /* SDL tells why there is no reading, or reads where nothing is kept. */
    SDL_Gamepad *gamepad = open_gamepad(id);
    if (!gamepad) {
        return answer(false);
    }
    /* SDL answers a sensor that is off with its last data, or zeros. */
    if (!SDL_GamepadSensorEnabled(gamepad, (SDL_SensorType)type)) {
        SDL_SetError("the gamepad's sensor of type %d is off or missing", (int)type);
        return answer(false);
    }
    /* Before its first sample SDL reads zeros, which would pass for a pad lying still. */
    if (kept == 0) {
        SDL_SetError("the gamepad's sensor of type %d has sent no sample since it was turned on", (int)type);
        return answer(false);
    }
    return answer(SDL_GetGamepadSensorData(gamepad, (SDL_SensorType)type, data, SENSOR_VALUES));
}

/* How many fingers all of the pad's touchpads have together. */
static int finger_count(SDL_Gamepad *gamepad)
{
    // Counts the fingers the touchpads can track, not those touching now: one touchpad for two
    // fingers and another for one give 3. nativeFingers walks them in the same order, so this
    // number tells how many records to make room for.
    int fingers = 0;
    int touchpads = SDL_GetNumGamepadTouchpads(gamepad);
    for (int touchpad = 0; touchpad < touchpads; ++touchpad) {
        fingers += SDL_GetNumGamepadTouchpadFingers(gamepad, touchpad);
    }
    return fingers;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFingerCount(JNIEnv *, jclass, jint id)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    return gamepad ? finger_count(gamepad) : 0;
}

/* ---- What the tracker reads of a new pad ------------------------------ */

/*
 * Everything a tracker keeps of a pad it connects, in one call: its IDs,
 * types, face labels and finger count into `out`, and, when `texts` is given,
 * its GUID, serial and path (null where it has none).
 */
extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeDescribe(JNIEnv *env, jclass, jint id, jintArray out,
                                                                           jobjectArray texts)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    if (!gamepad || !out || env->GetArrayLength(out) < DESCRIPTION_INTS
        || (texts && env->GetArrayLength(texts) < DESCRIPTION_TEXTS)) {
        return JNI_FALSE;
    }
    jint description[DESCRIPTION_INTS];
    Uint32 vendor = SDL_GetGamepadVendor(gamepad);
    Uint32 product = SDL_GetGamepadProduct(gamepad);
    description[DESCRIPTION_IDS] = (jint)((vendor << 16) | product);
    description[DESCRIPTION_REAL_TYPE] = (jint)SDL_GetRealGamepadType(gamepad);
    description[DESCRIPTION_TYPE] = (jint)SDL_GetGamepadType(gamepad);
    for (int button = 0; button < DESCRIPTION_FACE_BUTTONS; button++) {
        description[DESCRIPTION_LABELS + button] =
            (jint)SDL_GetGamepadButtonLabel(gamepad, (SDL_GamepadButton)button);
    }
    description[DESCRIPTION_FINGERS] = finger_count(gamepad);
    env->SetIntArrayRegion(out, 0, DESCRIPTION_INTS, description);
    if (texts) {
        env->SetObjectArrayElement(texts, DESCRIPTION_GUID, guid_text(env, id));
        env->SetObjectArrayElement(texts, DESCRIPTION_SERIAL, text_or_null(env, SDL_GetGamepadSerial(gamepad)));
        env->SetObjectArrayElement(texts, DESCRIPTION_PATH, text_or_null(env, SDL_GetGamepadPath(gamepad)));
    }
    return JNI_TRUE;
}

/* Up to `room` fingers go to the exchange's floats, FINGER_FLOATS each. */
extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFingers(JNIEnv *, jclass, jint id, jint room)
{
    if (room > MOST_FINGERS) {
        room = MOST_FINGERS;
    }
    float *states = exchange_floats(room * FINGER_FLOATS);
    if (!states) {
        return 0;
    }
    jint written = streams_fingers((SDL_JoystickID)id, room, states);
    if (written >= 0) {
        return written;
    }
    SDL_Gamepad *gamepad = open_gamepad(id);
    if (!gamepad) {
        return 0;
    }
    written = 0;
    int touchpads = SDL_GetNumGamepadTouchpads(gamepad);
    for (int touchpad = 0; touchpad < touchpads; ++touchpad) {
        int fingers = SDL_GetNumGamepadTouchpadFingers(gamepad, touchpad);
        for (int finger = 0; finger < fingers && written < room; ++finger) {
            float *state = &states[written * FINGER_FLOATS];
            bool down = false;
            state[0] = state[1] = state[2] = state[3] = 0.0f;
            if (SDL_GetGamepadTouchpadFinger(gamepad, touchpad, finger, &down, &state[1], &state[2], &state[3])) {
                state[0] = down ? 1.0f : 0.0f;
            }
            ++written;
        }
    }
    return written;
}

/* ---- Mappings at run time --------------------------------------------- */

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeAddMapping(JNIEnv *env, jclass, jstring mapping)
{
    if (!mapping) {
        return -1;
    }
    const char *text = env->GetStringUTFChars(mapping, NULL);
    if (!text) {
        return -1;
    }
    int result = SDL_AddGamepadMapping(text);
    env->ReleaseStringUTFChars(mapping, text);
    return result;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeAddMappings(JNIEnv *env, jclass, jbyteArray text)
{
    if (!text) {
        return -1;
    }
    jsize length = env->GetArrayLength(text);
    void *buffer = SDL_malloc(length > 0 ? (size_t)length : 1);
    if (!buffer) {
        return -1;
    }
    env->GetByteArrayRegion(text, 0, length, (jbyte *)buffer);
    SDL_IOStream *stream = SDL_IOFromConstMem(buffer, (size_t)length);
    int added = stream ? SDL_AddGamepadMappingsFromIO(stream, true) : -1;
    SDL_free(buffer);
    return added;
}

extern "C" JNIEXPORT jstring JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeError(JNIEnv *env, jclass)
{
    return env->NewStringUTF(SDL_GetError());
}

extern "C" JNIEXPORT jstring JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFailureReason(JNIEnv *env, jclass)
{
    return text_or_null(env, failure_reason);
}

/* The version of the SDL loaded, which may be newer than the one built against. */
JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSdlVersion(JNIEnv *, jclass)
{
    return SDL_GetVersion();
}

/* ---- What a pad holds when it connects -------------------------------- */

/* The buttons held (bit i for button i) and the six axes of an open gamepad,
 * as SDL knows them now: a pad can connect with buttons already down, and no
 * event says so. */
extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeHeldInput(JNIEnv *env, jclass, jint id, jintArray out)
{
    SDL_Gamepad *gamepad = open_gamepad(id);
    if (!gamepad || !out || env->GetArrayLength(out) < 1 + SDL_GAMEPAD_AXIS_COUNT) {
        return JNI_FALSE;
    }
    jint held[1 + SDL_GAMEPAD_AXIS_COUNT];
    held[0] = 0;
    for (int button = 0; button < SDL_GAMEPAD_BUTTON_COUNT && button < 32; ++button) {
        if (SDL_GetGamepadButton(gamepad, (SDL_GamepadButton)button)) {
            held[0] |= (jint)(1u << button);
        }
    }
    for (int axis = 0; axis < SDL_GAMEPAD_AXIS_COUNT; ++axis) {
        held[1 + axis] = SDL_GetGamepadAxis(gamepad, (SDL_GamepadAxis)axis);
    }
    env->SetIntArrayRegion(out, 0, 1 + SDL_GAMEPAD_AXIS_COUNT, held);
    return JNI_TRUE;
}
