/*
 * Checks the name the bridge returns for a pad, both its text and how long it can be looked up.
 * The parameterized tests give a virtual pad a chosen name through a gamepad mapping and compare
 * the bridge's cleaned and shortened copy with it. The lookup tests show that a name follows the
 * records: it exists from the poll that reports the pad as added to the poll that reports its
 * removal.
 */
#include "bridge.h"

#include <SDL3/SDL.h>

#include <string>

namespace {

// The label becomes part of the test's name, so it may hold only letters and digits. sdl_name is
// what SDL itself must report, expected what the bridge makes of it.
struct NameCase {
    const char *label;
    std::string sdl_name;
    std::string expected;
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.label;
}

class NameTest : public RunningBridge, public ::testing::WithParamInterface<NameCase> {
protected:
    /* Plugs a pretend controller whose gamepad mapping gives it `name`. */
    jint plug_named(const std::string &name)
    {
        // The mapping is matched by GUID, so the pad has to be attached first to learn it. The
        // mapping then goes in before the drain that reports the pad.
        jint id = bridge.pretend_plug(0x1209, 0x0002);
        // A GUID is written as 32 hex digits, plus the terminating null.
        char guid[33];
        SDL_GUIDToString(SDL_GetJoystickGUIDForID(id), guid, sizeof guid);
        std::string mapping = std::string(guid) + "," + name + ",a:b0,b:b1,x:b2,y:b3";
        // SDL answers 1 for a new mapping and 0 for an updated one. Both are fine here, so only -1
        // counts as a failure.
        EXPECT_NE(SDL_AddGamepadMapping(mapping.c_str()), -1) << SDL_GetError();
        EXPECT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), 1u);
        return id;
    }
};

TEST_P(NameTest, IsPrintableAsciiOfAtMost127Characters)
{
    const NameCase &c = GetParam();
    jint id = plug_named(c.sdl_name);
    // Makes sure that SDL holds the raw name, so that a mismatch on the next line points to the
    // bridge's conversion. SDL_GetGamepadFromID finds only opened gamepads, which is why the pad
    // is drained first.
    ASSERT_STREQ(SDL_GetGamepadName(SDL_GetGamepadFromID(id)), c.sdl_name.c_str());
    EXPECT_EQ(bridge.name(id), c.expected);
}

// Replacement goes by byte, not by character: the two bytes of the accented letter become two
// spaces, which with the space before them makes three. In Cut200 the 100 a's leave room for 27
// b's, 127 in all. The Del literal is split in two because the hex escape would otherwise take in
// the B as another digit.
INSTANTIATE_TEST_SUITE_P(
    Names, NameTest,
    ::testing::Values(
        NameCase{"Plain", "Arcade Stick 3", "Arcade Stick 3"},
        NameCase{"Exactly127", std::string(127, 'x'), std::string(127, 'x')},
        NameCase{"Cut200", std::string(100, 'a') + std::string(100, 'b'),
                 std::string(100, 'a') + std::string(27, 'b')},
        NameCase{"TwoByteUtf8", "Manette \xC3\xA9lite", "Manette   lite"},
        NameCase{"ThreeByteUtf8", "Pad \xE2\x84\xA2", "Pad    "},
        NameCase{"TabAndControls", "Left\tRight\x01\x1F", "Left Right  "},
        NameCase{"Del", "A\x7F" "B", "A B"},
        NameCase{"PrintableEdges", " ~", " ~"},
        NameCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return std::string(info.param.label); });

using NameLookupTest = RunningBridge;

TEST_F(NameLookupTest, PretendControllerIsNamed)
{
    jint id = 0;
    ASSERT_NO_FATAL_FAILURE(plug_reported(&id));
    EXPECT_EQ(bridge.name(id), "Pretend controller");
}

TEST_F(NameLookupTest, NameLastsUntilThePollThatReportsTheRemoval)
{
    jint id = 0;
    ASSERT_NO_FATAL_FAILURE(plug_reported(&id));
    bridge.pretend_unplug();
    // The pad is already detached here, but no poll has reported that yet, so the Java side can
    // still ask for the name of a pad it believes present.
    EXPECT_EQ(bridge.name(id), "Pretend controller");
    bridge.drain();
    EXPECT_FALSE(bridge.name(id).has_value());
}

TEST_F(NameLookupTest, UnknownIdsHaveNoName)
{
    jint id = 0;
    ASSERT_NO_FATAL_FAILURE(plug_reported(&id));
    // Covers SDL's invalid ID, a negative one, the neighbour of a real one and both ends of the
    // jint range.
    const jint others[] = {0, -1, id + 1, static_cast<jint>(0x80000000u), 0x7fffffff};
    for (jint other : others) {
        EXPECT_FALSE(bridge.name(other).has_value()) << other;
    }
}

TEST_F(NameLookupTest, AnnouncedButUnpolledPadHasNoNameYet)
{
    jint id = bridge.pretend_plug(0x1209, 0x0001);
    EXPECT_FALSE(bridge.name(id).has_value());
    bridge.drain();
    EXPECT_EQ(bridge.name(id), "Pretend controller");
}

}  // namespace
