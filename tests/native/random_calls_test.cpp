/*
 * Random call sequences from fixed seeds, checked after every call against a
 * small model of what the Java side may rely on. A failing sequence is cut
 * down to the shortest list of calls that still fails, and printed.
 */
#include "bridge.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Name looks up an arbitrary number, NameKnown an id that some earlier plug in the same run
// returned. A new entry needs its own case in describe and perform and a share of the draws in
// generate.
enum class Op { Start, Stop, Poll, Plug, Unplug, Axis, Button, Name, NameKnown };

// What a and b mean depends on op: the array length for Poll, vendor and product for Plug, index
// and value for Axis and Button, the number to look up for Name, and a position among the plugged
// ids for NameKnown. Unused ones are 0.
struct Call {
    Op op;
    jint a;
    jint b;
};

std::string describe(const Call &call)
{
    std::ostringstream out;
    switch (call.op) {
    case Op::Start: out << "start()"; break;
    case Op::Stop: out << "stop()"; break;
    case Op::Poll: out << "poll(new int[" << call.a << "])"; break;
    case Op::Plug: out << "pretendPlug(" << call.a << ", " << call.b << ")"; break;
    case Op::Unplug: out << "pretendUnplug()"; break;
    case Op::Axis: out << "pretendAxis(" << call.a << ", " << call.b << ")"; break;
    case Op::Button: out << "pretendButton(" << call.a << ", " << (call.b ? "true" : "false") << ")"; break;
    case Op::Name: out << "name(" << call.a << ")"; break;
    case Op::NameKnown: out << "name(plugged pad #" << call.a << ")"; break;
    }
    return out.str();
}

// A seed repeats its sequence with the same standard library; another one may map the random
// numbers to ranges differently. The calls are built in braces, which evaluate their parts from
// left to right, so the order of the draws is fixed.
std::vector<Call> generate(uint32_t seed, int count)
{
    std::mt19937 random(seed);
    auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // The generator yields 32 bits, so this covers the whole jint range, negative numbers
    // included.
    auto any_int = [&]() { return static_cast<jint>(random()); };

    // Starting first keeps the sequence from spending its opening calls on a stopped runtime. This
    // call is included in count.
    std::vector<Call> calls{{Op::Start, 0, 0}};
    while (static_cast<int>(calls.size()) < count) {
        // The limits below are running totals out of 100: 3 for start, 3 for stop, 30 for poll, 6
        // for plug, 4 for unplug, 18 for axis, 20 for button, 6 for name and 10 for a known name.
        int pick = between(0, 99);
        if (pick < 3) {
            calls.push_back({Op::Start, 0, 0});
        } else if (pick < 6) {
            calls.push_back({Op::Stop, 0, 0});
        } else if (pick < 36) {
            // About one poll in a hundred gets a very large array. The rest get 0 to 64 ints, at
            // most 16 records, often with a length that is no multiple of four.
            calls.push_back({Op::Poll, between(0, 99) == 0 ? 65536 : between(0, 64), 0});
        } else if (pick < 42) {
            calls.push_back({Op::Plug, any_int(), any_int()});
        } else if (pick < 46) {
            calls.push_back({Op::Unplug, 0, 0});
        } else if (pick < 64) {
            // The index range reaches past both ends of the valid 0 to 5, so refusals are tested
            // along with accepted moves.
            calls.push_back({Op::Axis, between(-5, 40), any_int()});
        } else if (pick < 84) {
            calls.push_back({Op::Button, between(-5, 40), between(0, 1)});
        } else if (pick < 90) {
            // A number from the full range hardly ever meets a real pad, so half of the lookups
            // use small numbers, where joystick IDs are more likely to lie.
            calls.push_back({Op::Name, between(0, 1) ? any_int() : between(-3, 40), 0});
        } else {
            calls.push_back({Op::NameKnown, between(0, 1000), 0});
        }
    }
    return calls;
}

/* What the Java side may rely on, updated from the library's answers. */
struct Model {
    bool running = false;
    // Whether the axis and button calls should have a pad to act on. It changes with the plug,
    // unplug and stop calls themselves, not with the records.
    bool pretend_live = false;
    // The ids whose added record has been delivered and whose removal has not. It follows the
    // records, so it lags behind plug and unplug until the next poll.
    std::set<jint> added;
    // The ids that plugs returned, kept across a stop so that ids from an earlier start are looked
    // up as well.
    std::vector<jint> plugged;
};

