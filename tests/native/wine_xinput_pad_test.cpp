/*
 * Windows test program for the guest lane only: an Xbox 360 pad emulated by
 * fakepad (uinput) in the Linux guest, seen by the DLLs under Wine through
 * Wine's own stack (winebus over evdev, then its xinput1_4.dll), and so
 * through SDL's XInput backend, as a wired 360 pad on Windows is.
 *
 * The lane's script names, in the environment, as Windows paths (Wine's Z:
 * drive): the file whose creation asks it to start fakepad, so plugging the
 * pad (TIDEWELL_FAKEPAD_PLUG), the FIFO fakepad reads its commands from
 * (TIDEWELL_FAKEPAD_IN) and the file it writes its lines to
 * (TIDEWELL_FAKEPAD_OUT).
 */
#include "bridge.h"
#include "net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives.h"

#include <SDL3/SDL_gamepad.h>
#include <SDL3/SDL_version.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

namespace {

/* Polls are cheap; Wine under software emulation is not quick. */
constexpr DWORD POLL_PAUSE_MS = 20;
constexpr int WAIT_SECONDS = 30;

std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

/* fakepad's commands in, its lines out. */
class Fakepad {
public:
    Fakepad()
        : plug_path_(environment("TIDEWELL_FAKEPAD_PLUG")), commands_(environment("TIDEWELL_FAKEPAD_IN")),
          lines_path_(environment("TIDEWELL_FAKEPAD_OUT"))
    {
    }

    bool linked() const { return !plug_path_.empty() && commands_.is_open() && !lines_path_.empty(); }

    bool plug() { return std::ofstream(plug_path_).is_open(); }

    void send(const std::string &command) { commands_ << command << std::endl; }

