#!/usr/bin/env bash
# The service's load figures: PostgreSQL + Redis with N ranked players loaded in bulk, then wrk on
# loopback through nginx against 1, 2 and 4 server processes (each pinned to one core): top 100,
# around me, submissions, and a 95/5 mix of reads and submissions. Prints a Markdown table.
#   load.sh [--players N] [--seconds S] [--procs "1 2 4"] [--connections C] [--redis-cluster]
set -euo pipefail
HERE="$(cd "$(dirname "$0")/../../.." && pwd)"
PLAYERS=10000000; SECONDS_EACH=15; PROCS="1 2 4"; CONNS=64; MODE=()
while [ $# -gt 0 ]; do
  case "$1" in
    --players) PLAYERS="$2"; shift 2 ;;
    --seconds) SECONDS_EACH="$2"; shift 2 ;;
    --procs) PROCS="$2"; shift 2 ;;
    --connections) CONNS="$2"; shift 2 ;;
    --redis-cluster) MODE=(--redis-cluster); shift ;;
    *) echo "load.sh: unknown $1" >&2; exit 2 ;;
  esac
done
CLUSTER="$HERE/scripts/service-cluster.sh"
DIR="$(mktemp -d "${TMPDIR:-/tmp}/vorlix-load.XXXXXX")"
trap 'bash "$CLUSTER" down --dir "$DIR"; rm -rf "$DIR"' EXIT
# One verifier per process: the submissions' figure is what the front and the store take; replays
# verified per core are measured on their own.
bash "$CLUSTER" up --dir "$DIR" --servers 0 --pin --pg-memory 2048 "${MODE[@]}" \
  --server-args "--quiet --threads 32 --verifiers 1 --rate 1e9 --account-rate 1e9 --create-rate 1e9" >/dev/null
env_get() { sed -n "s/^$1=//p" "$DIR/env"; }
bash "$HERE/tests/bench/service/seed_players.sh" "$(env_get PG_URL)" "$(env_get REDIS_NODES)" "$PLAYERS" 1000 >&2

run() { # PROCS MODE -> one table row
  local out
  out=$(MODE="$2" TOKENS=1000 wrk -t4 -c"$CONNS" -d"${SECONDS_EACH}s" --latency \
        -s "$HERE/tests/bench/service/requests.lua" "$(env_get SERVICE_URL)" 2>&1)
  echo "$out" >>"$DIR/wrk.log"
  local rps p50 p99 bad
  rps=$(echo "$out" | awk '/^Requests\/sec/ {print int($2)}')
  p50=$(echo "$out" | awk '$1 == "50%" {print $2}')
  p99=$(echo "$out" | awk '$1 == "99%" {print $2}')
  bad=$(echo "$out" | awk '/Non-2xx/ {print $5}')
  echo "| $1 | $2 | $rps | $p50 | $p99 | ${bad:-0} |"
}

echo "| processes | requests | per second | p50 | p99 | not 2xx |"
echo "|---|---|---|---|---|---|"
for p in $PROCS; do
  bash "$CLUSTER" front "$p" --dir "$DIR" >/dev/null
  # The first read finds the index empty and starts its rebuild; wait for it to finish.
  start=$(date +%s%3N)
  until curl -sf "$(env_get SERVICE_URL)/v1/leaderboards/score/all?limit=1" >/dev/null &&
        grep -q "rebuilt score all" "$DIR"/server-*/log 2>/dev/null || [ -n "${REBUILT:-}" ]; do sleep 0.5; done
  if [ -z "${REBUILT:-}" ]; then
    echo "rank index rebuilt in $(( $(date +%s%3N) - start )) ms ($(grep -h 'rebuilt score all' "$DIR"/server-*/log | head -1))" >&2
    REBUILT=1
  fi
  # The size board too, so no rebuild runs during the figures.
  curl -sf "$(env_get SERVICE_URL)/v1/leaderboards/size/all?limit=1" >/dev/null
  until grep -q "rebuilt size all" "$DIR"/server-*/log 2>/dev/null; do sleep 0.5; done
  for m in top around submit mixed; do run "$p" "$m"; done
done
