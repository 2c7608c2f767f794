#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and AddressSanitizer and runs
# each briefly over its seed corpus. FUZZ_SECONDS sets the time per target.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${FUZZ_SECONDS:-20}

# The fuzz targets live in the AddressSanitizer tree (build-asan/), built
# with libFuzzer's coverage hooks.
targets=()
for f in tests/fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
tools/sanitize.sh address --build-only "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Inputs that crash or stall are kept here, outside the source tree.
artifacts=build-asan/artifacts
mkdir -p "$artifacts"
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  echo "fuzzing $t for ${SECONDS_EACH}s"
  # New inputs go to the scratch folder; the committed seeds are only read.
  build-asan/tests/"$t" "$work/$t" "tests/fuzz/corpus/$t" -max_total_time="$SECONDS_EACH" \
    -rss_limit_mb=4096 -timeout=30 -artifact_prefix="$artifacts/$t-" -print_final_stats=1 2>&1 | tail -n 3
done
echo "fuzzing finished without a crash"
