/*
 * Tests that need to see or change what the library asks of SDL. SDL is
 * linked dynamically, so this executable's own SDL_Init, SDL_OpenGamepad,
 * SDL_CloseGamepad, SDL_AttachVirtualJoystick, SDL_OpenJoystick and the two
 * virtual joystick setters stand in front of SDL's for the library's calls,
 * and pass through to the real ones unless a fault is armed.
 */
#include "bridge.h"

#include <SDL3/SDL.h>

#include <dlfcn.h>

#include <random>
#include <string>

namespace {

// While this is set, SDL_Init fails with this text. A test clears it right after the call it is
// meant for, since it is shared by the whole program.
const char *armed_init_error = nullptr;
bool armed_attach_failure = false;
bool armed_open_joystick_failure = false;
// Successful opens minus closes that went through the two functions below. SDL counts references,
// so two opens of one gamepad need two closes to get back to 0.
int library_gamepad_references = 0;
/* Calls that handed SDL a null joystick: an SDL built without its parameter
 * checks would crash on them. */
int null_joystick_calls = 0;

template <typename Function>
Function real(const char *name)
{
    // RTLD_NEXT searches only the libraries after this executable, so it finds SDL's function. An
    // ordinary lookup would return the one defined here, which would then call itself without end.
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

// These functions stand outside the unnamed namespaces and have C linkage, because the library's
// calls reach them only under SDL's exact exported names.
extern "C" bool SDL_Init(SDL_InitFlags flags)
{
    if (armed_init_error) {
        // The text is passed as an argument and not as the format, so a percent sign in it would
        // come through unchanged.
        SDL_SetError("%s", armed_init_error);
        return false;
    }
    // The static keeps the address after the first call that gets this far, so the lookup is done
    // once.
    static auto init = real<bool (*)(SDL_InitFlags)>("SDL_Init");
    return init(flags);
}

extern "C" SDL_Gamepad *SDL_OpenGamepad(SDL_JoystickID id)
{
    static auto open = real<SDL_Gamepad *(*)(SDL_JoystickID)>("SDL_OpenGamepad");
    SDL_Gamepad *gamepad = open(id);
    // A failed open gives no reference to close later, so it must not be counted.
    if (gamepad) {
        ++library_gamepad_references;
    }
    return gamepad;
}

extern "C" void SDL_CloseGamepad(SDL_Gamepad *gamepad)
{
    static auto close = real<void (*)(SDL_Gamepad *)>("SDL_CloseGamepad");
    if (gamepad) {
        --library_gamepad_references;
    }
    close(gamepad);
}

extern "C" SDL_JoystickID SDL_AttachVirtualJoystick(const SDL_VirtualJoystickDesc *desc)
{
    if (armed_attach_failure) {
        SDL_SetError("no room for another virtual joystick");
        // 0 is the invalid ID, by which SDL reports a failed attach.
        return 0;
    }
    static auto attach = real<SDL_JoystickID (*)(const SDL_VirtualJoystickDesc *)>("SDL_AttachVirtualJoystick");
    return attach(desc);
}

extern "C" SDL_Joystick *SDL_OpenJoystick(SDL_JoystickID id)
{
    if (armed_open_joystick_failure) {
        SDL_SetError("joystick busy");
        return nullptr;
    }
    static auto open = real<SDL_Joystick *(*)(SDL_JoystickID)>("SDL_OpenJoystick");
    return open(id);
}

extern "C" bool SDL_SetJoystickVirtualAxis(SDL_Joystick *joystick, int axis, Sint16 value)
{
    if (!joystick) {
        // The call is only counted and still goes on to SDL, so the library sees the answer it
        // would get without this function.
        ++null_joystick_calls;
    }
    static auto set = real<bool (*)(SDL_Joystick *, int, Sint16)>("SDL_SetJoystickVirtualAxis");
    return set(joystick, axis, value);
}

extern "C" bool SDL_SetJoystickVirtualButton(SDL_Joystick *joystick, int button, bool down)
{
    if (!joystick) {
        ++null_joystick_calls;
    }
    static auto set = real<bool (*)(SDL_Joystick *, int, bool)>("SDL_SetJoystickVirtualButton");
    return set(joystick, button, down);
}

namespace {

TEST(PretendWithoutHandle, NeverHandsSdlANullJoystick)
{
    Bridge bridge;
    // The counter belongs to the whole program, so calls from an earlier test must not count here.
    null_joystick_calls = 0;
    EXPECT_FALSE(bridge.pretend_axis(0, 1000));
    EXPECT_FALSE(bridge.pretend_button(0, true));
    ASSERT_FALSE(bridge.start().has_value());
    EXPECT_FALSE(bridge.pretend_axis(0, 1000));
    EXPECT_FALSE(bridge.pretend_button(0, true));
    ASSERT_NE(bridge.pretend_plug(0x1209, 0x0001), 0);
    bridge.pretend_unplug();
    // The handle is missing in four ways in this test: before start, after start without a plug,
    // after an unplug and after a stop. In all of them the library has to refuse by itself,
    // without asking SDL.
    EXPECT_FALSE(bridge.pretend_axis(0, 1000));
    EXPECT_FALSE(bridge.pretend_button(0, true));
    bridge.stop();
    EXPECT_FALSE(bridge.pretend_button(0, true));
    EXPECT_EQ(null_joystick_calls, 0);
}

TEST(StartFailure, ReturnsSdlsTextAndLeavesTheRuntimeDown)
{
    // Characters of two and three bytes show that the text comes back byte for byte, not cut or
    // replaced as pad names are.
    const char *error = "Gerät nicht bereit: \xE2\x80\x9Cjoystick\xE2\x80\x9D \xC2\xBD";
    Bridge bridge;
    armed_init_error = error;
    std::optional<std::string> result = bridge.start();
    // Cleared before the first assertion, because a failing ASSERT leaves the test at once and the
    // fault would stay armed for the tests after it.
    armed_init_error = nullptr;
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, error);

    EXPECT_TRUE(bridge.poll().empty());
    EXPECT_FALSE(bridge.name(1).has_value());
    EXPECT_EQ(bridge.pretend_plug(0x1209, 0x0001), 0);
    EXPECT_FALSE(bridge.pretend_button(0, true));

    // Without the fault, the next start works with no stop in between.
    ASSERT_FALSE(bridge.start().has_value());
    jint id = bridge.pretend_plug(0x1209, 0x0001);
    ASSERT_NE(id, 0);
    std::vector<Record> added = of_kind(bridge.drain(), KIND_ADDED);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0].id, id);
    bridge.stop();
}

