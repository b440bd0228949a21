#!/usr/bin/env bash
# Makes the tests' Wine prefix; brings up Wine's server and its services for a
# run of tests, detached from the test runner's output, so that each test
# program starts at once and leaves nothing behind that holds the runner's
# pipes; or takes them down.
#
#   wine-server.sh prefix|start|stop WINE     (WINEPREFIX names the prefix)
set -euo pipefail
usage="usage: wine-server.sh prefix|start|stop WINE"
action=${1:?$usage}
wine=${2:?$usage}
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=wineserver

case "$action" in
    prefix)
        # A new prefix starts winedbg on a program's unhandled exception. It
        # can wait forever with the test's output pipe open, and when it does
        # return it ends the crashed program with status 0. An empty debugger
        # command (with Auto set, so that no dialog asks first) lets the crash
        # end the program at once with the exception's code.
        aedebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'
        "$wine" wineboot --init </dev/null
        "$wine" reg add "$aedebug" /v Auto /t REG_SZ /d 1 /f </dev/null
        "$wine" reg add "$aedebug" /v Debugger /t REG_SZ /d "" /f </dev/null
        # The server writes the registry into the prefix when it exits.
        "$wineserver" -w </dev/null
        echo "Wine's prefix is ready in $WINEPREFIX, crash debugger off"
        ;;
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
