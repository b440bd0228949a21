#!/usr/bin/env bash
# Runs a command RUNS times while a busy loop keeps every core of the machine
# busy, and says how many runs failed; each run's output goes to LOGS/run-N.log.
# For flushing out races in a lane, for example the Windows one:
#
#   repeat-under-load.sh 50 /tmp/logs ctest --test-dir build/targets/windows-x86_64
set -uo pipefail
usage="usage: repeat-under-load.sh RUNS LOGS COMMAND..."
runs=${1:?$usage}
logs=${2:?$usage}
shift 2
[ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
mkdir -p "$logs"

hogs=()
for _ in $(seq "$(nproc --all)"); do
    (while :; do :; done) &
    hogs+=($!)
done
trap 'kill "${hogs[@]}" 2>/dev/null' EXIT

failed=0
for run in $(seq "$runs"); do
    started=$SECONDS
    if "$@" >"$logs/run-$run.log" 2>&1 </dev/null; then
        result=passed
    else
        result=FAILED
        failed=$((failed + 1))
    fi
    echo "run $run: $result in $((SECONDS - started)) s"
done
echo "$failed of $runs runs failed"
[ "$failed" -eq 0 ]
