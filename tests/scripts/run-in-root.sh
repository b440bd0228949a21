#!/usr/bin/env bash
# Runs a command inside a root tree unpacked from Debian packages, a userland
# with no shell of its own: in a private mount namespace it gets its own
# /proc, /sys and /tmp, the host's /dev, and the named host directories bound
# at the same paths, and the command runs chrooted there. chroot needs root;
# without it the lane is skipped (exit code 77) and says so.
#
#   run-in-root.sh ROOT [DIR...] -- COMMAND [ARGUMENT...]
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIPPED: entering a root tree needs chroot, and chroot needs root (running as $(id -un))"
        exit 77
    fi
    exec unshare --mount --propagation private -- "$0" --inside "$@"
fi
shift

root=${1:?usage: run-in-root.sh ROOT [DIR...] -- COMMAND [ARGUMENT...]}
shift
directories=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    directories+=("$1")
    shift
done
[ $# -gt 1 ] || { echo "usage: run-in-root.sh ROOT [DIR...] -- COMMAND [ARGUMENT...]" >&2; exit 2; }
shift

mkdir -p "$root/proc" "$root/sys" "$root/dev" "$root/tmp"
mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
for directory in "${directories[@]}"; do
    mkdir -p "$root$directory"
    mount --bind "$directory" "$root$directory"
done
exec chroot "$root" "$@"
