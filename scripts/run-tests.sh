#!/usr/bin/env bash
# Sets up and builds, then runs every test through ctest: first the normal
# build (native tests, export check, JVM tests on every installed JDK), then
# the native tests again built with AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TIDEWELL_BUILD_DIR:-$root/build}
sanitize_build=$build-sanitize
jobs=$(nproc)

"$root/scripts/setup.sh"
(cd "$build" && ctest --output-on-failure --timeout 600 -j "$jobs")

# Reuse the SDL 3 that the first build found or built.
sdl3_dir=$(sed -n 's/^SDL3_DIR:PATH=//p' "$build/CMakeCache.txt")
cmake -S "$root" -B "$sanitize_build" -G Ninja -DTIDEWELL_SANITIZE=ON "-DSDL3_DIR=$sdl3_dir"
cmake --build "$sanitize_build"
(cd "$sanitize_build" && ctest --output-on-failure --timeout 600 -j "$jobs")
