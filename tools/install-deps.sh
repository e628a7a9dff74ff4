#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, only those that are missing.
# `install-deps.sh web` adds the large ones only the web page needs (Emscripten, terser for its
# script, zopfli for its images, Chromium for its browser tests, Node.js and npm); the web build
# and its tests ask for them.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  clang libclang-rt-14-dev
  python3
  nlohmann-json3-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev
  libstb-dev libopenal-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  fonts-comfortaa fonts-font-awesome
  libglfw3-dev xvfb xauth
  vorbis-tools
)
if [ "${1:-}" = "web" ]; then
  packages+=(emscripten chromium terser zopfli)
  # Node.js may come from elsewhere than Debian (with npm inside); only a missing one is added.
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
