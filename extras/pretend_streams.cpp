/*
 * Pretend pads' queued samples and touches.
 *
 * A test gives a pretend pad many sensor samples and touches between two
 * polls, each with its own time, and reads every one back. Samples go through
 * SDL's virtual joystick as a real pad's would (SDL_SendJoystickVirtualSensorData
 * with the sensor timestamp given), at the pad's next update: all of them
 * where SDL takes any number in one update (3.4 on), else one an update.
 * SDL's virtual touchpad keeps only a finger's latest state, so that a touch
 * shorter than an update would never be seen; queued touches are pushed as
 * SDL's own touchpad events instead, in order and with the times given, from
 * the same update. They reach everything that reads SDL's events, not the
 * finger state SDL keeps for SDL_GetGamepadTouchpadFinger.
 */
#include "pretend_streams.h"

#include "exchange.h"

#include "net_quillmarsh_Tidewell_gamepad_ExtrasNatives.h"
#include "net_quillmarsh_Tidewell_gamepad_PadSensors.h"
#include "net_quillmarsh_Tidewell_gamepad_PretendPads.h"

enum {
    PRETEND_PADS = net_quillmarsh_Tidewell_gamepad_PretendPads_PRETEND_PADS,
    PRETEND_FINGERS = net_quillmarsh_Tidewell_gamepad_PretendPads_PRETEND_FINGERS,
    PRETEND_QUEUE = net_quillmarsh_Tidewell_gamepad_PretendPads_PRETEND_QUEUE,
    SENSOR_VALUES = net_quillmarsh_Tidewell_gamepad_PadSensors_SENSOR_VALUES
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

struct PretendQueues {
    QueuedSample samples[PRETEND_QUEUE];
    int sample_start;
    int sample_count;
    QueuedTouch touches[PRETEND_QUEUE];
    int touch_count;
    bool finger_down[PRETEND_FINGERS];
};

static PretendQueues queues[PRETEND_PADS];

/* The queue's index after `index`, without a division. */
static int next_index(int index)
{
    return index + 1 == PRETEND_QUEUE ? 0 : index + 1;
}

void pretend_streams_clear(int slot)
{
    SDL_zero(queues[slot]);
}

static void push_touch(SDL_JoystickID id, PretendQueues *queue, const QueuedTouch *touch)
{
    bool was_down = queue->finger_down[touch->finger];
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
    event.gtouchpad.which = id;
    event.gtouchpad.touchpad = 0;
    event.gtouchpad.finger = touch->finger;
    event.gtouchpad.x = touch->x;
    event.gtouchpad.y = touch->y;
    event.gtouchpad.pressure = touch->pressure;
    queue->finger_down[touch->finger] = touch->down;
    SDL_PushEvent(&event);
}

bool pretend_streams_queued(int slot)
{
    return queues[slot].touch_count > 0 || queues[slot].sample_count > 0;
}

int pretend_streams_send(int slot, SDL_Joystick *joystick, SDL_JoystickID id, int budget)
{
    PretendQueues *queue = &queues[slot];
    for (int i = 0; i < queue->touch_count; ++i) {
        push_touch(id, queue, &queue->touches[i]);
    }
    queue->touch_count = 0;
    static const bool any_number = SDL_GetVersion() >= SDL_VERSIONNUM(3, 4, 0);
    while (queue->sample_count > 0 && (any_number || budget > 0)) {
        const QueuedSample *sample = &queue->samples[queue->sample_start];
        SDL_SendJoystickVirtualSensorData(joystick, sample->type, sample->time, sample->values, SENSOR_VALUES);
        queue->sample_start = next_index(queue->sample_start);
        --queue->sample_count;
        if (!any_number) {
            --budget;
        }
    }
    return budget;
}

/* The queue of a pretend pad's sensor, or null for another ID or sensor. */
static PretendQueues *sample_queue(jint id, jint type)
{
    int slot = pretend_pad_slot((SDL_JoystickID)id);
    if (slot < 0 || (type != SDL_SENSOR_ACCEL && type != SDL_SENSOR_GYRO)) {
        return NULL;
    }
    return &queues[slot];
}

/* Queues as many of count samples as there is room for; returns how many. */
static int queue_samples(PretendQueues *queue, jint type, const float *values, const jlong *times, int count)
{
    int room = PRETEND_QUEUE - queue->sample_count;
    int queued = count < room ? count : room;
    int at = (queue->sample_start + queue->sample_count) % PRETEND_QUEUE;
    for (int i = 0; i < queued; ++i, at = next_index(at)) {
        QueuedSample *sample = &queue->samples[at];
        sample->type = (SDL_SensorType)type;
        sample->time = (Uint64)times[i];
        SDL_memcpy(sample->values, &values[i * SENSOR_VALUES], sizeof(sample->values));
    }
    queue->sample_count += queued;
    return queued;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativePretendQueueSample(JNIEnv *, jclass, jint id, jint type,
                                                                             jfloat x, jfloat y, jfloat z,
                                                                             jlong time)
{
    PretendQueues *queue = sample_queue(id, type);
    const float values[SENSOR_VALUES] = {x, y, z};
    return queue && queue_samples(queue, type, values, &time, 1) == 1 ? JNI_TRUE : JNI_FALSE;
}

/* Samples the Java side wrote into the exchange: count times three values in
 * its floats, count times in its longs. */
extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativePretendQueueSamples(JNIEnv *, jclass, jint id, jint type,
                                                                              jint count)
{
    PretendQueues *queue = sample_queue(id, type);
    /* No more than a queue holds is read (nor could be queued). */
    count = SDL_min(count, (jint)PRETEND_QUEUE);
    const float *values = exchange_floats(count * SENSOR_VALUES);
    const jlong *times = exchange_longs(count);
    if (!queue || !values || !times) {
        return 0;
    }
    return queue_samples(queue, type, values, times, count);
}

extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_ExtrasNatives_nativePretendQueueTouch(JNIEnv *, jclass, jint id, jint finger,
                                                                            jboolean down, jfloat x, jfloat y,
                                                                            jfloat pressure, jlong time)
{
    int slot = pretend_pad_slot((SDL_JoystickID)id);
    if (slot < 0 || finger < 0 || finger >= PRETEND_FINGERS) {
        return JNI_FALSE;
    }
    PretendQueues *queue = &queues[slot];
    if (queue->touch_count == PRETEND_QUEUE) {
        return JNI_FALSE;
    }
    QueuedTouch *touch = &queue->touches[queue->touch_count++];
    touch->finger = finger;
    touch->down = down == JNI_TRUE;
    touch->x = x;
    touch->y = y;
    touch->pressure = pressure;
    touch->time = (Uint64)time;
    return JNI_TRUE;
}
