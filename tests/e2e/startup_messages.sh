#!/usr/bin/env bash
# Clear start-up messages: no display says so once (and how to play headless), a missing or damaged
# assets folder is named in one line, exit 1, and the save is left exactly as it was.
set -euo pipefail
bin="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
src_assets="$(cd "$(dirname "$0")/../../assets" && pwd)"

expect_one_line() { # name, exit code wanted, pattern, command...
    local name="$1" want="$2" pattern="$3"
    shift 3
    set +e
    err="$("$@" 2>&1 >/dev/null)"
    rc=$?
    set -e
    [ "$rc" -eq "$want" ] || { echo "$name: exit $rc, wanted $want: $err"; exit 1; }
    # Engine log lines written before start-up switches the log off are not the game's messages.
    err="$(printf '%s\n' "$err" | grep -v '^\[[0-9:.]*\] \[')"
    [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || { echo "$name: wanted one line, got: $err"; exit 1; }
    echo "$err" | grep -Eq "$pattern" || { echo "$name: unexpected message: $err"; exit 1; }
    echo "$name: $err"
}

# No display at all: playing needs one; a bounded run draws offscreen and says so.
expect_one_line "no display" 1 "no display found.*--headless" \
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$bin" --data-dir "$dir/d0"
expect_one_line "no display, bounded" 0 "no display found; drawing offscreen" \
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" "$bin" --frames 3 --mute --data-dir "$dir/d0"

# A save to protect.
"$bin" --headless --autoplay=good --runs 1 --data-dir "$dir/save" >/dev/null
before="$(cd "$dir/save" && find . -type f -exec sha256sum {} + | sort)"

expect_one_line "missing assets" 1 "assets folder $dir/none is missing" \
    env VORLIX_ASSETS_DIR="$dir/none" "$bin" --headless --data-dir "$dir/save"
mkdir -p "$dir/empty"
expect_one_line "empty assets" 1 "assets folder $dir/empty is damaged: it holds none of the game's data" \
    env VORLIX_ASSETS_DIR="$dir/empty" "$bin" --headless --autoplay --data-dir "$dir/save"
# A folder missing the one file the game cannot start without: the content check names it.
rm -rf "$dir/broken" && cp -r "$src_assets" "$dir/broken" && rm "$dir/broken/obstacles.json"
expect_one_line "without the catalogue" 1 "catalogue" \
    env VORLIX_ASSETS_DIR="$dir/broken" "$bin" --headless --autoplay --data-dir "$dir/save"

after="$(cd "$dir/save" && find . -type f -exec sha256sum {} + | sort)"
[ "$before" = "$after" ] || { echo "the save folder changed"; exit 1; }
echo "1 passed, 0 failed"
