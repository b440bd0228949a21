/*
 * Pads emulated at the kernel's own interfaces, for the guest's tests: the
 * real kernel drivers and SDL's real joystick drivers see them as hardware.
 *
 *   fakepad xbox360      an Xbox 360 pad through uinput, with rumble
 *   fakepad xbox360usb   an Xbox 360 pad on the dummy USB host controller, for xpad
 *   fakepad dualsense    a DualSense on USB through uhid
 *   fakepad dualshock4   a DualShock 4 (second model) on USB through uhid
 *   fakepad generic      a HID joystick SDL has no mapping for, through uhid
 *
 * The test drives it with lines on standard input:
 *   set NAME VALUE       a control's value (names below); the pad sends it
 *   touch DOWN X Y       the first finger on the touchpad (X 0-1919; Y 0-1069 on a
 *                        DualSense, 0-941 on a DualShock 4)
 *   battery LEVEL STATE  the PlayStation pads' battery: level 0-10, 0 discharging,
 *                        1 charging
 *   burst N GX STEP      N reports back to back (PlayStation pads), the gyro's raw x
 *                        GX, GX + STEP, ...; then gx as it was, for the reports after
 *   tap X Y              a touch down at X Y and its lift, two reports back to back
 *   sync                 nothing; answers synced once every line before it is done
 *   quit                 unplugs the pad (so does the end of input)
 * and reads lines on standard output:
 *   ready                the device exists
 *   sent                 a burst's or a tap's reports are written
 *   synced               the lines before a sync are done (their reports written)
 *   rumble STRONG WEAK   a rumble effect uploaded (uinput)
 *   play ID ON           an effect started or stopped (uinput)
 *   output HEX           an output report the driver wrote (uhid), or a packet
 *                        it sent on the OUT endpoint (USB)
 *   error TEXT           a line it did not understand
 *
 * Controls: buttons a b x y lb rb back start guide ls rs (0 or 1), sticks lx
 * ly rx ry (-32768 to 32767), triggers lt rt (0 to 255), hat hx hy (-1 to 1);
 * the PlayStation pads also gx gy gz (gyro) and ax ay az (accelerometer), raw.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <stdarg.h>
#include <fcntl.h>
#include <linux/uhid.h>
#include <linux/uinput.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "usb_gadget.h"

enum { BUTTON_COUNT = 11 };
static const char *const button_names[BUTTON_COUNT] = {
    "a", "b", "x", "y", "lb", "rb", "back", "start", "guide", "ls", "rs"
};

struct pad_state {
    int buttons[BUTTON_COUNT];
    int lx, ly, rx, ry, lt, rt, hx, hy;
    int gyro[3], accel[3];
    int touch_down, touch_x, touch_y;
    int battery_level, battery_state;
};

struct pad {
    const char *kind;
    int fd;
    struct pad_state state;
    uint32_t sequence;
    uint32_t sensor_time;
    int opened;      /* a uhid pad reports only while the host has it open, as on USB */
};

