#!/usr/bin/env bash
# Builds the jar a second time, from the same sources and SDL source, in
# another build directory WORK (with the cache entries given after it), and
# fails unless the two jars are byte for byte the same; on a difference, lists
# the entries that differ. Prints how long the second build took.
set -euo pipefail
usage="usage: check-reproducible.sh SOURCE JAR WORK [-DNAME=VALUE...]"
source=${1:?$usage}
jar=${2:?$usage}
work=${3:?$usage}
shift 3

started=$(date +%s)
rm -rf "$work"
cmake -S "$source" -B "$work" -G Ninja -DBUILD_TESTING=OFF "$@" >"$work.log" 2>&1 ||
    { tail -n 30 "$work.log"; exit 1; }
cmake --build "$work" --target tidewell_gamepad_jar >>"$work.log" 2>&1 ||
    { tail -n 30 "$work.log"; exit 1; }
again=$work/java/tidewell-gamepad.jar
echo "second build: $(( $(date +%s) - started )) s; $(stat -c %s "$jar") bytes"
if cmp -s "$jar" "$again"; then
    echo "the two jars are the same: $(sha256sum "$jar" | cut -d' ' -f1)"
    rm -rf "$work"
    exit 0
fi
echo "FAILED: $jar and $again differ"
diff <(unzip -v "$jar" | awk 'NF >= 8 {print $7, $8}') <(unzip -v "$again" | awk 'NF >= 8 {print $7, $8}') || true
exit 1
