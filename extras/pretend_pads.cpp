/*
 * Pretend pads of the extras library: SDL virtual joysticks described as a
 * gamepad with an accelerometer, a gyroscope and a two-finger touchpad, that
 * record what SDL delivered to them (rumble, trigger rumble, light, player
 * index) and that tests drive: buttons, axes, fingers, each sensor's latest
 * reading, and queued samples and touches, each with the time a test gave it.
 *
 * Queued samples go through SDL's virtual joystick as a real pad's would
 * (SDL_SendJoystickVirtualSensorData with the sensor timestamp given), at the
 * pad's next update: all of them where SDL takes any number in one update,
 * else one an update (sdl_workarounds.h). SDL's virtual touchpad keeps only a
 * finger's latest state, so that a touch shorter than an update would never
 * be seen; queued touches are pushed as SDL's own touchpad events instead,
 * in order and with the times given, from the same update. They reach
 * everything that reads SDL's events, not the finger state SDL keeps for
 * SDL_GetGamepadTouchpadFinger.
 *
 * The Java side calls all of this under its one lock, and SDL calls the pads'
 * callbacks from within those calls (an update from within the poll, a
 * rumble's end too), so the table of pads needs no lock of its own.
 */
#include "exchange.h"
#include "pretend_device.h"
#include "sdl_workarounds.h"

#include "net_quillmarsh_Tidewell_gamepad_Sensor.h"
#include "net_quillmarsh_Tidewell_gamepad_pretend_PretendPads.h"

#include <SDL3/SDL.h>

enum {
    FEEDBACK_RUMBLE_LOW = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_RUMBLE_LOW,
    FEEDBACK_RUMBLE_HIGH = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_RUMBLE_HIGH,
    FEEDBACK_RUMBLES = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_RUMBLES,
    FEEDBACK_TRIGGER_LEFT = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_TRIGGER_LEFT,
    FEEDBACK_TRIGGER_RIGHT = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_TRIGGER_RIGHT,
    FEEDBACK_TRIGGER_RUMBLES = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_TRIGGER_RUMBLES,
    FEEDBACK_RED = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_RED,
    FEEDBACK_GREEN = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_GREEN,
    FEEDBACK_BLUE = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_BLUE,
    FEEDBACK_LIGHTS = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_LIGHTS,
    FEEDBACK_PLAYER_INDEX = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_PLAYER_INDEX,
    FEEDBACK_PLAYER_INDEXES = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_PLAYER_INDEXES,
    FEEDBACK_INTS = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_INTS,
    PRETEND_PADS = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_PRETEND_PADS,
    PRETEND_FINGERS = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_PRETEND_FINGERS,
    PRETEND_QUEUE = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_PRETEND_QUEUE,
    PRETEND_SENSOR_RATE = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_PRETEND_SENSOR_RATE,
    SENSOR_VALUES = net_quillmarsh_Tidewell_gamepad_Sensor_VALUES,
    PRETEND_SENSORS = 2
};

struct QueuedSample {
    SDL_SensorType type;
    Uint64 time;
    float values[SENSOR_VALUES];
};

struct QueuedTouch {
    int finger;
    bool down;
    float x;
    float y;
    float pressure;
    Uint64 time;
};

/* One pretend pad: its joystick, what SDL last delivered to it, and what it
 * is yet to send. */
struct PretendPad {
    SDL_JoystickID id;
    SDL_Joystick *joystick;
    jint feedback[FEEDBACK_INTS];
    /* The latest reading of each sensor, accelerometer and gyroscope, sent at the next update. */
    float latest[PRETEND_SENSORS][SENSOR_VALUES];
    bool latest_pending[PRETEND_SENSORS];
    int next_sensor;
    /* Its queued samples, from `sample_start` on, and touches (PretendQueues). */
    int sample_start;
    int sample_count;
    int touch_count;
    bool finger_down[PRETEND_FINGERS];
};

/* Each pad's queues, apart from the pads, which every call looks through. */
struct PretendQueues {
    QueuedSample samples[PRETEND_QUEUE];
    QueuedTouch touches[PRETEND_QUEUE];
};

static PretendPad pretend_pads[PRETEND_PADS];
static PretendQueues pretend_queues[PRETEND_PADS];

static PretendQueues *queues_of(const PretendPad *pad)
{
    return &pretend_queues[pad - pretend_pads];
}

/* Every pretend pad has an accelerometer, a gyroscope and a two-finger touchpad. */
static const SDL_VirtualJoystickSensorDesc pretend_sensors[PRETEND_SENSORS] = {
    {SDL_SENSOR_ACCEL, (float)PRETEND_SENSOR_RATE},
    {SDL_SENSOR_GYRO, (float)PRETEND_SENSOR_RATE},
};
static const SDL_VirtualJoystickTouchpadDesc pretend_touchpads[] = {
    {(Uint16)PRETEND_FINGERS, {0, 0, 0}},
};

