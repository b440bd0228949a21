/*
 * Random interleavings of plugging, unplugging, polling, stopping and
 * starting with every by-ID call of the extras library, gamepads' and
 * joysticks', from two threads that take turns under one lock as the Java
 * side's do. Hundreds of pads are seen, and many calls land between an
 * unplug and the poll that takes the removal out of the queue. After every
 * call the answer is checked against a model: a pad that is gone answers as
 * gone, and one the poll opened answers as there. In the sanitizer build a
 * pointer of a closed pad handed to SDL, or an open given back twice, is a
 * crash of this test.
 */
#include "bridge.h"
#include "net_quillmarsh_Tidewell_gamepad_BatteryState.h"
#include "net_quillmarsh_Tidewell_gamepad_Capability.h"
#include "net_quillmarsh_Tidewell_gamepad_ConnectionState.h"
#include "net_quillmarsh_Tidewell_gamepad_FaceLabel.h"
#include "net_quillmarsh_Tidewell_gamepad_Sensor.h"
#include "net_quillmarsh_Tidewell_gamepad_Touch.h"
#include "net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives.h"
#include "net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives.h"
#include "net_quillmarsh_Tidewell_gamepad_pretend_PretendPads.h"

#include <SDL3/SDL.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const jint GYRO = net_quillmarsh_Tidewell_gamepad_Sensor_GYRO;
const jint FINGERS = net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_PRETEND_FINGERS;
const jint FINGER_FLOATS = net_quillmarsh_Tidewell_gamepad_Touch_FINGER_FLOATS;
// Sizes the state arrays below, which hold one int per axis and one more, and is passed to the
// joystick calls together with BUTTONS.
const jint AXES = 6;
const jint BUTTONS = 26;
/* Fewer pads than the main library's slots, so that the poll opens every one. */
const int MOST_LIVE_PADS = 12;

/* How a pad is, as far as the Java side can know. */
struct Model {
    // Follows start and stop; a plug has to succeed exactly while this is true.
    bool running = false;
    /* Plugged and not unplugged since the last start: connected. */
    std::set<jint> attached;
    /* Reported added by a poll and not removed since. */
    std::set<jint> opened;
    /* Plugged through the main library rather than the extras. */
    jint main_pretend = 0;
    /* Every ID handed out, the gone ones too. */
    std::vector<jint> seen;
    /* The joystick opens the Java side holds, per ID. */
    std::map<jint, int> joystick_opens;

    // Both sets are needed. A pad plugged but not yet polled is only in attached, one unplugged
    // but not yet polled is only in opened, and each of them must answer as gone.
    bool present(jint id) const { return attached.count(id) && opened.count(id); }
    // main_pretend is 0 while no main pad is plugged, and 0 is never recorded as an ID, so every
    // recorded pad then counts as an extras pad.
    bool extras_pad(jint id) const { return id != main_pretend; }
};

/* The ints of the exchange the test shares with the extras library, where a
 * collect finds the IDs it is asked for. */
jint *exchange_ints;

/* What a by-ID call answered, and whether that is the answer of a gone pad
 * and of a pad that is there (an answer may be both). */
struct Answer {
    // by_id() looks at this one for a pad that is not present and at as_present for one that is. A
    // call whose failure value is also a fair answer of a live pad sets as_present to true
    // regardless.
    bool as_gone;
    bool as_present;
};

using ByIdCall = Answer (*)(JNIEnv *, FakeJni &, jint id);

// One row of the table by_id() draws from; the name is used only in the call log and in failure
// texts.
struct NamedCall {
    const char *name;
    ByIdCall call;
    /* Whether a pad that is there must answer as there: only the extras'
     * pretend pads have sensors, a touchpad and feedback. */
    bool checked_on_main_pretend;
};

// For calls whose two outcomes tell gone from there without overlap: true means there, false means
// gone.
Answer flag(bool answer)
{
    return {!answer, answer};
}

