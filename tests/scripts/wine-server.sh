#!/usr/bin/env bash
# Brings up Wine's server and its services for a run of tests, detached from
# the test runner's output, so that each test program starts at once and
# leaves nothing behind that holds the runner's pipes; or takes them down.
#
#   wine-server.sh start|stop WINE     (WINEPREFIX names the prefix)
set -euo pipefail
usage="usage: wine-server.sh start|stop WINE"
action=${1:?$usage}
wine=${2:?$usage}
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver

case "$action" in
    start)
        # A server left from an earlier program goes first; this one stays
        # up until 10 s after its last program ends.
        "$wineserver" -w </dev/null >/dev/null 2>&1 || true
        "$wineserver" -p10 </dev/null >/dev/null 2>&1
        "$wine" wineboot </dev/null >/dev/null 2>&1
        echo "Wine is up in $WINEPREFIX"
        ;;
    stop)
        "$wineserver" -k </dev/null >/dev/null 2>&1 || true
        echo "Wine is down"
        ;;
    *)
        echo "$usage" >&2
        exit 2
        ;;
esac