/* ---- What SDL delivers to a pad ----------------------------------------- */

static bool record_rumble(void *userdata, Uint16 low, Uint16 high)
{
    PretendPad *pad = (PretendPad *)userdata;
    pad->feedback[FEEDBACK_RUMBLE_LOW] = low;
    pad->feedback[FEEDBACK_RUMBLE_HIGH] = high;
    ++pad->feedback[FEEDBACK_RUMBLES];
    return true;
}

static bool record_trigger_rumble(void *userdata, Uint16 left, Uint16 right)
{
    PretendPad *pad = (PretendPad *)userdata;
    pad->feedback[FEEDBACK_TRIGGER_LEFT] = left;
    pad->feedback[FEEDBACK_TRIGGER_RIGHT] = right;
    ++pad->feedback[FEEDBACK_TRIGGER_RUMBLES];
    return true;
}

static bool record_light(void *userdata, Uint8 red, Uint8 green, Uint8 blue)
{
    PretendPad *pad = (PretendPad *)userdata;
    pad->feedback[FEEDBACK_RED] = red;
    pad->feedback[FEEDBACK_GREEN] = green;
    pad->feedback[FEEDBACK_BLUE] = blue;
    ++pad->feedback[FEEDBACK_LIGHTS];
    return true;
}

static void record_player_index(void *userdata, int player_index)
{
    PretendPad *pad = (PretendPad *)userdata;
    pad->feedback[FEEDBACK_PLAYER_INDEX] = player_index;
    ++pad->feedback[FEEDBACK_PLAYER_INDEXES];
}

/* ---- What a pad sends at its updates ------------------------------------ */

/* The queue's index after `index`, without a division. */
static int next_index(int index)
{
    return index + 1 == PRETEND_QUEUE ? 0 : index + 1;
}

static void push_touch(PretendPad *pad, const QueuedTouch *touch)
{
    bool was_down = pad->finger_down[touch->finger];
    if (!touch->down && !was_down) {
        return;
    }
    SDL_Event event;
    SDL_zero(event);
    event.type = !touch->down ? SDL_EVENT_GAMEPAD_TOUCHPAD_UP
                 : was_down   ? SDL_EVENT_GAMEPAD_TOUCHPAD_MOTION
                              : SDL_EVENT_GAMEPAD_TOUCHPAD_DOWN;
    /* SDL stamps an event of time 0 itself. */
    event.gtouchpad.timestamp = touch->time;
    event.gtouchpad.which = pad->id;
    event.gtouchpad.touchpad = 0;
    event.gtouchpad.finger = touch->finger;
    event.gtouchpad.x = touch->x;
    event.gtouchpad.y = touch->y;
    event.gtouchpad.pressure = touch->pressure;
    pad->finger_down[touch->finger] = touch->down;
    SDL_PushEvent(&event);
}

/* Sends the queued samples, as many as this SDL takes before the pad's next
 * update; returns how many more it takes. An emptied queue starts again at
 * its first sample, so that the next ones go where the last ones went. */
static int send_queued_samples(PretendPad *pad)
{
    bool any_number = sdl_queues_virtual_samples();
    int budget = any_number ? PRETEND_SENSORS : 1;
    for (; pad->sample_count > 0 && (any_number || budget > 0); --budget) {
        const QueuedSample *sample = &queues_of(pad)->samples[pad->sample_start];
        SDL_SendJoystickVirtualSensorData(pad->joystick, sample->type, sample->time, sample->values, SENSOR_VALUES);
        pad->sample_start = next_index(pad->sample_start);
        --pad->sample_count;
    }
    if (pad->sample_count == 0) {
        pad->sample_start = 0;
    }
    return any_number ? PRETEND_SENSORS : budget;
}

/* Sends the latest readings not sent yet, as many as `budget` allows, the
 * sensors taking turns. */
static void send_latest(PretendPad *pad, int budget)
{
    int first = pad->next_sensor;
    for (int i = 0; i < PRETEND_SENSORS && budget > 0; ++i) {
        int sensor = (first + i) % PRETEND_SENSORS;
        if (!pad->latest_pending[sensor]) {
            continue;
        }
        SDL_SendJoystickVirtualSensorData(pad->joystick, pretend_sensors[sensor].type, SDL_GetTicksNS(),
                                          pad->latest[sensor], SENSOR_VALUES);
        pad->latest_pending[sensor] = false;
        pad->next_sensor = (sensor + 1) % PRETEND_SENSORS;
        --budget;
    }
}

