#!/usr/bin/env bash
# Boots Debian's kernel under qemu (software emulation, one processor: the
# JVM's JIT is not safe under multi-threaded emulation) with the host's root
# shared read-only, runs a command inside as root and exits with its status.
# Output goes to RESULTS (the command's, the console's, qemu's); the command's
# output and the kernel's errors are printed.
#
#   run-guest.sh GUEST_DIR GUEST_ROOT RESULTS SECONDS UDEV_DAEMON -- COMMAND
#
# GUEST_DIR holds vmlinux and initramfs.cpio (make-guest.sh), GUEST_ROOT
# Debian's packages unpacked; UDEV_DAEMON is yes or no.
set -euo pipefail

guest_dir=$(realpath -m "$1") guest_root=$(realpath -m "$2") results=$(realpath -m "$3")
seconds=$4 udev_daemon=$5
shift 5
[ "${1:-}" = -- ] && shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

qemu=$(command -v qemu-system-x86_64 || true)
[ -n "$qemu" ] || { echo "FAILED: qemu-system-x86_64 is missing (Debian package qemu-system-x86; scripts/setup.sh --all-targets installs it)"; exit 1; }
for file in "$guest_dir/vmlinux" "$guest_dir/initramfs.cpio" "$guest_root/bin/kmod" "$guest_root/bin/busybox"; do
    [ -f "$file" ] || { echo "FAILED: $file is missing (the build makes it from Debian's packages)"; exit 1; }
done

rm -rf "$results"
mkdir -p "$results"
{
    printf 'GUEST_ROOT=%q\n' "$guest_root"
    printf 'UDEV_DAEMON=%q\n' "$udev_daemon"
    printf 'RUN=%q\n' "$(printf '%q ' "$@")"
} > "$results/lane"

status=0
# smap=off: with SMAP on, every Wine process dies in the guest: at the iretq
# by which Wine returns from a system call, qemu 7.2's software emulation
# faults as if the kernel had read the user stack, and the kernel kills it.
# no_timer_check: on a loaded host the emulated timer can miss the kernel's
# boot-time check of it, which then panics ("IO-APIC + timer doesn't work").
timeout --kill-after=10 "$seconds" "$qemu" -nodefaults -no-reboot -display none \
    -machine q35,accel=tcg -cpu max,smap=off -smp 1 -m 1024 \
    -kernel "$guest_dir/vmlinux" -initrd "$guest_dir/initramfs.cpio" \
    -append "console=ttyS0 quiet loglevel=3 panic=-1 no_timer_check tidewell.inside=$here/inside.sh tidewell.results=$results tidewell.busybox=$guest_root/bin/busybox" \
    -virtfs local,path=/,mount_tag=host,security_model=none,readonly=on,multidevs=remap \
    -virtfs "local,path=$results,mount_tag=results,security_model=none,multidevs=remap" \
    -serial "file:$results/console" < /dev/null > "$results/qemu.log" 2>&1 || status=$?

# The console: the kernel prints only errors (loglevel=3), and the power-off.
grep -v -E 'reboot: Power down|^\s*$' "$results/console" 2>/dev/null | tr -d '\r' || true
cat "$results/output" 2>/dev/null || true
if [ "$status" -ne 0 ]; then
    [ "$status" -eq 124 ] && echo "FAILED: the guest did not finish within $seconds s"
    echo "FAILED: qemu exited with $status: $(tail -n 5 "$results/qemu.log")"
    exit 1
fi
[ -f "$results/status" ] || { echo "FAILED: the guest stopped before the command finished"; exit 1; }
exit "$(cat "$results/status")"
