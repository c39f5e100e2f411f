#!/usr/bin/env bash
# Start-up times: runs the game N times headless and N times in a window under Xvfb (pinned to two
# cores) and prints the medians of the milliseconds from process start to the first presented frame, to
# the loading screen's first frame and to the game scene's first frame, and the game scene's worst frame
# of its first second against that second's median frame.
#   scripts/startup-times.sh [BINARY] [RUNS]
set -euo pipefail
bin=${1:-build/release/vorlix}
runs=${2:-7}
cores=${VORLIX_STATS_CORES:-0,1}
[ -x "$bin" ] || { echo "startup-times: no executable at $bin" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "startup-times: xvfb-run is missing (scripts/deps.sh)" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for mode in headless window; do
    out="$tmp/$mode.jsonl"
    for ((i = 1; i <= runs; i++)); do
        data="$tmp/data-$mode-$i"
        mkdir -p "$data"
        if [ "$mode" = headless ]; then
            taskset -c "$cores" "$bin" --headless --frames 200 --startup-times --data-dir "$data" | grep '"startup"' >>"$out"
        else
            xvfb-run -a taskset -c "$cores" "$bin" --mute --frames 200 --startup-times --data-dir "$data" 2>/dev/null |
                grep '"startup"' >>"$out"
        fi
    done
    python3 - "$mode" "$out" <<'PY'
import json, statistics, sys
mode, path = sys.argv[1], sys.argv[2]
rows = [json.loads(l)["startup"] for l in open(path) if l.strip()]
med = lambda k: statistics.median(r[k] for r in rows)
ratio = statistics.median(r["game_max_frame_ms"] / r["game_median_frame_ms"] for r in rows)
print(f"{mode}: runs={len(rows)} first_frame_ms={med('first_frame_ms'):.0f} loading_ms={med('loading_ms'):.0f} "
      f"game_ms={med('game_ms'):.0f} game_first_second: median_frame_ms={med('game_median_frame_ms'):.2f} "
      f"max_frame_ms={med('game_max_frame_ms'):.2f} max/median={ratio:.1f}")
PY
done