// For calls that must return a string for a pad that is there and null for a gone one.
Answer text(jstring answer)
{
    return {answer == nullptr, answer != nullptr};
}

// The lambdas capture nothing, so that they convert to the plain function pointer ByIdCall.
// Whatever they need beyond the arguments has to be global, as exchange_ints is.
const NamedCall BY_ID_CALLS[] = {
    {"nativeConnectionState",
     [](JNIEnv *env, FakeJni &, jint id) {
         jint state = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeConnectionState(env, nullptr, id);
         return flag(state != net_quillmarsh_Tidewell_gamepad_ConnectionState_INVALID);
     },
     true},
    {"nativeMapping",
     [](JNIEnv *env, FakeJni &, jint id) {
         return text(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeMapping(env, nullptr, id));
     },
     true},
    {"nativeGuid",
     [](JNIEnv *env, FakeJni &, jint id) {
         return text(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeGuid(env, nullptr, id));
     },
     true},
    {"nativeSerial",
     [](JNIEnv *env, FakeJni &, jint id) {
         jstring serial = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSerial(env, nullptr, id);
         // A pad that is there may have no serial, so null is accepted from it too; only a gone
         // pad that returns a string fails.
         return Answer{serial == nullptr, true};
     },
     true},
    {"nativeHasSensor",
     [](JNIEnv *env, FakeJni &, jint id) {
         // Not checked on the main library's pad, which has no sensor and so answers false even
         // while it is there.
         return flag(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeHasSensor(env, nullptr, id, GYRO));
     },
     false},
    {"nativeSetSensorEnabled",
     [](JNIEnv *env, FakeJni &, jint id) {
         return flag(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetSensorEnabled(env, nullptr, id,
                                                                                                      GYRO, JNI_TRUE));
     },
     false},
    {"nativeSensorEnabled",
     [](JNIEnv *env, FakeJni &, jint id) {
         jboolean on = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorEnabled(env, nullptr, id, GYRO);
         // Off is a fair answer of a live pad whose sensor has not been switched on by an earlier
         // random call. For a gone pad only off will do.
         return Answer{!on, true};
     },
     true},
    {"nativeSensorData",
     [](JNIEnv *env, FakeJni &, jint id) {
         jboolean read = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorData(env, nullptr, id, GYRO);
         // Whether a live pad has a reading to give is left open; a gone one must give none.
         return Answer{!read, true};
     },
     true},
    {"nativePowerState",
     [](JNIEnv *env, FakeJni &, jint id) {
         jint state = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePowerState(env, nullptr, id);
         return flag(state != net_quillmarsh_Tidewell_gamepad_BatteryState_ERROR);
     },
     true},
    {"nativePowerPercent",
     [](JNIEnv *env, FakeJni &, jint id) {
         jint percent = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePowerPercent(env, nullptr, id);
         // -1 is the answer of a gone pad but is accepted from a live one as well, so only a gone
         // pad can fail here.
         return Answer{percent == -1, true};
     },
     true},
    {"nativeCapabilities",
     [](JNIEnv *env, FakeJni &, jint id) {
         jint capabilities = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeCapabilities(env, nullptr, id);
         // Only the rumble bit decides, so the other capabilities may differ from pad to pad
         // without failing the test.
         return flag((capabilities & net_quillmarsh_Tidewell_gamepad_Capability_RUMBLE) != 0);
     },
     false},
    {"nativeRumble",
     [](JNIEnv *env, FakeJni &, jint id) {
         return flag(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeRumble(env, nullptr, id, 1000, 2000, 40));
     },
     false},
    {"nativeRumbleTriggers",
     [](JNIEnv *env, FakeJni &, jint id) {
         return flag(
             Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeRumbleTriggers(env, nullptr, id, 300, 400, 40));
     },
     false},
    {"nativeSetLight",
     [](JNIEnv *env, FakeJni &, jint id) {
         return flag(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetLight(env, nullptr, id, 1, 2, 3));
     },
     false},
    {"nativeSetPlayerIndex",
     [](JNIEnv *env, FakeJni &, jint id) {
         return flag(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetPlayerIndex(env, nullptr, id, 2));
     },
     true},
    {"nativePlayerIndex",
     [](JNIEnv *env, FakeJni &, jint id) {
         jint index = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePlayerIndex(env, nullptr, id);
         // A live pad may have no player index, so -1 proves nothing about it; a gone pad has to
         // give -1.
         return Answer{index == -1, true};
     },
     true},
    {"nativeButtonLabel",
     [](JNIEnv *env, FakeJni &, jint id) {
         jint label = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeButtonLabel(env, nullptr, id, 0);
         // UNKNOWN is accepted from a live pad too, while any other label from a gone one is a
         // failure.
         return Answer{label == net_quillmarsh_Tidewell_gamepad_FaceLabel_UNKNOWN, true};
     },
     true},
    {"nativeFingerCount",
     [](JNIEnv *env, FakeJni &, jint id) {
         // A live extras pad must report exactly FINGERS. Any other count, not just zero, is taken
         // as the answer of a gone pad.
         return flag(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFingerCount(env, nullptr, id) == FINGERS);
     },
     false},
    {"nativeFingers",
     [](JNIEnv *env, FakeJni &, jint id) {
         return flag(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFingers(env, nullptr, id, FINGERS)
                     == FINGERS);
     },
     false},
    {"nativeHeldInput",
     [](JNIEnv *env, FakeJni &jni, jint id) {
         FakeIntArray held;
         // One int more than there are axes. What the call writes is not looked at; only its
         // return value is judged.
         held.ints.assign(1 + AXES, UNTOUCHED);
         return flag(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeHeldInput(env, nullptr, id,
                                                                                               jni.ref(held)));
     },
     true},
    {"nativeDescribe",
     [](JNIEnv *env, FakeJni &jni, jint id) {
         FakeIntArray description;
         description.ints.assign(net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_INTS, UNTOUCHED);
         FakeObjectArray texts;
         texts.objects.assign(net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_TEXTS, nullptr);
         return flag(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeDescribe(
             env, nullptr, id, jni.ref(description), jni.ref(texts)));
     },
     true},
    {"nativeOpenMask",
     [](JNIEnv *env, FakeJni &jni, jint id) {
         FakeIntArray ids;
         ids.ints.assign(1, id);
         // With a single ID in the array only the lowest bit can stand for it, so 1 means open and
         // any other mask counts as gone.
         return flag(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeOpenMask(env, nullptr, jni.ref(ids), 1)
                     == 1);
     },
     true},
    {"nativeReadSamples",
     [](JNIEnv *env, FakeJni &jni, jint id) {
         FakeFloatArray values;
         // Room for four samples of three floats, matched by four timestamps below: 12 floats and
         // 4 longs.
         values.floats.assign(3 * 4, 0.0f);
         FakeLongArray times;
         times.longs.assign(4, 0);
         Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeReadSamples(env, nullptr, id, GYRO,
                                                                                      jni.ref(values), jni.ref(times));
         // The call returns nothing to judge, so both answers are allowed. It is in the table for
         // what it does with the pad's pointer.
         return Answer{true, true};
     },
     true},
    {"nativeCollect",
     [](JNIEnv *env, FakeJni &, jint id) {
         // The ID travels through the shared exchange rather than as an argument, so this write
         // and the collect must happen under the same hold of the lock.
         exchange_ints[0] = id;
         jint status = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeCollect(env, nullptr, 1);
         // Any status from 0 up passes for both kinds of pad. A negative one sets both fields
         // false and so fails whichever pad was asked for.
         return Answer{status >= 0, status >= 0};
     },
     true},
};

