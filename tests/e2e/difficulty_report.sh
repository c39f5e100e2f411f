#!/usr/bin/env bash
# The difficulty report: one row per level with a win share per pilot, the same for any number of
# workers, an SVG chart with one line per pilot; and no designed level is won by a player who only taps
# to start.
set -euo pipefail
bin="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

one="$("$bin" --difficulty-report 2..4 --runs 2 --jobs 1 --seed 9 --chart "$work/c.svg")"
three="$("$bin" --difficulty-report 2..4 --runs 2 --jobs 3 --seed 9)"
echo "$one"
[ "$one" = "$three" ] || fail "the table depends on the number of workers: $three"
echo "$one" | grep -q '^level  traps *idle *skill:0 .*skill:1  skilled$' || fail "no header"
for l in 2 3 4; do
  echo "$one" | grep -Eq "^ +$l +0\.[0-9]{2}( +[01]\.[0-9]{2}){7}$" || fail "no row for level $l"
done
grep -c '<polyline' "$work/c.svg" | grep -qx 7 || fail "the chart has not one line per pilot and the skilled line"
grep -q '>skill:0.5<' "$work/c.svg" || fail "the chart has no legend"
command -v xmllint >/dev/null && { xmllint --noout "$work/c.svg" || fail "the chart is not well-formed"; }

# A fixed seed: the same runs every time, so a failure here is a level that changed, not luck.
idle="$("$bin" --difficulty-report 1..30 --runs 8 --autoplay=idle --jobs 4 --seed 5)"
echo "$idle"
won="$(echo "$idle" | awk 'NR > 2 && $3 != "0.00"')"
[ -z "$won" ] || fail "levels won by doing nothing: $won"

echo "1 passed, 0 failed"
