#!/usr/bin/env bash
# The executable boots headless and steps frames; bad options exit 2 with one clear line.
set -u
bin="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$bin" --headless --frames 120 --data-dir "$data" || fail "headless run exited $?"

out=$("$bin" --frobnicate 2>&1); rc=$?
[ $rc -eq 2 ] || fail "--frobnicate exited $rc"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "expected one line, got: $out"
printf '%s' "$out" | grep -q -- "--frobnicate" || fail "message does not name the option: $out"

"$bin" --headless --frames abc --data-dir "$data" >/dev/null 2>&1; rc=$?
[ $rc -eq 2 ] || fail "--frames abc exited $rc"

# Every integer option has one range and one short line for values outside it.
for arg in "--frames 100000000000000000000" "--runs 0" "--runs 10000000" "--dump-level 99999999999" \
           "--seed -1" "--frames 1e3" "--screenshot-frame 0 --screenshot x.png"; do
  out=$("$bin" --headless $arg --data-dir "$data" 2>&1); rc=$?
  [ $rc -eq 2 ] || fail "$arg exited $rc"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] && [ ${#out} -lt 120 ] || fail "$arg: not one short line: $out"
  printf '%s' "$out" | grep -q -- "${arg%% *} wants a whole number from" || fail "$arg: $out"
done

"$bin" --help | grep -q -- "--headless" || fail "--help lists no options"

stats=$("$bin" --headless --frames 60 --stats --data-dir "$data" | tail -n 1)
for key in '"frames":60' '"median_ms"' '"p95_ms"' '"p99_ms"' '"max_ms"' '"over_33ms"' '"draw_calls"' '"peak_mb"'; do
  printf '%s' "$stats" | grep -q -- "$key" || fail "no $key in --stats line: $stats"
done
echo ok
