/*
 * The extras library against the gamepads that the main library's poll
 * opened, through the same fake JNI environment.
 */
#include "bridge.h"
#include "net_quillmarsh_Tidewell_gamepad_Capability.h"
#include "net_quillmarsh_Tidewell_gamepad_FaceLabel.h"
#include "net_quillmarsh_Tidewell_gamepad_Sensor.h"
#include "net_quillmarsh_Tidewell_gamepad_Touch.h"
#include "net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives.h"
#include "net_quillmarsh_Tidewell_gamepad_pretend_PretendPads.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <atomic>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

/* ExtrasNatives.nativeOpenGamepads into an array of `capacity` ints; the IDs it wrote. */
std::vector<jint> open_ids(Bridge &bridge, int capacity, jint *count = nullptr)
{
    // The array starts out full of UNTOUCHED, so the loop below can tell a slot the native wrote
    // from one it left alone. A write past the reported IDs fails the calling test even when the
    // IDs themselves are right.
    FakeIntArray array;
    array.ints.assign(capacity, UNTOUCHED);
    jint open = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeOpenGamepads(
        bridge.jni.env(), nullptr, bridge.jni.ref(array));
    if (count) {
        *count = open;
    }
    // The native returns how many gamepads are open, which can be more than the array holds, so
    // the copy is cut at the capacity. With two open and a capacity of 1, `open` is 2 and one ID
    // is copied; without the cut the range would run past the end of the array.
    std::vector<jint> ids(array.ints.begin(), array.ints.begin() + (open < capacity ? open : capacity));
    for (size_t i = ids.size(); i < array.ints.size(); ++i) {
        EXPECT_EQ(array.ints[i], UNTOUCHED) << "written past the IDs, at " << i;
    }
    return ids;
}

jint label(Bridge &bridge, jint id, jint button)
{
    return Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeButtonLabel(bridge.jni.env(), nullptr,
                                                                                        id, button);
}

// Follows the list of open gamepads through a whole life: before a start, plugged but not polled,
// polled, unplugged, stopped and restarted. It builds its own Bridge instead of using the
// RunningBridge fixture, because its first check needs a bridge that has not been started.
TEST(Extras, OpenGamepadsAreThoseThePollOpenedUntilTheirRemovalOrStop)
{
    Bridge bridge;
    EXPECT_TRUE(open_ids(bridge, 4).empty()) << "before any start";
    ASSERT_FALSE(bridge.start().has_value());
    jint first = bridge.pretend_plug(0x045e, 0x028e);
    ASSERT_NE(first, 0);
    EXPECT_TRUE(open_ids(bridge, 4).empty()) << "attached, but no poll has opened it yet";
    // This drain is the poll that opens the pad. The list is empty just before it and holds
    // `first` just after, so the order of these three steps is what the test is about.
    ASSERT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), 1u);
    EXPECT_EQ(open_ids(bridge, 4), std::vector<jint>{first});

    jint second = bridge.pretend_plug(0x054c, 0x0ce6);
    ASSERT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), 1u);
    jint count = 0;
    // Two pads are open and there is room for one: the older ID is written and the returned count
    // is still 2, so a caller can see that its array was too short. A capacity of 0 gives the same
    // count and writes nothing.
    EXPECT_EQ(open_ids(bridge, 1, &count), std::vector<jint>{first}) << "as many as fit";
    EXPECT_EQ(count, 2);
    EXPECT_EQ(open_ids(bridge, 0, &count).size(), 0u);
    EXPECT_EQ(count, 2);

    // The call takes no ID; the check after the drain shows that the later of the two pads went,
    // leaving `first`. As with opening, the list is read after the poll that reports the removal.
    bridge.pretend_unplug();
    ASSERT_EQ(of_kind(bridge.drain(), KIND_REMOVED).size(), 1u);
    EXPECT_EQ(open_ids(bridge, 4), std::vector<jint>{first});

    bridge.stop();
    EXPECT_TRUE(open_ids(bridge, 4).empty()) << "after stop";
    // IDs of the earlier run must not show up again: `first` was still open when the bridge
    // stopped, so a list that survived the stop would be caught here.
    ASSERT_FALSE(bridge.start().has_value());
    EXPECT_TRUE(open_ids(bridge, 4).empty()) << "a restart opens nothing of before";
    bridge.stop();
    // A null array gives 0. The bridge is stopped at this point, so there is no open gamepad to
    // count either.
    EXPECT_EQ(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeOpenGamepads(bridge.jni.env(), nullptr,
                                                                                             nullptr),
              0);
    (void)second;
}

