#!/usr/bin/env bash
# Sets up and builds, then runs the monitor: it plugs the pretend controller
# and prints every event record it produces. Pass --listen to watch real
# controllers instead, until Ctrl+C.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TIDEWELL_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh" >&2
exec java -jar "$build/java/tidewell-gamepad.jar" monitor "$@"
