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

source "$(dirname "${BASH_SOURCE[0]}")/library-kind.sh"

# Sets debug (the number of debug sections); an ELF file must also look for
# libraries only beside itself and bind every symbol at load.
check_elf() {
    local dynamic paths
    dynamic=$(readelf -d "$file")
    paths=$(sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p' <<< "$dynamic")
    debug=$(readelf -S -W "$file" | grep -c ' \.debug_' || true)
    echo "$name: search path [${paths:-none}], $(grep -q 'BIND_NOW\|Flags:.*NOW' <<< "$dynamic" && echo 'bound now' || echo 'bound lazily'), $debug debug sections"
    if [ -n "$paths" ] && [ "$paths" != '$ORIGIN' ]; then
        fail "$name looks for libraries in $paths"
    fi
    grep -q 'BIND_NOW\|Flags:.*NOW' <<< "$dynamic" || fail "$name binds its symbols lazily"
}

# Sets debug; a DLL has no search path to check, and binds its imports at load.
check_pe() {
    debug=$(objdump -h "$file" | grep -c ' \.debug_' || true)
    echo "$name: $debug debug sections"
}

files=$(find "$work/native" -type f \( -name '*.so*' -o -name '*.dll' -o -name '*.dylib' \) | sort)
[ -n "$files" ] || { echo "the jar packages no natives"; exit 1; }
for file in $files; do
    name=${file#"$work"/}
    kind=$(library_kind "$file")
    case $kind in
        elf) check_elf ;;
        pe) check_pe ;;
        *) fail "$name: no check for a file of kind $kind (see library-kind.sh)"; continue ;;
    esac
    [ "$debug" -eq 0 ] || fail "$name carries debug information"
done
exit $failed