// One pad to imitate and what is expected of it. `type` is compared with both the second and the
// third int of the description; `south` and `east` are the labels expected of buttons 0 and 1.
struct LabelCase {
    const char *name;
    jint vendor;
    jint product;
    jint type;
    jint south;
    jint east;
};

// GoogleTest prints a parameter through this operator in its messages; without it a failed case
// would be shown as the raw bytes of the struct.
std::ostream &operator<<(std::ostream &out, const LabelCase &c)
{
    return out << c.name;
}

// RunningBridge is already a test fixture, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second fixture base.
class ExtrasLabels : public RunningBridge, public ::testing::WithParamInterface<LabelCase> {};

// Checks the one-call description against the single getters for label, GUID, serial and path, so
// that the two ways of asking cannot drift apart. Then it checks the refusals: unknown IDs,
// buttons without a face label and arrays that are too small.
TEST_P(ExtrasLabels, DescribeAndFaceLabelsAreSdls)
{
    const LabelCase &c = GetParam();
    jint id = bridge.pretend_plug(c.vendor, c.product);
    ASSERT_NE(id, 0);
    ASSERT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), 1u);

    FakeIntArray description;
    description.ints.assign(net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_INTS, UNTOUCHED);
    FakeObjectArray texts;
    texts.objects.assign(net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_TEXTS, nullptr);
    ASSERT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeDescribe(
        bridge.jni.env(), nullptr, id, bridge.jni.ref(description), bridge.jni.ref(texts)));
    // Vendor and product share one int, the vendor in the upper 16 bits: 0x045e and 0x028e give
    // 0x045e028e.
    EXPECT_EQ(description.ints[0], (c.vendor << 16) | c.product);
    EXPECT_EQ(description.ints[1], c.type);
    EXPECT_EQ(description.ints[2], c.type);
    // DESCRIPTION_LABELS is the index of the first face label; the label of button n stands n
    // places after it, and must equal what nativeButtonLabel says for the same n.
    const int labels = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_LABELS;
    for (int button = 0; button < net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_FACE_BUTTONS; button++) {
        EXPECT_EQ(description.ints[labels + button], label(bridge, id, button)) << "button " << button;
    }
    EXPECT_EQ(description.ints[net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_FINGERS], 0)
        << "the main library's pretend pad has no touchpad";
    const std::string *guid = FakeJni::text(reinterpret_cast<jstring>(
        texts.objects[net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_GUID]));
    ASSERT_NE(guid, nullptr);
    EXPECT_EQ(*guid, *FakeJni::text(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeGuid(
                         bridge.jni.env(), nullptr, id)));
    // Serial and path are compared as object references, not by their text as the GUID is. Two
    // nulls therefore count as equal, and no string has to be there to be read.
    EXPECT_EQ(texts.objects[net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_SERIAL],
              (jobject)Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSerial(bridge.jni.env(), nullptr, id))
        << "none for a virtual pad, as by itself";
    EXPECT_EQ(texts.objects[net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_PATH],
              (jobject)Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePath(bridge.jni.env(), nullptr, id));
    // The texts may be left out by passing null. The ints must then be the same in full, including
    // any slot that the first call left UNTOUCHED.
    FakeIntArray without_texts;
    without_texts.ints.assign(net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_DESCRIPTION_INTS, UNTOUCHED);
    ASSERT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeDescribe(
        bridge.jni.env(), nullptr, id, bridge.jni.ref(without_texts), nullptr));
    EXPECT_EQ(without_texts.ints, description.ints);
    EXPECT_EQ(label(bridge, id, 0), c.south);
    EXPECT_EQ(label(bridge, id, 1), c.east);
    // From here the label falls back to UNKNOWN in three ways: a real button that is not a face
    // button (4), indices outside the buttons (-1 and 26), and an ID that belongs to no pad.
    EXPECT_EQ(label(bridge, id, 4), net_quillmarsh_Tidewell_gamepad_FaceLabel_UNKNOWN)
        << "back is no face button";
    EXPECT_EQ(label(bridge, id, -1), net_quillmarsh_Tidewell_gamepad_FaceLabel_UNKNOWN);
    EXPECT_EQ(label(bridge, id, 26), net_quillmarsh_Tidewell_gamepad_FaceLabel_UNKNOWN);
    EXPECT_EQ(label(bridge, id + 1000, 0), net_quillmarsh_Tidewell_gamepad_FaceLabel_UNKNOWN);

    // An array that is too short is refused as a whole: the call returns false and both ints are
    // still UNTOUCHED, so no partial description is left behind. The same goes for the texts,
    // where one slot is not enough even though the int array is large enough.
    FakeIntArray small;
    small.ints.assign(2, UNTOUCHED);
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeDescribe(
        bridge.jni.env(), nullptr, id, bridge.jni.ref(small), nullptr));
    FakeObjectArray few_texts;
    few_texts.objects.assign(1, nullptr);
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeDescribe(
        bridge.jni.env(), nullptr, id, bridge.jni.ref(description), bridge.jni.ref(few_texts)));
    EXPECT_EQ(small.ints, (std::vector<jint>{UNTOUCHED, UNTOUCHED}));
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeDescribe(
        bridge.jni.env(), nullptr, id + 1000, bridge.jni.ref(description), bridge.jni.ref(texts)));
}

