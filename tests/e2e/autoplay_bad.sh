#!/usr/bin/env bash
# The bad pilot loses: every run is the same level, below 100 percent, and the save stays at level 1.
set -euo pipefail
bin="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

out="$("$bin" --headless --autoplay=bad --runs 3 --data-dir "$dir")"
echo "$out"
[ "$(echo "$out" | wc -l)" -eq 3 ] || { echo "expected 3 JSON lines"; exit 1; }
n=0
while IFS= read -r line; do
    n=$((n + 1))
    echo "$line" | grep -Eq '^\{"run":'"$n"',"level":1,"result":"lost","score":[0-9]+,"percent":[0-9]+,"size":[0-9]+,"frames":[0-9]+,"ads":[0-9]+\}$' \
        || { echo "run $n: unexpected line: $line"; exit 1; }
    pct="$(echo "$line" | sed -E 's/.*"percent":([0-9]+).*/\1/')"
    [ "$pct" -lt 100 ] || { echo "a lost run showed $pct percent"; exit 1; }
done <<< "$out"

"$bin" --print-save --data-dir "$dir" | grep -q '"m_currentLevel":0' || { echo "a loss moved the level on"; exit 1; }

# Bad options are refused with exit code 2.
set +e
"$bin" --headless --autoplay=great --runs 1 --data-dir "$dir" >/dev/null 2>&1
code=$?
set -e
[ "$code" -eq 2 ] || { echo "bad --autoplay value gave exit code $code"; exit 1; }
echo "1 passed, 0 failed"
