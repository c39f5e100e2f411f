#!/usr/bin/env bash
# One seed and one input give one game: two sessions of the good pilot over three levels, in separate
# processes, write byte-identical replays (every frame's input, delta and state hash, and each run's
# layout and result), and another seed does not.
set -euo pipefail
bin="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
session() { # name seed
    "$bin" --headless --autoplay=good --runs 3 --seed "$2" --data-dir "$dir/$1" --record "$dir/same.rpl" > "$dir/$1.out"
    mv "$dir/same.rpl" "$dir/$1.rpl"
}
session a 21
session b 21
session c 22
cat "$dir/a.out"
[ "$(grep -c '"result":"won"' "$dir/a.out")" -eq 3 ] || { echo "the pilot did not win three levels"; exit 1; }
cmp "$dir/a.rpl" "$dir/b.rpl" || { echo "two sessions with one seed differ"; exit 1; }
diff -q "$dir/a.out" "$dir/b.out"
! cmp -s "$dir/a.rpl" "$dir/c.rpl" || { echo "another seed gave the same session"; exit 1; }
echo "1 passed, 0 failed"
