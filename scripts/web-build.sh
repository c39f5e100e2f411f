#!/usr/bin/env bash
# Builds the browser page into build/web (make web): the cached libraries first (scripts/web-deps.sh),
# then the game with Emscripten in build/web-obj.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(bash scripts/web-deps.sh | tail -n1)
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# -O2: the game plays at full speed in the page; the link's own optimiser passes cost little at -O2.
emcmake cmake -S . -B build/web-obj -DCMAKE_BUILD_TYPE=Release -DVORLIX_WEB_PREFIX="$prefix" \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build build/web-obj -j"${JOBS:-$(nproc)}"
mkdir -p build/web
for f in index.html index.js index.wasm index.worker.js index.data; do
  cp -p "build/web-obj/$f" build/web/
done
echo "web: build/web/index.html ($(du -ch build/web/index.{wasm,data,js} | tail -n1 | cut -f1) before compression)"
