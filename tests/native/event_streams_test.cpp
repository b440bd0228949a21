/*
 * The extras' event watch writes straight into the pads' rings, and keeps
 * the Java side's calls apart from itself through the lock SDL holds while
 * it calls its watches. Here events reach it from every kind of writer at
 * once: threads of the game's that push sensor samples themselves, holding
 * no lock, and a thread that pumps SDL's events besides the Java side's
 * polls, while the Java side collects, reads, resizes the rings and plugs
 * and unplugs pads (so that slots are freed and reused) in random order.
 * Every sample carries its pusher's sequence number in its values and time:
 * each ring must hand them over in order, whole and once. In the sanitizer
 * build a ring freed under a writer, or written past its end, is a crash of
 * this test; a watch that waited for SDL's joystick lock would hang it.
 */
#include "bridge.h"
#include "net_quillmarsh_Tidewell_gamepad_Sensor.h"
#include "net_quillmarsh_Tidewell_gamepad_Touch.h"
#include "net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives.h"

#include <SDL3/SDL.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

enum {
    COLLECT_HEADER = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_COLLECT_HEADER,
    COLLECT_STATUS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_COLLECT_STATUS,
    PAD_INTS = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_INTS,
    PAD_SAMPLES = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_SAMPLES,
    PAD_TOUCHES = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_TOUCHES,
    SENSOR_TYPES = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_SENSOR_TYPES,
    SENSOR_VALUES = net_quillmarsh_Tidewell_gamepad_Sensor_VALUES,
    TOUCH_VALUES = net_quillmarsh_Tidewell_gamepad_Touch_VALUES,
    STATUS_TOO_SMALL = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_STATUS_TOO_SMALL,
    /* Pushers, each with a sensor type of its own that the pretend pads lack. */
    PUSHERS = 3,
    FIRST_PUSHED_SENSOR = net_quillmarsh_Tidewell_gamepad_Sensor_ACCEL_L,
    MOST_PADS = 4
};

static_assert(FIRST_PUSHED_SENSOR + PUSHERS <= SENSOR_TYPES, "each pusher has a sensor type");

/* The pretend pads plugged now, for the pushers to push for; 0 where none. */
std::atomic<jint> live_pads[MOST_PADS];
/* Samples each pusher may push yet: the Java side's calls hand out more as
 * they go, so that the pushers keep pace with them rather than flood SDL. */
std::atomic<int> push_budget[PUSHERS];

/* A sample that says which it is: its values and its time come from its number. */
SDL_Event numbered_sample(jint pad, int sensor, Uint64 number)
{
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_EVENT_GAMEPAD_SENSOR_UPDATE;
    event.gsensor.which = (SDL_JoystickID)pad;
    event.gsensor.sensor = sensor;
    event.gsensor.data[0] = (float)number;
    event.gsensor.data[1] = (float)number + 0.5f;
    event.gsensor.data[2] = -(float)number;
    event.gsensor.sensor_timestamp = number;
    return event;
}

class Streams {
public:
    Streams()
    {
        shared_ = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeShareExchange(
            env(), nullptr, bridge_.jni.ref(exchange_.ints), bridge_.jni.ref(exchange_.floats),
            bridge_.jni.ref(exchange_.longs));
        started_ = !bridge_.start().has_value();
    }

    ~Streams()
    {
        bridge_.stop();
        Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeShareExchange(env(), nullptr, nullptr, nullptr,
                                                                                        nullptr);
    }

    bool ready() const { return shared_ && started_; }

    /* The Java side's calls, `calls` of them in random order; the first fault found, or "". */
    std::string run(uint32_t seed, int calls)
    {
        std::mt19937 random(seed);
        for (int i = 0; i < calls && failure_.empty(); ++i) {
            for (std::atomic<int> &budget : push_budget) {
                budget += 8;
            }
            int roll = (int)(random() % 100);
            if (roll < 40) {
                collect();
            } else if (roll < 55) {
                bridge_.drain(4);
            } else if (roll < 65) {
                read_samples(random);
            } else if (roll < 72) {
                jint events = 1 + (jint)(random() % 300);
                Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetStreamCapacity(env(), nullptr, events);
            } else if (roll < 82) {
                plug_or_unplug(random);
            } else if (roll < 92) {
                drive_pad(random);
            } else {
                read_state(random);
            }
        }
        return failure_;
    }

