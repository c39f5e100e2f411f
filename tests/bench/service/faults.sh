#!/usr/bin/env bash
# Faults under load, each with a count of acknowledged writes: while clients write through nginx to
# three server processes, one process is killed with -9 (and started again), PostgreSQL is restarted,
# Redis is flushed (ranks are compared with the store once rebuilt), and the process verifying a run
# is killed mid-job (another process must finish it). At the end every acknowledged write must be in
# PostgreSQL. Exit status 0 only when nothing was lost and every check held.
#   faults.sh [--players N] [--redis-cluster] [--quick]
# VORLIX_SERVER_BIN / VORLIX_GAME_BIN name the binaries (default: the release build).
set -euo pipefail
HERE="$(cd "$(dirname "$0")/../../.." && pwd)"
PLAYERS=100000; MODE=(); PAUSE=3
while [ $# -gt 0 ]; do
  case "$1" in
    --players) PLAYERS="$2"; shift 2 ;;
    --redis-cluster) MODE=(--redis-cluster); shift ;;
    --quick) PAUSE=1; shift ;;
    *) echo "faults.sh: unknown $1" >&2; exit 2 ;;
  esac
done
CLUSTER="$HERE/scripts/service-cluster.sh"
GAME="${VORLIX_GAME_BIN:-$HERE/build/release/vorlix}"
SERVER="${VORLIX_SERVER_BIN:-$HERE/build/release/vorlix-server}"
DIR="$(mktemp -d "${TMPDIR:-/tmp}/vorlix-faults.XXXXXX")"
# Only a writer this script started: `kill 0` would signal the whole process group (ctest and make too).
trap '[ -n "${WRITER:-}" ] && kill "$WRITER" 2>/dev/null; bash "$CLUSTER" down --dir "$DIR"; rm -rf "$DIR"' EXIT
# A dead process's verification job comes back after this lease.
export VORLIX_VERIFY_LEASE_MS=3000
bash "$CLUSTER" up --dir "$DIR" --servers 0 --bin "$SERVER" "${MODE[@]}" \
  --server-args "--quiet --verifiers 2 --rate 1e9 --account-rate 1e9 --create-rate 1e9" >/dev/null
env_get() { sed -n "s/^$1=//p" "$DIR/env"; }
PG="$(env_get PG_URL)"
sql() { psql -qtAX -v ON_ERROR_STOP=1 "$PG" -c "$1"; }
# Any verb applies the schema's migrations; then the players go in.
"$SERVER" config show --postgres "$(env_get PG_URL)" >/dev/null
bash "$HERE/tests/bench/service/seed_players.sh" "$PG" "$(env_get REDIS_NODES)" "$PLAYERS" 100 >/dev/null
bash "$CLUSTER" front 3 --dir "$DIR" >/dev/null
URL="$(env_get SERVICE_URL)"
ms() { date +%s%3N; }
failed=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAILED: $1"; failed=1; fi; }

