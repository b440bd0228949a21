#!/usr/bin/env bash
# Makes what the guest boots from the Debian packages unpacked in ROOT: the
# kernel's uncompressed vmlinux (booted directly, it needs no decompression
# under emulation), an initramfs of busybox, the init script and the modules
# that reach the host's files, and the module index of every module (depmod).
#
#   make-guest.sh ROOT INIT BOOT_MODULES OUT
set -euo pipefail

root=$1 init=$2 boot_modules=$3 out=$4
kernel_dir=$(ls -d "$root"/lib/modules/*/ | head -n 1)
release=$(basename "$kernel_dir")
vmlinuz="$root/boot/vmlinuz-$release"
[ -f "$vmlinuz" ] || { echo "make-guest: no kernel in $root/boot" >&2; exit 1; }
mkdir -p "$out"

# The kernel image is a boot stub followed by an xz stream of vmlinux.
offset=$(LC_ALL=C grep -obUaP '\xfd7zXZ\x00' "$vmlinuz" | head -n 1 | cut -d: -f1)
[ -n "$offset" ] || { echo "make-guest: no xz stream in $vmlinuz" >&2; exit 1; }
tail -c +$((offset + 1)) "$vmlinuz" | xz -dc --single-stream > "$out/vmlinux.new" 2>/dev/null || true
[ "$(head -c 4 "$out/vmlinux.new" | od -An -c | tr -d ' ')" = '177ELF' ] \
    || { echo "make-guest: $vmlinuz did not unpack to an ELF vmlinux" >&2; exit 1; }
mv "$out/vmlinux.new" "$out/vmlinux"

(exec -a depmod "$root/bin/kmod" -b "$root" "$release")

staging="$out/initramfs"
rm -rf "$staging"
mkdir -p "$staging/bin" "$staging/modules"
cp "$root/bin/busybox" "$staging/bin/busybox"
cp "$init" "$staging/init"
chmod 755 "$staging/init"
sed 's/#.*//' "$boot_modules" | awk 'NF' > "$staging/modules/order"
while read -r module; do
    file=$(find "$kernel_dir" -name "$module.ko" | head -n 1)
    [ -n "$file" ] || { echo "make-guest: no module $module in $kernel_dir" >&2; exit 1; }
    cp "$file" "$staging/modules/"
done < "$staging/modules/order"
(cd "$staging" && find . | LC_ALL=C sort | "$root/bin/busybox" cpio -o -H newc -R 0:0 2>/dev/null) > "$out/initramfs.cpio"
echo "$release" > "$out/release"
