#!/usr/bin/env bash
# The install: `cmake --install` into a temporary prefix gives a game that runs headless from there and
# finds its data in share/vorlix, a valid desktop entry and AppStream metainfo, four icon sizes, and a
# compressed manual page that lists every option of --help, and the copyright file and changelog.
set -euo pipefail
bin="$1"
build="$(cd "$(dirname "$bin")" && pwd)"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
prefix="$dir/prefix"

cmake --install "$build" --prefix "$prefix" >/dev/null
[ -x "$prefix/games/vorlix" ] || { echo "no binary in games/"; exit 1; }
[ -f "$prefix/share/vorlix/obstacles.json" ] || { echo "no assets in share/vorlix/"; exit 1; }

# The installed copy runs on its own data (the source tree is not where it looks).
env -u VORLIX_ASSETS_DIR "$prefix/games/vorlix" --headless --frames 60 --data-dir "$dir/data"
mv "$prefix/share/vorlix" "$prefix/share/vorlix.moved"
set +e
err="$(env -u VORLIX_ASSETS_DIR "$prefix/games/vorlix" --headless --frames 5 --data-dir "$dir/data" 2>&1)"
rc=$?
set -e
[ "$rc" -eq 1 ] && echo "$err" | grep -q "$prefix/share/vorlix is missing" || { echo "moved data not named: $err"; exit 1; }
mv "$prefix/share/vorlix.moved" "$prefix/share/vorlix"

desktop-file-validate "$prefix/share/applications/com.zuv.vorlix.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/com.zuv.vorlix.metainfo.xml"
for size in 64 128 256 512; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/com.zuv.vorlix.png"
    [ -f "$icon" ] || { echo "no $size px icon"; exit 1; }
    # PNG header: width and height as big-endian words at bytes 16 and 20.
    [ "$(od -An -tu1 -j16 -N8 "$icon" | tr -s ' ' | sed 's/^ //')" = "0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))" ] \
        || { echo "icon $size has the wrong size"; exit 1; }
done
[ -f "$prefix/share/doc/vorlix/copyright" ] && [ -f "$prefix/share/doc/vorlix/changelog.gz" ] \
    || { echo "no copyright or changelog in share/doc/vorlix"; exit 1; }
man="$dir/vorlix.6"
gzip -dc "$prefix/share/man/man6/vorlix.6.gz" > "$man" || { echo "no compressed manual page"; exit 1; }
for o in $("$prefix/games/vorlix" --help | grep -oE -- '--[a-z][a-z-]+' | sort -u); do
    grep -q -- "$(echo "$o" | sed 's/-/\\\\-/g')" "$man" || { echo "the manual page misses $o"; exit 1; }
done
echo "1 passed, 0 failed"