# Ranks through the service equal the store's own ranking (top 100, and 20 players' ranks).
ranks_match() {
  local api db i
  api=$(curl -sf "$URL/v1/leaderboards/score/all?limit=100" | grep -o '"id":"[^"]*"' | cut -d'"' -f4 | tr '\n' ' ')
  db=$(sql "SELECT account_id FROM bests WHERE board = 0 AND bucket = 'all'
            ORDER BY value DESC, achieved_ms, account_id LIMIT 100" | tr '\n' ' ')
  [ -n "$api" ] && [ "$api" = "$db" ] || { echo "top 100 differs" >&2; return 1; }
  for i in $(seq 0 19); do
    api=$(curl -sf -H "Authorization: Bearer bench-token-$i" "$URL/v1/leaderboards/score/all?limit=0&around=0" |
          grep -o '"me":{[^}]*}' | grep -o '"rank":[0-9]*' | cut -d: -f2)
    db=$(sql "SELECT 1 + COUNT(*) FROM bests b, (SELECT value, achieved_ms, account_id FROM bests
              WHERE board = 0 AND bucket = 'all' AND account_id = 'bench-$i') me
              WHERE b.board = 0 AND b.bucket = 'all' AND (b.value > me.value OR (b.value = me.value AND
              (b.achieved_ms < me.achieved_ms OR (b.achieved_ms = me.achieved_ms AND b.account_id < me.account_id))))")
    [ "$api" = "$db" ] || { echo "bench-$i: rank $api through the service, $db in the store" >&2; return 1; }
  done
}
index_ready() { # waits for the score board's index after a flush
  local node
  for _ in $(seq 600); do
    for node in $(env_get REDIS_NODES); do
      [ "$(redis-cli -h "${node%:*}" -p "${node##*:}" exists 'vx:{score:all}:ready' 2>/dev/null)" = 1 ] && return 0
    done
    curl -sf "$URL/v1/leaderboards/score/all?limit=1" >/dev/null || true
    sleep 0.1
  done
  return 1
}
index_ready
check "ranks match the store before the faults" ranks_match

python3 "$HERE/tests/bench/service/acked_writes.py" "$URL" $((PAUSE * 9 + 6)) 8 "$DIR/acked" 100 &
WRITER=$!
sleep "$PAUSE"
T_KILL=$(ms); bash "$CLUSTER" kill-server 1 --dir "$DIR"
sleep "$PAUSE"
bash "$CLUSTER" start-server 1 --dir "$DIR" >/dev/null
sleep "$PAUSE"
T_PG=$(ms); bash "$CLUSTER" restart-pg --dir "$DIR"
T_PG_UP=$(ms)
sleep "$PAUSE"
T_FLUSH=$(ms)
for node in $(env_get REDIS_NODES); do redis-cli -h "${node%:*}" -p "${node##*:}" flushall >/dev/null; done
check "the index is rebuilt after the flush" index_ready
T_REBUILT=$(ms)
check "ranks match the store after the flush" ranks_match

# A real run, submitted to one process; whichever process claims it is killed while it verifies.
"$GAME" --headless --autoplay=good --runs 1 --seed 11 --data-dir "$DIR/game" --record "$DIR/run.rpl" >"$DIR/run.rec"
field() { grep -o "\"$1\":[0-9]*" "$DIR/run.rec" | head -1 | cut -d: -f2; }
score=$(field score); size=$(field size); level=$(field level)
version=$(sed -n 's/^project(Vorlix VERSION \([0-9.]*\).*/\1/p' "$HERE/CMakeLists.txt")
T_VERIFY=$(ms)
id=$(curl -s -X POST -H "Authorization: Bearer bench-token-0" -H "Content-Type: application/octet-stream" --data-binary "@$DIR/run.rpl" \
  "$URL/v1/submissions?account=bench-0&score=$score&size=$size&level=$level&version=$version" | tee "$DIR/submitted" | grep -o '"id":[0-9]*' | cut -d: -f2)
holder=""
for _ in $(seq 200); do
  holder=$(sql "SELECT claimed_by FROM submissions WHERE id = $id AND state = 0 AND lease_until > now()")
  [ -n "$holder" ] && break; sleep 0.01
done
killed=""
for i in 1 2 3; do
  if [ -n "$holder" ] && [ "${holder##*:}" = "$(cat "$DIR/server-$i/pid")" ]; then
    kill -9 "${holder##*:}"; killed=$i
  fi
done
check "the process verifying run $id was killed mid-job ($holder)" '[ -n "$killed" ]'
for _ in $(seq 300); do [ "$(sql "SELECT state FROM submissions WHERE id = $id")" != 0 ] && break; sleep 0.1; done
decided=$(sql "SELECT state || ' by ' || claimed_by FROM submissions WHERE id = $id")
check "run $id was decided by another process ($decided)" '[ "${decided%% *}" != 0 ] && [ "${decided##* by }" != "$holder" ]'
[ -n "$killed" ] && bash "$CLUSTER" start-server "$killed" --dir "$DIR" >/dev/null

wait "$WRITER"; WRITER=""
# Every acknowledged write is in the store.
awk '$2 == "account" {print $3}' "$DIR/acked" >"$DIR/accounts"
awk '$2 == "submission" {print $3}' "$DIR/acked" >"$DIR/submissions"
found_a=$(psql -qtAX "$PG" -c "CREATE TEMP TABLE a(id text)" -c "\\copy a FROM '$DIR/accounts'" \
            -c "SELECT COUNT(*) FROM accounts JOIN a USING(id)")
found_s=$(psql -qtAX "$PG" -c "CREATE TEMP TABLE s(id bigint)" -c "\\copy s FROM '$DIR/submissions'" \
            -c "SELECT COUNT(*) FROM submissions JOIN s USING(id)")
acked_a=$(wc -l <"$DIR/accounts"); acked_s=$(wc -l <"$DIR/submissions")
before() { awk -v t="$1" '$1 ~ /^[0-9]+$/ && $1 < t' "$DIR/acked" | wc -l; }
echo "| fault | acknowledged writes before | after it |"
echo "|---|---|---|"
echo "| kill -9 of one server process | $(before "$T_KILL") | $(before "$T_PG") |"
echo "| PostgreSQL restarted | $(before "$T_PG") | $(before "$T_FLUSH") |"
echo "| Redis flushed | $(before "$T_FLUSH") | $(before "$T_VERIFY") |"
echo "| verifying process killed mid-job | $(before "$T_VERIFY") | $((acked_a + acked_s)) |"
echo "acknowledged: $acked_a accounts, $acked_s submissions; in the store: $found_a accounts, $found_s submissions;" \
     "$(tail -1 "$DIR/acked"); PostgreSQL restart took $((T_PG_UP - T_PG)) ms; index rebuilt $((T_REBUILT - T_FLUSH)) ms after the flush"
check "no acknowledged account lost" '[ "$found_a" = "$acked_a" ]'
check "no acknowledged submission lost" '[ "$found_s" = "$acked_s" ]'
check "writes went on through the faults" '[ "$acked_a" -gt 50 ] && [ "$acked_s" -gt 50 ]'
exit $failed