// The Xbox and Switch rows expect A and B in opposite places: A is south on the first and east on
// the second, so a label taken from the button index alone would fail one of them. The last
// argument turns each `name` into the suffix of the test's name, which GoogleTest limits to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pads, ExtrasLabels,
    ::testing::Values(
        LabelCase{"Xbox360", 0x045e, 0x028e, 2, net_quillmarsh_Tidewell_gamepad_FaceLabel_A,
                  net_quillmarsh_Tidewell_gamepad_FaceLabel_B},
        LabelCase{"PS5", 0x054c, 0x0ce6, 6, net_quillmarsh_Tidewell_gamepad_FaceLabel_CROSS,
                  net_quillmarsh_Tidewell_gamepad_FaceLabel_CIRCLE},
        LabelCase{"SwitchPro", 0x057e, 0x2009, 7, net_quillmarsh_Tidewell_gamepad_FaceLabel_B,
                  net_quillmarsh_Tidewell_gamepad_FaceLabel_A}),
    [](const ::testing::TestParamInfo<LabelCase> &info) { return info.param.name; });

}  // namespace

namespace {

/* The extras' own pretend pads, driven through their natives. */
class ExtrasPretend : public RunningBridge {
protected:
    // Plugs a pad and polls once so that it is open on return. That drain also takes whatever
    // records were waiting, and it expects exactly one ADDED, so no other plug may be pending when
    // this is called. The checks are EXPECT because GoogleTest's ASSERT macros cannot be used in a
    // function that returns a value.
    jint plug(jint vendor = 0x045e, jint product = 0x02ea)
    {
        jint id = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendPlug(env(), nullptr, vendor,
                                                                                              product);
        EXPECT_NE(id, 0);
        EXPECT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), 1u) << "the main library's poll opens it";
        return id;
    }

    /* The pad's recorded feedback, or an empty vector when it has none. */
    std::vector<jint> feedback(jint id)
    {
        // A false return from the native becomes an empty vector, so callers can tell a pad
        // without a record from one whose record is all zeros. On success the vector has
        // FEEDBACK_INTS entries, to be read by the FEEDBACK_ indices.
        FakeIntArray array;
        array.ints.assign(net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_INTS, UNTOUCHED);
        if (!Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendFeedback(env(), nullptr, id,
                                                                                               bridge.jni.ref(array))) {
            return {};
        }
        return array.ints;
    }

    JNIEnv *env() { return bridge.jni.env(); }
};

