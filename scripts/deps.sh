#!/usr/bin/env bash
# Installs every Debian package Vorlix needs to build, play and test.
# Idempotent: apt is only touched when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config git make
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev libopenal-dev
  libfreetype-dev fonts-dejavu-core libstb-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  nettle-dev nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev
  libcli11-dev libspdlog-dev libfmt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  clang libclang-rt-14-dev openssl
  ffmpeg nginx-light libcpp-httplib-dev time
  postgresql redis-server libpq-dev libhiredis-dev wrk hey
  desktop-file-utils appstream dpkg-dev
)

# --font-tools: also what scripts/make-cjk-fonts.sh needs to cut the shipped CJK font subsets again
# (not needed to build, play or test: the subsets are committed in assets/Fonts/).
if [ "${1:-}" = "--font-tools" ]; then PACKAGES+=(fonts-noto-cjk python3-fonttools); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
    echo "deps: missing ${missing[*]} and not root (no sudo available)" >&2; exit 1
  fi
fi

echo "deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
