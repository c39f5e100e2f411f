#!/usr/bin/env bash
# The game on the online service: headless sessions with --service play runs, and the server ranks the
# runs it replayed; a session while the server is down keeps its run in the data folder, and the next
# session sends it once the server is back.
set -euo pipefail
bin="$1"
server="$(dirname "$bin")/vorlix-server"
dir="$(mktemp -d)"
pid=""
stop_server() {
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""; fi
}
cleanup() { stop_server; rm -rf "$dir"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -f "$dir/server.log" ] && tail -20 "$dir/server.log"; exit 1; }

start_server() { # [port]
    "$server" --data "$dir/service" --listen "127.0.0.1:${1:-0}" > "$dir/listen" 2>> "$dir/server.log" &
    pid=$!
    for _ in $(seq 1 100); do grep -q listening "$dir/listen" 2>/dev/null && break; sleep 0.05; done
    port="$(sed -n 's/.*:\([0-9]*\)"}$/\1/p' "$dir/listen")"
    [ -n "$port" ] || fail "the server did not start"
}
best() { # board: the best score of the JSON run lines in $2
    local field="$1"
    sed -E "s/.*\"$field\":([0-9]+).*/\1/" <<< "$2" | sort -n | tail -1
}
board() { "$server" leaderboard --data "$dir/service" --board "$1" --period "${2:-all}"; }
wait_players() { # count: wait until the score board ranks that many players
    for _ in $(seq 1 600); do
        [ "$(board score | wc -l)" -ge "$1" ] && return 0
        sleep 0.1
    done
    fail "expected $1 ranked players, got: $(board score)"
}

start_server
url="http://127.0.0.1:$port"
good="$("$bin" --headless --autoplay --runs 3 --data-dir "$dir/good" --service "$url")"
bad="$("$bin" --headless --autoplay=bad --runs 2 --data-dir "$dir/bad" --service "$url")"
wait_players 2
# Each new best of a session is a submission of its own: wait until the last one is verified too.
want="$(printf '{"name":"%s","rank":1,"score":%s}' "$(sed -n 's/.*"name":"\([^"]*\)".*/\1/p' "$dir/good/service-account.json")" "$(best score "$good")")"
for _ in $(seq 1 600); do [ "$(board score | head -1)" = "$want" ] && break; sleep 0.1; done
[ "$(board score | head -1)" = "$want" ] || fail "the best run is not first: $(board score | head -1) (runs: $good)"
[ "$(board score | sed -n 2p | sed -E 's/.*"score":([0-9]+).*/\1/')" = "$(best score "$bad")" ] || fail "second place: $(board score)"
[ "$(board size week | head -1 | sed -E 's/.*"score":([0-9]+).*/\1/')" = "$(best size "$good")" ] || fail "size board: $(board size week)"
grep -q "verified" "$dir/server.log" || fail "no run was verified"
grep -q "refused" "$dir/server.log" && fail "an honest run was refused: $(grep refused "$dir/server.log")"

# The server goes away; the session still plays to its end and keeps the run.
stop_server
start=$(date +%s)
late="$("$bin" --headless --autoplay --runs 1 --data-dir "$dir/late" --service "$url")"
[ "$(wc -l <<< "$late")" -eq 1 ] || fail "the session without a server did not finish its run"
[ $(( $(date +%s) - start )) -lt 15 ] || fail "the session waited on the missing server"
ls "$dir/late/service-queue/"*.run > /dev/null 2>&1 || fail "the run was not kept for later"
start_server "$port"
"$bin" --headless --frames 60 --data-dir "$dir/late" --service "$url" > /dev/null
wait_players 3
ls "$dir/late/service-queue/"*.run > /dev/null 2>&1 && fail "the queued run was sent but not taken off the queue"
grep -q "$(sed -n 's/.*"token":"\([^"]*\)".*/\1/p' "$dir/good/service-account.json")" "$dir/server.log" \
    && fail "a bearer token reached the server log"
# The sessions' analytics lines reached the service: three installs, and level events in the funnel.
report="$("$server" report --data "$dir/service")"
grep -q "^installs: 3$" <<< "$report" || fail "report: $report"
grep -A1 "level funnel" <<< "$report" | grep -qE "^  1  [1-9]" || fail "no level funnel: $report"
echo "1 passed, 0 failed"