// Two pads with the same vendor and product are driven differently, so feedback that lands in the
// wrong record shows up as a wrong count or value in the other one.
TEST_F(ExtrasPretend, RecordWhatSdlDeliversToEachPad)
{
    jint first = plug();
    jint second = plug();
    // The whole mask is compared, so a capability too many fails just as one too few does.
    EXPECT_EQ(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeCapabilities(env(), nullptr, first),
              net_quillmarsh_Tidewell_gamepad_Capability_RUMBLE |
                  net_quillmarsh_Tidewell_gamepad_Capability_TRIGGER_RUMBLE |
                  net_quillmarsh_Tidewell_gamepad_Capability_RGB_LED);

    // The two motors get different strengths, so swapped arguments would show. 65535 is the
    // largest value of SDL's 16-bit strength and must come back as 65535, not as -1.
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeRumble(env(), nullptr, first, 1000,
                                                                                        65535, 5000));
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeRumbleTriggers(env(), nullptr, second,
                                                                                                7, 8, 5000));
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetLight(env(), nullptr, second, 1, 2, 3));
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetPlayerIndex(env(), nullptr, second, 5));

    std::vector<jint> one = feedback(first);
    ASSERT_EQ(one.size(), size_t(net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_INTS));
    EXPECT_EQ(one[net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_RUMBLE_LOW], 1000);
    EXPECT_EQ(one[net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_RUMBLE_HIGH], 65535);
    EXPECT_EQ(one[net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_RUMBLES], 1);
    // Only the second pad had its light set, so the first one's count of lights must still be 0.
    EXPECT_EQ(one[net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_LIGHTS], 0) << "the other pad's";

    std::vector<jint> two = feedback(second);
    ASSERT_FALSE(two.empty());
    EXPECT_EQ(two[net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_TRIGGER_LEFT], 7);
    EXPECT_EQ(two[net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_TRIGGER_RIGHT], 8);
    EXPECT_EQ(two[net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_RED], 1);
    EXPECT_EQ(two[net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_GREEN], 2);
    EXPECT_EQ(two[net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_BLUE], 3);
    EXPECT_EQ(two[net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_PLAYER_INDEX], 5);
    // The second pad had its triggers rumbled but not its main motors. RUMBLES stays 0, so trigger
    // rumble is not counted there.
    EXPECT_EQ(two[net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_RUMBLES], 0);

    // The press goes in through the extras and comes out of the main library's poll as a record of
    // kind, pad ID, button and pressed state: {KIND_BUTTON, second, 0, 1}.
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendButton(env(), nullptr, second,
                                                                                                0, JNI_TRUE));
    EXPECT_EQ(of_kind(bridge.drain(), KIND_BUTTON), (std::vector<Record>{{KIND_BUTTON, second, 0, 1}}));

    // After the removal has been polled, feedback, rumble and a second unplug of the same ID are
    // all refused, while the other pad keeps its record.
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendUnplug(env(), nullptr, first));
    EXPECT_EQ(of_kind(bridge.drain(), KIND_REMOVED), (std::vector<Record>{{KIND_REMOVED, first, 0, 0}}));
    EXPECT_TRUE(feedback(first).empty()) << "an unplugged pad records nothing more";
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeRumble(env(), nullptr, first, 1, 1, 1));
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendUnplug(env(), nullptr, first));
    EXPECT_FALSE(feedback(second).empty());
}

/* A button held from the plug on reaches no record, but SDL's state of the pad
 * at connection; a commit between a press and its release queues both. */
TEST_F(ExtrasPretend, HeldInputAtConnectionAndATapWithinOnePoll)
{
    // Calls the native directly instead of plug(), which would poll and open the pad before the
    // button and the axis are set. Here both have to be in place when the first drain opens it.
    jint id = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendPlug(env(), nullptr, 0x054c, 0x0ce6);
    ASSERT_NE(id, 0);
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendButton(env(), nullptr, id, 3,
                                                                                                JNI_TRUE));
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendAxis(env(), nullptr, id, 0, 32767));
    std::vector<Record> connection = bridge.drain();
    EXPECT_EQ(of_kind(connection, KIND_ADDED).size(), 1u);
    EXPECT_TRUE(of_kind(connection, KIND_BUTTON).empty()) << "no record says what it held";

    FakeIntArray held;
    held.ints.assign(7, UNTOUCHED); /* the buttons' bits, then six axes */
    ASSERT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeHeldInput(env(), nullptr, id,
                                                                                            bridge.jni.ref(held)));
    // Button 3 gives bit 3, so the first int is 8; axis 0 follows at its full 32767 and the other
    // five axes are at rest.
    EXPECT_EQ(held.ints, (std::vector<jint>{1 << 3, 32767, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeHeldInput(env(), nullptr, id + 100,
                                                                                             bridge.jni.ref(held)));

    // Without the commit in between, the release would overwrite the press before SDL looked at
    // the pad, and the drain would find no change of button 0. Button 3 is still held all the
    // while and adds no record of its own.
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendButton(env(), nullptr, id, 0,
                                                                                                JNI_TRUE));
    Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendCommit(env(), nullptr);
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendButton(env(), nullptr, id, 0,
                                                                                                JNI_FALSE));
    EXPECT_EQ(of_kind(bridge.drain(), KIND_BUTTON),
              (std::vector<Record>{{KIND_BUTTON, id, 0, 1}, {KIND_BUTTON, id, 0, 0}}));

    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendUnplug(env(), nullptr, id));
    bridge.drain();
}

