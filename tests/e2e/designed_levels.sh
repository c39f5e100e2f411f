#!/usr/bin/env bash
# The designed first levels: clean files, played as written, checked and played one by one by designers.
set -u
bin="$1"
assets="$(cd "$(dirname "$0")/../../assets" && pwd)"
data=$(mktemp -d)
work=$(mktemp -d)
trap 'rm -rf "$data" "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
pis() { grep -o '"pi": *-\?[0-9]*' | tr -d ' '; }

for f in "$assets"/levels/level*.json; do
  "$bin" --check-level "$f" >/dev/null || fail "$f does not pass --check-level"
done

# A broken file: every problem named with its record, exit 1.
cat > "$work/broken.json" <<'JSON'
{"ID": 0, "PipeLength": 1, "m_obstacles": [
  {"pi": 77, "bh": 0, "p": {"x": 0, "y": 0, "z": 30}, "r": {"x": 0, "y": 0, "z": 0}, "di": -1},
  {"pi": 0, "bh": 5, "p": {"x": 0, "y": 0, "z": 60}, "r": {"x": 0, "y": 0, "z": 0}, "di": -1}]}
JSON
out=$("$bin" --check-level "$work/broken.json"); code=$?
[ "$code" -eq 1 ] || fail "a broken file exited $code"
echo "$out" | grep -q 'broken.json: m_obstacles\[0\]: unknown template index 77' || fail "no template line: $out"
echo "$out" | grep -q 'broken.json: m_obstacles\[1\]: unknown behaviour 5' || fail "no behaviour line: $out"
echo "$out" | grep -q 'no finish ring' || fail "no finish line: $out"
echo '{"ID": 0,' > "$work/cut.json"
"$bin" --check-level "$work/cut.json" | grep -q 'cut.json: not JSON' || fail "a cut file is not called not JSON"

# The good pilot wins 1 to 12 from a fresh folder; the first thirty are the files as written.
out=$("$bin" --headless --autoplay=good --runs 12 --data-dir "$data") || fail "autoplay exited $?"
[ "$(echo "$out" | grep -c '"result":"won"')" -eq 12 ] || fail "not 12 wins: $out"
for n in $(seq 1 12); do echo "$out" | grep -q "\"run\":$n,\"level\":$n," || fail "run $n is not level $n"; done
for i in $(seq 0 29); do
  f=$(printf '%s/levels/level%02d.json' "$assets" $((i + 1)))
  d=$("$bin" --data-dir "$data" --dump-level $i) || fail "--dump-level $i exited $?"
  echo "$d" | grep -q '"designed":true' || fail "level index $i is not designed"
  [ "$(echo "$d" | pis)" = "$(pis < "$f")" ] || fail "level index $i differs from $f"
done
"$bin" --data-dir "$data" --dump-level 30 | grep -q '"designed":false' || fail "index 30 is not generated"

# --play-level plays one file without touching the save.
save_before=$("$bin" --print-save --data-dir "$data")
out=$("$bin" --headless --autoplay --runs 1 --data-dir "$data" --play-level "$assets/levels/level06.json") \
  || fail "--play-level exited $?"
echo "$out" | grep -q '"level":6,"result":"won"' || fail "--play-level did not play level 6: $out"
[ "$("$bin" --print-save --data-dir "$data")" = "$save_before" ] || fail "--play-level changed the save"
"$bin" --headless --autoplay --runs 1 --play-level "$work/broken.json" >/dev/null 2>&1
[ $? -eq 1 ] || fail "--play-level of a broken file did not exit 1"
echo ok
