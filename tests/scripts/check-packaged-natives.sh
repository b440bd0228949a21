#!/usr/bin/env bash
# Fails unless every native file the jar packages is stripped (no debug
# sections), and every ELF one looks for its libraries only beside itself
# (no RPATH or RUNPATH but $ORIGIN) and binds every symbol at load (BIND_NOW).
# Prints what it found for each file.
set -euo pipefail
usage="usage: check-packaged-natives.sh JAR-TOOL JAR"
jar_tool=${1:?$usage}
jar=${2:?$usage}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$jar_tool" xf "$jar" native)

failed=0
fail() {
    echo "FAILED: $1"
    failed=1
}

files=$(find "$work/native" -type f \( -name '*.so*' -o -name '*.dll' \) | sort)
[ -n "$files" ] || { echo "the jar packages no natives"; exit 1; }
for file in $files; do
    name=${file#"$work"/}
    if [ "$(head -c 4 "$file" | od -An -tx1 | tr -d ' ')" = 7f454c46 ]; then
        dynamic=$(readelf -d "$file")
        paths=$(echo "$dynamic" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
        debug=$(readelf -S -W "$file" | grep -c ' \.debug_' || true)
        echo "$name: search path [${paths:-none}], $(grep -q 'BIND_NOW\|Flags:.*NOW' <<< "$dynamic" && echo 'bound now' || echo 'bound lazily'), $debug debug sections"
        if [ -n "$paths" ] && [ "$paths" != '$ORIGIN' ]; then
            fail "$name looks for libraries in $paths"
        fi
        grep -q 'BIND_NOW\|Flags:.*NOW' <<< "$dynamic" || fail "$name binds its symbols lazily"
    else
        debug=$(objdump -h "$file" | grep -c ' \.debug_' || true)
        echo "$name: $debug debug sections"
    fi
    [ "$debug" -eq 0 ] || fail "$name carries debug information"
done
exit $failed