// Uses up the slots, stops the bridge with the pads still plugged, and shows that a plug after the
// restart finds a slot again.
TEST_F(ExtrasPretend, AStopForgetsThemAndAllSlotsComeBack)
{
    // Plugs through the native and polls once after the loop, since plug() would poll for each
    // pad. One plug more than PRETEND_PADS must return 0.
    for (int slot = 0; slot < net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_PRETEND_PADS; ++slot) {
        EXPECT_NE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendPlug(env(), nullptr, 0x1209, 2),
                  0)
            << "slot " << slot;
    }
    EXPECT_EQ(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendPlug(env(), nullptr, 0x1209, 2), 0)
        << "every slot is taken";
    // Keeps the ID of the last ADDED record, a pad that is open when the bridge stops. The ASSERT
    // guards the checks below against running with an ID of 0.
    jint last = 0;
    for (const Record &added : of_kind(bridge.drain(), KIND_ADDED)) {
        last = added.id;
    }
    ASSERT_NE(last, 0);

    // After the stop, plugging and pressing are refused, yet the record of an old pad can still be
    // read.
    bridge.stop();
    EXPECT_EQ(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendPlug(env(), nullptr, 0x1209, 2), 0)
        << "no runtime";
    EXPECT_FALSE(feedback(last).empty()) << "its record outlives the stop, for what SDL delivered as it quit";
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendButton(env(), nullptr, last, 0,
                                                                                                 JNI_TRUE));

    // The slots were full at the stop, so this plug succeeds only if they were given back. The
    // count of rumbles shows that the new pad did not inherit a used record.
    ASSERT_FALSE(bridge.start().has_value());
    EXPECT_EQ(attached_joysticks(), 0) << "SDL's quit took them away";
    jint again = plug();
    EXPECT_FALSE(feedback(again).empty());
    EXPECT_EQ(feedback(again)[net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_FEEDBACK_RUMBLES], 0)
        << "a fresh slot records from nothing";
}

}  // namespace

