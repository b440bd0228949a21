/*
 * Drives the bridge through starts and stops in orders a caller might get wrong, and checks that
 * calls made while stopped come back empty, zero or false. The tests make their own Bridge instead
 * of using a running fixture, because the stopped state before start is part of what they check.
 * SDL's state belongs to the whole process, so the tests also stop the runtime before they end.
 */
#include "bridge.h"

#include <SDL3/SDL.h>

namespace {

/* Everything the Java side can call while no runtime is up must be harmless. */
void expect_every_call_inert(Bridge &bridge)
{
    EXPECT_TRUE(bridge.poll().empty());
    EXPECT_EQ(bridge.poll_null(), 0);
    EXPECT_FALSE(bridge.name(1).has_value());
    EXPECT_FALSE(bridge.pretend_axis(0, 1000));
    EXPECT_FALSE(bridge.pretend_button(0, true));
    bridge.pretend_unplug();
    // 0 is SDL's invalid joystick ID, so this refusal cannot be mistaken for a real pad.
    EXPECT_EQ(bridge.pretend_plug(0x1209, 0x0001), 0);
}

TEST(Lifecycle, StopBeforeAnyStartAndTwiceAfterAStartIsHarmless)
{
    Bridge bridge;
    bridge.stop();
    // Asked with 0, SDL_WasInit returns the mask of all initialized subsystems, so 0 means that
    // nothing of SDL is up.
    EXPECT_EQ(SDL_WasInit(0), 0u);

    ASSERT_FALSE(bridge.start().has_value());
    ASSERT_NE(bridge.pretend_plug(0x1209, 0x0001), 0);
    ASSERT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), 1u);
    bridge.stop();
    EXPECT_EQ(SDL_WasInit(0), 0u);
    bridge.stop();
    EXPECT_EQ(SDL_WasInit(0), 0u);
    expect_every_call_inert(bridge);
}

TEST(Lifecycle, CallsBeforeStartAndAfterStopDoNothing)
{
    Bridge bridge;
    expect_every_call_inert(bridge);

    ASSERT_FALSE(bridge.start().has_value());
    jint id = bridge.pretend_plug(0x1209, 0x0001);
    ASSERT_NE(id, 0);
    ASSERT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), 1u);
    bridge.stop();

    expect_every_call_inert(bridge);
    EXPECT_EQ(bridge.jni.out_of_bounds_writes, 0);
}

TEST(Lifecycle, PretendPlugWhileStoppedLeavesNothingForTheNextStart)
{
    Bridge bridge;
    EXPECT_EQ(bridge.pretend_plug(0x1209, 0x0001), 0);
    ASSERT_FALSE(bridge.start().has_value());
    // The refused plug must not be kept and carried out later, so neither a record nor an attached
    // joystick may turn up after start.
    EXPECT_TRUE(bridge.drain().empty());
    EXPECT_EQ(attached_joysticks(), 0);
    bridge.stop();
}

TEST(Lifecycle, SecondStartAnnouncesNothingAgainAndOneStopEndsAll)
{
    Bridge bridge;
    ASSERT_FALSE(bridge.start().has_value());
    jint id = bridge.pretend_plug(0x1209, 0x0001);
    ASSERT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), 1u);

    ASSERT_FALSE(bridge.start().has_value());
    EXPECT_TRUE(bridge.drain().empty());
    EXPECT_EQ(bridge.name(id), "Pretend controller");

    // Starts are not counted: one stop ends the runtime however many starts came before it.
    bridge.stop();
    EXPECT_EQ(SDL_WasInit(0), 0u);
    EXPECT_TRUE(bridge.poll().empty());
}

TEST(Lifecycle, StartSetsItsHintsButTheEnvironmentWins)
{
    // SDL reads its own copy of the process environment.
    SDL_Environment *environment = SDL_GetEnvironment();
    // This has to happen before start. SDL lets an environment variable take precedence over a
    // hint set at normal priority, so the 1 must still be there afterwards. The last argument
    // replaces a value that is already set.
    ASSERT_TRUE(SDL_SetEnvironmentVariable(environment, "SDL_JOYSTICK_MFI", "1", true));
    Bridge bridge;
    ASSERT_FALSE(bridge.start().has_value());
    EXPECT_STREQ(SDL_GetHint("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"), "1");
    EXPECT_STREQ(SDL_GetHint("SDL_JOYSTICK_THREAD"), "1");
    EXPECT_STREQ(SDL_GetHint("SDL_NO_SIGNAL_HANDLERS"), "1");
    EXPECT_STREQ(SDL_GetHint("SDL_JOYSTICK_MFI"), "1");
    bridge.stop();
    SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "SDL_JOYSTICK_MFI");  // SDL_Quit freed the old one
}

}  // namespace
