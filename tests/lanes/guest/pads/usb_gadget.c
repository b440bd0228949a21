/*
 * The USB device of usb_gadget.h. FunctionFS endpoints block until the host
 * moves a packet, so one thread sends the latest IN packet and another reads
 * the OUT endpoint.
 */
#define _GNU_SOURCE
#include "usb_gadget.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/usb/functionfs.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#define CONFIGFS "/sys/kernel/config"
#define GADGET CONFIGFS "/usb_gadget/fakepad"
#define FUNCTION GADGET "/functions/ffs.fakepad"
#define CONFIG GADGET "/configs/c.1"
#define FFS "/dev/ffs-fakepad"

enum { PACKET_MAX = 64 };

/* Full and high speed alike: the interface and its two endpoints. */
struct speed_descriptors {
    struct usb_interface_descriptor interface;
    struct usb_endpoint_descriptor_no_audio in, out;
} __attribute__((packed));

static struct {
    struct usb_functionfs_descs_head_v2 header;
    uint32_t fs_count, hs_count;
    struct speed_descriptors fs, hs;
} __attribute__((packed)) descriptors;

static const struct {
    struct usb_functionfs_strings_head header;
    uint16_t language;
    char interface[8];
} __attribute__((packed)) strings = {
    .header = { .magic = FUNCTIONFS_STRINGS_MAGIC, .length = sizeof(strings), .str_count = 1, .lang_count = 1 },
    .language = 0x0409,
    .interface = "fakepad",
};

static int ep0 = -1, ep_in = -1, ep_out = -1;
static pthread_t sender, receiver;
static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
static uint8_t pending[PACKET_MAX];
static size_t pending_size;

static void gadget_fail(const char *what)
{
    fprintf(stderr, "fakepad: %s: %s\n", what, strerror(errno));
    exit(1);
}

static void put_file(const char *path, const char *value)
{
    int fd = open(path, O_WRONLY);
    if (fd < 0 || write(fd, value, strlen(value)) != (ssize_t)strlen(value)) {
        gadget_fail(path);
    }
    close(fd);
}

static void put_hex(const char *path, unsigned value)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%04x", value);
    put_file(path, text);
}

static void make_directory(const char *path)
{
    if (mkdir(path, 0755) < 0 && errno != EEXIST) {
        gadget_fail(path);
    }
}

static void describe(struct speed_descriptors *d, const struct usb_gadget_id *id)
{
    d->interface = (struct usb_interface_descriptor){
        .bLength = USB_DT_INTERFACE_SIZE, .bDescriptorType = USB_DT_INTERFACE, .bNumEndpoints = 2,
        .bInterfaceClass = id->interface_class, .bInterfaceSubClass = id->interface_subclass,
        .bInterfaceProtocol = id->interface_protocol, .iInterface = 1,
    };
    d->in = (struct usb_endpoint_descriptor_no_audio){
        .bLength = USB_DT_ENDPOINT_SIZE, .bDescriptorType = USB_DT_ENDPOINT,
        .bEndpointAddress = 1 | USB_DIR_IN, .bmAttributes = USB_ENDPOINT_XFER_INT,
        .wMaxPacketSize = 32, .bInterval = 4,
    };
    d->out = (struct usb_endpoint_descriptor_no_audio){
        .bLength = USB_DT_ENDPOINT_SIZE, .bDescriptorType = USB_DT_ENDPOINT,
        .bEndpointAddress = 2 | USB_DIR_OUT, .bmAttributes = USB_ENDPOINT_XFER_INT,
        .wMaxPacketSize = 32, .bInterval = 8,
    };
}

static void *send_packets(void *unused)
{
    (void)unused;
    for (;;) {
        uint8_t packet[PACKET_MAX];
        size_t size;
        pthread_mutex_lock(&lock);
        while (pending_size == 0) {
            pthread_cond_wait(&changed, &lock);
        }
        size = pending_size;
        memcpy(packet, pending, size);
        pending_size = 0;
        pthread_mutex_unlock(&lock);
        /* Blocks until the host takes it (xpad asks only while its input
           device is open); one that fails as the host goes is dropped. */
        (void)!write(ep_in, packet, size);
    }
    return NULL;
}

static void *receive_packets(void *unused)
{
    (void)unused;
    for (;;) {
        uint8_t packet[PACKET_MAX];
        ssize_t got = read(ep_out, packet, sizeof(packet));
        if (got > 0) {
            usb_gadget_received(packet, (size_t)got);
        } else if (got < 0 && errno != ESHUTDOWN && errno != EINTR) {
            gadget_fail("OUT endpoint");
        }
    }
    return NULL;
}

