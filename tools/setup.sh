#!/usr/bin/env bash
# Installs what the build needs on Debian 12 (as root, or with sudo) and
# configures and builds into build/: one plain optimised tree
# (RelWithDebInfo), compiled through ccache so that a second set-up
# recompiles only what changed.
# The profiled, link-time-optimised reader is a separate step:
# tools/release.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/packages.sh

LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The test programs' precompiled header can be cached only with these.
export CCACHE_SLOPPINESS=pch_defines,time_macros
# The options are given every time so that a tree configured otherwise
# before (profile, link-time optimisation) becomes the plain one again.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNIGA_LTO=OFF \
  -DKNIGA_PROFILE_USE= -DKNIGA_PROFILE_GENERATE= "${LAUNCHER[@]}" ${KNIGA_CMAKE_ARGS:-} >/dev/null
# Targets named on the command line are built alone (tools/run-demo.sh
# needs only the reader); without any, everything is.
cmake --build build -j "$(nproc)" ${1:+--target "$@"}
