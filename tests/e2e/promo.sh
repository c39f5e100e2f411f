#!/usr/bin/env bash
# --promo against a local nginx file host: the first start downloads the list and the clip and plays it on
# the promotion page over home; a second start with the host stopped plays it from the cache.
set -u
bin="$(realpath "$1")"
work="$(mktemp -d)"
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
command -v nginx >/dev/null || { echo "skip: no nginx"; exit 0; }
command -v ffmpeg >/dev/null || { echo "skip: no ffmpeg"; exit 0; }

files="$work/www/site/zuvgames/files"
mkdir -p "$files" "$work/data" "$work/nginx"
printf 'APPLIST\n{\nAPP vorlix.snake com.zuv.vorlix 1\nAPP ballz com.zuv.ballz 3\n}\n' >"$files/applist_android_video.txt"
ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc=size=160x240:rate=30:duration=2 \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$files/ballz.mp4" || fail "ffmpeg could not make the clip"

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
# A port below the kernel's range for outgoing connections (another test's client socket may hold one
# inside it, and then the bind fails); a port someone takes between the check and the bind gets a retry.
low=$(awk '{print $1}' /proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || echo 32768)
for _ in 1 2 3 4 5; do
    port=$((10000 + RANDOM % (low - 10000)))
    listening "$port" && continue
    cat >"$work/nginx/nginx.conf" <<CONF
daemon off; master_process off; worker_processes 1; pid $work/nginx/nginx.pid; error_log $work/nginx/error.log;
events { worker_connections 32; }
http { access_log $work/nginx/access.log; client_body_temp_path $work/nginx; proxy_temp_path $work/nginx;
  fastcgi_temp_path $work/nginx; uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  server { listen 127.0.0.1:$port; root $work/www; } }
CONF
    nginx -q -e "$work/nginx/error.log" -p "$work/nginx" -c "$work/nginx/nginx.conf" &
    pid=$!
    for _ in $(seq 100); do
        listening "$port" && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && listening "$port" && break
    kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    pid=""
done
[ -n "$pid" ] || fail "nginx did not start"

run() { "$bin" --headless --promo --promo-host "http://127.0.0.1:$port" --data-dir "$work/data" --frames 400 --log 2>&1; }
out=$(run) || fail "first start exited $?"
for line in "ballz loaded" "SAVING DONE  http://127.0.0.1:$port/site/zuvgames/files/ballz.mp4" "Done Preparing Video" "Playing Video"; do
    printf '%s' "$out" | grep -qF -- "$line" || fail "first start: no '$line'"
done
printf '%s' "$out" | grep -qF "vorlix.snake.mp4" && fail "the game's own entry was downloaded"

kill "$pid"; wait "$pid" 2>/dev/null; pid=""
out=$(run) || fail "second start exited $?"
for line in "using the cached list" "ballz loaded" "Playing Video"; do
    printf '%s' "$out" | grep -qF -- "$line" || fail "second start: no '$line'"
done
printf '%s' "$out" | grep -qF "SAVING" && fail "second start downloaded again"
echo ok
