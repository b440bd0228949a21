/*
 * Drives the gamepad library through its JNI entry points with a fake JNI environment, and turns
 * the ints it writes into Record values that tests can compare. Every poll that returns records
 * also checks the array's bounds and its unused tail. The fixture starts the bridge before each
 * test and stops it afterwards. The free functions filter records, build expected ones or ask SDL
 * directly what is attached or open.
 */
#include "bridge.h"

#include "net_quillmarsh_Tidewell_gamepad_DesktopGamepads.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

std::ostream &operator<<(std::ostream &out, const Record &record)
{
    return out << "{kind " << record.kind << ", id " << record.id << ", " << record.first << ", "
               << record.second << "}";
}

// A null string from the library means success and becomes an empty optional; otherwise the text
// is the error.
std::optional<std::string> Bridge::start()
{
    jstring error = Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_start(jni.env(), nullptr);
    if (!error) {
        return std::nullopt;
    }
    return *FakeJni::text(error);
}

void Bridge::stop()
{
    Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_stop(jni.env(), nullptr);
}

// Fills the array with a marker first, so a write beyond the returned records shows up. Four ints
// make one record: 10 ints hold at most two.
std::vector<Record> Bridge::poll(int ints)
{
    FakeIntArray array;
    array.ints.assign(static_cast<size_t>(ints), UNTOUCHED);
    // The counter runs on across calls, so only a rise during this poll counts here.
    int refused_before = jni.out_of_bounds_writes;
    jint count = poll_into(array);
    EXPECT_EQ(jni.out_of_bounds_writes, refused_before) << "a write went past the array's end";
    EXPECT_GE(count, 0);
    EXPECT_LE(count, ints / 4) << "more records than the array holds";
    std::vector<Record> records;
    // The EXPECT checks above don't stop the function, so the second bound keeps the reads inside
    // the array when the count is too large.
    for (jint i = 0; i < count && i < ints / 4; ++i) {
        const jint *at = &array.ints[static_cast<size_t>(i) * 4];
        records.push_back(Record{at[0], at[1], at[2], at[3]});
    }
    for (size_t i = static_cast<size_t>(count) * 4; i < array.ints.size(); ++i) {
        EXPECT_EQ(array.ints[i], UNTOUCHED) << "element " << i << " past the last record changed";
    }
    return records;
}

// Polls until a poll comes back empty, or for the given number of rounds, so a queue that never
// empties can't hang the test.
std::vector<Record> Bridge::drain(int rounds)
{
    std::vector<Record> all;
    for (int i = 0; i < rounds; ++i) {
        std::vector<Record> some = poll();
        if (some.empty()) {
            break;
        }
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}

std::optional<std::string> Bridge::name(jint id)
{
    jstring name = Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_name(jni.env(), nullptr, id);
    if (!name) {
        return std::nullopt;
    }
    return *FakeJni::text(name);
}

jint Bridge::pretend_plug(jint vendor, jint product)
{
    return Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendPlug(jni.env(), nullptr,
                                                                            vendor, product);
}

void Bridge::pretend_unplug()
{
    Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendUnplug(jni.env(), nullptr);
}

bool Bridge::pretend_axis(jint axis, jint value)
{
    return Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendAxis(jni.env(), nullptr, axis,
                                                                            value) == JNI_TRUE;
}

bool Bridge::pretend_button(jint button, bool pressed)
{
    return Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_pretendButton(
               jni.env(), nullptr, button, pressed ? JNI_TRUE : JNI_FALSE) == JNI_TRUE;
}

jint Bridge::poll_into(FakeIntArray &array)
{
    return Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_poll(jni.env(), nullptr,
                                                                     jni.ref(array));
}

jint Bridge::poll_null()
{
    return Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_poll(jni.env(), nullptr, nullptr);
}

// Vendor goes in the high half and product in the low: 0x1209 and 0x0001 give 0x12090001. The type
// is asked of SDL at the time of the call, so call this while the device is attached.
Record added_record(jint id, jint vendor, jint product)
{
    return Record{KIND_ADDED, id, static_cast<jint>((static_cast<uint32_t>(vendor) << 16) | product),
                  SDL_GetRealGamepadTypeForID(static_cast<SDL_JoystickID>(id))};
}

std::vector<Record> of_kind(const std::vector<Record> &records, Kind kind)
{
    std::vector<Record> kept;
    for (const Record &record : records) {
        if (record.kind == kind) {
            kept.push_back(record);
        }
    }
    return kept;
}

std::vector<Record> for_id(const std::vector<Record> &records, jint id)
{
    std::vector<Record> kept;
    for (const Record &record : records) {
        if (record.id == id) {
            kept.push_back(record);
        }
    }
    return kept;
}

void RunningBridge::SetUp()
{
    std::optional<std::string> error = bridge.start();
    ASSERT_FALSE(error.has_value()) << *error;
}

// Stopping comes first so that the counters also cover what stop does. GoogleTest runs this even
// when SetUp failed.
void RunningBridge::TearDown()
{
    bridge.stop();
    EXPECT_EQ(bridge.jni.out_of_bounds_writes, 0);
    EXPECT_EQ(bridge.jni.null_string_buffers, 0);
}

// Drains the whole queue, so records of other kinds waiting there are lost. A failed ASSERT only
// leaves this function, with the id unwritten; callers need ASSERT_NO_FATAL_FAILURE to stop as
// well.
void RunningBridge::plug_reported(jint *id)
{
    jint plugged = bridge.pretend_plug(0x1209, 0x0001);
    ASSERT_NE(plugged, 0);
    std::vector<Record> added = of_kind(bridge.drain(), KIND_ADDED);
    ASSERT_EQ(added.size(), 1u);
    ASSERT_EQ(added[0].id, plugged);
    if (id) {
        *id = plugged;
    }
}

int attached_joysticks()
{
    int count = 0;
    // The caller owns the list SDL returns; only its count matters here.
    SDL_free(SDL_GetJoysticks(&count));
    return count;
}

int open_gamepads()
{
    int count = 0;
    SDL_JoystickID *ids = SDL_GetGamepads(&count);
    int open = 0;
    for (int i = 0; i < count; ++i) {
        // SDL finds a gamepad by id only once it has been opened, so attached but unopened ones
        // are not counted.
        if (SDL_GetGamepadFromID(ids[i])) {
            ++open;
        }
    }
    SDL_free(ids);
    return open;
}
