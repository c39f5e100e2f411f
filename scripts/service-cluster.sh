#!/usr/bin/env bash
# Starts and stops the online service at scale on 127.0.0.1: PostgreSQL and Redis (as an unprivileged
# user), nginx in front, and N vorlix-server processes on one data set. Everything it starts is
# recorded in DIR/pids and stopped by those process ids.
#
#   scripts/service-cluster.sh up [--dir DIR] [--servers N] [--redis-cluster] [--port PORT] [--bin FILE]
#                                 [--no-nginx] [--pg-memory MB]
#   scripts/service-cluster.sh down [--dir DIR]
#   scripts/service-cluster.sh env  [--dir DIR]      # prints PG_URL, REDIS_URL, SERVICE_URL, ...
#   scripts/service-cluster.sh front N [--dir DIR]   # replaces the servers and nginx with N servers
#   scripts/service-cluster.sh restart-pg | kill-server I | start-server I   [--dir DIR]
#
# --port is nginx's port (the service's address; a free one by default); servers, PostgreSQL and
# Redis take free ports.
# --server-args "..." adds options to every server; --pin puts server I on core I-1 (benchmarks).
set -euo pipefail

HERE="$(cd "$(dirname "$0")/.." && pwd)"
CMD="${1:-}"; shift || true
DIR="${TMPDIR:-/tmp}/vorlix-cluster"
SERVERS=2
REDIS_CLUSTER=0
NGINX=1
PORT=""
PG_MEMORY=256
BIN="$HERE/build/release/vorlix-server"
SERVER_ARGS=""
PIN=0
ARG=""
while [ $# -gt 0 ]; do
  case "$1" in
    --dir) DIR="$2"; shift 2 ;;
    --servers) SERVERS="$2"; shift 2 ;;
    --redis-cluster) REDIS_CLUSTER=1; shift ;;
    --no-nginx) NGINX=0; shift ;;
    --port) PORT="$2"; shift 2 ;;
    --bin) BIN="$2"; shift 2 ;;
    --pg-memory) PG_MEMORY="$2"; shift 2 ;;
    --server-args) SERVER_ARGS="$2"; shift 2 ;;
    --pin) PIN=1; shift ;;
    *) ARG="$1"; shift ;;
  esac
done

PGBIN="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)"
# PostgreSQL refuses to run as root: as root the databases run as the system's postgres user.
if [ "$(id -u)" -eq 0 ]; then AS=(runuser -u postgres --); DBUSER=postgres; else AS=(); DBUSER="$(id -un)"; fi

