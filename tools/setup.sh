#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (as root, or with sudo) and
# configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES="g++ cmake ninja-build pkg-config qt6-base-dev libgl-dev libjpeg-dev libpng-dev libgtest-dev libgmock-dev \
libbenchmark-dev libgif-dev libsqlite3-dev fonts-liberation fonts-dejavu-core xvfb xauth xdotool imagemagick"

missing=()
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
