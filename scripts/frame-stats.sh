#!/usr/bin/env bash
# Windowed frame times of the pilot: runs the game N times per window size under Xvfb, pinned to two
# cores, and prints the median over the runs of each run's median, p95 and p99 (milliseconds).
#   scripts/frame-stats.sh [BINARY] [RUNS] [FRAMES] [SIZES...]
# Defaults: build/release/vorlix, 5 runs, 1800 frames, 540x960 and 1080x1920.
set -euo pipefail
bin=${1:-build/release/vorlix}
runs=${2:-5}
frames=${3:-1800}
shift $(( $# < 3 ? $# : 3 ))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(540x960 1080x1920)
cores=${VORLIX_STATS_CORES:-0,1}
[ -x "$bin" ] || { echo "frame-stats: no executable at $bin" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "frame-stats: xvfb-run is missing (scripts/deps.sh)" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in "${sizes[@]}"; do
    out="$tmp/$size.jsonl"
    for ((i = 1; i <= runs; i++)); do
        data="$tmp/data-$size-$i"
        mkdir -p "$data"
        xvfb-run -a -s "-screen 0 ${size}x24" taskset -c "$cores" "$bin" --autoplay --stats --mute \
            --frames "$frames" --window "$size" --data-dir "$data" --seed "$i" | grep '"stats"' >>"$out"
    done
    python3 - "$size" "$out" <<'PY'
import json, statistics, sys
size, path = sys.argv[1], sys.argv[2]
rows = [json.loads(l)["stats"] for l in open(path) if l.strip()]
med = lambda k: statistics.median(r[k] for r in rows)
each = " ".join(f"{r['p95_ms']:.1f}/{r['p99_ms']:.1f}" for r in rows)
print(f"{size}: runs={len(rows)} median_ms={med('median_ms'):.2f} p95_ms={med('p95_ms'):.2f} "
      f"p99_ms={med('p99_ms'):.2f} draw_calls={med('draw_calls'):.0f}  (p95/p99 per run: {each})")
PY
done
