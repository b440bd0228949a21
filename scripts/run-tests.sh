#!/usr/bin/env bash
# Sets up and builds for every target, then runs every test through ctest:
# first the normal build (native tests, export checks, JVM tests on every
# installed JDK, each target's native tests, the jar's natives on an arm64 JVM
# under qemu and in a Debian 11 userland), then
# the native tests again built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TIDEWELL_BUILD_DIR:-$root/build}
source "$root/scripts/sdl3-source.sh"
sanitize_build=$build-sanitize
jobs=$(nproc)

"$root/scripts/setup.sh" --all-targets
(cd "$build" && ctest --output-on-failure --timeout 600 -j "$jobs")

# Reuse the SDL 3 that the first build found or built.
sdl3_dir=$(sed -n 's/^SDL3_DIR:PATH=//p' "$build/CMakeCache.txt")
cmake -S "$root" -B "$sanitize_build" -G Ninja -DTIDEWELL_SANITIZE=ON "-DSDL3_DIR=$sdl3_dir"
cmake --build "$sanitize_build"
(cd "$sanitize_build" && ctest --output-on-failure --timeout 600 -j "$jobs")
