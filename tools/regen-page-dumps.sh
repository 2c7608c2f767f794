#!/usr/bin/env bash
# Rewrites the expected page dumps in tests/data/pages/*.txt and the table
# dumps in tests/data/tables/*.expected from what the current builder and
# layout produce. Run it after a deliberate change and
# review the diff before committing.
#
#   tools/regen-page-dumps.sh [BUILD_DIR]   (default: build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target test_builder
KNIGA_REGEN=1 "$build/tests/test_builder" --gtest_filter='Pages/*' >/dev/null
git -C "$root" status --short -- tests/data/pages tests/data/tables
