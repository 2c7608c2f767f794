#!/usr/bin/env bash
# Rewrites the expected dumps of the tests that compare a layout with a
# file, from what the current code produces. Run it after a deliberate
# change and review the diff before committing.
#
#   tools/regen-dumps.sh [BUILD_DIR]   (default: build)
#
# Each row of the table names a test program, the gtest filter of its dump
# tests (which rewrite their files when KNIGA_REGEN=1) and the folder they
# write. A filter that runs no test is an error: a renamed suite would
# otherwise leave its files stale while the script reports success.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"

#        program       filter                  folder
TABLE=(
  "test_layout  Files/LayoutDump.*  tests/data/layout"
  "test_builder Pages/PageDump.*    tests/data/pages"
  "test_builder Pages/TableDump.*   tests/data/tables"
)

cmake -S "$root" -B "$build" -G Ninja >/dev/null
targets=$(for row in "${TABLE[@]}"; do read -r program _ <<<"$row"; echo "$program"; done | sort -u)
# shellcheck disable=SC2086
cmake --build "$build" --target $targets

failed=0
for row in "${TABLE[@]}"; do
  read -r program filter folder <<<"$row"
  log=$(KNIGA_REGEN=1 "$build/tests/$program" --gtest_filter="$filter" 2>&1) || {
    echo "$program $filter failed:" >&2
    echo "$log" >&2
    failed=1
    continue
  }
  ran=$(sed -n 's/^\[==========\] \([0-9][0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' <<<"$log")
  if [ "${ran:-0}" -eq 0 ]; then
    echo "$program $filter ran no test: nothing in $folder was rewritten" >&2
    failed=1
    continue
  fi
  echo "$folder: $ran dumps from $program $filter"
done
git -C "$root" status --short -- $(for row in "${TABLE[@]}"; do read -r _ _ folder <<<"$row"; echo "$folder"; done)
exit $failed
