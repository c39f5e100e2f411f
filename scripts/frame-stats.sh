#!/usr/bin/env bash
# Windowed frame times of the pilot: runs the game N times per window size under Xvfb, pinned to two
# cores (the X server too), and prints the median over the runs of each run's figures in milliseconds:
# work time median, p95 and p99; presented-frame intervals p95, p99 and max; input-to-present median
# and p95.
#   scripts/frame-stats.sh [BINARY] [RUNS] [FRAMES] [SIZES...]
# Defaults: build/release/vorlix, 5 runs, 1800 frames, 540x960 and 1080x1920. VORLIX_STATS_CORES picks
# the cores (0,1), VORLIX_STATS_ARGS adds options (e.g. "--scene-scale 1").
set -euo pipefail
bin=${1:-build/release/vorlix}
runs=${2:-5}
frames=${3:-1800}
shift $(( $# < 3 ? $# : 3 ))
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(540x960 1080x1920)
cores=${VORLIX_STATS_CORES:-0,1}
read -r -a extra <<<"${VORLIX_STATS_ARGS:-}"
[ -x "$bin" ] || { echo "frame-stats: no executable at $bin" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "frame-stats: xvfb-run is missing (scripts/deps.sh)" >&2; exit 2; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for size in "${sizes[@]}"; do
    out="$tmp/$size.jsonl"
    for ((i = 1; i <= runs; i++)); do
        data="$tmp/data-$size-$i"
        mkdir -p "$data"
        taskset -c "$cores" xvfb-run -a -s "-screen 0 ${size}x24" "$bin" --autoplay --stats --mute \
            --frames "$frames" --window "$size" --data-dir "$data" --seed "$i" ${extra[@]+"${extra[@]}"} |
            grep '"stats"' >>"$out"
    done
    python3 - "$size" "$out" <<'PY'
import json, statistics, sys
size, path = sys.argv[1], sys.argv[2]
rows = [json.loads(l)["stats"] for l in open(path) if l.strip()]
med = lambda f: statistics.median(f(r) for r in rows)
key = lambda k: med(lambda r: r.get(k, 0))
each = " ".join(f"{r['p95_ms']:.1f}/{r['p99_ms']:.1f}/{r.get('present_p95_ms', 0):.1f}" for r in rows)
print(f"{size}: runs={len(rows)} median_ms={key('median_ms'):.2f} p95_ms={key('p95_ms'):.2f} "
      f"p99_ms={key('p99_ms'):.2f} present_p95_ms={key('present_p95_ms'):.2f} "
      f"present_p99_ms={key('present_p99_ms'):.2f} max_ms={key('max_ms'):.1f} "
      f"input_ms={med(lambda r: r.get('input_ms', [0, 0])[0]):.1f}/{med(lambda r: r.get('input_ms', [0, 0])[1]):.1f} "
      f"draw_calls={key('draw_calls'):.0f} peak_mb={key('peak_mb'):.0f}  (p95/p99/present_p95 per run: {each})")
PY
done
