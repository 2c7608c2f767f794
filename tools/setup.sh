#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (as root, or with sudo) and
# configures and builds everything into build/: one plain optimised tree
# (RelWithDebInfo), compiled through ccache so that a second set-up, or a
# fresh clone on a machine that built before, recompiles only what changed.
# The profiled, link-time-optimised reader is a separate step:
# tools/release.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES="g++ cmake ninja-build pkg-config ccache qt6-base-dev libgl-dev libjpeg-dev libpng-dev libgtest-dev libgmock-dev \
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

# Paths below the checkout are hashed relative to it, so two clones share
# the compiler cache.
export CCACHE_BASEDIR="$PWD"
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The options are given every time so that a tree configured otherwise
# before (profile, link-time optimisation) becomes the plain one again.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNIGA_LTO=OFF \
  -DKNIGA_PROFILE_USE= -DKNIGA_PROFILE_GENERATE= "${LAUNCHER[@]}" ${KNIGA_CMAKE_ARGS:-} >/dev/null
cmake --build build -j "$(nproc)"
