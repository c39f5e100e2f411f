#!/usr/bin/env bash
# Three won runs, then a lost one, on one data folder: analytics.jsonl holds the four level events with
# their level numbers and outcomes, one install event, one launch event per process, whole lines only,
# and no developer key.
set -euo pipefail
bin="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --headless --autoplay=good --runs 3 --data-dir "$dir" >/dev/null
"$bin" --headless --autoplay=bad --runs 1 --data-dir "$dir" >/dev/null
log="$dir/analytics.jsonl"
[ -f "$log" ] || fail "no analytics.jsonl"
cat "$log"

[ "$(tail -c 1 "$log" | od -An -tx1 | tr -d ' ')" = "0a" ] || fail "the log does not end with a whole line"
while IFS= read -r line; do
    case "$line" in "{"*"}") ;; *) fail "not a JSON line: $line" ;; esac
done <"$log"
level="$(grep '"event":"fb_mobile_level_achieved"' "$log" \
    | sed -E 's/.*"source":"social".*"value":0(\.0)?,"params":\{"fb_level":"([0-9]+)","fb_success":"([01])"\}\}$/\2:\3/')"
[ "$(echo $level)" = "1:1 2:1 3:1 4:0" ] || fail "level events: $(echo $level)"
attribution="$(grep '"source":"attribution"' "$log" | sed -E 's/.*"event":"([a-z]+)".*/\1/')"
[ "$(echo $attribution)" = "install launch launch" ] || fail "attribution events: $(echo $attribution)"
! grep -q "VorlixDesktopDevKey022" "$dir"/* || fail "the developer key was written to the data folder"
echo "1 passed, 0 failed"