enum class Op { Start, Stop, Poll, PlugExtras, PlugMain, Unplug, ById, JoystickOpen, JoystickClose,
                JoystickRead, JoystickRumble, JoystickUpdate };

/* Two threads' calls, one at a time under `lock`, against one model. */
class Interleavings {
public:
    // The members are built before this body runs, so the exchange's buffers exist by the time
    // they are shared. The exchange is shared before the first start.
    explicit Interleavings(uint32_t seed) : seed_(seed)
    {
        shared_ = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeShareExchange(
            env(), nullptr, bridge_.jni.ref(exchange_.ints), bridge_.jni.ref(exchange_.floats),
            bridge_.jni.ref(exchange_.longs));
        exchange_ints = exchange_.ints.as<jint>();
        // start() returns an optional that holds a value only on failure, hence the negation.
        model_.running = !bridge_.start().has_value();
    }

    // Stops the runtime first, then replaces the shared buffers with null while exchange_ still
    // exists, because the members are destroyed only after this body.
    ~Interleavings()
    {
        bridge_.stop();
        Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeShareExchange(env(), nullptr, nullptr, nullptr,
                                                                                        nullptr);
    }

    // Has to hold before run(): without a running start the model would expect plugs to fail, and
    // without the exchange nativeCollect has nowhere to find its ID.
    bool ready() const { return shared_ && model_.running; }

