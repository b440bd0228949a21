#!/usr/bin/env bash
# Fails if any file of one folder of the jar's natives needs a glibc symbol
# version newer than MAX; prints the newest version each file needs, and the
# newest of all.
set -euo pipefail
usage="usage: check-glibc.sh MAX JAR-TOOL JAR FOLDER"
max=${1:?$usage}
jar_tool=${2:?$usage}
jar=${3:?$usage}
folder=${4:?$usage}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$jar_tool" xf "$jar" "$folder")

newest_of() {
    sort -uV | tail -n 1
}

files=$(find "$work/$folder" -type f -name '*.so*' 2>/dev/null | sort)
if [ -z "$files" ]; then
    echo "the jar packages no shared libraries in $folder"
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
