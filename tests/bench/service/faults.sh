#!/usr/bin/env bash
# Faults under load, each with a count of acknowledged writes: while clients write through nginx to
# three server processes, one process is killed with -9 (and started again), PostgreSQL is restarted
# and Redis is flushed (ranks are compared with the store once rebuilt); at the end every acknowledged
# write must be in PostgreSQL. Before that, the process verifying a run is killed mid-job (another
# process must finish it), and a verifier child alone is killed (its run must still be verified). Exit status 0 only when nothing was lost and every check held.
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

# Before the writers start, while the queue holds no other run (theirs are thousands of junk ones):
# a real run is submitted; the process verifying it is killed while its verifier child plays it (the
# child is seen in /proc, with no database round trip between), and another process must decide it.
"$GAME" --headless --autoplay=good --runs 1 --seed 11 --data-dir "$DIR/game" --record "$DIR/run.rpl" >"$DIR/run.rec"
field() { grep -o "\"$1\":[0-9]*" "$DIR/run.rec" | head -1 | cut -d: -f2; }
score=$(field score); size=$(field size); level=$(field level)
version=$(sed -n 's/^project(Vorlix VERSION \([0-9.]*\).*/\1/p' "$HERE/CMakeLists.txt")
submit() {
  curl -s -X POST -H "Authorization: Bearer bench-token-0" -H "Content-Type: application/octet-stream" --data-binary "@$DIR/run.rpl" \
    "$URL/v1/submissions?account=bench-0&score=$score&size=$size&level=$level&version=$version" | grep -o '"id":[0-9]*' | cut -d: -f2
}
verifying() { # waits for a server's verifier child: prints "INDEX SERVER-PID CHILD-PIDS"
  local i pid kids f k
  for _ in $(seq 20000); do
    for i in 1 2 3; do
      read -r pid <"$DIR/server-$i/pid"; kids=""
      for f in /proc/"$pid"/task/*/children; do k=""; read -r k <"$f" 2>/dev/null || true; [ -z "$k" ] || kids+=" $k"; done
      [ -n "$kids" ] && { echo "$i $pid$kids"; return 0; }
    done
  done
  return 1
}
decided() { # ID -> "STATE by HOLDER" once decided
  local d
  for _ in $(seq 300); do
    d=$(sql "SELECT state || ' by ' || claimed_by FROM submissions WHERE id = $1 AND state <> 0")
    [ -n "$d" ] && { echo "$d"; return 0; }; sleep 0.1
  done
  echo "0 by nobody"
}
# The verdict can land between seeing the child and the kill: then again, with a new submission.
for attempt in 1 2 3; do
  id=$(submit)
  read -r killed holder kids < <(verifying) || { killed=""; break; }
  kill -9 "$holder"
  # Its verifier child ends with it once it has started; one caught at its very start would play on.
  kill -9 $kids 2>/dev/null || true
  decided=$(decided "$id")
  bash "$CLUSTER" start-server "$killed" --dir "$DIR" >/dev/null
  [ "${decided##*:}" != "$holder" ] && break
done
check "the process verifying run $id was killed mid-job (pid ${holder:-none}, attempt $attempt)" '[ -n "$killed" ]'
check "run $id was decided by another process ($decided)" '[ "${decided%% *}" = 1 ] && [ "${decided##*:}" != "$holder" ]'
# Only the verifier child is killed, as an operator or the OOM killer would: the run goes back to the
# queue and is verified, not refused.
id=$(submit)
read -r _ _ kids < <(verifying) && kill -9 $kids
decided=$(decided "$id")
check "run $id, its verifier killed, was verified all the same ($decided)" '[ -n "$kids" ] && [ "${decided%% *}" = 1 ]'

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
echo "| Redis flushed | $(before "$T_FLUSH") | $((acked_a + acked_s)) |"
echo "acknowledged: $acked_a accounts, $acked_s submissions; in the store: $found_a accounts, $found_s submissions;" \
     "$(tail -1 "$DIR/acked"); PostgreSQL restart took $((T_PG_UP - T_PG)) ms; index rebuilt $((T_REBUILT - T_FLUSH)) ms after the flush"
check "no acknowledged account lost" '[ "$found_a" = "$acked_a" ]'
check "no acknowledged submission lost" '[ "$found_s" = "$acked_s" ]'
check "writes went on through the faults" '[ "$acked_a" -gt 50 ] && [ "$acked_s" -gt 50 ]'
exit $failed
