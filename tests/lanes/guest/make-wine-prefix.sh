#!/usr/bin/env bash
# Makes the Wine prefix for the guest's Windows lane, on the host (booting a
# new prefix under the guest's software emulation would take minutes): the
# tests' prefix with the crash debugger off, and winebus's udev bus on.
#
#   make-wine-prefix.sh WINE PREFIX
set -euo pipefail
wine=$1
export WINEPREFIX=$(realpath -m "$2") WINEDEBUG=-all
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

rm -rf "$WINEPREFIX"
"$here/../../scripts/wine-server.sh" prefix "$wine"
# With its SDL bus on, winebus (Wine 8) never starts its udev bus, even when
# it finds no libSDL2 to load: no pad would be seen.
"$wine" reg add 'HKLM\System\CurrentControlSet\Services\winebus' /v 'Enable SDL' /t REG_DWORD /d 0 /f </dev/null
"$(dirname "$wine")/wineserver" -w </dev/null