    /* Runs `calls` calls on each of two threads, or until `seconds` pass;
     * the first failure with the calls before it, or "". */
    std::string run(int calls, int seconds)
    {
        // One deadline for both threads. The call limit is per thread, so 6000 allows up to 12000
        // operations in all.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        auto work = [&](uint32_t thread_seed) {
            std::mt19937 random(thread_seed);
            for (int i = 0; i < calls && std::chrono::steady_clock::now() < until; ++i) {
                // Held from the failure check until the result is stored, so that a library call
                // and the matching change of the model are one step to the other thread.
                std::lock_guard<std::mutex> hold(lock_);
                // Once either thread has failed the other makes no further call, which leaves the
                // failing call last in the log.
                if (!failure_.empty()) {
                    return;
                }
                std::string what = perform(random);
                if (!what.empty()) {
                    failure_ = what;
                }
            }
        };
        std::thread second([&] {
            // Seeds 1, 2 and 3 give the thread pairs 2 and 3, 4 and 5, 6 and 7, so no sequence is
            // used twice. How the two threads interleave is up to the scheduler, so a seed alone
            // does not fix the order of calls.
            work(seed_ * 2 + 1);
            /* SDL keeps an error text per thread that calls it. */
            SDL_CleanupTLS();
        });
        // The calling thread does the other half of the work itself.
        work(seed_ * 2);
        // Nothing below takes the lock, so the second thread must have ended before failure_,
        // recent_ and the model are read.
        second.join();
        if (failure_.empty()) {
            return "";
        }
        std::ostringstream report;
        report << failure_ << "\nafter " << performed_ << " calls, " << model_.seen.size()
               << " pads seen; the last calls:\n";
        for (const std::string &call : recent_) {
            report << "  " << call << "\n";
        }
        return report.str();
    }

    // Takes no lock; call it only when run() has returned. Counts IDs handed out, so pads long
    // gone are included.
    int pads_seen() const { return (int)model_.seen.size(); }

