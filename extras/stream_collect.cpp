/*
 * Handing what is kept to Java: the tracker's one collect per update of
 * every pad's samples, touches and change times, into the exchange; a read
 * of one pad's samples of one sensor for a game without a tracker; and the
 * size of the rings.
 */
#include "event_streams.h"
#include "exchange.h"
#include "stream_pads.h"

#include "net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives.h"

enum {
    COLLECT_GENERATION = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_COLLECT_GENERATION,
    COLLECT_STATUS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_COLLECT_STATUS,
    COLLECT_INTS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_COLLECT_INTS,
    COLLECT_FLOATS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_COLLECT_FLOATS,
    COLLECT_LONGS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_COLLECT_LONGS,
    COLLECT_HEADER = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_COLLECT_HEADER,
    STATUS_FRESH = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_STATUS_FRESH,
    STATUS_TOO_SMALL = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_STATUS_TOO_SMALL,
    PAD_SAMPLES = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_SAMPLES,
    PAD_DROPPED = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_DROPPED,
    PAD_TOUCHES = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_TOUCHES,
    PAD_TOUCHES_DROPPED = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_TOUCHES_DROPPED,
    PAD_CHANGES = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_CHANGES,
    PAD_INTS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_INTS,
    TOUCH_INTS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_TOUCH_INTS,
    CHANGE_INTS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_CHANGE_INTS,
    MOST_COLLECTED_PADS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_MOST_COLLECTED_PADS,
    TOUCH_VALUES = net_quillmarsh_Tidewell_gamepad_Touch_VALUES,
    MOST_CAPACITY = net_quillmarsh_Tidewell_gamepad_GamepadLibrary_MOST_STREAM_CAPACITY
};

static_assert(PAD_DROPPED == PAD_SAMPLES + SENSOR_TYPES && PAD_TOUCHES == PAD_DROPPED + SENSOR_TYPES,
              "a pad's counts: samples and dropped ones per sensor type, then touches");

/* Where a read of samples gathers what it hands over, so that it crosses into the VM once an array. */
static float *scratch_floats;
static jlong *scratch_longs;
static int scratch_room;

static bool scratch_fits(int samples)
{
    if (samples <= scratch_room) {
        return true;
    }
    float *floats = (float *)SDL_realloc(scratch_floats, (size_t)samples * SENSOR_VALUES * sizeof(float));
    if (floats) {
        scratch_floats = floats;
    }
    jlong *longs = (jlong *)SDL_realloc(scratch_longs, (size_t)samples * sizeof(jlong));
    if (longs) {
        scratch_longs = longs;
    }
    if (!floats || !longs) {
        return false;
    }
    scratch_room = samples;
    return true;
}

/* Under streams_begin: each wanted pad that is open and kept, or null;
 * returns how many are open but not looked up yet, into `unknown`. */
static int find_wanted(const jint *wanted, jint count, StreamPad **chosen, SDL_JoystickID *unknown)
{
    int unknown_count = 0;
    for (jint i = 0; i < count; ++i) {
        StreamPad *pad = find_pad((SDL_JoystickID)wanted[i]);
        if (!pad || (!pad->gone && !pad->gamepad)) {
            unknown[unknown_count++] = (SDL_JoystickID)wanted[i];
        }
        chosen[i] = pad && !pad->gone ? pad : NULL;
    }
    return unknown_count;
}

/* Begins as streams_begin() does, with each wanted pad's streams, or null
 * for a gone or unknown pad. Finger numbers need each touchpad's size, which
 * a pad's first look-up reads. */
static void begin_wanted(const jint *wanted, jint count, StreamPad **chosen)
{
    SDL_JoystickID unknown[MOST_COLLECTED_PADS];
    streams_begin();
    int unknown_count = find_wanted(wanted, count, chosen, unknown);
    if (unknown_count > 0) {
        streams_end();
        for (int i = 0; i < unknown_count; ++i) {
            streams_gamepad(unknown[i]);
        }
        streams_begin();
        find_wanted(wanted, count, chosen, unknown);
    }
}

