#!/usr/bin/env bash
# The window under Xvfb writes frame 120 (the game scene, after the logo and loading screens) as a 540x960 PNG and exits 0; bad window/screenshot options exit 2.
set -u
bin="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() { echo "FAIL: $*"; exit 1; }

for args in "--window 12" "--window 540x" "--window 0x960" "--screenshot-frame 5" \
            "--headless --screenshot x.png" "--screenshot out.png --screenshot-frame 0"; do
    # shellcheck disable=SC2086
    "$bin" $args --data-dir "$work/data" >/dev/null 2>"$work/err"
    rc=$?
    [ "$rc" -eq 2 ] || fail "'$args' exited $rc, wanted 2"
    [ "$(wc -l <"$work/err")" -ge 1 ] || fail "'$args' printed no reason"
done

if ! command -v xvfb-run >/dev/null; then
    echo "SKIP: xvfb-run is not installed"
    exit 0
fi
# Mesa's GL drivers leave a few one-time allocations behind at exit; only this windowed run skips leak checks.
ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" xvfb-run -a "$bin" --screenshot out.png --screenshot-frame 120 --mute --data-dir "$work/data" 2>"$work/err"
rc=$?
[ "$rc" -eq 0 ] || { cat "$work/err"; fail "screenshot run exited $rc"; }
[ -f out.png ] || fail "no out.png"
[ "$(head -c 8 out.png | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "out.png is not a PNG"
size=$(od -An -tu1 -j16 -N8 out.png | tr -s ' ' | sed 's/^ //')
read -r w3 w2 w1 w0 h3 h2 h1 h0 <<<"$size"
width=$(( (w3 << 24) | (w2 << 16) | (w1 << 8) | w0 ))
height=$(( (h3 << 24) | (h2 << 16) | (h1 << 8) | h0 ))
[ "$width" -eq 540 ] && [ "$height" -eq 960 ] || fail "out.png is ${width}x${height}, wanted 540x960"
# A flat frame compresses to a few kilobytes; the game scene is far richer than that.
bytes=$(wc -c <out.png)
[ "$bytes" -gt 50000 ] || fail "out.png has only $bytes bytes: the frame looks empty"
echo "ok: ${width}x${height}, $bytes bytes"
