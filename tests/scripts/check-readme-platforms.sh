#!/usr/bin/env bash
# Fails unless the README's table of platforms has a row for each target of
# the targets table, by its jar folder (`native/<target>/`), and for no other.
set -euo pipefail
usage="usage: check-readme-platforms.sh README TARGETS_TABLE"
readme=${1:?$usage}
table=${2:?$usage}

targets=$(sed -n 's/^\([a-z][^[:space:]]*\).*/\1/p' "$table" | sort)
rows=$(sed -n '/^## Platforms/,/^## [^P]/p' "$readme" | grep '^|' |
    grep -o '`native/[^/`]*/`' | sed 's/^`native\///; s/\/`$//' | sort)
if [ "$targets" != "$rows" ]; then
    echo "The README's platform table and $table differ:"
    diff <(echo "$targets") <(echo "$rows") | sed -n 's/^</only in the targets table:/p; s/^>/only in the README:/p'
    exit 1
fi
echo "the README's platform table has a row for each target: $(echo $targets)"