// Returns the first broken promise, or "". It updates model.added record by record, so a button or
// axis record that stands before its pad's added record in the same array is an error too.
std::string check_records(Model &model, const FakeIntArray &array, jint count)
{
    // Ints that do not make up a whole record do not count: 7 ints have a capacity of 1, and 3
    // have 0.
    const jint capacity = static_cast<jint>(array.ints.size() / 4);
    // This has to come first, because the loops below index the array by count.
    if (count < 0 || count > capacity) {
        return "count " + std::to_string(count) + " for capacity " + std::to_string(capacity);
    }
    if (!model.running && count != 0) {
        return "records while the runtime is stopped";
    }
    // With one record in 10 ints, elements 4 to 9 must still hold the filler value that perform
    // put there.
    for (size_t i = static_cast<size_t>(count) * 4; i < array.ints.size(); ++i) {
        if (array.ints[i] != UNTOUCHED) {
            return "element " + std::to_string(i) + " past the last record was written";
        }
    }
    for (jint n = 0; n < count; ++n) {
        const jint *r = &array.ints[static_cast<size_t>(n) * 4];
        std::ostringstream what;
        what << "record " << n << " " << Record{r[0], r[1], r[2], r[3]} << ": ";
        switch (r[0]) {
        case KIND_ADDED:
            if (!model.added.insert(r[1]).second) {
                return what.str() + "added while already added";
            }
            break;
        case KIND_REMOVED:
            if (r[2] != 0 || r[3] != 0) {
                return what.str() + "unused values not 0";
            }
            // An id that is not in the set is no error: a pad unplugged before a poll saw it, or
            // one that found no free slot, is removed without having been added.
            model.added.erase(r[1]);
            break;
        case KIND_BUTTON:
            if (!model.added.count(r[1])) {
                return what.str() + "button of a pad not added";
            }
            if (r[2] < 0 || r[2] > 25 || (r[3] != 0 && r[3] != 1)) {
                return what.str() + "button index or state out of range";
            }
            break;
        case KIND_AXIS:
            if (!model.added.count(r[1])) {
                return what.str() + "axis of a pad not added";
            }
            if (r[2] < 0 || r[2] > 5 || r[3] < -32768 || r[3] > 32767) {
                return what.str() + "axis index or value out of range";
            }
            break;
        default:
            return what.str() + "unknown kind";
        }
    }
    return "";
}

std::string check_name(const Model &model, Bridge &bridge, jint id)
{
    std::optional<std::string> name = bridge.name(id);
    // A name must exist exactly as long as the pad counts as added by the records, whether or not
    // it is still plugged.
    bool expected = model.added.count(id) > 0;
    if (name.has_value() != expected) {
        return expected ? "no name for an added pad" : "a name for a pad not added";
    }
    if (name && *name != "Pretend controller") {
        return "name \"" + *name + "\"";
    }
    return "";
}