/* Called by SDL at the start of each update of the pad, in the poll: pushes
 * the queued touches, and sends as many samples as this SDL takes. */
static void update_pretend_pad(void *userdata)
{
    PretendPad *pad = (PretendPad *)userdata;
    for (int i = 0; i < pad->touch_count; ++i) {
        push_touch(pad, &queues_of(pad)->touches[i]);
    }
    pad->touch_count = 0;
    send_latest(pad, send_queued_samples(pad));
}

/* ---- Plugging and finding pads ------------------------------------------ */

/* SDL forgets a virtual device when it is detached or SDL quits, and then
 * calls this: the slot is free again, and its joystick handle is gone. Its
 * ID and record stay until the slot is reused, so that what SDL delivered
 * as it shut down (the stop of each rumble) can still be read. */
static void forget_pretend_pad(void *userdata)
{
    PretendPad *pad = (PretendPad *)userdata;
    pad->joystick = NULL;
}

static PretendPad *pretend_pad(jint id)
{
    if (id == 0) {
        return NULL;
    }
    for (int slot = 0; slot < PRETEND_PADS; ++slot) {
        if (pretend_pads[slot].id == (SDL_JoystickID)id && pretend_pads[slot].joystick) {
            return &pretend_pads[slot];
        }
    }
    return NULL;
}

