/*
 * Pins down the records that poll writes, four ints each: kind, pad id and two values that depend
 * on the kind. Input comes from virtual pads driven by the pretend calls, and a record appears
 * only once a poll has looked at the changed state. The tests use a single poll where the split
 * between calls matters and drain where only the collected records do. Later tests cover small
 * arrays, more pads than slots, and pads that go away with controls held or before a poll saw
 * them.
 */
#include "bridge.h"

#include <SDL3/SDL.h>

#include <vector>

namespace {

using PollTest = RunningBridge;

TEST_F(PollTest, EachKindHasItsLayout)
{
    jint id = bridge.pretend_plug(0x1209, 0x0001);
    ASSERT_NE(id, 0);
    EXPECT_EQ(bridge.drain(), (std::vector<Record>{added_record(id)}));

    bridge.pretend_button(3, true);
    EXPECT_EQ(bridge.poll(), (std::vector<Record>{{KIND_BUTTON, id, 3, 1}}));
    bridge.pretend_button(3, false);
    EXPECT_EQ(bridge.poll(), (std::vector<Record>{{KIND_BUTTON, id, 3, 0}}));

    bridge.pretend_axis(1, 100);
    bridge.drain();  // the first move reports every axis
    // The two ends of the signed 16-bit range show that the value reaches the jint with its sign
    // kept.
    bridge.pretend_axis(1, -32768);
    EXPECT_EQ(bridge.poll(), (std::vector<Record>{{KIND_AXIS, id, 1, -32768}}));
    bridge.pretend_axis(1, 32767);
    EXPECT_EQ(bridge.poll(), (std::vector<Record>{{KIND_AXIS, id, 1, 32767}}));

    bridge.pretend_unplug();
    EXPECT_EQ(bridge.drain().back(), (Record{KIND_REMOVED, id, 0, 0}));
}

// One device and the record expected for it: first packs the vendor into the high 16 bits and the
// product into the low 16, and type goes into the last value.
struct AddedCase {
    jint vendor;
    jint product;
    jint first;
    SDL_GamepadType type;
};

void PrintTo(const AddedCase &c, std::ostream *out)
{
    *out << std::hex << c.vendor << ":" << c.product;
}

class AddedRecordTest : public RunningBridge, public ::testing::WithParamInterface<AddedCase> {};

TEST_P(AddedRecordTest, CarriesVendorProductAndRealType)
{
    const AddedCase &c = GetParam();
    jint id = bridge.pretend_plug(c.vendor, c.product);
    ASSERT_NE(id, 0);
    std::vector<Record> added = bridge.drain();
    ASSERT_EQ(added.size(), 1u);
    // For vendor 0x045e and product 0x028e the first value is 0x045e028e.
    EXPECT_EQ(added[0], (Record{KIND_ADDED, id, c.first, c.type}));
    // The Java side splits the first value with >>> 16 and & 0xffff; a vendor
    // with its top bit set makes it negative, and a vendor of 0 drops the
    // product too.
    uint32_t first = static_cast<uint32_t>(added[0].first);
    // The shift is done on an unsigned copy, as Java's >>> does it. On the signed value 0x81234567
    // it would bring in copies of the sign bit.
    EXPECT_EQ(first >> 16, static_cast<uint32_t>(c.vendor));
    EXPECT_EQ(first & 0xffff, c.vendor == 0 ? 0u : static_cast<uint32_t>(c.product));
    EXPECT_EQ(added[0].first < 0, (c.vendor & 0x8000) != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Devices, AddedRecordTest,
    ::testing::Values(AddedCase{0x045e, 0x028e, 0x045e028e, SDL_GAMEPAD_TYPE_XBOX360},
                      AddedCase{0x054c, 0x09cc, 0x054c09cc, SDL_GAMEPAD_TYPE_PS4},
                      AddedCase{0x057e, 0x2009, 0x057e2009, SDL_GAMEPAD_TYPE_NINTENDO_SWITCH_PRO},
                      /* top bit of the vendor set: the first value is negative */
                      AddedCase{0x8123, 0x4567, static_cast<jint>(0x81234567u),
                                SDL_GAMEPAD_TYPE_STANDARD},
                      /* SDL keeps neither ID when the vendor is 0 */
                      AddedCase{0, 0x1234, 0, SDL_GAMEPAD_TYPE_STANDARD}));

TEST_F(PollTest, OneConnectionIsAnnouncedOnceAndTakesOneSlot)
{
    jint id = bridge.pretend_plug(0x1209, 0x0001);
    EXPECT_EQ(bridge.drain(), (std::vector<Record>{added_record(id)}));
    // The gamepad must be held open once, not once for each event SDL may send about the same
    // connection.
    EXPECT_EQ(open_gamepads(), 1);

    // One slot, so one removal closes it for good.
    bridge.pretend_unplug();
    EXPECT_EQ(bridge.drain(), (std::vector<Record>{{KIND_REMOVED, id, 0, 0}}));
    EXPECT_EQ(open_gamepads(), 0);
    EXPECT_FALSE(bridge.name(id).has_value());
}

TEST_F(PollTest, ArraysShorterThanOneRecordTakeNothingFromTheQueue)
{
    jint id = bridge.pretend_plug(0x1209, 0x0001);
    // Lengths 0 to 3 cannot hold a record. These four calls and the null one after them must leave
    // the added record where it is, so that the drain at the end still finds it.
    for (int ints = 0; ints <= 3; ++ints) {
        EXPECT_TRUE(bridge.poll(ints).empty()) << ints << " ints";
    }
    EXPECT_EQ(bridge.poll_null(), 0);
    EXPECT_EQ(bridge.drain(), (std::vector<Record>{added_record(id)}));
}

TEST_F(PollTest, FullArrayLeavesTheRestQueuedForTheNextCall)
{
    jint id = 0;
    ASSERT_NO_FATAL_FAILURE(plug_reported(&id));
    for (int button = 0; button < 3; ++button) {
        bridge.pretend_button(button, true);
    }
    // 10 ints hold two records; the bridge checks elements 8 and 9 stay untouched.
    EXPECT_EQ(bridge.poll(10),
              (std::vector<Record>{{KIND_BUTTON, id, 0, 1}, {KIND_BUTTON, id, 1, 1}}));
    // The next call finishes the cycle without reading new input.
    bridge.pretend_button(4, true);
    // Button 4 went down while button 2's record was still waiting, so this poll returns only the
    // old record and the press shows up in the one after it.
    EXPECT_EQ(bridge.poll(), (std::vector<Record>{{KIND_BUTTON, id, 2, 1}}));
    EXPECT_EQ(bridge.poll(), (std::vector<Record>{{KIND_BUTTON, id, 4, 1}}));
}

/* More records than fit one write to the array: the first axis move reports
 * every axis twice (12 records), then 26 button presses. */
class ManyRecordsTest : public RunningBridge, public ::testing::WithParamInterface<int> {};

TEST_P(ManyRecordsTest, KeepTheirOrderAndLeaveTheTailAlone)
{
    jint id = 0;
    ASSERT_NO_FATAL_FAILURE(plug_reported(&id));
    // This first move queues two records for each of the six axes, which makes 38 records together
    // with the presses below.
    bridge.pretend_axis(0, 100);
    for (int button = 0; button < 26; ++button) {
        bridge.pretend_button(button, true);
    }
    std::vector<Record> expected;
    for (jint axis = 0; axis < 6; ++axis) {
        jint value = axis == 0 ? 100 : 0;
        expected.push_back({KIND_AXIS, id, axis, value});
        expected.push_back({KIND_AXIS, id, axis, value});
    }
    for (jint button = 0; button < 26; ++button) {
        expected.push_back({KIND_BUTTON, id, button, 1});
    }

    const int capacity = GetParam();
    // The three extra ints are too few for another record, so the array holds exactly capacity
    // records and a tail that must stay untouched. A capacity of 31 gives 127 ints.
    std::vector<Record> records = bridge.poll(4 * capacity + 3);
    // Picks up what did not fit. No input changed in between, so with a large enough first array
    // this returns nothing.
    std::vector<Record> rest = bridge.poll();
    records.insert(records.end(), rest.begin(), rest.end());
    EXPECT_EQ(records, expected);
    // Capacity 31 leaves 7 records for the second call, 33 leaves 5, and from 38 on nothing is
    // left.
    EXPECT_EQ(rest.size(), static_cast<size_t>(capacity >= 38 ? 0 : 38 - capacity));
}

// 31, 32 and 33 lie on both sides of 32 records, 38 fits exactly, and the last two leave unused
// room behind the records.
INSTANTIATE_TEST_SUITE_P(Capacities, ManyRecordsTest, ::testing::Values(31, 32, 33, 38, 64, 100));

TEST_F(PollTest, EmptyQueueReturnsNothing)
{
    EXPECT_TRUE(bridge.poll().empty());
    ASSERT_NO_FATAL_FAILURE(plug_reported());
    EXPECT_TRUE(bridge.poll().empty());
}

TEST_F(PollTest, SixteenSlotsAndTheSeventeenthPadIsNeverReported)
{
    std::vector<jint> ids;
    for (int i = 0; i < 17; ++i) {
        // Different product numbers, 0x0100 to 0x0110, keep the seventeen pads apart.
        ids.push_back(bridge.pretend_plug(0x1209, 0x0100 + i));
        ASSERT_NE(ids.back(), 0);
    }
    std::vector<Record> added = of_kind(bridge.drain(), KIND_ADDED);
    ASSERT_EQ(added.size(), 16u);
    for (int i = 0; i < 16; ++i) {
        // The pads that get a slot are the first sixteen plugged, reported in the order they were
        // plugged.
        EXPECT_EQ(added[i].id, ids[i]);
    }
    jint seventeenth = ids[16];
    EXPECT_FALSE(bridge.name(seventeenth).has_value());
    EXPECT_EQ(open_gamepads(), 16);

    // A freed slot does not bring the seventeenth back: SDL announced it once.
    ASSERT_TRUE(SDL_DetachVirtualJoystick(ids[0]));
    // The first pad was detached through SDL directly, because pretend_unplug acts on the pad
    // plugged last, here the seventeenth. Its removal must be the only record, with no added
    // record for the pad left waiting.
    EXPECT_EQ(bridge.drain(), (std::vector<Record>{{KIND_REMOVED, ids[0], 0, 0}}));

    // Its removal is reported though no slot held it, and the table stays as it was.
    bridge.pretend_unplug();
    EXPECT_EQ(bridge.drain(), (std::vector<Record>{{KIND_REMOVED, seventeenth, 0, 0}}));
    for (int i = 1; i < 16; ++i) {
        EXPECT_EQ(bridge.name(ids[i]), "Pretend controller") << "pad " << i;
    }
    // Sixteen were open and one was detached. Closing another one for the seventeenth's removal
    // would give 14.
    EXPECT_EQ(open_gamepads(), 15);
}

TEST_F(PollTest, UnplugReleasesHeldControlsBeforeTheRemoval)
{
    jint id = 0;
    ASSERT_NO_FATAL_FAILURE(plug_reported(&id));
    bridge.pretend_axis(2, 20000);
    // Takes the reports of all axes that the first move causes, so that they do not mix with the
    // records checked below.
    bridge.drain();
    bridge.pretend_button(1, true);
    bridge.pretend_axis(2, -20000);
    // From here on button 1 is held and axis 2 is off centre as far as the reader of the records
    // knows. Whatever comes next is caused by the unplug.
    bridge.drain();

    bridge.pretend_unplug();
    std::vector<Record> records = bridge.drain();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back(), (Record{KIND_REMOVED, id, 0, 0}));
    // What precedes the removal must belong to this pad and bring its controls to rest, since
    // after the removal the id is gone for the Java side.
    std::vector<Record> before_removal(records.begin(), records.end() - 1);
    EXPECT_EQ(for_id(before_removal, id).size(), before_removal.size());
    EXPECT_EQ(of_kind(before_removal, KIND_BUTTON), (std::vector<Record>{{KIND_BUTTON, id, 1, 0}}));
    std::vector<Record> axis = of_kind(before_removal, KIND_AXIS);
    ASSERT_FALSE(axis.empty());
    // Only the last axis record is compared: other axis records may come before it, as long as
    // axis 2 ends at 0.
    EXPECT_EQ(axis.back(), (Record{KIND_AXIS, id, 2, 0}));
}

TEST_F(PollTest, PlugAndUnplugBetweenPollsReportsOnlyTheRemoval)
{
    jint id = bridge.pretend_plug(0x1209, 0x0001);
    bridge.pretend_unplug();
    // The pad was gone before a poll could open it, so it has no added record. A reader must
    // therefore accept the removal of an id it never saw.
    EXPECT_EQ(bridge.drain(), (std::vector<Record>{{KIND_REMOVED, id, 0, 0}}));
    EXPECT_EQ(open_gamepads(), 0);
}

}  // namespace
