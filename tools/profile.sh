#!/usr/bin/env bash
# Builds the reader with profile counters in build-profile/tree and lets it
# lay out the demo collection and the test pages at a wide and a narrow
# width; the counters land in build-profile/counters for the optimised build
# (tools/setup.sh). The pages are our own: the demo's texts and the test
# fixtures, which between them hold paragraphs, lists, tables, frames,
# styles and every code page we read.
set -euo pipefail
cd "$(dirname "$0")/.."
TREE="$PWD/build-profile/tree"
COUNTERS="$PWD/build-profile/counters"
cmake -S . -B "$TREE" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKNIGA_BUILD_TESTS=OFF -DKNIGA_BUILD_BENCH=OFF \
  -DKNIGA_PROFILE_GENERATE="$COUNTERS" >/dev/null
cmake --build "$TREE" --target kniga -j "$(nproc)"
# Counters of an earlier run would add up with these; a fresh set each time.
rm -rf "$COUNTERS"
export QT_QPA_PLATFORM=offscreen
pages=0
for page in demo/*/*.htm tests/data/pages/*.htm tests/data/tables/*.htm tests/data/frames/*.htm; do
  for width in 600 240; do
    "$TREE/kniga" --dump "$page" --width "$width" >/dev/null 2>&1 || true
  done
  pages=$((pages + 1))
done
# What a reader's start runs: pages drawn into a picture and the window
# opened on the demo. Code the counted runs never reach is laid out apart
# from the rest, so these keep a start's code together, and fewer of the
# program's pages are read in at every start.
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
for page in demo/*/*.htm tests/data/pages/*.htm; do
  "$TREE/kniga" --render "$page" --size 800x600 --output "$out/page.png" >/dev/null 2>&1 || true
done
for run in 1 2 3; do
  XDG_CONFIG_HOME="$out" XDG_CACHE_HOME="$out" XDG_DATA_HOME="$out" "$TREE/kniga" --startup-time --root demo >/dev/null 2>&1 || true
done
[ -d "$COUNTERS" ] || { echo "profile.sh: the counted run wrote no counters" >&2; exit 1; }
echo "Profile taken on $pages pages."
