/*
 * The library's eight functions, called as the VM would through a FakeJni,
 * with the checks every poll must pass built in.
 */
#pragma once

#include "fake_jni.h"
#include "net_quillmarsh_Tidewell_gamepad_DesktopGamepads.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

/* The record kinds, as the Java class declares them. */
enum Kind {
    KIND_ADDED = net_quillmarsh_Tidewell_gamepad_DesktopGamepads_KIND_ADDED,
    KIND_REMOVED = net_quillmarsh_Tidewell_gamepad_DesktopGamepads_KIND_REMOVED,
    KIND_BUTTON = net_quillmarsh_Tidewell_gamepad_DesktopGamepads_KIND_BUTTON,
    KIND_AXIS = net_quillmarsh_Tidewell_gamepad_DesktopGamepads_KIND_AXIS
};

struct Record {
    jint kind;
    jint id;
    jint first;
    jint second;

    bool operator==(const Record &other) const
    {
        return kind == other.kind && id == other.id && first == other.first &&
               second == other.second;
    }
};

std::ostream &operator<<(std::ostream &out, const Record &record);

/* Fills unwritten array elements so that a write past the last record shows. */
constexpr jint UNTOUCHED = 0x5a5a5a5a;

class Bridge {
public:
    /* start(): nullopt when the runtime came up, else the error text. */
    std::optional<std::string> start();
    void stop();

    /* poll() into a fresh array of `ints` elements; checks that the count fits
     * the capacity and that every element past the last record is untouched. */
    std::vector<Record> poll(int ints = 4 * 64);

    /* Polls until a poll returns nothing (at most `rounds` polls). */
    std::vector<Record> drain(int rounds = 16);

    std::optional<std::string> name(jint id);
    jint pretend_plug(jint vendor, jint product);
    void pretend_unplug();
    bool pretend_axis(jint axis, jint value);
    bool pretend_button(jint button, bool pressed);

    /* Calls poll on `array` as it is; returns the count, unchecked. */
    jint poll_into(FakeIntArray &array);

    /* Calls poll with a null array; returns its result. */
    jint poll_null();

    FakeJni jni;
};

/* The KIND_ADDED record expected for a pretend controller plugged with these IDs. */
Record added_record(jint id, jint vendor = 0x1209, jint product = 0x0001);

/* The records of one kind, or for one instance ID. */
std::vector<Record> of_kind(const std::vector<Record> &records, Kind kind);
std::vector<Record> for_id(const std::vector<Record> &records, jint id);

#include <gtest/gtest.h>

/* A test with the runtime started for it and stopped after it. */
class RunningBridge : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    /* Plugs a pretend controller (0x1209:0x0001) and polls until its
     * KIND_ADDED arrives; its instance ID goes to *id. Fails fatally
     * otherwise: call it inside ASSERT_NO_FATAL_FAILURE. */
    void plug_reported(jint *id = nullptr);

    Bridge bridge;
};

/* How many joysticks SDL knows of right now, open or not. */
int attached_joysticks();

/* How many gamepads SDL holds open right now, by anyone. */
int open_gamepads();
