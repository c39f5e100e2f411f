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
# in TIME_WAIT, and binding a port one of them holds fails) that nothing listens on. Another process
# can still take it before ours binds it: every start below tries again on a fresh port when its bind
# fails (the servers pick their own port).
free_port() {
  local p low
  low=$(awk '{print $1}' /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
  while :; do
    p=$(( 10000 + RANDOM % (low - 10000) ))
    if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then echo "$p"; return; fi
  done
}
TRIES=8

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

pg_opts() { # PORT
  # Loopback only; trust is fine for a throwaway cluster that no other address can reach.
  echo "-p $1 -k $DIR/pg -c listen_addresses=127.0.0.1 -c max_connections=300 \
    -c shared_buffers=${PG_MEMORY}MB -c synchronous_commit=on -c fsync=on -c max_wal_size=4GB"
}

pg_start() { # PORT: starts the cluster on PORT; on failure says why (the log's last errors)
  local from; from=$(stat -c %s "$DIR/pg/log" 2>/dev/null || echo 0)
  # Generous: a loaded machine can take long over crash recovery and the first checkpoint.
  if "${AS[@]}" "$PGBIN/pg_ctl" -D "$DIR/pg/data" -l "$DIR/pg/log" -w -t 180 start -o "$(pg_opts "$1")" >/dev/null 2>&1; then
    record postgres "$(head -1 "$DIR/pg/data/postmaster.pid")"
    return 0
  fi
  echo "service-cluster: PostgreSQL did not start on port $1:" >&2
  tail -c +$((from + 1)) "$DIR/pg/log" | grep -E 'FATAL|PANIC|ERROR|LOG: .*(could not|shut)' | tail -5 >&2 || true
  # A postmaster still starting when pg_ctl gave up holds the data folder: stop it before the next try.
  "${AS[@]}" "$PGBIN/pg_ctl" -D "$DIR/pg/data" -m immediate -w stop >/dev/null 2>&1 || true
  return 1
}

pg_up() {
  local port try
  mkdir -p "$DIR/pg"; chown "$DBUSER" "$DIR" "$DIR/pg" 2>/dev/null || true; chmod 700 "$DIR/pg"
  "${AS[@]}" "$PGBIN/initdb" -D "$DIR/pg/data" -U vorlix --auth=trust -E UTF8 --locale=C.UTF-8 >"$DIR/pg/initdb.log"
  for ((try = 1; ; try++)); do
    port=$(free_port)
    pg_start "$port" && break
    [ "$try" -lt "$TRIES" ] || return 1
  done
  echo "PG_PORT=$port" >>"$DIR/env"
  echo "PG_URL=postgres://vorlix@127.0.0.1:$port/vorlix" >>"$DIR/env"
  "${AS[@]}" "$PGBIN/psql" -qX -h 127.0.0.1 -p "$port" -U vorlix -d postgres -c "CREATE DATABASE vorlix" >/dev/null
}

redis_one() { # [cluster]: starts one Redis on a fresh port and prints the port
  local port try extra=() d
  for ((try = 1; try <= TRIES; try++)); do
    port=$(free_port); d="$DIR/redis-$port"
    rm -rf "$d"; mkdir -p "$d"; chown "$DBUSER" "$d" 2>/dev/null || true
    [ "${1:-}" = cluster ] && extra=(--cluster-enabled yes --cluster-config-file "$d/nodes.conf")
    # No persistence: PostgreSQL is the truth and a restarted Redis rebuilds its index from it.
    "${AS[@]}" redis-server --bind 127.0.0.1 --port "$port" --dir "$d" --save "" --appendonly no \
      --daemonize yes --pidfile "$d/pid" --logfile "$d/log" "${extra[@]}"
    # Redis writes its pid file once it listens, and ends when its bind fails.
    for _ in $(seq 100); do
      [ -s "$d/pid" ] && break
      grep -q 'aborting' "$d/log" 2>/dev/null && break
      sleep 0.1
    done
    if [ -s "$d/pid" ]; then
      record redis "$(cat "$d/pid")"
      wait_port "$port" 10 >&2
      echo "$port"; return 0
    fi
    echo "service-cluster: Redis did not start on port $port: $(tail -1 "$d/log" 2>/dev/null)" >&2
  done
  return 1
}

redis_up() {
  local p
  if [ "$REDIS_CLUSTER" = 1 ]; then
    local ports=()
    for _ in 1 2 3; do p=$(redis_one cluster); ports+=("127.0.0.1:$p"); done
    redis-cli --cluster create "${ports[@]}" --cluster-replicas 0 --cluster-yes >"$DIR/redis-cluster.log"
    for _ in $(seq 100); do
      redis-cli -p "${ports[0]##*:}" cluster info | grep -q 'cluster_state:ok' && break; sleep 0.1
    done
    echo "REDIS_NODES=${ports[*]}" >>"$DIR/env"
    echo "REDIS_URL=redis://${ports[0]}" >>"$DIR/env"
  else
    p=$(redis_one)
    echo "REDIS_NODES=127.0.0.1:$p" >>"$DIR/env"
    echo "REDIS_URL=redis://127.0.0.1:$p" >>"$DIR/env"
  fi
}

server_listen() { # INDEX PORT: starts server INDEX on PORT (0: one it picks); prints the bound port
  local i=$1 pin=() bin log="$DIR/server-$1/log" from pid line proxy=()
  [ "$(env_get PIN)" = 1 ] && pin=(taskset -c "$((i - 1))")
  # Behind nginx the client's address comes from its X-Forwarded-For.
  [ "$(env_get NGINX)" = 1 ] && proxy=(--trusted-proxy 127.0.0.1)
  mkdir -p "$DIR/server-$i"
  bin=$(env_get BIN); bin=${bin:-$BIN}
  from=$(stat -c %s "$log" 2>/dev/null || echo 0)
  # shellcheck disable=SC2046 # the extra options are words
  "${pin[@]}" "$bin" --postgres "$(env_get PG_URL)" --redis "$(env_get REDIS_URL)" --listen "127.0.0.1:$2" \
    "${proxy[@]}" $(env_get SERVER_ARGS) >>"$log" 2>&1 &
  pid=$!
  # The server prints the address it bound before it serves, or ends when it cannot bind.
  for _ in $(seq 600); do
    line=$(tail -c +$((from + 1)) "$log" 2>/dev/null | grep -o '"listening":"[0-9.]*:[0-9]*"' | head -1) || true
    if [ -n "$line" ]; then
      echo "$pid" >"$DIR/server-$i/pid"
      record "server-$i" "$pid" front-pids
      line=${line%\"}; echo "${line##*:}"; return 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
  echo "service-cluster: server $i did not start: $(tail -c +$((from + 1)) "$log" 2>/dev/null | tail -2)" >&2
  return 1
}

server_start() { # INDEX: a restart takes its old port back (nginx knows it), else a new one
  local i=$1 old port try
  old=$(env_get "SERVER_PORT_$i")
  for ((try = 1; try <= 3; try++)); do
    [ -n "$old" ] || break
    port=$(server_listen "$i" "$old") && return 0
    sleep 0.5
  done
  port=$(server_listen "$i" 0) || return 1
  sed -i "/^SERVER_PORT_$i=/d" "$DIR/env"; echo "SERVER_PORT_$i=$port" >>"$DIR/env"
  # The old port was taken meanwhile: a running nginx is told the new one.
  if [ -n "$old" ] && [ -s "$DIR/nginx/nginx.pid" ] && kill -0 "$(cat "$DIR/nginx/nginx.pid")" 2>/dev/null; then
    nginx_conf "$(env_get SERVERS)"
    nginx -c "$DIR/nginx/nginx.conf" -p "$DIR/nginx" -s reload
  fi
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

nginx_conf() { # N: the documented front, with this run's ports and folder filled in
  local upstream="" i
  for ((i = 1; i <= $1; i++)); do upstream+="    server 127.0.0.1:$(env_get "SERVER_PORT_$i") max_fails=2 fail_timeout=2s;\n"; done
  mkdir -p "$DIR/nginx"
  sed -e "s|@UPSTREAM@|$upstream|" -e "s|@PORT@|$(env_get PORT)|" -e "s|@DIR@|$DIR/nginx|g" \
    "$HERE/docs/nginx-vorlix.conf" >"$DIR/nginx/nginx.conf"
}

nginx_up() { # N
  local try fixed
  fixed=$(env_get PORT_GIVEN)
  for ((try = 1; ; try++)); do
    [ -n "$(env_get PORT)" ] || { echo "PORT=$(free_port)" >>"$DIR/env"; }
    nginx_conf "$1"
    # nginx fails to start when its bind fails; a port picked here is then picked again.
    nginx -c "$DIR/nginx/nginx.conf" -p "$DIR/nginx" 2>>"$DIR/nginx/start.log" && break
    if [ "$fixed" = 1 ] || [ "$try" -ge "$TRIES" ]; then
      echo "service-cluster: nginx did not start: $(tail -1 "$DIR/nginx/start.log")" >&2; return 1
    fi
    sed -i '/^PORT=/d' "$DIR/env"
  done
  PORT=$(env_get PORT)
  wait_port "$PORT" 10
  record nginx "$(cat "$DIR/nginx/nginx.pid")" front-pids
  sed -i '/^SERVICE_URL=/d' "$DIR/env"; echo "SERVICE_URL=http://127.0.0.1:$PORT" >>"$DIR/env"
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
      echo "BIN=$BIN"; [ -z "$PORT" ] || { echo "PORT=$PORT"; echo "PORT_GIVEN=1"; }; } >>"$DIR/env"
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
    NGINX=$(env_get NGINX)
    sed -i "s/^SERVERS=.*/SERVERS=$ARG/" "$DIR/env"
    front_up "$ARG"
    ;;
  env) cat "$DIR/env" ;;
  kill-server) kill -9 "$(cat "$DIR/server-$ARG/pid")" ;;
  start-server) server_start "$ARG" ;;
  restart-pg)
    "${AS[@]}" "$PGBIN/pg_ctl" -D "$DIR/pg/data" -m fast -w stop >/dev/null
    # Clients know the port: it is taken back (it was ours a moment ago).
    for try in 1 2 3; do pg_start "$(env_get PG_PORT)" && exit 0; sleep 1; done
    exit 1
    ;;
  *) sed -n '2,13p' "$0"; exit 2 ;;
esac