namespace {

/* An exchange shared with the extras library for the life of a test, then taken back. */
struct SharedExchange {
    SharedExchange(JNIEnv *env, FakeJni &jni, size_t ints, size_t floats, size_t longs)
        : env(env), buffers(ints, floats, longs),
          shared(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeShareExchange(
              env, nullptr, jni.ref(buffers.ints), jni.ref(buffers.floats), jni.ref(buffers.longs)))
    {
    }
    // Three nulls take the exchange back. The destructor's body runs before `buffers` is
    // destroyed, so the library has let go of the memory by the time it is freed.
    ~SharedExchange()
    {
        Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeShareExchange(env, nullptr, nullptr, nullptr,
                                                                                        nullptr);
    }
    // The order of these members matters: they are initialized as declared, and the call that sets
    // `shared` already uses `buffers`.
    JNIEnv *env;
    FakeExchange buffers;
    bool shared;
};

TEST_F(ExtrasPretend, SensorSamplesAndFingersReadBackAfterAPollCycle)
{
    jint id = plug(0x054c, 0x0ce6);
    const jint accel = net_quillmarsh_Tidewell_gamepad_Sensor_ACCEL;
    // Reads hand back what they read in the exchange the Java side shares.
    SharedExchange exchange(env(), bridge.jni, 16, 3 * net_quillmarsh_Tidewell_gamepad_Touch_FINGER_FLOATS, 1);
    ASSERT_TRUE(exchange.shared);
    // Sensor reads and finger reads both put their result at the start of this one buffer, so a
    // result has to be looked at before the next read replaces it. `reading` copies the first
    // three floats for that reason.
    jfloat *shared = exchange.buffers.floats.as<jfloat>();
    auto reading = [shared] { return std::vector<jfloat>(shared, shared + 3); };
    // Having a sensor and having data from it are separate: the pad reports the accelerometer from
    // the start, but a read fails until the sensor is enabled and a sample has come in.
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeHasSensor(env(), nullptr, id, accel));
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorData(env(), nullptr, id, accel))
        << "off until asked";
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetSensorEnabled(env(), nullptr, id, accel,
                                                                                                   JNI_TRUE));
    const jint gyro = net_quillmarsh_Tidewell_gamepad_Sensor_GYRO;
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetSensorEnabled(env(), nullptr, id, gyro,
                                                                                                   JNI_TRUE));
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendSensor(env(), nullptr, id, accel,
                                                                                                1.0f, 2.0f, 3.0f));
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendSensor(env(), nullptr, id, gyro,
                                                                                                4.0f, 5.0f, 6.0f));
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendFinger(env(), nullptr, id, 0,
                                                                                                JNI_TRUE, 0.5f, 0.25f,
                                                                                                1.0f));
    // SDL before 3.4 takes one sample a poll cycle: the sensors take turns.
    bridge.drain();
    bridge.drain();
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorData(env(), nullptr, id, accel));
    EXPECT_EQ(reading(), (std::vector<jfloat>{1.0f, 2.0f, 3.0f}));
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorData(env(), nullptr, id, gyro));
    EXPECT_EQ(reading(), (std::vector<jfloat>{4.0f, 5.0f, 6.0f}));
    EXPECT_FLOAT_EQ(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorRate(env(), nullptr, id, gyro),
                    float(net_quillmarsh_Tidewell_gamepad_pretend_PretendPads_PRETEND_SENSOR_RATE));
    // This pad has no GYRO_R, so enabling it is refused.
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetSensorEnabled(
        env(), nullptr, id, net_quillmarsh_Tidewell_gamepad_Sensor_GYRO_R, JNI_TRUE));
    // The gyro was read successfully a moment ago; once it is switched off, that last sample must
    // no longer be handed out.
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetSensorEnabled(env(), nullptr, id, gyro,
                                                                                                   JNI_FALSE));
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorData(env(), nullptr, id, gyro));

    EXPECT_EQ(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFingerCount(env(), nullptr, id), 2);
    // The fill with -7 marks the room for three fingers, four floats each. Finger 0 reads back as
    // down at (0.5, 0.25) with pressure 1, finger 1 was never touched and is four zeros, and the
    // last four floats must still be -7.
    std::fill(shared, shared + 3 * net_quillmarsh_Tidewell_gamepad_Touch_FINGER_FLOATS, -7.0f);
    EXPECT_EQ(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFingers(env(), nullptr, id, 3), 2);
    EXPECT_EQ(std::vector<jfloat>(shared, shared + 3 * net_quillmarsh_Tidewell_gamepad_Touch_FINGER_FLOATS),
              (std::vector<jfloat>{1.0f, 0.5f, 0.25f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, -7.0f, -7.0f, -7.0f, -7.0f}))
        << "two fingers, and the rest of the room untouched";
    // Four fingers need 16 floats and the exchange was made with 12, so the call returns 0 instead
    // of filling in the two fingers there are.
    EXPECT_EQ(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFingers(env(), nullptr, id, 4), 0)
        << "room for more fingers than the exchange holds is refused";
    EXPECT_EQ(bridge.jni.out_of_bounds_writes, 0);

    // A pad of the main library's own kind has neither sensors nor a touchpad: the reads answer
    // false and 0. Its ID is taken from the ADDED record.
    bridge.pretend_plug(0x045e, 0x028e);
    jint plain = of_kind(bridge.drain(), KIND_ADDED).at(0).id;
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeHasSensor(env(), nullptr, plain, accel));
    EXPECT_EQ(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFingers(env(), nullptr, plain, 3), 0);
}

/* SDL's own answers for the pad, as the natives hand them over: fingers (down,
 * x, y, pressure) and the battery. */
std::vector<jfloat> sdl_fingers(SDL_Gamepad *gamepad)
{
    // Walks touchpads first, then the fingers of each, four floats a finger. The order must match
    // that of nativeFingers, since the two lists are compared element by element.
    std::vector<jfloat> states;
    for (int touchpad = 0; touchpad < SDL_GetNumGamepadTouchpads(gamepad); ++touchpad) {
        for (int finger = 0; finger < SDL_GetNumGamepadTouchpadFingers(gamepad, touchpad); ++finger) {
            bool down = false;
            float x = 0, y = 0, pressure = 0;
            EXPECT_TRUE(SDL_GetGamepadTouchpadFinger(gamepad, touchpad, finger, &down, &x, &y, &pressure));
            states.insert(states.end(), {down ? 1.0f : 0.0f, x, y, pressure});
        }
    }
    return states;
}

