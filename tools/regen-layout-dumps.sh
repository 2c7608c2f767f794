#!/usr/bin/env bash
# Rewrites the expected layout dumps in tests/data/layout/*.expected from
# what the current code produces. Run it after a deliberate layout change
# and review the diff before committing.
#
#   tools/regen-layout-dumps.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target test_layout
KNIGA_REGEN=1 "$build/tests/test_layout" --gtest_filter='Files/LayoutDump.*' >/dev/null
git -C "$root" status --short -- tests/data/layout
