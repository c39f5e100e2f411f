#!/usr/bin/env bash
# Replays verified per core per second: one server process pinned to one core with one verifier
# (its children inherit the core), N real recorded runs submitted at once with hey, timed until the
# queue is empty. Prints a Markdown row per replay length.
#   verify.sh [--replays N] [--runs "1 3"]
# VORLIX_SERVER_BIN / VORLIX_GAME_BIN name the binaries (default: the release build).
set -euo pipefail
HERE="$(cd "$(dirname "$0")/../../.." && pwd)"
N=40; RUNS="1 3"
while [ $# -gt 0 ]; do
  case "$1" in
    --replays) N="$2"; shift 2 ;;
    --runs) RUNS="$2"; shift 2 ;;
    *) echo "verify.sh: unknown $1" >&2; exit 2 ;;
  esac
done
CLUSTER="$HERE/scripts/service-cluster.sh"
GAME="${VORLIX_GAME_BIN:-$HERE/build/release/vorlix}"
SERVER="${VORLIX_SERVER_BIN:-$HERE/build/release/vorlix-server}"
DIR="$(mktemp -d "${TMPDIR:-/tmp}/vorlix-verify.XXXXXX")"
trap 'bash "$CLUSTER" down --dir "$DIR"; rm -rf "$DIR"' EXIT
bash "$CLUSTER" up --dir "$DIR" --servers 0 --pin --no-nginx --bin "$SERVER" \
  --server-args "--quiet --verifiers 1 --rate 1e9 --account-rate 1e9 --create-rate 1e9" >/dev/null
env_get() { sed -n "s/^$1=//p" "$DIR/env"; }
PG="$(env_get PG_URL)"
sql() { psql -qtAX -v ON_ERROR_STOP=1 "$PG" -c "$1"; }
"$SERVER" config show --postgres "$PG" >/dev/null
bash "$HERE/tests/bench/service/seed_players.sh" "$PG" "$(env_get REDIS_NODES)" 10 10 >/dev/null
bash "$CLUSTER" front 1 --dir "$DIR" >/dev/null
URL="http://127.0.0.1:$(env_get SERVER_PORT_1)"
version=$(sed -n 's/^project(Vorlix VERSION \([0-9.]*\).*/\1/p' "$HERE/CMakeLists.txt")
# CPU seconds of the server with its finished children (the verifiers).
cpu() { awk -v hz="$(getconf CLK_TCK)" '{printf "%.2f", ($14 + $15 + $16 + $17) / hz}' "/proc/$(cat "$DIR/server-1/pid")/stat"; }

echo "| replay | frames | replays | wall s | verified per second | CPU s | verified per CPU second |"
echo "|---|---|---|---|---|---|---|"
for runs in $RUNS; do
  "$GAME" --headless --autoplay=good --runs "$runs" --seed 11 --data-dir "$DIR/game-$runs" --record "$DIR/run.rpl" >"$DIR/run.rec" 2>/dev/null
  last=$(tail -1 "$DIR/run.rec")
  field() { echo "$last" | grep -o "\"$1\":[0-9]*" | cut -d: -f2; }
  frames=$(grep -o '"frames":[0-9]*' "$DIR/run.rec" | cut -d: -f2 | paste -sd+ | bc)
  before=$(sql "SELECT COUNT(*) FROM submissions WHERE state = 1")
  cpu0=$(cpu); t0=$(date +%s%3N)
  hey -n "$N" -c 4 -m POST -T application/octet-stream -D "$DIR/run.rpl" -H "Authorization: Bearer bench-token-0" \
    "$URL/v1/submissions?account=bench-0&score=$(field score)&size=$(field size)&level=$(field level)&version=$version" >"$DIR/hey.log"
  until [ "$(sql "SELECT COUNT(*) FROM submissions WHERE state = 0")" = 0 ]; do sleep 0.05; done
  t1=$(date +%s%3N); cpu1=$(cpu)
  verified=$(( $(sql "SELECT COUNT(*) FROM submissions WHERE state = 1") - before ))
  [ "$verified" = "$N" ] || echo "verify: only $verified of $N verified" >&2
  echo "$runs $frames $N $t0 $t1 $cpu0 $cpu1" | awk '{ w = ($5 - $4) / 1000; c = $7 - $6;
    printf "| %d run(s) | %d | %d | %.1f | %.1f | %.1f | %.1f |\n", $1, $2, $3, w, $3 / w, c, $3 / c }'
done