TEST(PretendFailure, FailedAttachForgetsTheEarlierHandle)
{
    Bridge bridge;
    ASSERT_FALSE(bridge.start().has_value());
    jint first = bridge.pretend_plug(0x1209, 0x0001);
    ASSERT_NE(first, 0);
    bridge.drain();
    ASSERT_TRUE(bridge.pretend_button(0, true));

    armed_attach_failure = true;
    EXPECT_EQ(bridge.pretend_plug(0x1209, 0x0002), 0);
    armed_attach_failure = false;
    // The first pad is still attached, but the failed plug has already let go of its handle, so
    // button 0 can no longer be released through the bridge.
    EXPECT_FALSE(bridge.pretend_button(0, false));
    bridge.pretend_unplug();
    // The first pad stays attached and open until the runtime stops.
    EXPECT_EQ(of_kind(bridge.drain(), KIND_REMOVED).size(), 0u);
    EXPECT_EQ(bridge.name(first), "Pretend controller");
    bridge.stop();
}

TEST(PretendFailure, FailedOpenStillReportsThePadAtRest)
{
    Bridge bridge;
    ASSERT_FALSE(bridge.start().has_value());
    armed_open_joystick_failure = true;
    jint id = bridge.pretend_plug(0x1209, 0x0001);
    // Disarmed before the drain, so that the fault hits only the open made during the plug. The
    // attach itself went through, which is why the id is valid.
    armed_open_joystick_failure = false;
    ASSERT_NE(id, 0);
    EXPECT_EQ(bridge.drain(), (std::vector<Record>{added_record(id)}));
    EXPECT_FALSE(bridge.pretend_button(0, true));
    EXPECT_FALSE(bridge.pretend_axis(0, 1000));
    bridge.pretend_unplug();
    // Without a handle the unplug has nothing to detach. The pad stays listed, and it is the stop
    // below that has to close its gamepad.
    EXPECT_TRUE(bridge.drain().empty());
    EXPECT_EQ(bridge.name(id), "Pretend controller");
    bridge.stop();
    EXPECT_EQ(library_gamepad_references, 0);
}

TEST(Cycles, EveryStopReleasesEveryGamepadTheLibraryOpened)
{
    // A fixed seed gives the same 1000 rounds in each run, so a round number in a failure message
    // can be reproduced.
    std::mt19937 random(7);
    Bridge bridge;
    for (int round = 0; round < 1000; ++round) {
        ASSERT_FALSE(bridge.start().has_value()) << "round " << round;
        // One to three pads, so a stop finds several gamepads open in many of the rounds.
        int pads = 1 + static_cast<int>(random() % 3);
        for (int pad = 0; pad < pads; ++pad) {
            ASSERT_NE(bridge.pretend_plug(0x1209, static_cast<jint>(random() & 0xffff)), 0);
        }
        ASSERT_EQ(of_kind(bridge.drain(), KIND_ADDED).size(), static_cast<size_t>(pads));
        // About half of the rounds press a button on the last pad and unplug it before the stop.
        // With a single pad nothing is left open then, so stop is tested with an empty table as
        // well.
        if (random() % 2) {
            bridge.pretend_button(0, true);
            bridge.pretend_unplug();
            bridge.drain();
        }
        bridge.stop();
        // Checked in each round, so that a leaked reference is caught where it happens and not
        // lost in the total at the end.
        ASSERT_EQ(library_gamepad_references, 0) << "round " << round;
        ASSERT_EQ(SDL_WasInit(0), 0u) << "round " << round;
    }
    EXPECT_EQ(bridge.jni.out_of_bounds_writes, 0);
}

}  // namespace
