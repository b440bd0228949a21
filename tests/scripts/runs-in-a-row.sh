#!/usr/bin/env bash
# Runs a command N times in a row and says how many runs passed; fails unless
# all did. Each run's output is shown only when it failed.
set -uo pipefail
runs=${1:?usage: runs-in-a-row.sh N COMMAND...}
shift
passed=0
for ((run = 1; run <= runs; run++)); do
    if output=$("$@" 2>&1); then
        passed=$((passed + 1))
    else
        echo "run $run failed:"
        echo "$output"
    fi
done
echo "$passed/$runs runs passed"
[ "$passed" -eq "$runs" ]
