#!/usr/bin/env bash
# Installs what the browser build and its tests need, and builds the C libraries Emscripten would
# otherwise download as ports (SDL2, Bullet, FreeType, SQLite, Nettle) from Debian's source packages.
# Each library lands in a cache outside the clone keyed by its source version, so it is built once per
# machine. Prints the cache folder's prefix (the sysroot to build against) on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(emscripten chromium dpkg-dev tcl libglm-dev nlohmann-json3-dev libspdlog-dev libfmt-dev
          libstb-dev libcli11-dev fonts-dejavu-core libsdl2-dev libbullet-dev libfreetype-dev
          libsqlite3-dev nettle-dev)
# Source package of each library, named by one of its binary packages (whose version we match).
LIBS=(libsdl2-dev libbullet-dev libfreetype-dev libsqlite3-dev nettle-dev)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else SUDO="__none__"; fi
fi
as_root() {
  if [ "$SUDO" = "__none__" ]; then echo "web-deps: needs root for: $*" >&2; exit 1; fi
  $SUDO "$@"
}

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web-deps: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  as_root apt-get update -q >&2
  as_root apt-get install -y -q --no-install-recommends "${missing[@]}" >&2
fi
command -v node >/dev/null && command -v npm >/dev/null || {
  echo "web-deps: installing nodejs npm" >&2
  as_root apt-get install -y -q --no-install-recommends nodejs npm >&2
}

CACHE="${VORLIX_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/vorlix/web}"
EMVER=$(dpkg-query -W -f='${Version}' emscripten)
PREFIX="$CACHE/sysroot-emscripten-$EMVER"
mkdir -p "$PREFIX" "$CACHE/src"

# apt-get source needs a deb-src line; ours mirrors the binary sources.
src_list=/etc/apt/sources.list.d/vorlix-deb-src.sources
need_src=0
for lib in "${LIBS[@]}"; do
  key=$(dpkg-query -W -f='${source:Package}-${source:Version}' "$lib")
  [ -f "$PREFIX/.built-$key" ] || need_src=1
done
if [ $need_src = 1 ] && ! apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -q '^Sources$'; then
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  echo "web-deps: adding $src_list" >&2
  as_root tee "$src_list" >/dev/null <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $codename-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  as_root apt-get update -q >&2
fi

# Emscripten's optimiser needs Debian's acorn, which a Node.js from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# Every object is compiled with threads on: the game's worker threads need it, and a wasm link refuses
# to mix objects with and without shared memory.
export CFLAGS="-O2 -pthread" CXXFLAGS="-O2 -pthread" LDFLAGS="-pthread"
JOBS=${JOBS:-$(nproc)}

build_one() { # $1 source package, $2 its folder; builds and installs into $PREFIX
  local pkg=$1 dir=$2
  case "$pkg" in
    libsdl2)
      emcmake cmake -S "$dir" -B "$dir/em" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=ON -DSDL_PTHREADS=ON
      cmake --build "$dir/em" -j"$JOBS" && cmake --install "$dir/em" ;;
    bullet)
      # Only the three libraries the game links (no Bullet3, soft bodies or inverse dynamics), with their
      # headers laid out as Bullet installs them.
      emcmake cmake -S "$dir" -B "$dir/em" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF \
        -DBUILD_BULLET3=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
        -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
        -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
      cmake --build "$dir/em" -j"$JOBS" --target BulletDynamics BulletCollision LinearMath \
      && install -d "$PREFIX/include/bullet" "$PREFIX/lib" \
      && (cd "$dir/src" && find . -name '*.h' -exec install -Dm644 {} "$PREFIX/include/bullet/{}" \;) \
      && find "$dir/em" -name 'lib*.a' -exec install -m644 {} "$PREFIX/lib/" \; ;;
    freetype)
      emcmake cmake -S "$dir" -B "$dir/em" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$PREFIX" \
        -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
        -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
      cmake --build "$dir/em" -j"$JOBS" && cmake --install "$dir/em" ;;
    sqlite3)
      # The amalgamation is generated with the machine's own compiler and Tcl, then compiled for the page.
      mkdir -p "$dir/host"
      (cd "$dir/host" && CFLAGS=-O1 LDFLAGS= ../configure --disable-tcl --disable-readline >/dev/null \
       && make -j"$JOBS" sqlite3.c sqlite3.h \
       && emcc $CFLAGS -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION=1 -c sqlite3.c -o sqlite3.o \
       && emar rcs libsqlite3.a sqlite3.o \
       && install -d "$PREFIX/include" "$PREFIX/lib" \
       && install -m644 sqlite3.h "$PREFIX/include/" \
       && install -m644 libsqlite3.a "$PREFIX/lib/") ;;
    nettle)
      (cd "$dir" && emconfigure ./configure --prefix="$PREFIX" --disable-shared --enable-static \
         --disable-assembler --disable-public-key --disable-openssl --disable-documentation \
         --host=wasm32-unknown-emscripten --build="$(uname -m)-linux-gnu" \
       && emmake make -j"$JOBS" libnettle.a \
       && install -d "$PREFIX/include/nettle" "$PREFIX/lib" \
       && install -m644 ./*.h "$PREFIX/include/nettle/" \
       && install -m644 libnettle.a "$PREFIX/lib/") ;;
    *) echo "web-deps: no recipe for $pkg" >&2; return 1 ;;
  esac
}

for lib in "${LIBS[@]}"; do
  pkg=$(dpkg-query -W -f='${source:Package}' "$lib")
  ver=$(dpkg-query -W -f='${source:Version}' "$lib")
  key="$pkg-$ver"
  [ -f "$PREFIX/.built-$key" ] && continue
  echo "web-deps: building $key for the browser (once per machine)" >&2
  began=$SECONDS
  work="$CACHE/src/$key"
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -q "$pkg=$ver" >&2)
  dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)
  build_one "$pkg" "$dir" >"$work/build.log" 2>&1 || {
    echo "web-deps: building $key failed; see $work/build.log" >&2; tail -n 30 "$work/build.log" >&2; exit 1; }
  rm -rf "$dir"
  touch "$PREFIX/.built-$key"
  echo "web-deps: $key built in $((SECONDS - began)) s" >&2
done

echo "$PREFIX"