static void say(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void say(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    flockfile(stdout);          /* the USB pad's packets come from a thread of its own */
    vprintf(format, args);
    va_end(args);
    putchar('\n');
    fflush(stdout);
    funlockfile(stdout);
}

static void say_output(const uint8_t *data, size_t size)
{
    char hex[2 * 4096 + 1];
    for (size_t i = 0; i < size && i < 4096; i++) {
        sprintf(hex + 2 * i, "%02x", data[i]);
    }
    hex[2 * (size < 4096 ? size : 4096)] = '\0';
    say("output %s", hex);
}

static void fail(const char *what)
{
    fprintf(stderr, "fakepad: %s: %s\n", what, strerror(errno));
    exit(1);
}

static void write_all(int fd, const void *data, size_t size)
{
    if (write(fd, data, size) != (ssize_t)size) {
        fail("write");
    }
}

/* Little-endian, as USB and HID lay out 16-bit fields. */
static void put16(uint8_t *at, int value)
{
    at[0] = (uint8_t)(value & 0xFF);
    at[1] = (uint8_t)((value >> 8) & 0xFF);
}

/* ---- the Xbox 360 pad over uinput ---- */

static const int xbox_keys[BUTTON_COUNT] = {
    BTN_A, BTN_B, BTN_X, BTN_Y, BTN_TL, BTN_TR, BTN_SELECT, BTN_START, BTN_MODE, BTN_THUMBL, BTN_THUMBR
};

static void set_abs(int fd, int code, int minimum, int maximum, int fuzz, int flat)
{
    struct uinput_abs_setup setup = { .code = (uint16_t)code };
    setup.absinfo.minimum = minimum;
    setup.absinfo.maximum = maximum;
    setup.absinfo.fuzz = fuzz;
    setup.absinfo.flat = flat;
    if (ioctl(fd, UI_ABS_SETUP, &setup) < 0) {
        fail("UI_ABS_SETUP");
    }
}

static void xbox_create(struct pad *pad)
{
    pad->fd = open("/dev/uinput", O_RDWR | O_NONBLOCK);
    if (pad->fd < 0) {
        fail("/dev/uinput");
    }
    ioctl(pad->fd, UI_SET_EVBIT, EV_KEY);
    ioctl(pad->fd, UI_SET_EVBIT, EV_ABS);
    ioctl(pad->fd, UI_SET_EVBIT, EV_FF);
    for (int i = 0; i < BUTTON_COUNT; i++) {
        ioctl(pad->fd, UI_SET_KEYBIT, xbox_keys[i]);
    }
    ioctl(pad->fd, UI_SET_FFBIT, FF_RUMBLE);
    set_abs(pad->fd, ABS_X, -32768, 32767, 16, 128);
    set_abs(pad->fd, ABS_Y, -32768, 32767, 16, 128);
    set_abs(pad->fd, ABS_RX, -32768, 32767, 16, 128);
    set_abs(pad->fd, ABS_RY, -32768, 32767, 16, 128);
    set_abs(pad->fd, ABS_Z, 0, 255, 0, 0);
    set_abs(pad->fd, ABS_RZ, 0, 255, 0, 0);
    set_abs(pad->fd, ABS_HAT0X, -1, 1, 0, 0);
    set_abs(pad->fd, ABS_HAT0Y, -1, 1, 0, 0);

    struct uinput_setup setup = { .ff_effects_max = 16 };
    setup.id.bustype = BUS_USB;
    setup.id.vendor = 0x045e;
    setup.id.product = 0x028e;
    setup.id.version = 0x0114;
    strcpy(setup.name, "Microsoft X-Box 360 pad");
    if (ioctl(pad->fd, UI_DEV_SETUP, &setup) < 0 || ioctl(pad->fd, UI_DEV_CREATE) < 0) {
        fail("UI_DEV_CREATE");
    }
}

static void xbox_event(struct pad *pad, int type, int code, int value)
{
    struct input_event event = { .type = (uint16_t)type, .code = (uint16_t)code, .value = value };
    write_all(pad->fd, &event, sizeof(event));
}

static void xbox_send(struct pad *pad, const char *name, int value)
{
    static const struct { const char *name; int code; } axes[] = {
        { "lx", ABS_X }, { "ly", ABS_Y }, { "rx", ABS_RX }, { "ry", ABS_RY },
        { "lt", ABS_Z }, { "rt", ABS_RZ }, { "hx", ABS_HAT0X }, { "hy", ABS_HAT0Y },
    };
    for (int i = 0; i < BUTTON_COUNT; i++) {
        if (strcmp(name, button_names[i]) == 0) {
            xbox_event(pad, EV_KEY, xbox_keys[i], value);
        }
    }
    for (size_t i = 0; i < sizeof(axes) / sizeof(axes[0]); i++) {
        if (strcmp(name, axes[i].name) == 0) {
            xbox_event(pad, EV_ABS, axes[i].code, value);
        }
    }
    xbox_event(pad, EV_SYN, SYN_REPORT, 0);
}

/* SDL uploads a rumble effect, plays it, and uploads 0/0 when it ends. */
static void xbox_answer(struct pad *pad)
{
    struct input_event event;
    while (read(pad->fd, &event, sizeof(event)) == (ssize_t)sizeof(event)) {
        if (event.type == EV_UINPUT && event.code == UI_FF_UPLOAD) {
            struct uinput_ff_upload upload = { .request_id = (uint32_t)event.value };
            ioctl(pad->fd, UI_BEGIN_FF_UPLOAD, &upload);
            if (upload.effect.type == FF_RUMBLE) {
                say("rumble %d %d", upload.effect.u.rumble.strong_magnitude,
                    upload.effect.u.rumble.weak_magnitude);
            }
            upload.retval = 0;
            ioctl(pad->fd, UI_END_FF_UPLOAD, &upload);
        } else if (event.type == EV_UINPUT && event.code == UI_FF_ERASE) {
            struct uinput_ff_erase erase = { .request_id = (uint32_t)event.value };
            ioctl(pad->fd, UI_BEGIN_FF_ERASE, &erase);
            erase.retval = 0;
            ioctl(pad->fd, UI_END_FF_ERASE, &erase);
        } else if (event.type == EV_FF) {
            say("play %d %d", event.code, event.value);
        }
    }
}

/* ---- the Xbox 360 pad on USB, for xpad ---- */

static int is_usb(const struct pad *pad)
{
    return strcmp(pad->kind, "xbox360usb") == 0;
}

static void usb_create(struct pad *pad)
{
    /* Vendor class, subclass 0x5d, protocol 1: what xpad matches a 360 pad by. */
    static const struct usb_gadget_id id = { 0x045e, 0x028e, 0x0114, 0xff, 0x5d, 0x01 };
    pad->fd = usb_gadget_create(&id);
}

/* The 360 pad's 20-byte input packet: hat, start, back and stick clicks;
   shoulders, guide and face buttons; triggers; sticks, Y up positive. */
static void usb_send(struct pad *pad)
{
    const struct pad_state *s = &pad->state;
    uint8_t packet[20] = { 0x00, 0x14 };
    packet[2] = (uint8_t)((s->hy < 0) | ((s->hy > 0) << 1) | ((s->hx < 0) << 2) | ((s->hx > 0) << 3) |
                          (s->buttons[7] << 4) | (s->buttons[6] << 5) | (s->buttons[9] << 6) | (s->buttons[10] << 7));
    packet[3] = (uint8_t)(s->buttons[4] | (s->buttons[5] << 1) | (s->buttons[8] << 2) | (s->buttons[0] << 4) |
                          (s->buttons[1] << 5) | (s->buttons[2] << 6) | (s->buttons[3] << 7));
    packet[4] = (uint8_t)s->lt;
    packet[5] = (uint8_t)s->rt;
    put16(packet + 6, s->lx);
    put16(packet + 8, ~s->ly);
    put16(packet + 10, s->rx);
    put16(packet + 12, ~s->ry);
    usb_gadget_send(packet, sizeof(packet));
}

void usb_gadget_received(const uint8_t *packet, size_t size)
{
    say_output(packet, size);
}

/* ---- HID pads over uhid ---- */

/* A DualSense's report descriptor in its real shape: input report 0x01 of 63
   bytes (sticks, triggers, counter, hat and buttons, then vendor bytes with
   the motion sensors, touchpad and battery), output report 0x02 of 47 and the
   feature reports the drivers read. */
static const uint8_t dualsense_descriptor[] = {
    0x05, 0x01, 0x09, 0x05, 0xA1, 0x01,             /* Generic Desktop, Game Pad */
    0x85, 0x01,                                     /* report 0x01 */
    0x09, 0x30, 0x09, 0x31, 0x09, 0x32, 0x09, 0x35, 0x09, 0x33, 0x09, 0x34,
    0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x06, 0x81, 0x02, /* X Y Z Rz Rx Ry */
    0x06, 0x00, 0xFF, 0x09, 0x20, 0x95, 0x01, 0x81, 0x02,             /* counter */
    0x05, 0x01, 0x09, 0x39, 0x15, 0x00, 0x25, 0x07, 0x35, 0x00, 0x46, 0x3B, 0x01,
    0x65, 0x14, 0x75, 0x04, 0x95, 0x01, 0x81, 0x42, 0x65, 0x00,       /* hat */
    0x05, 0x09, 0x19, 0x01, 0x29, 0x0F, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01,
    0x95, 0x0F, 0x81, 0x02,                                           /* 15 buttons */
    0x06, 0x00, 0xFF, 0x09, 0x21, 0x95, 0x0D, 0x81, 0x02,             /* 13 bits */
    0x06, 0x00, 0xFF, 0x09, 0x22, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
    0x95, 0x34, 0x81, 0x02,                                           /* 52 vendor bytes */
    0x85, 0x02, 0x09, 0x23, 0x95, 0x2F, 0x91, 0x02,                   /* output 0x02 */
    0x85, 0x05, 0x09, 0x33, 0x95, 0x28, 0xB1, 0x02,                   /* calibration */
    0x85, 0x08, 0x09, 0x34, 0x95, 0x2F, 0xB1, 0x02,
    0x85, 0x09, 0x09, 0x24, 0x95, 0x13, 0xB1, 0x02,                   /* pairing */
    0x85, 0x0A, 0x09, 0x25, 0x95, 0x1A, 0xB1, 0x02,
    0x85, 0x20, 0x09, 0x26, 0x95, 0x3F, 0xB1, 0x02,                   /* firmware */
    0xC0,
};

/* A DualShock 4's report descriptor in its real shape: input report 0x01 of
   63 bytes (sticks, hat, 14 buttons and a counter, triggers, then vendor
   bytes with the motion sensors, battery and touchpad), output report 0x05 of
   31 and the feature reports the drivers read. */
static const uint8_t dualshock4_descriptor[] = {
    0x05, 0x01, 0x09, 0x05, 0xA1, 0x01,             /* Generic Desktop, Game Pad */
    0x85, 0x01,                                     /* report 0x01 */
    0x09, 0x30, 0x09, 0x31, 0x09, 0x32, 0x09, 0x35,
    0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x04, 0x81, 0x02, /* X Y Z Rz */
    0x09, 0x39, 0x15, 0x00, 0x25, 0x07, 0x35, 0x00, 0x46, 0x3B, 0x01,
    0x65, 0x14, 0x75, 0x04, 0x95, 0x01, 0x81, 0x42, 0x65, 0x00,       /* hat */
    0x05, 0x09, 0x19, 0x01, 0x29, 0x0E, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01,
    0x95, 0x0E, 0x81, 0x02,                                           /* 14 buttons */
    0x06, 0x00, 0xFF, 0x09, 0x20, 0x75, 0x06, 0x95, 0x01, 0x15, 0x00, 0x25, 0x3F,
    0x81, 0x02,                                                       /* counter */
    0x05, 0x01, 0x09, 0x33, 0x09, 0x34, 0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,
    0x95, 0x02, 0x81, 0x02,                                           /* Rx Ry: triggers */
    0x06, 0x00, 0xFF, 0x09, 0x21, 0x95, 0x36, 0x81, 0x02,             /* 54 vendor bytes */
    0x85, 0x05, 0x09, 0x22, 0x95, 0x1F, 0x91, 0x02,                   /* output 0x05 */
    0x85, 0x02, 0x09, 0x24, 0x95, 0x24, 0xB1, 0x02,                   /* calibration */
    0x85, 0x12, 0x06, 0x02, 0xFF, 0x09, 0x21, 0x95, 0x0F, 0xB1, 0x02, /* serial */
    0x85, 0x81, 0x06, 0x80, 0xFF, 0x09, 0x21, 0x95, 0x06, 0xB1, 0x02, /* address */
    0x85, 0xA3, 0x09, 0x23, 0x95, 0x30, 0xB1, 0x02,                   /* firmware */
    0xC0,
};

/* A plain USB joystick: 8 buttons, four 8-bit axes and a hat, report 0x01.
   Its buttons come out as BTN_TRIGGER..., not the gamepad range, so SDL
   makes no mapping of its own. */
static const uint8_t generic_descriptor[] = {
    0x05, 0x01, 0x09, 0x04, 0xA1, 0x01,             /* Generic Desktop, Joystick */
    0x85, 0x01,
    0x05, 0x09, 0x19, 0x01, 0x29, 0x08, 0x15, 0x00, 0x25, 0x01, 0x75, 0x01,
    0x95, 0x08, 0x81, 0x02,                                           /* 8 buttons */
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09, 0x32, 0x09, 0x35,
    0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x04, 0x81, 0x02, /* X Y Z Rz */
    0x09, 0x39, 0x15, 0x00, 0x25, 0x07, 0x35, 0x00, 0x46, 0x3B, 0x01,
    0x65, 0x14, 0x75, 0x08, 0x95, 0x01, 0x81, 0x42,                   /* hat */
    0xC0,
};

static int is_dualsense(const struct pad *pad)
{
    return strcmp(pad->kind, "dualsense") == 0;
}

static int is_dualshock4(const struct pad *pad)
{
    return strcmp(pad->kind, "dualshock4") == 0;
}

static void uhid_create(struct pad *pad)
{
    pad->fd = open("/dev/uhid", O_RDWR | O_NONBLOCK);
    if (pad->fd < 0) {
        fail("/dev/uhid");
    }
    struct uhid_event event;
    memset(&event, 0, sizeof(event));
    event.type = UHID_CREATE2;
    struct uhid_create2_req *create = &event.u.create2;
    create->bus = BUS_USB;
    if (is_dualsense(pad)) {
        strcpy((char *)create->name, "Sony Interactive Entertainment DualSense Wireless Controller");
        create->vendor = 0x054c;
        create->product = 0x0ce6;
        create->version = 0x0100;
        create->rd_size = sizeof(dualsense_descriptor);
        memcpy(create->rd_data, dualsense_descriptor, sizeof(dualsense_descriptor));
    } else if (is_dualshock4(pad)) {
        strcpy((char *)create->name, "Sony Interactive Entertainment Wireless Controller");
        create->vendor = 0x054c;
        create->product = 0x09cc;
        create->version = 0x0100;
        create->rd_size = sizeof(dualshock4_descriptor);
        memcpy(create->rd_data, dualshock4_descriptor, sizeof(dualshock4_descriptor));
    } else {
        strcpy((char *)create->name, "Tidewell Test Joystick");
        create->vendor = 0x1209;
        create->product = 0x7d01;
        create->version = 0x0001;
        create->rd_size = sizeof(generic_descriptor);
        memcpy(create->rd_data, generic_descriptor, sizeof(generic_descriptor));
    }
    strcpy((char *)create->phys, "fakepad/input0");
    strcpy((char *)create->uniq, "");
    write_all(pad->fd, &event, sizeof(event));
}

static uint8_t axis_byte(int value)
{
    return (uint8_t)((value + 32768) >> 8);
}

/* The hat as HID numbers it: 0 up, clockwise to 7, 8 centred. */
static int hat_value(int hx, int hy)
{
    static const int table[3][3] = { { 7, 0, 1 }, { 6, 8, 2 }, { 5, 4, 3 } };
    return table[hy + 1][hx + 1];
}

/* Face buttons beside the hat, and the shoulder byte, as both PlayStation
   pads lay them out. */
static uint8_t playstation_face(const struct pad_state *s)
{
    /* Square, cross, circle, triangle in the high nibble. */
    return (uint8_t)(hat_value(s->hx, s->hy) | (s->buttons[2] << 4) | (s->buttons[0] << 5) |
                     (s->buttons[1] << 6) | (s->buttons[3] << 7));
}

static uint8_t playstation_shoulders(const struct pad_state *s)
{
    return (uint8_t)(s->buttons[4] | (s->buttons[5] << 1) | ((s->lt > 0) << 2) | ((s->rt > 0) << 3) |
                     (s->buttons[6] << 4) | (s->buttons[7] << 5) | (s->buttons[9] << 6) | (s->buttons[10] << 7));
}

static void dualsense_report(struct pad *pad, uint8_t *report)
{
    const struct pad_state *s = &pad->state;
    memset(report, 0, 64);
    report[0] = 0x01;
    uint8_t *d = report + 1;
    d[0] = axis_byte(s->lx);
    d[1] = axis_byte(s->ly);
    d[2] = axis_byte(s->rx);
    d[3] = axis_byte(s->ry);
    d[4] = (uint8_t)s->lt;
    d[5] = (uint8_t)s->rt;
    d[6] = (uint8_t)pad->sequence;
    d[7] = playstation_face(s);
    d[8] = playstation_shoulders(s);
    d[9] = (uint8_t)s->buttons[8];
    put16(d + 11, (int)pad->sequence);
    for (int i = 0; i < 3; i++) {
        put16(d + 15 + 2 * i, s->gyro[i]);
        put16(d + 21 + 2 * i, s->accel[i]);
    }
    d[27] = (uint8_t)pad->sensor_time;
    d[28] = (uint8_t)(pad->sensor_time >> 8);
    d[29] = (uint8_t)(pad->sensor_time >> 16);
    d[30] = (uint8_t)(pad->sensor_time >> 24);
    d[32] = (uint8_t)(s->touch_down ? 0x01 : 0x80);
    d[33] = (uint8_t)(s->touch_x & 0xFF);
    d[34] = (uint8_t)(((s->touch_x >> 8) & 0x0F) | ((s->touch_y & 0x0F) << 4));
    d[35] = (uint8_t)(s->touch_y >> 4);
    d[36] = 0x80;
    d[52] = (uint8_t)((s->battery_state << 4) | s->battery_level);
    d[53] = 0x08;
}

static void dualshock4_report(struct pad *pad, uint8_t *report)
{
    const struct pad_state *s = &pad->state;
    memset(report, 0, 64);
    report[0] = 0x01;
    report[1] = axis_byte(s->lx);
    report[2] = axis_byte(s->ly);
    report[3] = axis_byte(s->rx);
    report[4] = axis_byte(s->ry);
    report[5] = playstation_face(s);
    report[6] = playstation_shoulders(s);
    report[7] = (uint8_t)(s->buttons[8] | ((pad->sequence & 0x3F) << 2));
    report[8] = (uint8_t)s->lt;
    report[9] = (uint8_t)s->rt;
    put16(report + 10, (int)(pad->sensor_time & 0xFFFF));
    for (int i = 0; i < 3; i++) {
        put16(report + 13 + 2 * i, s->gyro[i]);
        put16(report + 19 + 2 * i, s->accel[i]);
    }
    report[30] = (uint8_t)((s->battery_state << 4) | s->battery_level);
    report[33] = 1;                     /* one touch packet */
    report[34] = (uint8_t)pad->sequence;
    report[35] = (uint8_t)(s->touch_down ? 0x00 : 0x80);
    report[36] = (uint8_t)(s->touch_x & 0xFF);
    report[37] = (uint8_t)(((s->touch_x >> 8) & 0x0F) | ((s->touch_y & 0x0F) << 4));
    report[38] = (uint8_t)(s->touch_y >> 4);
    report[39] = 0x80;                  /* no second finger */
}

static void generic_report(struct pad *pad, uint8_t *report)
{
    const struct pad_state *s = &pad->state;
    report[0] = 0x01;
    report[1] = 0;
    for (int i = 0; i < 8; i++) {
        report[1] |= (uint8_t)(s->buttons[i] << i);
    }
    report[2] = axis_byte(s->lx);
    report[3] = axis_byte(s->ly);
    report[4] = axis_byte(s->rx);
    report[5] = axis_byte(s->ry);
    report[6] = (uint8_t)hat_value(s->hx, s->hy);
}

static void uhid_send(struct pad *pad)
{
    if (!pad->opened) {
        return;
    }
    struct uhid_event event;
    memset(&event, 0, sizeof(event));
    event.type = UHID_INPUT2;
    pad->sequence++;
    if (is_dualsense(pad)) {
        pad->sensor_time += 4000 * 3; /* 4 ms, in the pad's 1/3 us ticks */
        dualsense_report(pad, event.u.input2.data);
        event.u.input2.size = 64;
    } else if (is_dualshock4(pad)) {
        pad->sensor_time += 750;      /* 4 ms, in the pad's 16/3 us ticks */
        dualshock4_report(pad, event.u.input2.data);
        event.u.input2.size = 64;
    } else {
        generic_report(pad, event.u.input2.data);
        event.u.input2.size = 7;
    }
    write_all(pad->fd, &event, sizeof(event));
}

/* The feature reports a DualSense answers: calibration (gyro biases 10, -20,
   30 and an accelerometer bias of 100, at the usual sensitivities), the
   pairing report with the pad's address, and the firmware report. */
static size_t dualsense_feature(uint8_t id, uint8_t *data)
{
    memset(data, 0, 64);
    data[0] = id;
    switch (id) {
    case 0x05:
        put16(data + 1, 10);
        put16(data + 3, -20);
        put16(data + 5, 30);
        for (int i = 0; i < 3; i++) {
            put16(data + 7 + 4 * i, 512);
            put16(data + 9 + 4 * i, -512);
        }
        put16(data + 19, 32);
        put16(data + 21, 32);
        for (int i = 0; i < 3; i++) {
            put16(data + 23 + 4 * i, 8192 + 100);
            put16(data + 25 + 4 * i, -8192 + 100);
        }
        return 41;
    case 0x09: {
        static const uint8_t address[6] = { 0x66, 0x55, 0x44, 0x33, 0x22, 0x11 };
        memcpy(data + 1, address, sizeof(address));
        return 20;
    }
    case 0x20:
        put16(data + 24, 0x0513);       /* hardware */
        put16(data + 28, 0x0630);       /* firmware (kernel) */
        put16(data + 44, 0x0630);       /* firmware (update version) */
        return 64;
    default:
        return 0;
    }
}

/* The feature reports a DualShock 4 on USB answers. Calibration (0x02): the
   gyro's biases 10, -20, 30, each axis's readings at plus and minus the
   calibration speed 8640 away from its bias (in USB order: pitch plus,
   pitch minus, yaw plus, ...), the speed 540 twice, and each accelerometer
   axis at +1 g and -1 g 8192 either side of a bias of 100: SDL and the kernel
   divide by these differences and sums, so none is zero, and the scales come
   out at the usual 1/16 degree per second and 1/8192 g. Then the serial
   (SDL) and the address (the kernel), both the pad's MAC, and the firmware
   report. */
static size_t dualshock4_feature(uint8_t id, uint8_t *data)
{
    static const uint8_t address[6] = { 0x66, 0x55, 0x44, 0x33, 0x22, 0x11 };
    static const int gyro_bias[3] = { 10, -20, 30 };
    memset(data, 0, 64);
    data[0] = id;
    switch (id) {
    case 0x02:
        for (int i = 0; i < 3; i++) {
            put16(data + 1 + 2 * i, gyro_bias[i]);
            put16(data + 7 + 4 * i, gyro_bias[i] + 8640);
            put16(data + 9 + 4 * i, gyro_bias[i] - 8640);
        }
        put16(data + 19, 540);
        put16(data + 21, 540);
        for (int i = 0; i < 3; i++) {
            put16(data + 23 + 4 * i, 100 + 8192);
            put16(data + 25 + 4 * i, 100 - 8192);
        }
        return 37;
    case 0x12:
        memcpy(data + 1, address, sizeof(address));
        return 16;
    case 0x81:
        memcpy(data + 1, address, sizeof(address));
        return 7;
    case 0xA3:
        put16(data + 35, 0x0100);       /* hardware */
        put16(data + 41, 0x0200);       /* firmware */
        return 49;
    default:
        return 0;
    }
}

static void uhid_answer(struct pad *pad)
{
    struct uhid_event event;
    while (read(pad->fd, &event, sizeof(event)) > 0) {
        if (event.type == UHID_OPEN) {
            pad->opened = 1;
        } else if (event.type == UHID_CLOSE) {
            pad->opened = 0;
        } else if (event.type == UHID_OUTPUT) {
            say_output(event.u.output.data, event.u.output.size);
        } else if (event.type == UHID_GET_REPORT) {
            struct uhid_event reply;
            memset(&reply, 0, sizeof(reply));
            reply.type = UHID_GET_REPORT_REPLY;
            reply.u.get_report_reply.id = event.u.get_report.id;
            size_t size = 0;
            if (is_dualsense(pad)) {
                size = dualsense_feature(event.u.get_report.rnum, reply.u.get_report_reply.data);
            } else if (is_dualshock4(pad)) {
                size = dualshock4_feature(event.u.get_report.rnum, reply.u.get_report_reply.data);
            }
            reply.u.get_report_reply.err = size ? 0 : EIO;
            reply.u.get_report_reply.size = (uint16_t)size;
            write_all(pad->fd, &reply, sizeof(reply));
        } else if (event.type == UHID_SET_REPORT) {
            struct uhid_event reply;
            memset(&reply, 0, sizeof(reply));
            reply.type = UHID_SET_REPORT_REPLY;
            reply.u.set_report_reply.id = event.u.set_report.id;
            write_all(pad->fd, &reply, sizeof(reply));
        }
    }
}

/* ---- the line protocol ---- */

static int *control(struct pad_state *s, const char *name)
{
    static const char *const names[] = { "lx", "ly", "rx", "ry", "lt", "rt", "hx", "hy",
                                         "gx", "gy", "gz", "ax", "ay", "az" };
    int *values[] = { &s->lx, &s->ly, &s->rx, &s->ry, &s->lt, &s->rt, &s->hx, &s->hy,
                      &s->gyro[0], &s->gyro[1], &s->gyro[2], &s->accel[0], &s->accel[1], &s->accel[2] };
    for (int i = 0; i < BUTTON_COUNT; i++) {
        if (strcmp(name, button_names[i]) == 0) {
            return &s->buttons[i];
        }
    }
    for (size_t i = 0; i < sizeof(names) / sizeof(names[0]); i++) {
        if (strcmp(name, names[i]) == 0) {
            return values[i];
        }
    }
    return NULL;
}

/* Answers a line; false once the pad is to go. */
static int command(struct pad *pad, char *line)
{
    char name[32];
    int a, b, c;
    struct pad_state *s = &pad->state;
    if (strncmp(line, "quit", 4) == 0) {
        return 0;
    } else if (sscanf(line, "set %31s %d", name, &a) == 2 && control(s, name)) {
        *control(s, name) = a;
        if (strcmp(pad->kind, "xbox360") == 0) {
            xbox_send(pad, name, a);
        } else if (is_usb(pad)) {
            usb_send(pad);
        } else {
            uhid_send(pad);
        }
    } else if (sscanf(line, "touch %d %d %d", &a, &b, &c) == 3) {
        s->touch_down = a;
        s->touch_x = b;
        s->touch_y = c;
        uhid_send(pad);
    } else if (sscanf(line, "burst %d %d %d", &a, &b, &c) == 3) {
        int kept = s->gyro[0];
        for (int i = 0; i < a; i++) {
            s->gyro[0] = b + i * c;
            uhid_send(pad);
        }
        s->gyro[0] = kept;
        say("sent");
    } else if (sscanf(line, "tap %d %d", &a, &b) == 2) {
        s->touch_x = a;
        s->touch_y = b;
        s->touch_down = 1;
        uhid_send(pad);
        s->touch_down = 0;
        uhid_send(pad);
        say("sent");
    } else if (strcmp(line, "sync") == 0) {
        say("synced");
    } else if (sscanf(line, "battery %d %d", &a, &b) == 2) {
        s->battery_level = a;
        s->battery_state = b;
        uhid_send(pad);
    } else {
        say("error %s", line);
    }
    return 1;
}

int main(int argc, char **argv)
{
    struct pad pad = { .kind = argc > 1 ? argv[1] : "" };
    int is_uhid = is_dualsense(&pad) || is_dualshock4(&pad) || strcmp(pad.kind, "generic") == 0;
    if (strcmp(pad.kind, "xbox360") == 0) {
        xbox_create(&pad);
    } else if (is_usb(&pad)) {
        usb_create(&pad);
        usb_send(&pad);
    } else if (is_uhid) {
        uhid_create(&pad);
        pad.state.battery_level = 7;
    } else {
        fprintf(stderr, "usage: fakepad xbox360|xbox360usb|dualsense|dualshock4|generic\n");
        return 2;
    }
    pad.state.hx = pad.state.hy = 0;
    say("ready");

    /* A PlayStation pad sends its state every 4 ms; under emulation every 16 ms
       keeps the guest's one processor for the game. */
    char line[256];
    size_t used = 0;
    struct pollfd fds[2] = { { .fd = 0, .events = POLLIN }, { .fd = pad.fd, .events = POLLIN } };
    for (;;) {
        int ready = poll(fds, 2, is_uhid ? 16 : -1);
        if (ready < 0 && errno != EINTR) {
            fail("poll");
        }
        if (fds[1].revents & POLLIN) {
            if (is_uhid) {
                uhid_answer(&pad);
            } else if (is_usb(&pad)) {
                usb_gadget_answer();
            } else {
                xbox_answer(&pad);
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            ssize_t got = read(0, line + used, sizeof(line) - 1 - used);
            if (got <= 0) {
                break;
            }
            used += (size_t)got;
            line[used] = '\0';
            char *end;
            int going = 1;
            while (going && (end = strchr(line, '\n')) != NULL) {
                *end = '\0';
                going = command(&pad, line);
                used -= (size_t)(end + 1 - line);
                memmove(line, end + 1, used + 1);
            }
            if (!going) {
                break;
            }
            if (used == sizeof(line) - 1) {
                used = 0;
            }
        }
        if (ready == 0 && is_uhid) {
            uhid_send(&pad);
        }
    }
    if (is_uhid) {
        struct uhid_event event = { .type = UHID_DESTROY };
        write_all(pad.fd, &event, sizeof(event));
        close(pad.fd);
    } else if (is_usb(&pad)) {
        usb_gadget_destroy();
    } else {
        ioctl(pad.fd, UI_DEV_DESTROY);
        close(pad.fd);
    }
    return 0;
}