/* Reads answer from what the pad's events left, not from SDL: whatever the
 * pad did, in whatever order, before or after it was first read, they must
 * say what SDL says. */
TEST_F(ExtrasPretend, ReadsSayWhatSdlSaysWhateverThePadDid)
{
    const jint accel = net_quillmarsh_Tidewell_gamepad_Sensor_ACCEL;
    const jint gyro = net_quillmarsh_Tidewell_gamepad_Sensor_GYRO;
    const int floats = 2 * net_quillmarsh_Tidewell_gamepad_Touch_FINGER_FLOATS;
    SharedExchange exchange(env(), bridge.jni, 16, floats, 1);
    ASSERT_TRUE(exchange.shared);
    jfloat *shared = exchange.buffers.floats.as<jfloat>();
    jint id = plug(0x054c, 0x0ce6);
    // SDL finds a gamepad by ID only while it is open, which plug() has seen to. The pointer
    // belongs to that opening, so it is not used again after the unplug at the end.
    SDL_Gamepad *gamepad = SDL_GetGamepadFromID((SDL_JoystickID)id);
    ASSERT_NE(gamepad, nullptr);

    auto finger = [&](int which, bool down, float x, float y, float pressure) {
        EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendFinger(
            env(), nullptr, id, which, down ? JNI_TRUE : JNI_FALSE, x, y, pressure));
    };
    auto fingers_agree = [&](const char *when) {
        // The fill keeps values of an earlier read from passing for new ones. The length compared
        // comes from the native's own count, so a finger too few fails as well as a wrong value.
        std::fill(shared, shared + floats, -7.0f);
        jint count = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFingers(env(), nullptr, id, 2);
        EXPECT_EQ(std::vector<jfloat>(shared, shared + count * 4), sdl_fingers(gamepad)) << when;
    };
    // A finger put down before anything of this library looked at the pad.
    finger(1, true, 0.75f, 0.5f, 0.25f);
    bridge.drain();
    fingers_agree("first read, of a finger down before it");
    fingers_agree("second read");

    // The fixed seed repeats the same sequence from run to run, so a failing step can be reached
    // again.
    std::mt19937 random(28);
    std::uniform_real_distribution<float> position(-0.25f, 1.25f); /* SDL clamps to 0..1 */
    // What the test itself knows of the two sensors: `on` follows its own switching, and `sampled`
    // says whether a read has succeeded since the last switch.
    bool on[2] = {false, false};
    bool sampled[2] = {false, false};
    const jint sensors[2] = {accel, gyro};
    for (int step = 0; step < 400; ++step) {
        int which = (int)(random() % 2);
        switch (random() % 6) {
        case 0:
            finger(which, true, position(random), position(random), position(random));
            break;
        case 1:
            // Up where it is, as (0, 0) says, or somewhere else.
            finger(which, false, random() % 2 ? 0.0f : position(random), 0.0f, 0.5f);
            break;
        case 2:
            on[which] = !on[which];
            // A sensor that was just switched on may have no sample yet, so reads are allowed to
            // fail again until the next one that succeeds.
            sampled[which] = false;
            EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetSensorEnabled(
                env(), nullptr, id, sensors[which], on[which] ? JNI_TRUE : JNI_FALSE));
            break;
        case 3:
            // Samples are sent whether or not the sensor is on. The step number as third value
            // makes each sample distinct, so an outdated reading cannot pass for the newest.
            EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendSensor(
                env(), nullptr, id, sensors[which], position(random), position(random), (float)step));
            break;
        case 4:
            Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendCommit(env(), nullptr);
            break;
        default:
            bridge.drain();
            break;
        }
        // Compares on steps 0, 3, 6 and so on up to 399. The steps in between let several changes
        // pile up, with or without a commit or poll among them.
        if (step % 3 != 0) {
            continue;
        }
        // Both sides must have taken in the same input before they are compared; without this
        // drain, changes still waiting in the pad could reach one and not the other.
        bridge.drain();
        std::string when = "after step " + std::to_string(step);
        fingers_agree(when.c_str());
        for (int s = 0; s < 2; ++s) {
            float data[3] = {0, 0, 0};
            bool sdl_on = SDL_GamepadSensorEnabled(gamepad, (SDL_SensorType)sensors[s]);
            EXPECT_EQ(sdl_on, on[s]) << when;
            EXPECT_TRUE(SDL_GetGamepadSensorData(gamepad, (SDL_SensorType)sensors[s], data, 3));
            bool read = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorData(env(), nullptr, id,
                                                                                                    sensors[s]);
            // The two outcomes are judged differently. A reading must come from a sensor that is
            // on and equal SDL's. No reading is accepted while the sensor is off or has given none
            // since it was switched on, because SDL's call succeeds even then and cannot tell the
            // two apart.
            if (read) {
                EXPECT_TRUE(sdl_on) << when << ": a reading of a sensor that is off";
                EXPECT_EQ(std::vector<jfloat>(shared, shared + 3), std::vector<jfloat>(data, data + 3)) << when;
                sampled[s] = true;
            } else {
                EXPECT_FALSE(sdl_on && sampled[s]) << when << ": no reading after one";
            }
        }
        // -2 is neither a percentage nor SDL's -1 for unknown, so it would stand out if SDL left
        // it unset. The state check must come first, as its SDL call fills in `percent` for the
        // next one.
        int percent = -2;
        EXPECT_EQ(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePowerState(env(), nullptr, id),
                  (jint)SDL_GetGamepadPowerInfo(gamepad, &percent))
            << when;
        EXPECT_EQ(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePowerPercent(env(), nullptr, id), percent)
            << when;
    }
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePretendUnplug(env(), nullptr, id));
    bridge.drain();
    EXPECT_EQ(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeFingers(env(), nullptr, id, 2), 0)
        << "an unplugged pad has no fingers";
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSensorData(env(), nullptr, id, accel));
}

}  // namespace

