#!/usr/bin/env bash
# Sets up and builds for every target, then runs every test through ctest:
# first the normal build (native tests, export checks, JVM tests on every
# installed JDK, each target's native tests, the jar's natives on an arm64 JVM
# under qemu and in a Debian 11 userland), then
# the native tests again built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, on the SDL the jar bundles for this machine.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TIDEWELL_BUILD_DIR:-$root/build}
source "$root/scripts/sdl3-source.sh"
sanitize_build=$build-sanitize
jobs=$(nproc)

"$root/scripts/setup.sh" --all-targets
(cd "$build" && ctest --output-on-failure --timeout 600 -j "$jobs")

# Reuse an SDL 3 that the first build built: the one the jar bundles for this
# machine where it has a build of its own (what players run, where SDL's
# checks of the pointers it is handed can be turned off, so that a closed
# pad's pointer is a crash the sanitizers see), else the host build's.
host_folder=$(sed -n 's/^\([a-z][^[:space:]]*\).*/\1/p' "$root/cmake/targets.txt" |
    while read -r folder; do if [ -d "$build/natives/native/$folder" ]; then echo "$folder"; fi; done | head -n 1)
sdl3_dir=$build/targets/$host_folder/sdl3/prefix/lib/cmake/SDL3
if [ -z "$host_folder" ] || [ ! -d "$sdl3_dir" ]; then
    sdl3_dir=$(sed -n 's/^SDL3_DIR:PATH=//p' "$build/CMakeCache.txt")
fi
echo "run-tests: the sanitizer build runs on the SDL at $sdl3_dir"
cmake -S "$root" -B "$sanitize_build" -G Ninja -DTIDEWELL_SANITIZE=ON "-DSDL3_DIR=$sdl3_dir"
cmake --build "$sanitize_build"
(cd "$sanitize_build" && ctest --output-on-failure --timeout 600 -j "$jobs")
