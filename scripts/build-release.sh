#!/usr/bin/env bash
# Sets up and builds the release jar: the Java side with the natives of every
# target in cmake/targets.txt, each built with its own toolchain file (Linux
# ones against Debian 11's C library). Prints where the jar is and what it
# carries.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TIDEWELL_BUILD_DIR:-$root/build}
source "$root/scripts/sdl3-source.sh"

"$root/scripts/setup.sh" --all-targets
jar=$build/java/tidewell-gamepad.jar
echo "Release jar: $jar"
jar tf "$jar" | grep '^native/.*[^/]$' | sed 's/^/  /'
