#!/usr/bin/env bash
# Sets up and builds, then runs the poll benchmark (prints its table and
# redraws docs/poll-cost.png), the start-up benchmark and the wheel benchmark.
# Every side runs on the same single CPU, one at a time, so that they meet the
# same conditions; compare the ratios.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TIDEWELL_BUILD_DIR:-$root/build}

# gnuplot draws the plot.
"$root/scripts/setup.sh" gnuplot-nox >&2

allowed=$(taskset -cp $$ | sed 's/.*: //')
cpu=${allowed##*[-,]}
mapfile -t command < "$build/bench/poll-benchmark-command"
data="$build/bench/poll-cost.dat"
taskset -c "$cpu" "${command[@]}" --plot-data "$data" "$@"

mapfile -t startup < "$build/bench/startup-benchmark-command"
taskset -c "$cpu" "${startup[@]}"

mapfile -t wheel < "$build/bench/wheel-benchmark-command"
taskset -c "$cpu" "${wheel[@]}"

mkdir -p "$root/docs"
gnuplot -e "data='$data'; output='$root/docs/poll-cost.png'" "$root/bench/poll-cost.gp"
echo "Plot: docs/poll-cost.png"