    /* Waits for a line fakepad wrote after the first `after` lines, polling
     * the library meanwhile (SDL ends a rumble in its updates); returns the
     * line's index, or -1. */
    int wait_for(Bridge &bridge, const std::string &line, int after = 0)
    {
        for (int round = 0; round < WAIT_SECONDS * 1000 / (int)POLL_PAUSE_MS; ++round) {
            std::ifstream in(lines_path_);
            std::string text;
            for (int index = 0; std::getline(in, text); ++index) {
                if (index >= after && text == line) {
                    return index;
                }
            }
            bridge.poll();
            Sleep(POLL_PAUSE_MS);
        }
        return -1;
    }

private:
    std::string plug_path_;
    std::ofstream commands_;
    std::string lines_path_;
};

/* Polls until a record matches (true) or the wait runs out (false). */
bool poll_until(Bridge &bridge, const std::function<bool(const Record &)> &wanted, Record *found = nullptr)
{
    for (int round = 0; round < WAIT_SECONDS * 1000 / (int)POLL_PAUSE_MS; ++round) {
        for (const Record &record : bridge.poll()) {
            if (wanted(record)) {
                if (found) {
                    *found = record;
                }
                return true;
            }
        }
        Sleep(POLL_PAUSE_MS);
    }
    return false;
}

bool record_is(const Record &record, Kind kind, jint first, jint second)
{
    return record.kind == kind && record.first == first && record.second == second;
}

TEST(WineXInputPad, APadPluggedAfterStartComesThroughXInputWithButtonsSticksAndRumbleReachingIt)
{
    Fakepad fakepad;
    ASSERT_TRUE(fakepad.linked()) << "TIDEWELL_FAKEPAD_PLUG, _IN and _OUT name the plug request and fakepad's FIFO "
                                     "and lines";
    Bridge bridge;
    ASSERT_FALSE(bridge.start().has_value());
    ASSERT_TRUE(bridge.drain().empty()) << "no pad before the plug";
    ASSERT_TRUE(fakepad.plug());

    Record added{};
    ASSERT_TRUE(poll_until(bridge, [](const Record &r) { return r.kind == KIND_ADDED; }, &added))
        << "no pad within " << WAIT_SECONDS << " s on SDL " << SDL_VERSIONNUM_MAJOR(SDL_GetVersion()) << '.'
        << SDL_VERSIONNUM_MINOR(SDL_GetVersion()) << '.' << SDL_VERSIONNUM_MICRO(SDL_GetVersion())
        << " (the bundled 3.4 release sees it; Debian's 3.2.10 saw none here)";
    const jint id = added.id;
    EXPECT_EQ(static_cast<uint32_t>(added.first) >> 16, 0x045eu) << "Microsoft's vendor ID, as SDL's XInput backend gives it";
    EXPECT_EQ(added.second, SDL_GAMEPAD_TYPE_XBOX360);
    std::optional<std::string> name = bridge.name(id);
    ASSERT_TRUE(name.has_value());
    std::cout << "pad " << id << ": \"" << *name << "\", ids " << std::hex << added.first << std::dec << '\n';
    jstring path = Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativePath(bridge.jni.env(), nullptr, id);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(FakeJni::text(path)->rfind("XInput#", 0), 0u) << "SDL's XInput backend, not " << *FakeJni::text(path);

    struct Step {
        const char *command;
        Kind kind;
        jint first, second;
    };
    const Step steps[] = {
        {"set a 1", KIND_BUTTON, SDL_GAMEPAD_BUTTON_SOUTH, 1},
        {"set a 0", KIND_BUTTON, SDL_GAMEPAD_BUTTON_SOUTH, 0},
        {"set y 1", KIND_BUTTON, SDL_GAMEPAD_BUTTON_NORTH, 1},
        {"set y 0", KIND_BUTTON, SDL_GAMEPAD_BUTTON_NORTH, 0},
        {"set start 1", KIND_BUTTON, SDL_GAMEPAD_BUTTON_START, 1},
        {"set start 0", KIND_BUTTON, SDL_GAMEPAD_BUTTON_START, 0},
        {"set hx 1", KIND_BUTTON, SDL_GAMEPAD_BUTTON_DPAD_RIGHT, 1},
        {"set hx 0", KIND_BUTTON, SDL_GAMEPAD_BUTTON_DPAD_RIGHT, 0},
        {"set lx 32767", KIND_AXIS, SDL_GAMEPAD_AXIS_LEFTX, 32767},
        {"set lx 0", KIND_AXIS, SDL_GAMEPAD_AXIS_LEFTX, 0},
        {"set ry -32768", KIND_AXIS, SDL_GAMEPAD_AXIS_RIGHTY, -32768},
        {"set ry 0", KIND_AXIS, SDL_GAMEPAD_AXIS_RIGHTY, 0},
        {"set rt 255", KIND_AXIS, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 32767},
        {"set rt 0", KIND_AXIS, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, 0},
    };
    for (const Step &step : steps) {
        fakepad.send(step.command);
        EXPECT_TRUE(poll_until(bridge, [&](const Record &r) {
            return r.id == id && record_is(r, step.kind, step.first, step.second);
        })) << "no record " << step.first << " = " << step.second << " after \"" << step.command << "\"";
    }

    // XInput's motors, low frequency then high, reach the uinput device as one
    // FF_RUMBLE effect (strong, weak), played and stopped when SDL ends it.
    EXPECT_TRUE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeRumble(bridge.jni.env(), nullptr, id,
                                                                                       0x4000, 0x8000, 300));
    int uploaded = fakepad.wait_for(bridge, "rumble 16384 32768");
    EXPECT_GE(uploaded, 0) << "the rumble effect never reached the pad";
    int played = fakepad.wait_for(bridge, "play 0 1", uploaded);
    EXPECT_GE(played, 0) << "the rumble effect was not played";
    EXPECT_GE(fakepad.wait_for(bridge, "play 0 0", played), 0) << "the rumble did not end";

    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeRumbleTriggers(bridge.jni.env(), nullptr,
                                                                                                id, 0x4000, 0x4000, 100))
        << "XInput has no trigger motors";
    EXPECT_FALSE(Java_net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_nativeSetLight(bridge.jni.env(), nullptr, id,
                                                                                          0x11, 0x22, 0x33))
        << "XInput has no light to set";

    fakepad.send("quit");
    EXPECT_TRUE(poll_until(bridge, [&](const Record &r) { return r.kind == KIND_REMOVED && r.id == id; }))
        << "the pad's removal was not reported";
    bridge.stop();
}

}  // namespace
