#!/usr/bin/env bash
# Builds the release reader into build-release/: compiled with a profile of
# the program reading pages (tools/profile.sh) and linked with link-time
# optimisation, which together take about a sixth off reading and laying out
# a page. The published benchmark figures are measured on this tree. It
# compiles the program twice, so the everyday set-up (tools/setup.sh) does
# not.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/packages.sh
tools/profile.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNIGA_LTO=ON \
  -DKNIGA_BUILD_TESTS=OFF -DKNIGA_PROFILE_USE="$PWD/build-profile/counters" >/dev/null
# The profile was taken afresh, and the build does not see the counters
# as inputs: every object is compiled again with them.
cmake --build build-release --target clean >/dev/null
cmake --build build-release -j "$(nproc)" --target all benchmarks
echo "Release build in build-release/ (kniga and the benchmarks)."