    /* With the writers stopped: one more sample of each pusher's, pushed from
     * here for a pad that is plugged, must come through with nothing stuck
     * before it. */
    std::string finish(const Uint64 *pushed)
    {
        if (pads().empty()) {
            live_pads[0].store(
                Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendPlug(env(), nullptr, 0x054c, 0x0ce6));
        }
        jint pad = pads().at(0);
        bridge_.drain(4);
        for (int pusher = 0; pusher < PUSHERS; ++pusher) {
            SDL_Event event = numbered_sample(pad, FIRST_PUSHED_SENSOR + pusher, pushed[pusher] + 1);
            SDL_PushEvent(&event);
        }
        collect();
        for (int pusher = 0; pusher < PUSHERS && failure_.empty(); ++pusher) {
            if (last_[{pad, FIRST_PUSHED_SENSOR + pusher}] != pushed[pusher] + 1) {
                failure_ = "pusher " + std::to_string(pusher) + "'s last sample, " +
                           std::to_string(pushed[pusher] + 1) + ", did not come through last";
            }
        }
        return failure_;
    }

private:
    JNIEnv *env() { return bridge_.jni.env(); }

    std::vector<jint> pads() const
    {
        std::vector<jint> ids;
        for (const std::atomic<jint> &pad : live_pads) {
            if (pad.load() != 0) {
                ids.push_back(pad.load());
            }
        }
        return ids;
    }

    /* A sample taken from a ring, which must follow the last one taken from it. */
    void taken(jint pad, int sensor, const float *values, jlong time)
    {
        if (sensor < FIRST_PUSHED_SENSOR || sensor >= FIRST_PUSHED_SENSOR + PUSHERS || !failure_.empty()) {
            return;
        }
        Uint64 number = (Uint64)values[0];
        std::ostringstream what;
        if (values[1] != values[0] + 0.5f || values[2] != -values[0] || (Uint64)time != number || number == 0) {
            what << "pad " << pad << " sensor " << sensor << ": a torn sample " << values[0] << ", " << values[1]
                 << ", " << values[2] << " at " << time;
        } else if (number <= last_[{pad, sensor}]) {
            what << "pad " << pad << " sensor " << sensor << ": sample " << number << " after "
                 << last_[{pad, sensor}];
        }
        failure_ = what.str();
        last_[{pad, sensor}] = number;
    }

    void collect()
    {
        std::vector<jint> ids = pads();
        jint *ints = exchange_.ints.as<jint>();
        for (size_t i = 0; i < ids.size(); ++i) {
            ints[i] = ids[i];
        }
        jint status = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeCollect(env(), nullptr,
                                                                                               (jint)ids.size());
        if (status < 0 || (status & STATUS_TOO_SMALL)) {
            failure_ = "a collect of " + std::to_string(ids.size()) + " pads failed: " + std::to_string(status);
            return;
        }
        const float *floats = exchange_.floats.as<jfloat>();
        const jlong *longs = exchange_.longs.as<jlong>() + 1;
        for (size_t i = 0; i < ids.size(); ++i) {
            const jint *counts = &ints[COLLECT_HEADER + i * PAD_INTS];
            for (int sensor = 1; sensor < SENSOR_TYPES; ++sensor) {
                for (int k = 0; k < counts[PAD_SAMPLES + sensor]; ++k) {
                    taken(ids[i], sensor, floats, *longs++);
                    floats += SENSOR_VALUES;
                }
            }
            floats += counts[PAD_TOUCHES] * TOUCH_VALUES;
            longs += counts[PAD_TOUCHES];
            longs += counts[net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_PAD_CHANGES];
        }
    }

    void read_samples(std::mt19937 &random)
    {
        std::vector<jint> ids = pads();
        if (ids.empty()) {
            return;
        }
        jint pad = ids[random() % ids.size()];
        int sensor = FIRST_PUSHED_SENSOR + (int)(random() % PUSHERS);
        FakeFloatArray values;
        values.floats.assign(SENSOR_VALUES * 8, 0.0f);
        FakeLongArray times;
        times.longs.assign(8, 0);
        jint read = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeReadSamples(
            env(), nullptr, pad, sensor, bridge_.jni.ref(values), bridge_.jni.ref(times));
        for (jint k = 0; k < read; ++k) {
            taken(pad, sensor, &values.floats[k * SENSOR_VALUES], times.longs[k]);
        }
    }

