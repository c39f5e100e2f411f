#!/usr/bin/env bash
# Replays: a good and a bad pilot session recorded headless play back to the same JSON lines (the third
# run is level 3 after wins on 1 and 2); playback writes no save; refused files exit 2 with one line; a
# tampered frame says where it diverged and exits 1.
set -euo pipefail
bin="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT

"$bin" --headless --autoplay=good --runs 3 --seed 11 --data-dir "$dir/g" --record "$dir/good.rpl" > "$dir/good.rec"
"$bin" --headless --autoplay=bad --runs 2 --data-dir "$dir/b" --record "$dir/bad.rpl" > "$dir/bad.rec"
cat "$dir/good.rec" "$dir/bad.rec"
grep -q '"run":3,"level":3,"result":"won".*"replay":"'"$dir"'/good.rpl"}$' "$dir/good.rec" || { echo "no level 3 win"; exit 1; }
grep -q '"result":"lost"' "$dir/bad.rec" || { echo "the bad pilot did not lose"; exit 1; }

for r in good bad; do
    "$bin" --headless --replay "$dir/$r.rpl" --data-dir "$dir/untouched" > "$dir/$r.play"
    diff "$dir/$r.rec" "$dir/$r.play" || { echo "$r: the playback differs"; exit 1; }
done
[ ! -e "$dir/untouched" ] || [ -z "$(ls -A "$dir/untouched")" ] || { echo "the playback wrote into the data folder"; exit 1; }

refuse() { # name, file, pattern
    set +e
    err="$("$bin" --headless --replay "$2" 2>&1 >/dev/null)"
    rc=$?
    set -e
    [ "$rc" -eq 2 ] || { echo "$1: exit $rc, wanted 2"; exit 1; }
    [ "$(printf '%s\n' "$err" | wc -l)" -eq 1 ] || { echo "$1: more than one line: $err"; exit 1; }
    echo "$err" | grep -q "$3" || { echo "$1: unexpected message: $err"; exit 1; }
    echo "$1: $err"
}
size=$(stat -c %s "$dir/good.rpl")
head -c $((size / 2)) "$dir/good.rpl" > "$dir/half.rpl"
head -c 12 "$dir/good.rpl" > "$dir/short.rpl"
head -c 3000 /dev/urandom > "$dir/noise.rpl"
printf 'VRLXRPLY\001\000\004\000\000\0009.99' > "$dir/future.rpl"
refuse "truncated" "$dir/half.rpl" "damaged or truncated"
refuse "cut in the header" "$dir/short.rpl" "truncated"
refuse "foreign" "$dir/noise.rpl" "not a Vorlix replay"
refuse "another version" "$dir/future.rpl" "recorded by Vorlix 9.99"
refuse "missing" "$dir/none.rpl" "cannot read"

# A replay that cannot be written is said at once, in one line before the first run's line, and no run
# line names the file.
set +e
"$bin" --headless --autoplay=good --runs 2 --seed 3 --data-dir "$dir/nowrite" --record /proc/vorlix-none/x.rpl \
    > "$dir/nowrite.out" 2> "$dir/nowrite.err"
rc=$?
set -e
[ "$rc" -eq 1 ] || { echo "unwritable record: exit $rc, wanted 1"; exit 1; }
[ "$(wc -l < "$dir/nowrite.err")" -eq 1 ] && grep -q "could not write the replay" "$dir/nowrite.err" ||
    { echo "unwritable record: $(cat "$dir/nowrite.err")"; exit 1; }
[ "$(wc -l < "$dir/nowrite.out")" -eq 2 ] && ! grep -q '"replay"' "$dir/nowrite.out" ||
    { echo "unwritable record: the run lines name the file: $(cat "$dir/nowrite.out")"; exit 1; }

# Forged run fields (the first run's level, then its starting size) under a valid checksum: refused
# before anything is built, in one line and little memory.
forge() { # offset within the first run's fields, value, output
    python3 - "$dir/good.rpl" "$3" "$1" "$2" <<'PY'
import struct, sys, zlib
b = bytearray(open(sys.argv[1], 'rb').read())
at = 8 + 2
at += 4 + struct.unpack_from('<I', b, at)[0] + 4   # version, session seed
at += 4 + struct.unpack_from('<I', b, at)[0] + 4   # first scene, run count
struct.pack_into('<i', b, at + int(sys.argv[3]), int(sys.argv[4]))
struct.pack_into('<I', b, len(b) - 4, zlib.crc32(bytes(b[:-4])) & 0xffffffff)
open(sys.argv[2], 'wb').write(b)
PY
}
forge 0 2147483647 "$dir/level-max.rpl"
forge 0 10000000 "$dir/level-10m.rpl"
forge 8 2147483647 "$dir/size-max.rpl"
for f in level-max level-10m size-max; do
    refuse "$f" "$dir/$f.rpl" "out of range"
    kb=$( { /usr/bin/time -f %M "$bin" --headless --replay "$dir/$f.rpl" 2>&1 >/dev/null || true; } | tail -1)
    [ "$kb" -lt 204800 ] || { echo "$f: $kb KB"; exit 1; }
done

# A frame's recorded state no longer matches: the playback names the frame and exits 1.
python3 - "$dir/good.rpl" "$dir/tampered.rpl" <<'PY'
import struct, sys, zlib
b = bytearray(open(sys.argv[1], 'rb').read())
frame_bytes = 37
k = 200  # 0-based frame to tamper with
n = None
# The frame count sits just before the frames: find it from the end.
total = (len(b) - 4)
for count in range(1, 1 << 20):
    start = total - count * frame_bytes
    if start < 4: break
    if struct.unpack_from('<I', b, start - 4)[0] == count:
        n = count; break
assert n, "frame count not found"
pos = total - n * frame_bytes + k * frame_bytes + frame_bytes - 4
struct.pack_into('<I', b, pos, struct.unpack_from('<I', b, pos)[0] ^ 1)
struct.pack_into('<I', b, len(b) - 4, zlib.crc32(bytes(b[:-4])) & 0xffffffff)
open(sys.argv[2], 'wb').write(b)
PY
set +e
err="$("$bin" --headless --replay "$dir/tampered.rpl" 2>&1 >/dev/null)"
rc=$?
set -e
echo "tampered: $err"
[ "$rc" -eq 1 ] || { echo "tampered: exit $rc, wanted 1"; exit 1; }
echo "$err" | grep -q "diverged at run [0-9]*, frame 201:" || { echo "tampered: wrong frame: $err"; exit 1; }
echo "1 passed, 0 failed"
