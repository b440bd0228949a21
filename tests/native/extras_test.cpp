/*
 * The extras library against the gamepads that the main library's poll
 * opened, through the same fake JNI environment.
 */
#include "bridge.h"
#include "net_quillmarsh_Tidewell_gamepad_GamepadExtras.h"

#include <ostream>
#include <vector>

namespace {

/* GamepadExtras.nativeOpenGamepads into an array of `capacity` ints; the IDs it wrote. */
std::vector<jint> open_ids(Bridge &bridge, int capacity, jint *count = nullptr)
{
    FakeIntArray array;
    array.ints.assign(capacity, UNTOUCHED);
    jint open = Java_net_quillmarsh_Tidewell_gamepad_GamepadExtras_nativeOpenGamepads(
        bridge.jni.env(), nullptr, bridge.jni.ref(array));
    if (count) {
        *count = open;
    }
    std::vector<jint> ids(array.ints.begin(), array.ints.begin() + (open < capacity ? open : capacity));
    for (size_t i = ids.size(); i < array.ints.size(); ++i) {
        EXPECT_EQ(array.ints[i], UNTOUCHED) << "written past the IDs, at " << i;
    }
    return ids;
}

jint label(Bridge &bridge, jint id, jint button)
{
    return Java_net_quillmarsh_Tidewell_gamepad_GamepadExtras_nativeButtonLabel(bridge.jni.env(), nullptr,
                                                                                id, button);
}

TEST(Extras, OpenGamepadsAreThoseThePollOpenedUntilTheirRemovalOrStop)
{
    Bridge bridge;
    EXPECT_TRUE(open_ids(bridge, 4).empty()) << "before any start";
    ASSERT_FALSE(bridge.start().has_value());
    jint first = bridge.pretend_plug(0x045e, 0x028e);
    ASSERT_NE(first, 0);
    EXPECT_TRUE(open_ids(bridge, 4).empty()) << "attached, but no poll has opened it yet";
    ASSERT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), 1u);
    EXPECT_EQ(open_ids(bridge, 4), std::vector<jint>{first});

    jint second = bridge.pretend_plug(0x054c, 0x0ce6);
    ASSERT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), 1u);
    jint count = 0;
    EXPECT_EQ(open_ids(bridge, 1, &count), std::vector<jint>{first}) << "as many as fit";
    EXPECT_EQ(count, 2);
    EXPECT_EQ(open_ids(bridge, 0, &count).size(), 0u);
    EXPECT_EQ(count, 2);

    bridge.pretend_unplug();
    ASSERT_EQ(of_kind(bridge.drain(), KIND_REMOVED).size(), 1u);
    EXPECT_EQ(open_ids(bridge, 4), std::vector<jint>{first});

    bridge.stop();
    EXPECT_TRUE(open_ids(bridge, 4).empty()) << "after stop";
    ASSERT_FALSE(bridge.start().has_value());
    EXPECT_TRUE(open_ids(bridge, 4).empty()) << "a restart opens nothing of before";
    bridge.stop();
    EXPECT_EQ(Java_net_quillmarsh_Tidewell_gamepad_GamepadExtras_nativeOpenGamepads(bridge.jni.env(), nullptr,
                                                                                     nullptr),
              0);
    (void)second;
}

struct LabelCase {
    const char *name;
    jint vendor;
    jint product;
    jint type;
    jint south;
    jint east;
};

std::ostream &operator<<(std::ostream &out, const LabelCase &c)
{
    return out << c.name;
}

class ExtrasLabels : public RunningBridge, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(ExtrasLabels, DescribeAndFaceLabelsAreSdls)
{
    const LabelCase &c = GetParam();
    jint id = bridge.pretend_plug(c.vendor, c.product);
    ASSERT_NE(id, 0);
    ASSERT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), 1u);

    FakeIntArray description;
    description.ints.assign(net_quillmarsh_Tidewell_gamepad_GamepadExtras_DESCRIPTION_INTS, UNTOUCHED);
    ASSERT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_GamepadExtras_nativeDescribe(
        bridge.jni.env(), nullptr, id, bridge.jni.ref(description)));
    EXPECT_EQ(description.ints[0], (c.vendor << 16) | c.product);
    EXPECT_EQ(description.ints[1], c.type);
    EXPECT_EQ(description.ints[2], c.type);
    EXPECT_EQ(label(bridge, id, 0), c.south);
    EXPECT_EQ(label(bridge, id, 1), c.east);
    EXPECT_EQ(label(bridge, id, 4), net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_UNKNOWN)
        << "back is no face button";
    EXPECT_EQ(label(bridge, id, -1), net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_UNKNOWN);
    EXPECT_EQ(label(bridge, id, 26), net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_UNKNOWN);
    EXPECT_EQ(label(bridge, id + 1000, 0), net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_UNKNOWN);

    FakeIntArray small;
    small.ints.assign(2, UNTOUCHED);
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_GamepadExtras_nativeDescribe(
        bridge.jni.env(), nullptr, id, bridge.jni.ref(small)));
    EXPECT_EQ(small.ints, (std::vector<jint>{UNTOUCHED, UNTOUCHED}));
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_GamepadExtras_nativeDescribe(
        bridge.jni.env(), nullptr, id + 1000, bridge.jni.ref(description)));
}

INSTANTIATE_TEST_SUITE_P(
    Pads, ExtrasLabels,
    ::testing::Values(
        LabelCase{"Xbox360", 0x045e, 0x028e, 2, net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_A,
                  net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_B},
        LabelCase{"PS5", 0x054c, 0x0ce6, 6, net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_CROSS,
                  net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_CIRCLE},
        LabelCase{"SwitchPro", 0x057e, 0x2009, 7, net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_B,
                  net_quillmarsh_Tidewell_gamepad_GamepadExtras_LABEL_A}),
    [](const ::testing::TestParamInfo<LabelCase> &info) { return info.param.name; });

}  // namespace
