/*
 * Tests the calls that make up a virtual pad: which arguments they accept, and which changes of
 * state turn into records. Setting a state writes no record by itself; a poll has to find it
 * different from what the poll before saw. The axis, button and unplug calls share one handle,
 * which belongs to the pad plugged last, so the tests also follow that handle through a second
 * plug and repeated unplugs.
 */
#include "bridge.h"

#include <vector>

namespace {

using PretendTest = RunningBridge;

TEST_F(PretendTest, VendorAndProductKeepTheirLow16Bits)
{
    // 0x12345678 is cut to 0x5678 and 0xabcd9876 to 0x9876, which packed together give 0x56789876.
    jint id = bridge.pretend_plug(0x12345678, static_cast<jint>(0xabcd9876u));
    std::vector<Record> added = of_kind(bridge.drain(), KIND_ADDED);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].id, id);
    EXPECT_EQ(added[0].first, 0x56789876);
}

TEST_F(PretendTest, StatesSetBeforeTheFirstPollAreNotReported)
{
    jint id = bridge.pretend_plug(0x1209, 0x0001);
    // These presses come before the poll that opens the pad, so they count as its starting state
    // and not as changes. Only the added record may come out.
    bridge.pretend_button(0, true);
    bridge.pretend_button(7, true);
    EXPECT_EQ(bridge.drain(), (std::vector<Record>{added_record(id)}));
}

TEST_F(PretendTest, OnlyChangesSeenByAPollAreReported)
{
    jint id = 0;
    ASSERT_NO_FATAL_FAILURE(plug_reported(&id));
    ASSERT_TRUE(bridge.pretend_button(0, true));
    EXPECT_EQ(bridge.poll(), (std::vector<Record>{{KIND_BUTTON, id, 0, 1}}));
    // Setting the state a button already has is accepted, but gives the next poll nothing to
    // report.
    ASSERT_TRUE(bridge.pretend_button(0, true));
    EXPECT_TRUE(bridge.poll().empty());
    // Released and pressed again between two polls: SDL sees no change.
    bridge.pretend_button(0, false);
    bridge.pretend_button(0, true);
    EXPECT_TRUE(bridge.poll().empty());
}

TEST_F(PretendTest, FirstAxisMoveReportsEveryAxisTwice)
{
    jint id = 0;
    ASSERT_NO_FATAL_FAILURE(plug_reported(&id));
    ASSERT_TRUE(bridge.pretend_axis(0, -32768));
    std::vector<Record> expected;
    // Only axis 0 was moved. The other five still appear in the report, at their rest value of 0.
    const jint values[6] = {-32768, 0, 0, 0, 0, 0};
    for (jint axis = 0; axis < 6; ++axis) {
        expected.push_back({KIND_AXIS, id, axis, values[axis]});
        expected.push_back({KIND_AXIS, id, axis, values[axis]});
    }
    EXPECT_EQ(bridge.drain(), expected);

    // Once the first report is out, a move yields a single record for the moved axis alone, and
    // repeating the same value yields none.
    bridge.pretend_axis(3, 1234);
    EXPECT_EQ(bridge.drain(), (std::vector<Record>{{KIND_AXIS, id, 3, 1234}}));
    bridge.pretend_axis(3, 1234);
    EXPECT_TRUE(bridge.drain().empty());
}

TEST_F(PretendTest, IndicesOutsideTheGamepadAreRefused)
{
    jint id = 0;
    ASSERT_NO_FATAL_FAILURE(plug_reported(&id));
    // -1 and 6 lie just outside the valid axes 0 to 5, the other two further out. The buttons
    // below do the same around 0 to 25.
    for (jint axis : {-5, -1, 6, 40}) {
        EXPECT_FALSE(bridge.pretend_axis(axis, 1000)) << axis;
    }
    for (jint button : {-5, -1, 26, 40}) {
        EXPECT_FALSE(bridge.pretend_button(button, true)) << button;
    }
    EXPECT_TRUE(bridge.pretend_axis(5, 1000));
    EXPECT_TRUE(bridge.pretend_button(25, true));
    // Only what the two accepted calls changed: the first move's report of
    // every axis twice (triggers at rest read 0; the right trigger's 1000
    // rescaled to 0..32767 reads 16883), and the last button.
    std::vector<Record> expected;
    for (jint axis = 0; axis < 6; ++axis) {
        // The rescaling is (1000 + 32768) * 32767 / 65535, about 16883.7, with the fraction cut
        // off.
        jint value = axis == 5 ? 16883 : 0;
        expected.push_back({KIND_AXIS, id, axis, value});
        expected.push_back({KIND_AXIS, id, axis, value});
    }
    expected.push_back({KIND_BUTTON, id, 25, 1});
    EXPECT_EQ(bridge.drain(), expected);
}

TEST_F(PretendTest, UnplugTwiceOrWithNothingPluggedDoesNothing)
{
    bridge.pretend_unplug();
    EXPECT_TRUE(bridge.drain().empty());
    jint id = 0;
    ASSERT_NO_FATAL_FAILURE(plug_reported(&id));
    bridge.pretend_unplug();
    bridge.pretend_unplug();
    // The second unplug finds no handle, so one removal is all there is.
    EXPECT_EQ(bridge.drain(), (std::vector<Record>{{KIND_REMOVED, id, 0, 0}}));
    EXPECT_FALSE(bridge.pretend_button(0, true));
    EXPECT_FALSE(bridge.pretend_axis(0, 1));
}

TEST_F(PretendTest, SecondPlugTakesOverTheHandleAndLeavesTheFirstAttached)
{
    jint first = bridge.pretend_plug(0x1209, 0x0001);
    jint second = bridge.pretend_plug(0x1209, 0x0002);
    ASSERT_NE(first, second);
    EXPECT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), 2u);

    bridge.pretend_button(2, true);
    // Without the handle moving to the new pad this record would carry the id of the first.
    EXPECT_EQ(bridge.poll(), (std::vector<Record>{{KIND_BUTTON, second, 2, 1}}));
    bridge.pretend_unplug();
    std::vector<Record> removed = of_kind(bridge.drain(), KIND_REMOVED);
    EXPECT_EQ(removed, (std::vector<Record>{{KIND_REMOVED, second, 0, 0}}));
    EXPECT_EQ(bridge.name(first), "Pretend controller");
    // The unplug detached only the second pad, so the first one keeps its slot, its open gamepad
    // and its name.
    EXPECT_EQ(open_gamepads(), 1);
}

}  // namespace
