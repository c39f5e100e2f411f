#!/usr/bin/env bash
# The good pilot wins levels 1 to 5 from a fresh data folder, one JSON line per run, and the save moves on.
set -euo pipefail
bin="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

out="$("$bin" --headless --autoplay=good --runs 5 --data-dir "$dir")"
echo "$out"
[ "$(echo "$out" | wc -l)" -eq 5 ] || { echo "expected 5 JSON lines"; exit 1; }
n=0
while IFS= read -r line; do
    n=$((n + 1))
    echo "$line" | grep -Eq '^\{"run":'"$n"',"level":'"$n"',"result":"won","score":[0-9]+,"percent":100,"size":[0-9]+,"frames":[0-9]+,"ads":[0-9]+\}$' \
        || { echo "run $n: unexpected line: $line"; exit 1; }
done <<< "$out"

save="$("$bin" --print-save --data-dir "$dir")"
echo "$save"
echo "$save" | grep -q '"m_currentLevel":5' || { echo "saved level index is not 5"; exit 1; }

# Scores keep growing over won levels.
prev=0
for s in $(echo "$out" | sed -E 's/.*"score":([0-9]+).*/\1/'); do
    [ "$s" -gt "$prev" ] || { echo "score did not grow: $prev then $s"; exit 1; }
    prev=$s
done
echo "1 passed, 0 failed"