# A port below the kernel's range for outgoing connections (a load run leaves thousands of those
# in TIME_WAIT, and binding a port one of them holds fails) that nothing listens on.
free_port() {
  local p low
  low=$(awk '{print $1}' /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
  while :; do
    p=$(( 10000 + RANDOM % (low - 10000) ))
    if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then echo "$p"; return; fi
  done
}

wait_port() { # PORT SECONDS
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    if (exec 3<>/dev/tcp/127.0.0.1/$1) 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  echo "service-cluster: nothing answers on 127.0.0.1:$1" >&2; return 1
}

record() { echo "$1 $2" >>"$DIR/${3:-pids}"; } # NAME PID [FILE]

env_get() { sed -n "s/^$1=//p" "$DIR/env"; }

pg_up() {
  local port; port=$(free_port)
  mkdir -p "$DIR/pg"; chown "$DBUSER" "$DIR" "$DIR/pg" 2>/dev/null || true; chmod 700 "$DIR/pg"
  "${AS[@]}" "$PGBIN/initdb" -D "$DIR/pg/data" -U vorlix --auth=trust -E UTF8 --locale=C.UTF-8 >"$DIR/pg/initdb.log"
  # Loopback only; trust is fine for a throwaway cluster that no other address can reach.
  local opts="-p $port -k $DIR/pg -c listen_addresses=127.0.0.1 -c max_connections=300 \
    -c shared_buffers=${PG_MEMORY}MB -c synchronous_commit=on -c fsync=on -c max_wal_size=4GB"
  echo "PG_OPTS=$opts" >>"$DIR/env"
  "${AS[@]}" "$PGBIN/pg_ctl" -D "$DIR/pg/data" -l "$DIR/pg/log" -w -t 60 start -o "$opts" >/dev/null
  record postgres "$(head -1 "$DIR/pg/data/postmaster.pid")"
  "${AS[@]}" "$PGBIN/psql" -qX -h 127.0.0.1 -p "$port" -U vorlix -d postgres -c "CREATE DATABASE vorlix" >/dev/null
  echo "PG_PORT=$port" >>"$DIR/env"
  echo "PG_URL=postgres://vorlix@127.0.0.1:$port/vorlix" >>"$DIR/env"
}

redis_one() { # PORT [cluster]
  local port=$1 extra=()
  mkdir -p "$DIR/redis-$port"; chown "$DBUSER" "$DIR/redis-$port" 2>/dev/null || true
  [ "${2:-}" = cluster ] && extra=(--cluster-enabled yes --cluster-config-file "$DIR/redis-$port/nodes.conf")
  # No persistence: PostgreSQL is the truth and a restarted Redis rebuilds its index from it.
  "${AS[@]}" redis-server --bind 127.0.0.1 --port "$port" --dir "$DIR/redis-$port" --save "" --appendonly no \
    --daemonize yes --pidfile "$DIR/redis-$port/pid" --logfile "$DIR/redis-$port/log" "${extra[@]}"
  wait_port "$port" 10
  for _ in $(seq 50); do [ -s "$DIR/redis-$port/pid" ] && break; sleep 0.1; done
  record redis "$(cat "$DIR/redis-$port/pid")"
}

redis_up() {
  if [ "$REDIS_CLUSTER" = 1 ]; then
    local ports=() p
    for _ in 1 2 3; do p=$(free_port); redis_one "$p" cluster; ports+=("127.0.0.1:$p"); done
    redis-cli --cluster create "${ports[@]}" --cluster-replicas 0 --cluster-yes >"$DIR/redis-cluster.log"
    for _ in $(seq 100); do
      redis-cli -p "${ports[0]##*:}" cluster info | grep -q 'cluster_state:ok' && break; sleep 0.1
    done
    echo "REDIS_NODES=${ports[*]}" >>"$DIR/env"
    echo "REDIS_URL=redis://${ports[0]}" >>"$DIR/env"
  else
    p=$(free_port); redis_one "$p"
    echo "REDIS_NODES=127.0.0.1:$p" >>"$DIR/env"
    echo "REDIS_URL=redis://127.0.0.1:$p" >>"$DIR/env"
  fi
}

server_start() { # INDEX
  local i=$1 port pin=()
  port=$(env_get "SERVER_PORT_$i")
  if [ -z "$port" ]; then port=$(free_port); echo "SERVER_PORT_$i=$port" >>"$DIR/env"; fi
  [ "$(env_get PIN)" = 1 ] && pin=(taskset -c "$((i - 1))")
  mkdir -p "$DIR/server-$i"
  # shellcheck disable=SC2046 # the extra options are words
  local bin; bin=$(env_get BIN); bin=${bin:-$BIN}
  "${pin[@]}" "$bin" --postgres "$(env_get PG_URL)" --redis "$(env_get REDIS_URL)" --listen "127.0.0.1:$port" \
    $(env_get SERVER_ARGS) >>"$DIR/server-$i/log" 2>&1 &
  echo "$!" >"$DIR/server-$i/pid"
  record "server-$i" "$!" front-pids
  wait_port "$port" 30
}

front_up() { # N
  local i
  for ((i = 1; i <= $1; i++)); do server_start "$i"; done
  if [ "$NGINX" = 1 ] && [ "$1" -gt 0 ]; then nginx_up "$1"; fi
}

front_down() {
  [ -f "$DIR/front-pids" ] || return 0
  tac "$DIR/front-pids" | while read -r name pid; do stop_pid "$pid"; done
  rm -f "$DIR/front-pids"
}

nginx_up() { # N
  local upstream="" i
  for ((i = 1; i <= $1; i++)); do upstream+="    server 127.0.0.1:$(env_get "SERVER_PORT_$i") max_fails=2 fail_timeout=2s;\n"; done
  mkdir -p "$DIR/nginx"
  # The documented front, with this run's ports and folder filled in.
  sed -e "s|@UPSTREAM@|$upstream|" -e "s|@PORT@|$PORT|" -e "s|@DIR@|$DIR/nginx|g" \
    "$HERE/docs/nginx-vorlix.conf" >"$DIR/nginx/nginx.conf"
  nginx -c "$DIR/nginx/nginx.conf" -p "$DIR/nginx"
  wait_port "$PORT" 10
  record nginx "$(cat "$DIR/nginx/nginx.pid")" front-pids
  grep -q '^SERVICE_URL=' "$DIR/env" || echo "SERVICE_URL=http://127.0.0.1:$PORT" >>"$DIR/env"
}

stop_pid() { # PID
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
}

case "$CMD" in
  up)
    if [ -f "$DIR/pids" ]; then echo "service-cluster: $DIR is running (down first)" >&2; exit 1; fi
    rm -rf "$DIR"; mkdir -p "$DIR"; : >"$DIR/pids"; : >"$DIR/env"
    trap 'echo "service-cluster: start failed, stopping what started" >&2; "$0" down --dir "$DIR"' ERR
    { echo "SERVERS=$SERVERS"; echo "PIN=$PIN"; echo "SERVER_ARGS=$SERVER_ARGS"; echo "NGINX=$NGINX"
      echo "PORT=$PORT"; echo "BIN=$BIN"; } >>"$DIR/env"
    [ -n "$PORT" ] || PORT=$(free_port)
    sed -i "s/^PORT=.*/PORT=$PORT/" "$DIR/env"
    pg_up
    redis_up
    front_up "$SERVERS"
    trap - ERR
    cat "$DIR/env"
    ;;
  down)
    [ -f "$DIR/pids" ] || exit 0
    # The front first (servers finish their requests), then the stores.
    front_down
    tac "$DIR/pids" | while read -r name pid; do stop_pid "$pid"; done
    rm -f "$DIR/pids"
    ;;
  front)
    front_down
    NGINX=$(env_get NGINX); PORT=$(env_get PORT)
    sed -i "s/^SERVERS=.*/SERVERS=$ARG/" "$DIR/env"
    front_up "$ARG"
    ;;
  env) cat "$DIR/env" ;;
  kill-server) kill -9 "$(cat "$DIR/server-$ARG/pid")" ;;
  start-server) server_start "$ARG" ;;
  restart-pg)
    "${AS[@]}" "$PGBIN/pg_ctl" -D "$DIR/pg/data" -m fast -w stop >/dev/null
    "${AS[@]}" "$PGBIN/pg_ctl" -D "$DIR/pg/data" -l "$DIR/pg/log" -w -t 60 start -o "$(env_get PG_OPTS)" >/dev/null
    record postgres "$(head -1 "$DIR/pg/data/postmaster.pid")"
    ;;
  *) sed -n '2,13p' "$0"; exit 2 ;;
esac