    void plug_or_unplug(std::mt19937 &random)
    {
        std::atomic<jint> &slot = live_pads[random() % MOST_PADS];
        jint pad = slot.load();
        if (pad != 0) {
            slot.store(0);
            Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendUnplug(env(), nullptr, pad);
        } else {
            slot.store(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendPlug(env(), nullptr, 0x054c,
                                                                                                    0x0ce6));
        }
    }

    /* Input SDL sends from its joystick update, on whichever thread pumps. */
    void drive_pad(std::mt19937 &random)
    {
        std::vector<jint> ids = pads();
        if (ids.empty()) {
            return;
        }
        jint pad = ids[random() % ids.size()];
        bool down = random() % 2 == 0;
        if (random() % 2) {
            Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendButton(env(), nullptr, pad, 0,
                                                                                          down ? JNI_TRUE : JNI_FALSE);
        } else {
            Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendFinger(
                env(), nullptr, pad, (jint)(random() % 2), down ? JNI_TRUE : JNI_FALSE, 0.25f, 0.5f, 0.75f);
        }
    }

    void read_state(std::mt19937 &random)
    {
        std::vector<jint> ids = pads();
        if (ids.empty()) {
            return;
        }
        jint pad = ids[random() % ids.size()];
        Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFingers(env(), nullptr, pad, 2);
        Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePowerState(env(), nullptr, pad);
        Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorData(env(), nullptr, pad,
                                                                                    FIRST_PUSHED_SENSOR);
    }

    Bridge bridge_;
    FakeExchange exchange_{16384, 65536, 16384};
    bool shared_ = false;
    bool started_ = false;
    std::map<std::pair<jint, int>, Uint64> last_;
    std::string failure_;
};

class EventStreams : public ::testing::TestWithParam<uint32_t> {};

TEST_P(EventStreams, EveryWriterAtOnceKeepsEachRingInOrderWholeAndOnce)
{
    Streams streams;
    ASSERT_TRUE(streams.ready());
    std::atomic<bool> done{false};
    Uint64 pushed[PUSHERS] = {};
    std::atomic<Uint64> progress[PUSHERS] = {};
    std::vector<std::thread> writers;
    for (int pusher = 0; pusher < PUSHERS; ++pusher) {
        writers.emplace_back([&, pusher] {
            std::mt19937 random(GetParam() * 7 + pusher);
            while (!done.load()) {
                jint pad = live_pads[random() % MOST_PADS].load();
                if (pad == 0 || push_budget[pusher].load() <= 0) {
                    /* A pause, not a spin: on one or two cores a spin starves the others. */
                    std::this_thread::sleep_for(std::chrono::microseconds(20));
                    continue;
                }
                --push_budget[pusher];
                SDL_Event event = numbered_sample(pad, FIRST_PUSHED_SENSOR + pusher, pushed[pusher] + 1);
                /* The watch sees it even when the queue is full. */
                if (!SDL_PushEvent(&event)) {
                    std::this_thread::yield();
                }
                ++pushed[pusher];
                progress[pusher].store(pushed[pusher], std::memory_order_relaxed);
            }
            SDL_CleanupTLS();
        });
    }
    writers.emplace_back([&] {
        while (!done.load()) {
            SDL_PumpEvents();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        SDL_CleanupTLS();
    });
    std::string failure = streams.run(GetParam(), 2000);
    /* The Java side goes on until every pusher has met it, however the machine schedules them. */
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    for (uint32_t round = 1; failure.empty() && std::chrono::steady_clock::now() < until; ++round) {
        bool met = true;
        for (std::atomic<Uint64> &count : progress) {
            met = met && count.load(std::memory_order_relaxed) > 100;
        }
        if (met) {
            break;
        }
        failure = streams.run(GetParam() + round, 100);
    }
    done.store(true);
    for (std::thread &writer : writers) {
        writer.join();
    }
    if (failure.empty()) {
        failure = streams.finish(pushed);
    }
    EXPECT_EQ(failure, "") << "seed " << GetParam();
    for (int pusher = 0; pusher < PUSHERS; ++pusher) {
        EXPECT_GT(pushed[pusher], 100u) << "pusher " << pusher << " pushed too little to meet the Java side";
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, EventStreams, ::testing::Values(1u, 2u, 3u));

}  // namespace
