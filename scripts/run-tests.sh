#!/usr/bin/env bash
# Sets up and builds, then runs every test through ctest.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TIDEWELL_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh"
cd "$build"
ctest --output-on-failure --timeout 600 -j "$(nproc)"
