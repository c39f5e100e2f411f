#!/usr/bin/env bash
# The service's load figures: PostgreSQL + Redis with N ranked players loaded in bulk, then wrk on
# loopback through nginx against 1, 2 and 4 server processes (each pinned to one core): top 100,
# around me, submissions, and a 95/5 mix of reads and submissions. Prints a Markdown table.
#   load.sh [--players N] [--seconds S] [--procs "1 2 4"] [--connections C] [--redis-cluster] [--check]
# --check: exit 1 when a run had answers other than 2xx or none at all (the CI smoke run).
# VORLIX_SERVER_BIN names the server (default: the release build).
set -euo pipefail
HERE="$(cd "$(dirname "$0")/../../.." && pwd)"
PLAYERS=10000000; SECONDS_EACH=15; PROCS="1 2 4"; CONNS=64; MODE=(); CHECK=0
SERVER="${VORLIX_SERVER_BIN:-$HERE/build/release/vorlix-server}"
while [ $# -gt 0 ]; do
  case "$1" in
    --players) PLAYERS="$2"; shift 2 ;;
    --seconds) SECONDS_EACH="$2"; shift 2 ;;
    --procs) PROCS="$2"; shift 2 ;;
    --connections) CONNS="$2"; shift 2 ;;
    --redis-cluster) MODE=(--redis-cluster); shift ;;
    --check) CHECK=1; shift ;;
    *) echo "load.sh: unknown $1" >&2; exit 2 ;;
  esac
done
CLUSTER="$HERE/scripts/service-cluster.sh"
DIR="$(mktemp -d "${TMPDIR:-/tmp}/vorlix-load.XXXXXX")"
trap 'bash "$CLUSTER" down --dir "$DIR"; [ -n "${KEEP:-}" ] || rm -rf "$DIR"' EXIT
# One verifier per process: the submissions' figure is what the front and the store take; replays
# verified per core are measured on their own.
bash "$CLUSTER" up --dir "$DIR" --servers 0 --pin --pg-memory "$( [ "$PLAYERS" -ge 1000000 ] && echo 2048 || echo 256)" --bin "$SERVER" "${MODE[@]}" \
  --server-args "--quiet --threads 128 --verifiers 1 --rate 1e9 --account-rate 1e9 --create-rate 1e9" >/dev/null
env_get() { sed -n "s/^$1=//p" "$DIR/env"; }
# Any verb applies the schema's migrations; then the players go in.
"$SERVER" config show --postgres "$(env_get PG_URL)" >/dev/null
bash "$HERE/tests/bench/service/seed_players.sh" "$(env_get PG_URL)" "$(env_get REDIS_NODES)" "$PLAYERS" 1000 >&2

# CPU seconds used so far by each part: the servers, PostgreSQL, Redis and nginx (each with its
# children). The machine may be busy with other work, so capacity is counted per CPU second used.
tree() { local p; for p in "$@"; do echo "$p"; tree $(pgrep -P "$p" || true); done; }
cpu_of() { # PIDS... -> CPU seconds
  local ticks=0 p
  for p in $(tree "$@"); do
    [ -r "/proc/$p/stat" ] && ticks=$((ticks + $(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null || echo 0)))
  done
  echo "$ticks $(getconf CLK_TCK)" | awk '{printf "%.2f", $1 / $2}'
}
cpu_all() {
  echo "$(cpu_of $(awk '$1 ~ /^server-/ {print $2}' "$DIR/front-pids")) $(cpu_of $(awk '$1 == "postgres" {print $2}' "$DIR/pids" | tail -1))" \
       "$(cpu_of $(awk '$1 == "redis" {print $2}' "$DIR/pids")) $(cpu_of $(awk '$1 == "nginx" {print $2}' "$DIR/front-pids"))"
}

run() { # PROCS MODE -> one table row
  local out before after
  before=$(cpu_all)
  out=$(MODE="$2" TOKENS=1000 wrk -t4 -c"$CONNS" -d"${SECONDS_EACH}s" --latency \
        -s "$HERE/tests/bench/service/requests.lua" "$(env_get SERVICE_URL)" 2>&1)
  echo "$out" >>"$DIR/wrk.log"
  after=$(cpu_all)
  local rps p50 p99 bad n cpu
  n=$(echo "$out" | awk '/requests in/ {print $1}')
  rps=$(echo "$out" | awk '/^Requests\/sec/ {print int($2)}')
  # Requests per CPU second of the servers, of PostgreSQL, of Redis, of nginx.
  cpu=$(echo "$before $after $n" | awk '{ for (i = 1; i <= 4; i++) { d = $(i + 4) - $i; printf "%s%d", (i > 1 ? " / " : ""), (d > 0 ? $9 / d : 0) } }')
  p50=$(echo "$out" | awk '$1 == "50%" {print $2}')
  p99=$(echo "$out" | awk '$1 == "99%" {print $2}')
  bad=$(echo "$out" | awk '/Non-2xx/ {print $5}')
  echo "| $1 | $2 | $rps | $p50 | $p99 | ${bad:-0} | $cpu |"
  if [ "$CHECK" = 1 ] && { [ "${bad:-0}" != 0 ] || [ "${rps:-0}" = 0 ]; }; then echo "load: $2 had failures" >&2; FAILED=1; fi
}

echo "| processes | requests | per second | p50 | p99 | not 2xx | per CPU second: servers / PostgreSQL / Redis / nginx |"
echo "|---|---|---|---|---|---|---|"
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
  for m in top around submit mixed; do run "$p" "$m"; done
done
exit "${FAILED:-0}"