/* Zeroes the header and each pad's counts. */
static void clear_counts(jint *header, jint count)
{
    SDL_memset(header, 0, COLLECT_HEADER * sizeof(jint));
    for (jint i = 0; i < count; ++i) {
        SDL_memset(&header[COLLECT_HEADER + i * PAD_INTS], 0, PAD_INTS * sizeof(jint));
    }
}

/* Into the header: how many ints, floats and longs the chosen pads' streams take. */
static void count_streams(StreamPad *const *chosen, jint count, jint *header)
{
    int int_count = COLLECT_HEADER + count * PAD_INTS;
    int float_count = 0;
    int long_count = 1;
    for (jint i = 0; i < count; ++i) {
        const StreamPad *pad = chosen[i];
        Uint32 filled = pad ? pad->filled : 0;
        for (int type = 1; type < SENSOR_TYPES && filled >> type; ++type) {
            float_count += pad->rings[type].count * SENSOR_VALUES;
            long_count += pad->rings[type].count;
        }
        int touches = filled & (1u << RING_TOUCHES) ? pad->rings[RING_TOUCHES].count : 0;
        int changes = filled & (1u << RING_CHANGES) ? pad->rings[RING_CHANGES].count : 0;
        int_count += touches * TOUCH_INTS + changes * CHANGE_INTS;
        float_count += touches * TOUCH_VALUES;
        long_count += touches + changes;
    }
    header[COLLECT_INTS] = int_count;
    header[COLLECT_FLOATS] = float_count;
    header[COLLECT_LONGS] = long_count;
}

/* Where the collect writes next. */
struct Written {
    jint *ints;
    float *floats;
    jlong *longs;
};

/* Takes everything the pad's rings hold, the counts into `counts`. Only
 * the rings that hold something: the counts of the others (and their
 * dropped ones) stay 0. */
static void take_streams(StreamPad *pad, jint *counts, Written *out)
{
    Uint32 filled = pad->filled;
    for (int type = 1; type < SENSOR_TYPES && filled >> type; ++type) {
        Ring *ring = &pad->rings[type];
        if (ring->count == 0) {
            continue;
        }
        counts[PAD_SAMPLES + type] = ring->count;
        counts[PAD_DROPPED + type] = ring->dropped;
        for (int k = 0; k < ring->count; ++k) {
            const Entry *entry = ring_at(ring, k);
            SDL_memcpy(out->floats, entry->values, sizeof entry->values);
            out->floats += SENSOR_VALUES;
            *out->longs++ = (jlong)entry->time;
        }
        ring_take(pad, type, ring->count);
    }
    if (filled & (1u << RING_TOUCHES)) {
        Ring *touches = &pad->rings[RING_TOUCHES];
        counts[PAD_TOUCHES] = touches->count;
        counts[PAD_TOUCHES_DROPPED] = touches->dropped;
        for (int k = 0; k < touches->count; ++k) {
            const Entry *entry = ring_at(touches, k);
            *out->ints++ = entry->a;
            *out->ints++ = touch_finger(pad, entry->b);
            *out->ints++ = entry->b >> 16;
            SDL_memcpy(out->floats, entry->values, sizeof entry->values);
            out->floats += TOUCH_VALUES;
            *out->longs++ = (jlong)entry->time;
        }
        ring_take(pad, RING_TOUCHES, touches->count);
    }
    if (filled & (1u << RING_CHANGES)) {
        Ring *changes = &pad->rings[RING_CHANGES];
        counts[PAD_CHANGES] = changes->count;
        for (int k = 0; k < changes->count; ++k) {
            const Entry *entry = ring_at(changes, k);
            *out->ints++ = entry->a;
            *out->ints++ = entry->b;
            *out->longs++ = (jlong)entry->time;
        }
        ring_take(pad, RING_CHANGES, changes->count);
    }
}

/*
 * One call per update: for each of `count` pads, whose IDs the exchange's
 * first ints hold, everything kept since the last collect, into the
 * exchange (ExtrasNatives.nativeCollect says where). Returns the status.
 */
extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeCollect(JNIEnv *, jclass, jint count)
{
    jint *header = exchange_ints(COLLECT_HEADER + count * PAD_INTS);
    jlong *now = exchange_longs(1);
    if (count < 0 || count > MOST_COLLECTED_PADS || !header || !now) {
        return -1;
    }
    jint wanted[MOST_COLLECTED_PADS];
    SDL_memcpy(wanted, header, (size_t)count * sizeof(jint));
    clear_counts(header, count);
    *now = (jlong)SDL_GetTicksNS();
    if (!streams_follow()) {
        /* SDL is down: no pad has anything. */
        header[COLLECT_GENERATION] = (jint)stream_generation;
        header[COLLECT_INTS] = COLLECT_HEADER + count * PAD_INTS;
        header[COLLECT_LONGS] = 1;
        return 0;
    }
    StreamPad *chosen[MOST_COLLECTED_PADS];
    begin_wanted(wanted, count, chosen);
    header[COLLECT_GENERATION] = (jint)stream_generation;
    header[COLLECT_STATUS] = streams_fresh ? STATUS_FRESH : 0;
    count_streams(chosen, count, header);
    Written out = {exchange_ints(header[COLLECT_INTS]), exchange_floats(header[COLLECT_FLOATS]),
                   exchange_longs(header[COLLECT_LONGS])};
    if (!out.ints || !out.floats || !out.longs) {
        /* Nothing taken: the caller shares more room and asks again. */
        streams_end();
        header[COLLECT_STATUS] |= STATUS_TOO_SMALL;
        return header[COLLECT_STATUS];
    }
    streams_fresh = false;
    out.ints += COLLECT_HEADER + count * PAD_INTS;
    out.longs += 1;
    for (jint i = 0; i < count; ++i) {
        if (chosen[i]) {
            take_streams(chosen[i], &header[COLLECT_HEADER + i * PAD_INTS], &out);
        }
    }
    streams_end();
    return header[COLLECT_STATUS];
}

/*
 * For a game without a tracker: one pad's samples of one sensor, oldest
 * first, as many as fit; the rest stay for the next read.
 */
extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeReadSamples(JNIEnv *env, jclass, jint id, jint sensor,
                                                                              jfloatArray values, jlongArray times)
{
    if (!values || !times || sensor <= 0 || sensor >= SENSOR_TYPES || !streams_follow()) {
        return 0;
    }
    jint room = SDL_min(env->GetArrayLength(values) / SENSOR_VALUES, env->GetArrayLength(times));
    streams_begin();
    StreamPad *pad = find_pad((SDL_JoystickID)id);
    Ring *ring = pad ? &pad->rings[sensor] : NULL;
    int taken = ring ? SDL_min(ring->count, (int)room) : 0;
    if (taken > 0 && !scratch_fits(taken)) {
        taken = 0;
    }
    for (int k = 0; k < taken; ++k) {
        const Entry *entry = ring_at(ring, k);
        SDL_memcpy(&scratch_floats[k * SENSOR_VALUES], entry->values, sizeof entry->values);
        scratch_longs[k] = (jlong)entry->time;
    }
    if (taken > 0) {
        ring_take(pad, sensor, taken);
    }
    streams_end();
    if (taken > 0) {
        env->SetFloatArrayRegion(values, 0, taken * SENSOR_VALUES, scratch_floats);
        env->SetLongArrayRegion(times, 0, taken, scratch_longs);
    }
    return taken;
}

extern "C" JNIEXPORT jint JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeDroppedSamples(JNIEnv *, jclass, jint id, jint sensor)
{
    if (sensor <= 0 || sensor >= SENSOR_TYPES || !streams_follow()) {
        return 0;
    }
    streams_begin();
    StreamPad *pad = find_pad((SDL_JoystickID)id);
    jint dropped = pad ? pad->rings[sensor].dropped : 0;
    streams_end();
    return dropped;
}

/* The size of every pad's sample and touch rings from now on: what they hold
 * now is dropped (not counted), and each is made anew at its next event. The
 * watch is kept out meanwhile, so that no event goes into a ring that is freed. */
extern "C" JNIEXPORT jboolean JNICALL
Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetStreamCapacity(JNIEnv *, jclass, jint events)
{
    if (events < 1 || events > MOST_CAPACITY) {
        return JNI_FALSE;
    }
    /* Samples count from here on, as for any call of these streams. */
    streams_follow();
    streams_begin();
    resize_rings(events);
    streams_end();
    return JNI_TRUE;
}
