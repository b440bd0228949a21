#!/usr/bin/env bash
# Fails if any Linux file the jar packages needs a glibc symbol version newer
# than MAX; prints the newest version each file needs, and the newest of all.
set -euo pipefail
max=${1:?usage: check-glibc.sh MAX JAR-TOOL JAR}
jar_tool=${2:?usage: check-glibc.sh MAX JAR-TOOL JAR}
jar=${3:?usage: check-glibc.sh MAX JAR-TOOL JAR}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$jar_tool" xf "$jar" native)

newest_of() {
    sort -uV | tail -n 1
}

files=$(find "$work/native" -path '*/native/linux-*' -type f -name '*.so*' | sort)
if [ -z "$files" ]; then
    echo "the jar packages no Linux files"
    exit 1
fi
newest=GLIBC_2.0
for file in $files; do
    needs=$(objdump -T "$file" | { grep -oE 'GLIBC_[0-9]+(\.[0-9]+)+' || true; } | newest_of)
    echo "${file#"$work"/}: ${needs:-no glibc symbols}"
    newest=$(printf '%s\n%s\n' "$newest" "${needs:-GLIBC_2.0}" | newest_of)
done
echo "newest glibc version needed: $newest (allowed: GLIBC_$max)"
if [ "$(printf '%s\n%s\n' "$newest" "GLIBC_$max" | newest_of)" != "GLIBC_$max" ]; then
    echo "FAILED: $newest is newer than GLIBC_$max"
    exit 1
fi
