#!/usr/bin/env bash
# Sets up and builds, then regenerates docs/viewer.png: the viewer on a private
# X server, driving the pretend controller.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TIDEWELL_BUILD_DIR:-$root/build}

"$root/scripts/setup.sh" >&2
mkdir -p "$root/docs"
"$root/scripts/with-xvfb.sh" java -jar "$build/java/tidewell-gamepad.jar" viewer --screenshot "$root/docs/viewer.png" --force
