#!/usr/bin/env bash
# The developer dumps: one generated level, and one line per ring template, as JSON.
set -u
bin="$1"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out=$("$bin" --data-dir "$data" --dump-level 40) || fail "--dump-level exited $?"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "expected one line: $out"
for key in '"ID":40' '"PipeLength"' '"m_obstacles"' '"pi"' '"bh"' '"di"'; do
  printf '%s' "$out" | grep -q -- "$key" || fail "no $key in $out"
done
printf '%s' "$out" | grep -q '"pi":-1' || fail "no finish ring in $out"

cat=$("$bin" --data-dir "$data" --dump-catalogue) || fail "--dump-catalogue exited $?"
[ "$(printf '%s\n' "$cat" | grep -c '"m_diff"')" -ge 14 ] || fail "fewer than 14 templates"

"$bin" --dump-level -3 >/dev/null 2>&1; [ $? -eq 2 ] || fail "a negative level is not refused with 2"
echo ok