private:
    JNIEnv *env() { return bridge_.jni.env(); }

    // Keeps the last 40 calls for the report and counts them all. Most operations note themselves
    // before calling; a plug can do so only afterwards, when its ID is known.
    void note(const std::string &call)
    {
        ++performed_;
        recent_.push_back(call);
        if (recent_.size() > 40) {
            recent_.pop_front();
        }
    }

    Op pick(std::mt19937 &random)
    {
        // Shares out of a thousand: start 4, stop 4, poll 142, plugs 130, unplug 120, by-ID calls
        // 400 and joystick calls 200. Polls are rare enough that about six other operations fall
        // between two of them, which leaves time for calls on pads whose removal is still queued.
        int roll = std::uniform_int_distribution<int>(0, 999)(random);
        if (roll < 4) return Op::Start;
        if (roll < 8) return Op::Stop;
        if (roll < 150) return Op::Poll;
        if (roll < 260) return Op::PlugExtras;
        if (roll < 280) return Op::PlugMain;
        if (roll < 400) return Op::Unplug;
        if (roll < 800) return Op::ById;
        if (roll < 850) return Op::JoystickOpen;
        if (roll < 900) return Op::JoystickClose;
        if (roll < 940) return Op::JoystickRead;
        if (roll < 970) return Op::JoystickRumble;
        return Op::JoystickUpdate;
    }

    /* A pad to call on: mostly one plugged lately, the gone among them. */
    jint some_pad(std::mt19937 &random)
    {
        // No pad has been handed out yet, so the model knows nothing of ID 1 and expects it to
        // answer as gone. The early return also keeps size() - 1 below from wrapping round.
        if (model_.seen.empty()) {
            return 1;
        }
        // Picks among the newest 25 IDs, or all of them while there are fewer: with 3 seen, back
        // is 0 to 2.
        size_t back = std::uniform_int_distribution<size_t>(0, std::min<size_t>(model_.seen.size() - 1, 24))(random);
        return model_.seen[model_.seen.size() - 1 - back];
    }

    // Makes one random operation and returns "" or the text of what went wrong. The caller must
    // hold lock_, since the model, the log and the library are all used here.
    std::string perform(std::mt19937 &random)
    {
        Op op = pick(random);
        switch (op) {
        case Op::Start:
            note("start()");
            // This may land on a runtime that is already running. The model then keeps its pads,
            // so such a start must neither fail nor drop them.
            if (bridge_.start()) {
                return "start failed";
            }
            model_.running = true;
            return "";
        case Op::Stop:
            note("stop()");
            bridge_.stop();
            model_.running = false;
            // A stop ends every pad and every joystick open at once, with no removal records
            // needed. seen is kept, so that old IDs go on being called after the next start and
            // must still answer as gone.
            model_.attached.clear();
            model_.opened.clear();
            model_.main_pretend = 0;
            model_.joystick_opens.clear();
            return "";
        case Op::Poll:
            note("poll()");
            return poll();
        case Op::PlugExtras:
        case Op::PlugMain:
            return plug(random);
        case Op::Unplug:
            return unplug(random);
        case Op::ById:
            return by_id(random);
        default:
            return joystick_call(op, random);
        }
    }

    std::string poll()
    {
        // Other kinds of record are passed over. An added record may arrive for a pad already
        // unplugged; it enters opened but is still not present, since attached lacks it.
        for (const Record &record : bridge_.poll()) {
            if (record.kind == KIND_ADDED) {
                model_.opened.insert(record.id);
            } else if (record.kind == KIND_REMOVED) {
                model_.opened.erase(record.id);
            }
        }
        return "";
    }

    std::string plug(std::mt19937 &random)
    {
        // At the limit no call is made and nothing is logged. With 12 attached, the next plug has
        // to wait for an unplug or a stop.
        if ((int)model_.attached.size() >= MOST_LIVE_PADS) {
            return "";
        }
        // One plug in eight goes through the main library, and only while it has no pad there,
        // because the model tracks a single main pad.
        bool main = random() % 8 == 0 && model_.main_pretend == 0;
        jint id = main ? bridge_.pretend_plug(0x1209, 0x0001)
                       : Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendPlug(
                             env(), nullptr, random() % 2 ? 0x054c : 0x045e, random() % 2 ? 0x0ce6 : 0x028e);
        note(std::string(main ? "DesktopGamepads.pretendPlug" : "PretendPads.plug") + " -> " + std::to_string(id));
        // An ID of 0 means the plug failed. Success must match running in both directions, so a
        // plug that works while stopped is as wrong as one that fails while running.
        if ((id != 0) != model_.running) {
            return model_.running ? "a plug failed while running" : "a plug succeeded while stopped";
        }
        if (id != 0) {
            // Only attached changes here. The pad counts as present once a poll has reported it
            // added.
            model_.attached.insert(id);
            model_.seen.push_back(id);
            if (main) {
                model_.main_pretend = id;
            }
        }
        return "";
    }

    std::string unplug(std::mt19937 &random)
    {
        if (model_.attached.empty()) {
            return "";
        }
        auto it = model_.attached.begin();
        // A set's iterator has no random access, so it is stepped from the start to the chosen
        // place. The modulo needs the check for an empty set above.
        std::advance(it, random() % model_.attached.size());
        jint id = *it;
        note("unplug " + std::to_string(id));
        // The main library's unplug takes no ID. Setting main_pretend back to 0 is what allows
        // plug() to make another main pad.
        if (id == model_.main_pretend) {
            bridge_.pretend_unplug();
            model_.main_pretend = 0;
        } else if (!Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendUnplug(env(), nullptr, id)) {
            return "an attached pretend pad would not unplug";
        }
        // The ID stays in opened until a poll reports the removal. Calls made in that interval
        // must already answer as gone.
        model_.attached.erase(id);
        return "";
    }

    std::string by_id(std::mt19937 &random)
    {
        jint id = some_pad(random);
        const NamedCall &call = BY_ID_CALLS[random() % SDL_arraysize(BY_ID_CALLS)];
        // Worked out before the call from the model alone. The log says gone for a plugged pad
        // that has not been polled yet, too.
        bool present = model_.present(id);
        note(std::string(call.name) + "(" + std::to_string(id) + ") on a pad " + (present ? "there" : "gone"));
        Answer answer = call.call(env(), bridge_.jni, id);
        // Applies to every call and every kind of pad, whatever checked_on_main_pretend says.
        if (!present && !answer.as_gone) {
            return std::string(call.name) + " of gone pad " + std::to_string(id) + " answered as if it were there";
        }
        bool checked = model_.extras_pad(id) || call.checked_on_main_pretend;
        if (present && checked && !answer.as_present) {
            return std::string(call.name) + " of pad " + std::to_string(id) + " answered as if it were gone";
        }
        return "";
    }

    std::string joystick_call(Op op, std::mt19937 &random)
    {
        jint id = some_pad(random);
        // Unlike present(), this asks for no poll: a joystick can be opened from the moment its
        // pad is plugged until it is unplugged.
        bool connected = model_.attached.count(id) > 0;
        // The count of a pad unplugged while open stays above zero, so connected is needed as
        // well. Indexing the map adds a zero entry for an ID not met before.
        bool held = model_.joystick_opens[id] > 0 && connected;
        switch (op) {
        case Op::JoystickOpen: {
            note("Joystick open(" + std::to_string(id) + ")");
            FakeIntArray description;
            description.ints.assign(net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_INTS, UNTOUCHED);
            FakeObjectArray texts;
            texts.objects.assign(net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_DESCRIPTION_TEXTS, nullptr);
            bool opened = Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeOpen(
                env(), nullptr, id, bridge_.jni.ref(description), bridge_.jni.ref(texts));
            if (opened != connected) {
                return connected ? "a connected joystick would not open" : "a gone joystick opened";
            }
            // Opens are counted, so after two opens and one close the joystick is still held; a
            // second close lets it go.
            model_.joystick_opens[id] += opened ? 1 : 0;
            return "";
        }
        case Op::JoystickClose:
            note("Joystick close(" + std::to_string(id) + ")");
            // Also called for joysticks that were never opened or are gone, which the library has
            // to put up with. The model's count then stays at 0 rather than going negative.
            Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeClose(env(), nullptr, id);
            if (model_.joystick_opens[id] > 0) {
                --model_.joystick_opens[id];
            }
            return "";
        case Op::JoystickRead: {
            note("Joystick read(" + std::to_string(id) + ")");
            FakeIntArray state;
            state.ints.assign(AXES + 1, UNTOUCHED);
            bool read = Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeRead(
                env(), nullptr, id, AXES, BUTTONS, 0, 0, bridge_.jni.ref(state));
            // Checked both ways: a held joystick must be read, and one that is closed or gone must
            // not be.
            if (read != held) {
                return held ? "a held joystick was not read" : "a joystick not held open was read";
            }
            return "";
        }
        case Op::JoystickRumble: {
            note("Joystick rumble(" + std::to_string(id) + ")");
            bool rumbled = Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeRumble(env(), nullptr, id, 100,
                                                                                                     200, 30);
            // Checked one way only. A held joystick that declines to rumble is no failure, but one
            // not held must not rumble.
            if (rumbled && !held) {
                return "a joystick not held open rumbled";
            }
            return "";
        }
        default: {
            note("Joystick update(" + std::to_string(id) + ")");
            enum { UPDATE_STATES = net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_UPDATE_STATES };
            // Zeroed so that a state the update leaves alone reads as 0, which the check below
            // takes as not read. The states begin at UPDATE_STATES, with 64 ints of room for this
            // one joystick.
            std::vector<jint> memory(UPDATE_STATES + 64, 0);
            memory[0] = id;
            memory[1] = AXES;
            memory[2] = BUTTONS;
            // The block goes over as a raw address with its length in ints, and memory must
            // outlive the call. The last argument is the number of joysticks described, here one.
            jint connected_count = Java_net_quillmarsh_Tidewell_gamepad_natives_JoystickNatives_nativeUpdate(
                env(), nullptr, (jlong)(intptr_t)memory.data(), (jint)memory.size(), 1);
            // A joystick that is gone is not an error for the update; only a negative result is.
            if (connected_count < 0) {
                return "an update refused a joystick described within range";
            }
            // The first int of the joystick's state is non-zero if it was read, and must agree
            // with held in both directions.
            if ((memory[UPDATE_STATES] != 0) != held) {
                return held ? "a held joystick was not read by the update" : "the update read a joystick not held open";
            }
            return "";
        }
        }
    }

    uint32_t seed_;
    Bridge bridge_;
    // Its buffers are handed to the library by address, so they must not be resized or moved while
    // shared.
    FakeExchange exchange_{net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_EXCHANGE_INTS, 1024, 1024};
    bool shared_ = false;
    // Guards everything declared below it as well as the calls into the library, from the start of
    // run() until the join.
    std::mutex lock_;
    Model model_;
    // Empty while all is well; the first failure is kept and ends both threads' loops.
    std::string failure_;
    std::deque<std::string> recent_;
    long performed_ = 0;
};

// The parameter is the seed from which both threads' random sequences are derived.
class PadPointers : public ::testing::TestWithParam<uint32_t> {};

TEST_P(PadPointers, GonePadsAnswerAsGoneAndNoClosedPointerReachesSdl)
{
    Interleavings interleavings(GetParam());
    // Gives up at once if the setup failed, since each later mismatch would only repeat that.
    ASSERT_TRUE(interleavings.ready());
    std::string failure = interleavings.run(6000, 25);
    EXPECT_EQ(failure, "") << "seed " << GetParam();
    // Guards against a run that passes because it did little. Of 12000 operations about 1560 are
    // plugs, some of them skipped at the pad limit, so 200 leaves a wide margin unless the time
    // runs out early.
    EXPECT_GE(interleavings.pads_seen(), 200) << "too few pads seen to reuse every slot many times";
}

INSTANTIATE_TEST_SUITE_P(Seeds, PadPointers, ::testing::Values(1u, 2u, 3u));

}  // namespace
