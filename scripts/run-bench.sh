#!/usr/bin/env bash
# Sets up and builds, then runs the poll benchmark (prints its table and
# redraws docs/poll-cost.png), the start-up benchmark and the wheel benchmark.
# Every side runs on the same single CPU, one at a time, so that they meet the
# same conditions; compare the ratios.
#
#   scripts/run-bench.sh [--shipped-sdl] [poll benchmark options]
#
# Every side runs on this build's library and SDL; with --shipped-sdl, on the
# natives the jar ships for this machine instead (its library, extras and
# bundled SDL, from the target build of this machine's folder).
set -euo pipefail

shipped=false
if [ "${1:-}" = --shipped-sdl ]; then
  shipped=true
  shift
fi

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TIDEWELL_BUILD_DIR:-$root/build}

# gnuplot draws the plot.
"$root/scripts/setup.sh" gnuplot-nox >&2

allowed=$(taskset -cp $$ | sed 's/.*: //')
cpu=${allowed##*[-,]}
mapfile -t command < "$build/bench/poll-benchmark-command"
mapfile -t startup < "$build/bench/startup-benchmark-command"
mapfile -t wheel < "$build/bench/wheel-benchmark-command"

# Points the JVM's -Dtidewell.gamepad.library at the shipped natives; the
# native sides find them first through LD_LIBRARY_PATH.
ship() {
  local -n args=$1
  local i
  for i in "${!args[@]}"; do
    case ${args[$i]} in
      -Dtidewell.gamepad.library=*) args[$i]=-Dtidewell.gamepad.library=$natives/${args[$i]##*/} ;;
    esac
  done
}
if $shipped; then
  library=$(printf '%s\n' "${command[@]}" | sed -n 's/^-Dtidewell.gamepad.library=//p')
  folder=$(basename "$(dirname "$library")")
  natives=$build/targets/$folder/natives/native/$folder
  if [ ! -f "$natives/libSDL3.so.0" ]; then
    echo "run-bench.sh: no shipped natives for $folder in $natives (configure with -DTIDEWELL_JAR_TARGETS=$folder or all)" >&2
    exit 1
  fi
  ship command
  ship wheel
  export LD_LIBRARY_PATH=$natives${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}
fi

data="$build/bench/poll-cost.dat"
taskset -c "$cpu" "${command[@]}" --plot-data "$data" "$@"

taskset -c "$cpu" "${startup[@]}"

taskset -c "$cpu" "${wheel[@]}"

mkdir -p "$root/docs"
gnuplot -e "data='$data'; output='$root/docs/poll-cost.png'" "$root/bench/poll-cost.gp"
echo "Plot: docs/poll-cost.png"
