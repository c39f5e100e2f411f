#!/usr/bin/env bash
# Regenerates the README's screenshots (docs/screenshots/home.png, run.png, win.png) by playing the
# committed replay docs/screenshots/session.rpl in the window and capturing its moments.
#   scripts/screenshots.sh            play the committed replay (exact, repeatable pictures)
#   scripts/screenshots.sh --record   first record a new session with the good pilot (needed when a
#                                     gameplay change makes the old replay diverge)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${VORLIX_BIN:-$root/build/release/vorlix}"
shots="$root/docs/screenshots"
replay="$shots/session.rpl"
[ -x "$bin" ] || { echo "screenshots: build the game first (make build)"; exit 1; }

if [ "${1:-}" = "--record" ]; then
    data="$(mktemp -d)"
    "$bin" --headless --autoplay=good --runs 1 --seed 3 --data-dir "$data" --record "$replay"
    rm -rf "$data"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
run=(xvfb-run -a -s "-screen 0 1280x1024x24")
command -v xvfb-run >/dev/null || { run=(env SDL_VIDEODRIVER=offscreen); }
"${run[@]}" "$bin" --replay "$replay" --mute --screenshot "$work/shot.png" \
    --screenshot-at ready,fever,win-panel > /dev/null
for pair in ready:home fever:run win-panel:win; do
    moment="${pair%%:*}"
    name="${pair##*:}"
    [ -f "$work/shot-$moment.png" ] || { echo "screenshots: the replay never reached '$moment'"; exit 1; }
    cp "$work/shot-$moment.png" "$shots/$name.png"
    echo "screenshots: $shots/$name.png"
done
