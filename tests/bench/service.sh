#!/usr/bin/env bash
# Load figures of vorlix-server on loopback with a real load tool (wrk): 1,000,000 ranked players
# (seeded once into a cache folder), reads of the top 100 and of the players around a random one,
# submissions of a recorded run, and replays verified per core per second.
#   tests/bench/service.sh [BUILD_DIR] [PLAYERS]      (default build/release, 1000000)
set -euo pipefail
build="${1:-build/release}"
players="${2:-1000000}"
here="$(cd "$(dirname "$0")" && pwd)"
server="$build/vorlix-server"
game="$build/vorlix"
version="$(sed -n 's/^project(Vorlix VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vorlix/service-bench-$players-v$version"
work="$(mktemp -d)"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
secs="${SECONDS_PER_RUN:-10}"

if [ ! -f "$cache/ready" ]; then
    echo "seeding $players players into $cache (once per machine)..."
    rm -rf "$cache"; mkdir -p "$cache"
    /usr/bin/time -f "seeded in %e s" "$server" seed "$players" --data "$cache/data"
    touch "$cache/ready"
fi
cp -r "$cache/data" "$work/data"

# A recorded run to submit and to verify.
"$game" --headless --autoplay --runs 3 --seed 11 --record "$work/run.rpl" --data-dir "$work/game" > "$work/runs"
last="$(tail -1 "$work/runs")"
field() { sed -E "s/.*\"$1\":([0-9]+).*/\1/" <<< "$last"; }
claim="score=$(field score)&size=$(field size)&level=$(field level)&version=$version"

echo "replays verified per core per second (one core, ${secs}s, $(stat -c %s "$work/run.rpl") bytes, $(wc -l < "$work/runs") runs):"
n=0; start=$(date +%s.%N)
elapsed() { awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }'; }
while awk -v e="$(elapsed)" -v s="$secs" 'BEGIN { exit !(e < s) }'; do
    taskset -c 0 "$server" verify --replay "$work/run.rpl" --score "$(field score)" --size "$(field size)" \
        --level "$(field level)" --version "$version" > /dev/null
    n=$((n + 1))
done
echo "  $(awk -v n="$n" -v e="$(elapsed)" 'BEGIN { printf "%.2f", n / e }') replays/s"

"$server" --data "$work/data" --listen 127.0.0.1:0 --quiet --threads 16 --verifiers 2 \
    --rate 1000000000 --account-rate 1000000000 > "$work/listen" 2> "$work/log" &
pid=$!
for _ in $(seq 1 200); do grep -q listening "$work/listen" 2>/dev/null && break; sleep 0.05; done
url="http://$(sed -n 's/.*"listening":"\([^"]*\)".*/\1/p' "$work/listen")"

run() { # name, wrk args...
    local name="$1"; shift
    echo "$name:"
    wrk -t4 -c32 -d"${secs}s" --latency "$@" | grep -E "Requests/sec|^ +(50|99)%|Non-2xx|Socket errors" | sed 's/^/  /'
}
run "top 100 (score, all time)" "$url/v1/leaderboards/score/all?limit=100"
PLAYERS="$players" run "around a random player (+-5, with rank and count)" -s "$here/service/around.lua" "$url"
PLAYERS="$players" REPLAY="$work/run.rpl" CLAIM="$claim" run "submissions ($(stat -c %s "$work/run.rpl")-byte replay)" \
    -s "$here/service/submit.lua" "$url"
echo "server threads 16, verifiers 2, $(nproc) cores"
