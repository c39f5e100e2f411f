#!/usr/bin/env bash
# Who gets the taps while an advert is open, counted over pilot sessions in the window under Xvfb with
# adverts loading at once: half the runs by the good pilot (adverts after won levels, over the next run
# waiting for its first touch, with the rating prompt underneath), half by the bad one (adverts over
# the lose panel). On every advert the game's --ad-check taps its middle, presses Space, Enter and a
# steering key, then taps its close button once. Passes when no run started or played under an advert
# and every advert closed at that one tap.
#   scripts/ad-count.sh [BINARY] [RUNS]      defaults: build/release/vorlix, 50
set -euo pipefail
bin=${1:-build/release/vorlix}
runs=${2:-50}
[ -x "$bin" ] || { echo "ad-count: no executable at $bin" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "ad-count: xvfb-run is missing (scripts/deps.sh)" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
good=$(( (runs + 1) / 2 ))
bad=$(( runs - good ))
session() { # pilot runs
    [ "$2" -gt 0 ] || { echo '{"adcheck":{}}' > "$tmp/$1.out"; return; }
    xvfb-run -a "$bin" --autoplay="$1" --runs "$2" --ad-latency 0 --ad-check --mute \
        --data-dir "$tmp/$1" > "$tmp/$1.out" 2> "$tmp/$1.err"
}
session good "$good" & g=$!
session bad "$bad" & b=$!
wait "$g" || { echo "ad-count: the good pilot's session failed" >&2; cat "$tmp/good.err" >&2; exit 1; }
wait "$b" || { echo "ad-count: the bad pilot's session failed" >&2; cat "$tmp/bad.err" >&2; exit 1; }

field() { # summed over both sessions' adcheck lines
    grep -h '^{"adcheck":' "$tmp/good.out" "$tmp/bad.out" | sed -nE 's/.*"'"$1"'":([0-9]+).*/\1/p' |
        paste -sd+ | bc
}
played=$(grep -c '^{"run":' "$tmp/good.out" "$tmp/bad.out" | awk -F: '{s += $2} END {print s}')
shown=$(sed -nE 's/^\{"run":.*"ads":([0-9]+).*/\1/p' "$tmp/good.out" "$tmp/bad.out" | paste -sd+ | bc)
ads=$(field ads) closed=$(field closedAtFirstTap) extra=$(field extraCloseTaps)
starts=$(field runStartsUnderAd) frames=$(field framesPlayedUnderAd) open=$(field openAtEnd)
echo "runs $played (good $good, bad $bad); interstitials shown $shown; adverts tapped $ads" \
     "(still open when the session ended: $open); closed at the first tap on the close button $closed;" \
     "extra taps needed $extra; runs started under an advert $starts; frames played under an advert $frames"
[ "$played" -eq "$runs" ] && [ "$ads" -gt 0 ] && [ "$closed" -eq $(( ads - open )) ] && [ "$extra" -eq 0 ] &&
    [ "$starts" -eq 0 ] && [ "$frames" -eq 0 ]
