#!/bin/sh
# Inside the guest, with udevd running: an Xbox 360 pad emulated by fakepad
# over uinput, and a Windows test program under Wine against it (Wine's
# winebus over the pad's evdev node, its XInput over that, then the DLLs).
#
#   wine-pad.sh FAKEPAD UDEVADM WINE WINEPREFIX PROGRAM
#
# WINEPREFIX is made on the host (crash debugger off); here its writes stay
# in the guest's overlay. Prints how long Wine took to come up.
set -u
fakepad=$1 udevadm=$2 wine=$3 prefix=$4 program=$5
seconds() { cut -d' ' -f1 /proc/uptime; }

# Wine 8's udev bus keeps one device per HID or USB parent, and takes an
# evdev node with neither (as uinput's) as the parent "": only the first such
# node is kept. The guest's keyboard, mouse, power button and speaker would
# come before the pad; their nodes go.
rm -f /dev/input/event* /dev/input/mouse* /dev/input/mice /dev/input/js*

mkfifo /tmp/fakepad.in
"$fakepad" xbox360 < /tmp/fakepad.in > /tmp/fakepad.out 2>&1 &
exec 3> /tmp/fakepad.in
i=0
until grep -q '^ready$' /tmp/fakepad.out; do
    i=$((i + 1))
    [ $i -le 100 ] || { echo "FAILED: fakepad did not start:"; cat /tmp/fakepad.out; exit 1; }
    sleep 0.1
done
"$udevadm" settle --timeout=30

export WINEPREFIX="$prefix" WINEDEBUG=-all
start=$(seconds)
timeout 120 "$(dirname "$wine")/wineserver" -p10 && timeout 120 "$wine" wineboot
status=$?
echo "Wine came up in $(awk "BEGIN { print $(seconds) - $start }") s (wineboot's status $status)"

start=$(seconds)
TIDEWELL_FAKEPAD_IN=Z:/tmp/fakepad.in TIDEWELL_FAKEPAD_OUT=Z:/tmp/fakepad.out \
    timeout 150 "$wine" "$program" --gtest_brief=0
status=$?
echo "The program ran $(awk "BEGIN { print $(seconds) - $start }") s"
echo "What fakepad said:"
cat /tmp/fakepad.out
timeout 30 "$(dirname "$wine")/wineserver" -k
exit $status