static void clear_pad(PretendPad *pad)
{
    SDL_zerop(pad);
    pad->feedback[FEEDBACK_PLAYER_INDEX] = -1;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendPlug(JNIEnv *, jclass, jint vendor, jint product)
{
    if (!SDL_WasInit(SDL_INIT_GAMEPAD)) {
        return 0;
    }
    PretendPad *pad = NULL;
    for (int slot = 0; slot < PRETEND_PADS && !pad; ++slot) {
        if (!pretend_pads[slot].joystick) {
            pad = &pretend_pads[slot];
        }
    }
    if (!pad) {
        return 0;
    }
    clear_pad(pad);

    SDL_VirtualJoystickDesc desc;
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.vendor_id = (Uint16)vendor;
    desc.product_id = (Uint16)product;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.name = "Pretend controller";
    desc.nsensors = SDL_arraysize(pretend_sensors);
    desc.sensors = pretend_sensors;
    desc.ntouchpads = SDL_arraysize(pretend_touchpads);
    desc.touchpads = pretend_touchpads;
    desc.userdata = pad;
    desc.Rumble = record_rumble;
    desc.RumbleTriggers = record_trigger_rumble;
    desc.SetLED = record_light;
    desc.SetPlayerIndex = record_player_index;
    desc.Update = update_pretend_pad;
    desc.Cleanup = forget_pretend_pad;

    SDL_JoystickID id;
    pad->joystick = plug_pretend_device(&desc, &id);
    if (!pad->joystick) {
        return 0;
    }
    pad->id = id;
    return (jint)id;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendUnplug(JNIEnv *, jclass, jint id)
{
    PretendPad *pad = pretend_pad(id);
    if (!pad) {
        return JNI_FALSE;
    }
    unplug_pretend_device(&pad->joystick, (SDL_JoystickID)id);
    pad->id = 0;
    return JNI_TRUE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendButton(JNIEnv *, jclass, jint id, jint button,
                                                                                jboolean pressed)
{
    PretendPad *pad = pretend_pad(id);
    return pad && SDL_SetJoystickVirtualButton(pad->joystick, button, pressed == JNI_TRUE) ? JNI_TRUE
                                                                                          : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendAxis(JNIEnv *, jclass, jint id, jint axis,
                                                                              jint value)
{
    PretendPad *pad = pretend_pad(id);
    return pad && SDL_SetJoystickVirtualAxis(pad->joystick, axis, (Sint16)value) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendFeedback(JNIEnv *env, jclass, jint id,
                                                                                  jintArray out)
{
    PretendPad *pad = NULL;
    for (int slot = 0; slot < PRETEND_PADS && id != 0; ++slot) {
        if (pretend_pads[slot].id == (SDL_JoystickID)id) {
            pad = &pretend_pads[slot];
        }
    }
    if (!pad || !out || env->GetArrayLength(out) < FEEDBACK_INTS) {
        return JNI_FALSE;
    }
    env->SetIntArrayRegion(out, 0, FEEDBACK_INTS, pad->feedback);
    return JNI_TRUE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendSensor(JNIEnv *, jclass, jint id, jint type,
                                                                                jfloat x, jfloat y, jfloat z)
{
    PretendPad *pad = pretend_pad(id);
    if (!pad) {
        return JNI_FALSE;
    }
    /* Kept until the pad's next update sends it (see update_pretend_pad). */
    for (int sensor = 0; sensor < PRETEND_SENSORS; ++sensor) {
        if (pretend_sensors[sensor].type == (SDL_SensorType)type) {
            pad->latest[sensor][0] = x;
            pad->latest[sensor][1] = y;
            pad->latest[sensor][2] = z;
            pad->latest_pending[sensor] = true;
            return JNI_TRUE;
        }
    }
    return JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendFinger(JNIEnv *, jclass, jint id, jint finger,
                                                                                jboolean down, jfloat x, jfloat y,
                                                                                jfloat pressure)
{
    PretendPad *pad = pretend_pad(id);
    return pad && SDL_SetJoystickVirtualTouchpad(pad->joystick, 0, finger, down == JNI_TRUE, x, y, pressure)
               ? JNI_TRUE
               : JNI_FALSE;
}

/* ---- Queued samples and touches ----------------------------------------- */

/* Queues as many of `count` samples of a sensor of the pad as there is room
 * for; returns how many. */
static int queue_samples(PretendPad *pad, SDL_SensorType type, const float *values, const jlong *times, int count)
{
    int queued = SDL_min(count, PRETEND_QUEUE - pad->sample_count);
    int at = pad->sample_start + pad->sample_count;
    at = at >= PRETEND_QUEUE ? at - PRETEND_QUEUE : at;
    for (int i = 0; i < queued; ++i, at = next_index(at)) {
        QueuedSample *sample = &queues_of(pad)->samples[at];
        sample->type = type;
        sample->time = (Uint64)times[i];
        SDL_memcpy(sample->values, &values[i * SENSOR_VALUES], sizeof sample->values);
    }
    pad->sample_count += queued;
    return queued;
}

/* The pad, where it has a sensor of this type, or null. */
static PretendPad *pad_with_sensor(jint id, jint type)
{
    PretendPad *pad = pretend_pad(id);
    return pad && (type == SDL_SENSOR_ACCEL || type == SDL_SENSOR_GYRO) ? pad : NULL;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendQueueSample(JNIEnv *, jclass, jint id, jint type,
                                                                                     jfloat x, jfloat y, jfloat z,
                                                                                     jlong time)
{
    PretendPad *pad = pad_with_sensor(id, type);
    const float values[SENSOR_VALUES] = {x, y, z};
    return pad && queue_samples(pad, (SDL_SensorType)type, values, &time, 1) == 1 ? JNI_TRUE : JNI_FALSE;
}

/* Samples the Java side wrote into the exchange: count times three values in
 * its floats, count times in its longs. */
extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendQueueSamples(JNIEnv *, jclass, jint id, jint type,
                                                                                      jint count)
{
    PretendPad *pad = pad_with_sensor(id, type);
    /* No more than a queue holds is read (nor could be queued). */
    count = SDL_min(count, (jint)PRETEND_QUEUE);
    const float *values = exchange_floats(count * SENSOR_VALUES);
    const jlong *times = exchange_longs(count);
    if (!pad || !values || !times) {
        return 0;
    }
    return queue_samples(pad, (SDL_SensorType)type, values, times, count);
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendQueueTouch(JNIEnv *, jclass, jint id, jint finger,
                                                                                    jboolean down, jfloat x, jfloat y,
                                                                                    jfloat pressure, jlong time)
{
    PretendPad *pad = pretend_pad(id);
    if (!pad || finger < 0 || finger >= PRETEND_FINGERS || pad->touch_count == PRETEND_QUEUE) {
        return JNI_FALSE;
    }
    QueuedTouch *touch = &queues_of(pad)->touches[pad->touch_count++];
    touch->finger = finger;
    touch->down = down == JNI_TRUE;
    touch->x = x;
    touch->y = y;
    touch->pressure = pressure;
    touch->time = (Uint64)time;
    return JNI_TRUE;
}

/* ---- Pretend input inside one update ---------------------------------- */

/* A virtual joystick tells SDL only its state at each joystick update, so a
 * press and a release with no update between would never be seen. Running an
 * update here turns what the pretend pads changed so far into queued events,
 * which the next poll returns with whatever changes after. SDL_UpdateJoysticks
 * is what the poll's event pump runs: it takes SDL's joystick lock, and the
 * Java side calls this under the lock of the poll. */
extern "C" JNIEXPORT void JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendCommit(JNIEnv *, jclass)
{
    if (SDL_WasInit(SDL_INIT_GAMEPAD)) {
        SDL_UpdateJoysticks();
    }
}

