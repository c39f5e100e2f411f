#!/usr/bin/env bash
# The start goes logo -> loading -> game (a developer's --direct skips to the game); the bootstrapper
# switches the log off unless --log asks to keep it.
set -u
bin="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
field() { printf '%s' "$1" | sed -E "s/.*\"$2\":(-?[0-9.]+).*/\1/"; }

line=$("$bin" --headless --frames 120 --startup-times --data-dir "$data" 2>"$data/err" | grep '"startup"')
[ -n "$line" ] || fail "no startup line"
first=$(field "$line" first_frame_ms); loading=$(field "$line" loading_ms); game=$(field "$line" game_ms)
awk -v f="$first" -v l="$loading" -v g="$game" 'BEGIN { exit !(f > 0 && l >= f && g > l) }' \
    || fail "expected first <= loading < game: $line"
[ ! -s "$data/err" ] || fail "a plain start printed to stderr: $(head -3 "$data/err")"

line=$("$bin" --headless --direct --frames 10 --startup-times --data-dir "$data" | grep '"startup"')
[ "$(field "$line" loading_ms)" = "-1.0" ] || fail "--direct showed the loading screen: $line"

"$bin" --headless --frames 10 --log --data-dir "$data" 2>"$data/log" >/dev/null || fail "--log run failed"
grep -q "Scene 'IngameScene' loaded" "$data/log" && fail "the game scene should not be in within 10 frames"
grep -q "Scene 'LoadingScene' loaded" "$data/log" || fail "--log lost the lines after the bootstrap: $(cat "$data/log")"
echo ok