/* Performs one call and returns what went wrong, or "". */
std::string perform(Model &model, Bridge &bridge, const Call &call)
{
    switch (call.op) {
    case Op::Start: {
        // A start while already running must succeed too, and it leaves the model's pads alone
        // because it announces nothing again.
        std::optional<std::string> error = bridge.start();
        if (error) {
            return "start failed: " + *error;
        }
        model.running = true;
        return "";
    }
    case Op::Stop:
        bridge.stop();
        // A stop forgets the added pads without any removal records. Only the list of ids seen so
        // far is carried over.
        model = Model{false, false, {}, model.plugged};
        return "";
    case Op::Poll: {
        FakeIntArray array;
        array.ints.assign(static_cast<size_t>(call.a), UNTOUCHED);
        jint count = bridge.poll_into(array);
        return check_records(model, array, count);
    }
    case Op::Plug: {
        jint id = bridge.pretend_plug(call.a, call.b);
        // Plugging has to work whenever the runtime is up, even with more pads than poll has slots
        // for, and must fail whenever it is down.
        if ((id != 0) != model.running) {
            return model.running ? "plug failed while running" : "plug succeeded while stopped";
        }
        if (id != 0) {
            model.plugged.push_back(id);
            model.pretend_live = true;
        }
        return "";
    }
    case Op::Unplug:
        bridge.pretend_unplug();
        // model.added stays as it is, since the name lasts until a poll delivers the removal.
        model.pretend_live = false;
        return "";
    case Op::Axis:
    case Op::Button: {
        bool in_range = call.a >= 0 && call.a < (call.op == Op::Axis ? 6 : 26);
        // Only the state and the index decide. The axis value may lie outside 16 bits and must not
        // cause a refusal.
        bool expected = model.running && model.pretend_live && in_range;
        bool accepted = call.op == Op::Axis ? bridge.pretend_axis(call.a, call.b)
                                            : bridge.pretend_button(call.a, call.b != 0);
        if (accepted != expected) {
            return accepted ? "accepted" : "refused";
        }
        return "";
    }
    case Op::Name:
        return check_name(model, bridge, call.a);
    case Op::NameKnown:
        // With no id to choose from the call counts as passed, which also avoids a remainder by
        // zero below.
        if (model.plugged.empty()) {
            return "";
        }
        // The remainder keeps the position valid however many pads there are: 7 with three plugged
        // ids picks the one at index 1. When shrink drops a plug, the same call may pick another
        // pad.
        return check_name(model, bridge, model.plugged[call.a % model.plugged.size()]);
    }
    return "";
}

// at is the index of the call that failed, so at + 1 calls are enough to show the failure.
struct Failure {
    size_t at;
    std::string what;
};

/* Runs the calls from a stopped runtime; the first failure, if any. */
std::optional<Failure> run(const std::vector<Call> &calls)
{
    Bridge bridge;
    bridge.stop();
    Model model;
    std::optional<Failure> failure;
    for (size_t i = 0; i < calls.size() && !failure; ++i) {
        std::string what = perform(model, bridge, calls[i]);
        // Checked after every call, and it replaces the message from perform, since a stray write
        // can be the cause of other errors.
        if (bridge.jni.out_of_bounds_writes != 0) {
            what = "write past the end of the array";
        }
        if (!what.empty()) {
            failure = Failure{i, what};
        }
    }
    // Also reached after a failure, so that the many replays in one process do not hand their
    // state to the next.
    bridge.stop();
    return failure;
}

/* Drops calls one at a time while the sequence still fails. */
std::vector<Call> shrink(std::vector<Call> calls)
{
    // Ends when no single call can be left out any more, or after 5000 replays. Any failure counts
    // as still failing, so the message may change on the way.
    bool smaller = true;
    int replays = 0;
    while (smaller && replays < 5000) {
        smaller = false;
        for (size_t i = 0; i < calls.size() && replays < 5000; ++i) {
            std::vector<Call> fewer = calls;
            fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
            ++replays;
            if (std::optional<Failure> failure = run(fewer)) {
                // The shorter list may fail earlier than before, and the calls after that point no
                // longer matter.
                fewer.resize(failure->at + 1);
                calls = fewer;
                smaller = true;
                // Starts over from the first call, because a call that was needed before may now
                // be dropped.
                break;
            }
        }
    }
    return calls;
}

class RandomCallsTest : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RandomCallsTest, KeepEveryPromiseToTheJavaSide)
{
    std::vector<Call> calls = generate(GetParam(), 3000);
    std::optional<Failure> failure = run(calls);
    if (!failure) {
        return;
    }
    calls.resize(failure->at + 1);
    std::vector<Call> shortest = shrink(calls);
    // Runs the final list once more for its own message. Should it pass this time, the report
    // falls back to the first failure.
    std::optional<Failure> last = run(shortest);
    std::ostringstream report;
    report << "seed " << GetParam() << ": " << (last ? last->what : failure->what)
           << "\nshortest failing sequence (" << shortest.size() << " calls):\n";
    for (const Call &call : shortest) {
        report << "  " << describe(call) << "\n";
    }
    ADD_FAILURE() << report.str();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomCallsTest, ::testing::Values(1u, 2u, 3u, 20261222u));

}  // namespace
