#!/usr/bin/env bash
# Remote settings from a loopback server pace the interstitials: with "first_ad_level" 2 and
# "ad_frequency_levels" 2 (and the seconds rule out of reach) every second lost run shows one, and each
# one shown is heard opening and closing. A new player with "first_ad_level" 3 sees none after the first
# level while 40 seconds of play hold it back, and one with 0 seconds to wait does (either rule is enough).
# Offline no advert loads, so the game plays as it did before there were any.
set -euo pipefail
bin="$1"
httpd="$(dirname "$bin")/vorlix_test_httpd"
dir="$(mktemp -d)"
pid=""
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir -p "$dir/www" "$dir/data" "$dir/offline"
echo '{"first_ad_level":2,"ad_frequency_levels":2,"first_ad_seconds":600,"ad_frequency_seconds":600}' \
    > "$dir/www/remote.json"
echo '{"first_ad_level":3,"first_ad_seconds":40}' > "$dir/www/level3.json"
echo '{"first_ad_level":3,"first_ad_seconds":0}' > "$dir/www/level3now.json"
"$httpd" --root "$dir/www" --lifetime 120 > "$dir/port" &
pid=$!
for _ in $(seq 1 100); do grep -q PORT "$dir/port" 2>/dev/null && break; sleep 0.05; done
port="$(sed -n 's/^PORT //p' "$dir/port")"
[ -n "$port" ] || fail "the test server did not start"

ads_of() { sed -E 's/.*"ads":([0-9]+)\}$/\1/' <<< "$1" | tr '\n' ' '; }

# A seventh run (no advert) lets the sixth's close land before the session ends.
out="$("$bin" --headless --autoplay=bad --runs 7 --ad-latency 0 --data-dir "$dir/data" --log \
    --remote-config "http://127.0.0.1:$port/remote.json" 2> "$dir/log")"
echo "$out"
[ "$(wc -l <<< "$out")" -eq 7 ] || fail "expected 7 JSON lines"
[ "$(ads_of "$out")" = "0 1 0 1 0 1 0 " ] || fail "interstitials per run: $(ads_of "$out")"
opened="$(grep -c 'HandleInterstitialOpened event received' "$dir/log" || true)"
closed="$(grep -c 'HandleInterstitialClosed event received' "$dir/log" || true)"
[ "$opened" -eq 3 ] && [ "$closed" -eq 3 ] || fail "3 shown, heard opened $opened and closed $closed"

for c in "level3 0" "level3now 1"; do
    set -- $c
    out="$("$bin" --headless --autoplay=bad --runs 1 --ad-latency 0 --data-dir "$dir/new-$1" \
        --remote-config "http://127.0.0.1:$port/$1.json")"
    [ "$(ads_of "$out")" = "$2 " ] || fail "new player, $1.json: $(ads_of "$out")"
done

out="$("$bin" --headless --autoplay=bad --runs 3 --ad-latency 0 --data-dir "$dir/offline" --offline)"
[ "$(ads_of "$out")" = "0 0 0 " ] || fail "offline: $(ads_of "$out")"
# Without a server the defaults pace: an interstitial after every loss.
out="$("$bin" --headless --autoplay=bad --runs 3 --ad-latency 0 --data-dir "$dir/offline")"
[ "$(ads_of "$out")" = "1 1 1 " ] || fail "defaults: $(ads_of "$out")"
echo "1 passed, 0 failed"
