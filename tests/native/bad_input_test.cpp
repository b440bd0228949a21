/*
 * Feeds the running bridge out-of-range axis values and an array far larger than its queue, then
 * compares the drained records with exact expectations.
 */
#include "bridge.h"

#include <vector>

namespace {

using BadInputTest = RunningBridge;

TEST_F(BadInputTest, AxisValuesKeepTheirLow16BitsAsASignedNumber)
{
    jint id = 0;
    ASSERT_NO_FATAL_FAILURE(plug_reported(&id));
    bridge.pretend_axis(1, 1);
    bridge.drain();  // the first move reports every axis

    // Only the low half survives: 0x18000 leaves 0x8000, read as -32768, and -32769 leaves 0x7fff,
    // or 32767. Neighbouring cases differ in their reported value, so every move is a change.
    struct {
        jint given;
        jint reported;
    } const cases[] = {
        {0x12345, 0x2345},
        {0x18000, -32768},
        {-1, -1},
        {0x7fff0000, 0},
        {-32769, 32767},
        {static_cast<jint>(0x80000001u), 1},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(bridge.pretend_axis(1, c.given));
        EXPECT_EQ(bridge.drain(), (std::vector<Record>{{KIND_AXIS, id, 1, c.reported}}))
            << "pretendAxis(1, " << c.given << ")";
    }
}

TEST_F(BadInputTest, LargeArrayTakesEverythingQueuedAndNothingMore)
{
    std::vector<jint> ids;
    for (int i = 0; i < 5; ++i) {
        ids.push_back(bridge.pretend_plug(0x1209, i));
    }
    // Room for 16384 records; poll itself checks that the ints after the fifth stay untouched.
    std::vector<Record> records = bridge.poll(65536);
    ASSERT_EQ(records.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(records[i].kind, KIND_ADDED);
        EXPECT_EQ(records[i].id, ids[i]);
    }
    EXPECT_TRUE(bridge.poll(65536).empty());
}

}  // namespace