/* The extras' event watch is the one writer of the pads' rings, which holds
 * because SDL calls its event watches one at a time; this checks that of the
 * SDL the tests run on (event_streams_test.cpp checks the rest). */
TEST(SdlEventWatches, AreCalledOneAtATimeWhateverThreadPushes)
{
    // Shared by the pushing threads through the watch's userdata, hence the atomics. `inside` is
    // set while a call runs, `overlaps` counts calls that found it set, and `calls` counts the
    // calls that finished.
    struct Watch {
        std::atomic<bool> inside{false};
        std::atomic<int> overlaps{0};
        std::atomic<int> calls{0};
    } watch;
    ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS)) << SDL_GetError();
    // The lambda captures nothing, so it converts to the plain function pointer SDL wants; its
    // state comes in through `userdata`.
    SDL_EventFilter callback = [](void *userdata, SDL_Event *) {
        Watch *seen = static_cast<Watch *>(userdata);
        // exchange sets the flag and returns its old value in one step. If one call is inside and
        // a second enters, the second gets true and counts an overlap; a separate test and set
        // could let both see false.
        if (seen->inside.exchange(true)) {
            ++seen->overlaps;
        }
        // Keeps the call inside for a little while, so that overlapping calls would have time to
        // meet. `volatile` stops the compiler from dropping the empty loop.
        for (volatile int spin = 0; spin < 50; ++spin) {
        }
        seen->inside = false;
        ++seen->calls;
        return true;
    };
    ASSERT_TRUE(SDL_AddEventWatch(callback, &watch));
    // Enumerators are constants, so the threads' lambda can use EVENTS without capturing it.
    enum { THREADS = 4, EVENTS = 5000 };
    std::vector<std::thread> pushers;
    for (int t = 0; t < THREADS; ++t) {
        pushers.emplace_back([] {
            for (int i = 0; i < EVENTS; ++i) {
                SDL_Event event;
                SDL_zero(event);
                event.type = SDL_EVENT_USER;
                // SDL runs the watches on the thread that pushes, which is why four threads at
                // once put the question to the test.
                SDL_PushEvent(&event);
            }
        });
    }
    // The joins come before the watch is removed, so that no push is still running when `watch`
    // goes out of scope and none of the events is missed in the count.
    for (std::thread &pusher : pushers) {
        pusher.join();
    }
    SDL_RemoveEventWatch(callback, &watch);
    SDL_Quit();
    // Expects 4 * 5000 = 20000 calls. Without this check, a watch that was not called would also
    // show no overlaps and pass.
    EXPECT_EQ(watch.calls.load(), THREADS * EVENTS);
    EXPECT_EQ(watch.overlaps.load(), 0) << "two watch calls at once";
}
