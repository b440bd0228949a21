/*
 * How much the extras keep of each pad: for the files that keep and read
 * it, and for the benchmark's C game that keeps the same.
 */
#pragma once

#include "net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives.h"

enum {
    /* Sensor types run from 1 to SENSOR_TYPES - 1, as SDL numbers them. */
    SENSOR_TYPES = net_quillmarsh_Tidewell_gamepad_natives_ExtrasNatives_SENSOR_TYPES,
    /* The touchpads, and the fingers of all of them together, whose state a pad keeps. */
    MOST_TOUCHPADS = 4,
    MOST_FINGERS = 8,
    /* The button and axis changes a pad keeps between two collects. */
    CHANGE_CAPACITY = 1024,
    /* The pads kept at once: the open ones, and the gone ones whose slots are not free yet. */
    STREAM_PADS = 32
};
