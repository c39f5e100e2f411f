#!/usr/bin/env bash
# Frames that take longer than 33 ms while the game does its heavy one-off work: a 31 MB download that
# is no video, a 4096x4096 clip from the promotion host (sent at 8 MB/s, so they land after start-up), and 30 F12 presses 0.1 s apart. Each case plays
# the window under Xvfb (FRAMES frames; the pilot plays all but the presses) and prints --stats'
# `over_33ms` (how many frames) and `slowest` next to a baseline with nothing of the kind; the first
# frames (start-up) are over 33 ms in every case.
#   scripts/stall-frames.sh [BINARY] [FRAMES]
# VORLIX_STATS_CORES picks the cores (0,1), VORLIX_STATS_ARGS adds options.
set -euo pipefail
bin=$(realpath "${1:-build/release/vorlix}")
frames=${2:-900}
cores=${VORLIX_STATS_CORES:-0,1}
read -r -a extra <<<"${VORLIX_STATS_ARGS:-}"
for tool in xvfb-run nginx ffmpeg xdotool; do
    command -v "$tool" >/dev/null || { echo "stall-frames: $tool is missing (scripts/deps.sh)" >&2; exit 2; }
done
work=$(mktemp -d)
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

files="$work/www/site/zuvgames/files"
mkdir -p "$files" "$work/nginx"
printf 'APPLIST\n{\nAPP ballz com.zuv.ballz 3\n}\n' >"$files/applist_android_video.txt"
head -c 31000000 /dev/urandom >"$work/junk.mp4"
ffmpeg -nostdin -hide_banner -loglevel error -f lavfi -i testsrc=size=4096x4096:rate=30:duration=2 \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p "$work/huge.mp4"

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }
port=$((20000 + RANDOM % 10000))
cat >"$work/nginx/nginx.conf" <<CONF
daemon off; master_process off; worker_processes 1; pid $work/nginx/nginx.pid; error_log $work/nginx/error.log;
events { worker_connections 32; }
http { access_log off; client_body_temp_path $work/nginx; proxy_temp_path $work/nginx;
  fastcgi_temp_path $work/nginx; uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  server { listen 127.0.0.1:$port; root $work/www; limit_rate 8m; } }
CONF
nginx -q -e "$work/nginx/error.log" -p "$work/nginx" -c "$work/nginx/nginx.conf" &
pid=$!
for _ in $(seq 100); do listening "$port" && break; sleep 0.05; done
listening "$port" || { echo "stall-frames: nginx did not start" >&2; exit 1; }

# play NAME: one windowed session; with KEYS=keys, 30 F12 presses 0.1 s apart from the third second
# (without the pilot, whose input replaces the keyboard's).
play() {
    local name=$1 data="$work/data-$1" pilot=--autoplay
    [ "$KEYS" = keys ] && pilot=--direct
    mkdir -p "$data"
    local shots="$data/shots"
    mkdir -p "$shots"
    (cd "$shots" && taskset -c "$cores" xvfb-run -a -s "-screen 0 540x960x24" bash -c '
        "$@" &
        game=$!
        if [ "$KEYS" = keys ]; then
            xdotool search --sync --pid "$game" >/dev/null 2>&1
            sleep 3
            for _ in $(seq 30); do xdotool key F12 2>/dev/null; sleep 0.1; done
        fi
        wait $game' _ "$bin" $pilot --promo --promo-host "http://127.0.0.1:$port" --stats --mute \
        --frames "$frames" --data-dir "$data" --seed 7 ${extra[@]+"${extra[@]}"}) | grep '"stats"' |
        python3 -c 'import json, sys
s = json.loads(sys.stdin.read())["stats"]
keys = ("frames", "median_ms", "p99_ms", "over_33ms", "slowest", "peak_mb")
print(sys.argv[1].rjust(10) + ": " + " ".join(k + "=" + str(s[k]) for k in keys))' "$name"
}
export KEYS=none
rm -f "$files/ballz.mp4"
play baseline
cp "$work/junk.mp4" "$files/ballz.mp4"
play junk31MB
cp "$work/huge.mp4" "$files/ballz.mp4"
play clip4096
rm -f "$files/ballz.mp4"
KEYS=keys play f12x30
echo "    f12x30: $(find "$work/data-f12x30" -name '*_screenshot.png' | wc -l) screenshots written"
