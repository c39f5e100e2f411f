#!/usr/bin/env bash
# Content files: a broken ring catalogue stops the game in one line before the save is touched; files it
# can do without fall back with one line; a sound start prints nothing at all on stderr.
set -u
bin="$1"
assets="$(cd "$(dirname "$0")/../../assets" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

fresh() { rm -rf "$work/assets" "$work/data"; cp -r "$assets" "$work/assets"; }
play() { VORLIX_ASSETS_DIR="$work/assets" "$bin" --headless --autoplay --runs 1 --data-dir "$work/data" \
           >"$work/out" 2>"$work/err"; }

fresh
play || fail "a sound start exited $?"
[ ! -s "$work/err" ] || fail "a sound start printed on stderr: $(cat "$work/err")"

cat_json="$assets/obstacles.json"
heavy=$(sed -E 's/"weight": *[0-9.]+/"weight": 3e38/g' "$cat_json")
no_traps=$(sed -E 's/"trap": *[0-9]+/"trap": 0/g; s/"deadly": *\[[^]]*\],?//g' "$cat_json")
for case in missing empty truncated notjson notemplates heavy notraps; do
  fresh
  f="$work/assets/obstacles.json"
  case $case in
    missing) rm "$f" ;;
    empty) : > "$f" ;;
    truncated) head -c 700 "$cat_json" > "$f" ;;
    notjson) echo "rings: many" > "$f" ;;
    notemplates) echo '{"finish": {"name": "F", "gaps": [{"at": 0, "width": 50}]}, "templates": []}' > "$f" ;;
    heavy) printf '%s' "$heavy" > "$f" ;;
    notraps) echo '{"finish": {"name": "F", "gaps": [{"at": 0, "width": 50}]}, "templates": [
      {"name": "A", "gaps": [{"at": 0, "width": 60}]}, {"name": "B", "gaps": [{"at": 90, "width": 60}]}]}' > "$f" ;;
  esac
  play; code=$?
  [ "$code" -eq 1 ] || fail "$case: exit $code"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "$case: not one line: $(cat "$work/err")"
  grep -q 'catalogue' "$work/err" || fail "$case: the line does not name the catalogue: $(cat "$work/err")"
  [ ! -e "$work/data" ] || fail "$case: the data folder was touched"
  [ ! -s "$work/out" ] || fail "$case: a run line was printed"
done

# Files the game can do without: one line each, and the game plays.
fresh
echo '{"snakeSkins": ' > "$work/assets/skins.json"
play || fail "broken skins: exit $?"
[ "$(wc -l < "$work/err")" -eq 1 ] && grep -q 'skins.json' "$work/err" || fail "broken skins: $(cat "$work/err")"
grep -q '"result"' "$work/out" || fail "broken skins: no run"
fresh
rm "$work/assets/Text/Eng/Menu.txt"
play || fail "missing texts: exit $?"
[ "$(wc -l < "$work/err")" -eq 1 ] && grep -q 'Menu.txt' "$work/err" || fail "missing texts: $(cat "$work/err")"
echo ok
