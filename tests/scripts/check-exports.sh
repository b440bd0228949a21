#!/usr/bin/env bash
# Fails unless the library's dynamic symbol table defines exactly the eight
# JNI functions of DesktopGamepads.
set -euo pipefail
nm=${1:?usage: check-exports.sh NM LIBRARY}
library=${2:?usage: check-exports.sh NM LIBRARY}

expected=$(for method in name poll pretendAxis pretendButton pretendPlug pretendUnplug start stop; do
    echo "Java_net_quillmarsh_Tidewell_gamepad_DesktopGamepads_$method"
done | sort)
actual=$("$nm" -D --defined-only "$library" | awk '{print $NF}' | sort)

if [ "$expected" != "$actual" ]; then
    echo "Exported symbols of $library differ from the eight JNI functions:"
    diff <(echo "$expected") <(echo "$actual") | sed -n 's/^</missing:/p; s/^>/extra:  /p'
    exit 1
fi
echo "exactly the eight JNI functions are exported"
