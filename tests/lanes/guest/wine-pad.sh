#!/bin/sh
# Inside the guest, with udevd running: an Xbox 360 pad emulated by fakepad
# over uinput, and a Windows test program under Wine against it (Wine's
# winebus over the pad's evdev node, its XInput over that, then the DLLs).
#
#   wine-pad.sh FAKEPAD WINE WINEPREFIX PROGRAM
#
# WINEPREFIX is made on the host (crash debugger off); here its writes stay
# in the guest's overlay. Prints how long Wine took to come up.
set -u
fakepad=$1 wine=$2 prefix=$3 program=$4
seconds() { cut -d' ' -f1 /proc/uptime; }

# Wine 8's udev bus keeps the first input node of each HID or USB parent,
# and counts every node with neither (as uinput's) as one parent. So the
# guest's other nodes go (the power button's would be kept, not the pad's),
# and so does joydev: a pad's js node is announced before its event node, and
# Wine makes no working pad of it. udevd would load joydev again for the pad,
# so this guest loads no more modules.
rm -f /dev/input/event* /dev/input/mouse* /dev/input/mice /dev/input/js*
rmmod joydev && echo 1 > /proc/sys/kernel/modules_disabled \
    || { echo "FAILED: joydev could not be unloaded"; exit 1; }

# Held open for reading and writing here, so that neither the program's
# open nor fakepad's waits for the other.
mkfifo /tmp/fakepad.in
exec 3<> /tmp/fakepad.in
: > /tmp/fakepad.out

export WINEPREFIX="$prefix" WINEDEBUG=-all
start=$(seconds)
timeout 120 "$(dirname "$wine")/wineserver" -p10 && timeout 120 "$wine" wineboot \
    || { echo "FAILED: Wine did not come up (wineserver, wineboot)"; exit 1; }
echo "Wine came up in $(awk "BEGIN { print $(seconds) - $start }") s"

# The program asks for the pad once its runtime is up.
start=$(seconds)
TIDEWELL_FAKEPAD_PLUG=Z:/tmp/fakepad.plug TIDEWELL_FAKEPAD_IN=Z:/tmp/fakepad.in \
TIDEWELL_FAKEPAD_OUT=Z:/tmp/fakepad.out timeout 150 "$wine" "$program" > /tmp/program.out 2>&1 &
program_pid=$!
i=0
while [ ! -e /tmp/fakepad.plug ] && kill -0 $program_pid 2>/dev/null && [ $i -lt 1200 ]; do
    i=$((i + 1))
    sleep 0.1
done
[ -e /tmp/fakepad.plug ] && "$fakepad" xbox360 < /tmp/fakepad.in >> /tmp/fakepad.out 2>&1 &
wait $program_pid
status=$?
cat /tmp/program.out
echo "The program ran $(awk "BEGIN { print $(seconds) - $start }") s"
echo "What fakepad said:"
cat /tmp/fakepad.out
timeout 30 "$(dirname "$wine")/wineserver" -k
exit $status
