/*
 * A USB device on the guest's dummy host controller, made with configfs and
 * FunctionFS: one interface of vendor class with an interrupt IN and an
 * interrupt OUT endpoint, as an Xbox 360 pad has, so that the kernel's own
 * USB driver for it binds.
 */
#pragma once

#include <stddef.h>
#include <stdint.h>

struct usb_gadget_id {
    uint16_t vendor, product, release;
    uint8_t interface_class, interface_subclass, interface_protocol;
};

/* Makes and plugs in the device; returns the control endpoint to poll. */
int usb_gadget_create(const struct usb_gadget_id *id);

/* Answers what arrived on the control endpoint. */
void usb_gadget_answer(void);

/* Sends PACKET on the IN endpoint once the host asks (a newer one replaces
   one not yet sent). */
void usb_gadget_send(const uint8_t *packet, size_t size);

/* Unplugs the device and takes it apart. */
void usb_gadget_destroy(void);

/* Called from the gadget's own thread with each packet from the host on
   the OUT endpoint. */
void usb_gadget_received(const uint8_t *packet, size_t size);