/* The first (the only) device controller, dummy_hcd's. */
static void plug_in(void)
{
    DIR *controllers = opendir("/sys/class/udc");
    struct dirent *controller = NULL;
    while (controllers && (controller = readdir(controllers)) != NULL && controller->d_name[0] == '.') {
    }
    if (controller == NULL) {
        errno = ENODEV;
        gadget_fail("/sys/class/udc");
    }
    put_file(GADGET "/UDC", controller->d_name);
    closedir(controllers);
}

int usb_gadget_create(const struct usb_gadget_id *id)
{
    make_directory(CONFIGFS);
    if (mount("none", CONFIGFS, "configfs", 0, NULL) < 0 && errno != EBUSY) {
        gadget_fail("mount configfs");
    }
    make_directory(GADGET);
    put_hex(GADGET "/idVendor", id->vendor);
    put_hex(GADGET "/idProduct", id->product);
    put_hex(GADGET "/bcdDevice", id->release);
    put_hex(GADGET "/bcdUSB", 0x0200);
    put_file(GADGET "/bDeviceClass", "0xff");
    put_file(GADGET "/bDeviceSubClass", "0xff");
    put_file(GADGET "/bDeviceProtocol", "0xff");
    make_directory(GADGET "/strings/0x409");
    put_file(GADGET "/strings/0x409/manufacturer", "Tidewell");
    put_file(GADGET "/strings/0x409/product", "Controller");
    put_file(GADGET "/strings/0x409/serialnumber", "fakepad");
    make_directory(CONFIG);
    put_file(CONFIG "/MaxPower", "500");
    make_directory(FUNCTION);
    if (symlink(FUNCTION, CONFIG "/ffs.fakepad") < 0) {
        gadget_fail(CONFIG "/ffs.fakepad");
    }
    make_directory(FFS);
    if (mount("fakepad", FFS, "functionfs", 0, NULL) < 0) {
        gadget_fail("mount functionfs");
    }
    ep0 = open(FFS "/ep0", O_RDWR);
    if (ep0 < 0) {
        gadget_fail(FFS "/ep0");
    }
    descriptors.header = (struct usb_functionfs_descs_head_v2){
        .magic = FUNCTIONFS_DESCRIPTORS_MAGIC_V2, .length = sizeof(descriptors),
        .flags = FUNCTIONFS_HAS_FS_DESC | FUNCTIONFS_HAS_HS_DESC,
    };
    descriptors.fs_count = descriptors.hs_count = 3;
    describe(&descriptors.fs, id);
    describe(&descriptors.hs, id);
    if (write(ep0, &descriptors, sizeof(descriptors)) < 0 || write(ep0, &strings, sizeof(strings)) < 0) {
        gadget_fail("FunctionFS descriptors");
    }
    ep_in = open(FFS "/ep1", O_RDWR);
    ep_out = open(FFS "/ep2", O_RDWR);
    if (ep_in < 0 || ep_out < 0) {
        gadget_fail(FFS "/ep1, ep2");
    }
    pthread_create(&sender, NULL, send_packets, NULL);
    pthread_create(&receiver, NULL, receive_packets, NULL);
    plug_in();
    return ep0;
}

void usb_gadget_answer(void)
{
    struct usb_functionfs_event event;
    if (read(ep0, &event, sizeof(event)) != (ssize_t)sizeof(event) || event.type != FUNCTIONFS_SETUP) {
        return;
    }
    /* No vendor requests are answered: stall them. */
    if (event.u.setup.bRequestType & USB_DIR_IN) {
        (void)!write(ep0, NULL, 0);
    } else {
        (void)!read(ep0, NULL, 0);
    }
}

void usb_gadget_send(const uint8_t *packet, size_t size)
{
    pthread_mutex_lock(&lock);
    memcpy(pending, packet, size < PACKET_MAX ? size : PACKET_MAX);
    pending_size = size < PACKET_MAX ? size : PACKET_MAX;
    pthread_cond_signal(&changed);
    pthread_mutex_unlock(&lock);
}

void usb_gadget_destroy(void)
{
    put_file(GADGET "/UDC", "\n");
    pthread_cancel(sender);
    pthread_cancel(receiver);
    pthread_join(sender, NULL);
    pthread_join(receiver, NULL);
    close(ep_in);
    close(ep_out);
    close(ep0);
    umount(FFS);
    rmdir(FFS);
    unlink(CONFIG "/ffs.fakepad");
    rmdir(CONFIG);
    rmdir(FUNCTION);
    rmdir(GADGET "/strings/0x409");
    rmdir(GADGET);
}
