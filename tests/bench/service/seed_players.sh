#!/usr/bin/env bash
# Bulk-loads N ranked players into the PostgreSQL store with COPY: accounts "bench-I" (the first
# TOKENS of them get the bearer token "bench-token-I"), each with a best on the all-time score and
# size boards, then drops the Redis index's ready marks so the servers rebuild it from the store.
#   seed_players.sh PG_URL REDIS_NODES N [TOKENS]
set -euo pipefail
PG="$1"; NODES="$2"; N="$3"; TOKENS="${4:-1000}"
NOW=$(( $(date +%s) * 1000 ))
psql() { command psql -qX -v ON_ERROR_STOP=1 "$PG" "$@"; }

start=$(date +%s%3N)
# Values spread so ranks are mostly distinct with some ties; times vary so ties order by time.
awk -v n="$N" -v now="$NOW" 'BEGIN { for (i = 0; i < n; i++) printf "bench-%d\tseed-%d\tBench%d\t%d\n", i, i, i, now }' |
  psql -c "COPY accounts(id, token_hash, name, created_ms) FROM STDIN"
awk -v n="$N" -v now="$NOW" 'BEGIN { for (i = 0; i < n; i++) {
    v = (i * 7919) % (n + 1); t = now - (i % 86400000)
    printf "0\tall\tbench-%d\t%d\t%d\n1\tall\tbench-%d\t%d\t%d\n", i, v, t, i, int(v / 8), t } }' |
  psql -c "COPY bests(board, bucket, account_id, value, achieved_ms) FROM STDIN"
psql -c "UPDATE accounts SET token_hash = encode(sha256(convert_to('bench-token-' || substr(id, 7), 'UTF8')), 'hex')
         WHERE id IN (SELECT 'bench-' || g FROM generate_series(0, $TOKENS - 1) g)"
psql -c "VACUUM ANALYZE accounts" -c "VACUUM ANALYZE bests"
end=$(date +%s%3N)
echo "seed: $N players (2 boards) copied in $((end - start)) ms"
for node in $NODES; do
  h=${node%:*}; p=${node##*:}
  redis-cli -h "$h" -p "$p" --scan --pattern 'vx:*ready' | while read -r k; do redis-cli -h "$h" -p "$p" del "$k" >/dev/null; done
done
