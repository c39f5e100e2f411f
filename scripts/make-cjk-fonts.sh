#!/usr/bin/env bash
# Cuts the CJK fonts the game ships (assets/Fonts/) out of Debian's Noto Sans CJK: each face keeps only
# the characters of its own table (Text/Jpn, Text/Kor, Text/Zho) and the three languages' own names, so
# the full collections (about 90 MB) need not ship. Run it after changing those tables; the label-fit
# test fails on a character no font can draw.
#   needs: fonts-noto-cjk python3-fonttools (scripts/deps.sh --font-tools; not needed to build or test)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
src=/usr/share/fonts/opentype/noto
out="$root/assets/Fonts"
/usr/bin/python3 -c "import fontTools.subset" 2>/dev/null || { echo "make-cjk-fonts: install python3-fonttools"; exit 1; }
[ -f "$src/NotoSansCJK-Regular.ttc" ] || { echo "make-cjk-fonts: install fonts-noto-cjk"; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
names="日本語한국어简体中文"
# Faces of the collection: 0 JP, 1 KR, 2 SC.
for pair in Jpn:JP:0 Kor:KR:1 Zho:SC:2; do
    IFS=: read -r table face index <<< "$pair"
    # The quoted texts of the table (comments dropped), plus the names; ASCII comes from DejaVu.
    { sed -n 's/^[^"]*"\(.*\)"[^"]*$/\1/p' "$root/assets/Text/$table/Menu.txt"; echo "$names"; } \
        | LC_ALL=C.UTF-8 grep -o '[^ -~]' | LC_ALL=C.UTF-8 sort -u | tr -d '\n' > "$work/$face.txt"
    for weight in Regular Bold; do
        /usr/bin/python3 -m fontTools.subset "$src/NotoSansCJK-$weight.ttc" --font-number="$index" --text-file="$work/$face.txt" \
            --layout-features='*' --no-hinting --desubroutinize --name-IDs='*' --name-languages='*' \
            --output-file="$out/NotoSansCJK$face-$weight-subset.otf"
        echo "make-cjk-fonts: $out/NotoSansCJK$face-$weight-subset.otf ($(wc -m < "$work/$face.txt") characters)"
    done
done
