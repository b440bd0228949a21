#!/bin/sh
# The lane's script inside the guest, in the host's root under a tmpfs
# overlay (writes stay in the guest). The kernel command line names the
# results directory (tidewell.results=), shared read-write with the host; its
# file "lane" sets GUEST_ROOT (Debian's kernel modules, kmod and udev,
# unpacked in the build tree), UDEV_DAEMON (yes or no) and RUN (the command,
# run as root from the results directory). Its exit status goes to the file
# "status", its output to "output"; then the guest powers off.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root
results=$(sed -n 's/.*tidewell\.results=\([^ ]*\).*/\1/p' /proc/cmdline)
busybox=$(sed -n 's/.*tidewell\.busybox=\([^ ]*\).*/\1/p' /proc/cmdline)
mount -t 9p -o trans=virtio,version=9p2000.L,msize=524288 results "$results" || exec "$busybox" poweroff -f
. "$results/lane"

finish() {
    echo "$1" > "$results/status"
    sync
    exec "$busybox" poweroff -f
}

mount -t tmpfs tmpfs /run
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm -o mode=1777
hostname guest

# Debian's modules and tools from the build tree, at the places they are
# looked for.
mkdir -p /lib/modules /sbin
mount --bind "$GUEST_ROOT/lib/modules" /lib/modules
for tool in modprobe insmod rmmod lsmod depmod modinfo; do
    ln -sf "$GUEST_ROOT/bin/kmod" "/sbin/$tool"
done
modprobe -a uinput uhid evdev joydev hid-generic hid-playstation hid-sony xpad \
    configfs libcomposite usb_f_fs dummy_hcd > "$results/modprobe.log" 2>&1 \
    || { cat "$results/modprobe.log" > "$results/output"; finish 90; }

if [ "$UDEV_DAEMON" = yes ]; then
    mkdir -p /lib/udev /etc/udev /run/udev
    mount --bind "$GUEST_ROOT/lib/udev" /lib/udev
    mount --bind "$GUEST_ROOT/etc/udev" /etc/udev
    { "$GUEST_ROOT/lib/systemd/systemd-udevd" --daemon \
        && "$GUEST_ROOT/bin/udevadm" trigger --action=add \
        && "$GUEST_ROOT/bin/udevadm" settle --timeout=60; } > "$results/udevd.log" 2>&1 \
        || { cat "$results/udevd.log" > "$results/output"; finish 91; }
fi

cd "$results"
sh -c "$RUN" > "$results/output" 2>&1 < /dev/null
finish $?
