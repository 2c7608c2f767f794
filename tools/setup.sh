#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (as root, or with sudo) and
# configures and builds everything into build/, optimised with a profile of
# the program reading pages (see below).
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

# The program is built twice. First a tree with counters (build-profile/)
# reads the demo collection and the test pages once; then build/ is compiled
# with what the counters recorded and the reader linked with link-time
# optimisation (CMakeLists.txt), which together take about a sixth off
# reading and laying out a page. KNIGA_PROFILE=0 skips the first step.
if [ "${KNIGA_PROFILE:-1}" != 0 ]; then
  tools/profile.sh
  PROFILE_FLAGS=(-DKNIGA_PROFILE_USE="$PWD/build-profile/counters")
else
  PROFILE_FLAGS=(-DKNIGA_PROFILE_USE=)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${PROFILE_FLAGS[@]}" >/dev/null
cmake --build build -j "$(nproc)"
