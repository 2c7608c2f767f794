#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and AddressSanitizer and runs
# each briefly over its seed corpus. FUZZ_SECONDS sets the time per target.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${FUZZ_SECONDS:-20}

missing=()
for p in clang libclang-rt-14-dev; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++ -DKNIGA_FUZZ=ON -DKNIGA_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -DFUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION" >/dev/null
targets=()
for f in tests/fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]}" soak_frames

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Inputs that crash or stall are kept here, outside the source tree.
artifacts=build-fuzz/artifacts
mkdir -p "$artifacts"
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  echo "fuzzing $t for ${SECONDS_EACH}s"
  # New inputs go to the scratch folder; the committed seeds are only read.
  build-fuzz/tests/"$t" "$work/$t" "tests/fuzz/corpus/$t" -max_total_time="$SECONDS_EACH" \
    -rss_limit_mb=4096 -timeout=30 -artifact_prefix="$artifacts/$t-" -print_final_stats=1 2>&1 | tail -n 3
done
echo "fuzzing finished without a crash"

# A thousand navigations of the frame viewer between frame sets and pages
# under AddressSanitizer: everything a replaced tree owned must be freed
# (LeakSanitizer reports at the end) and nothing used after it was.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1 QT_QPA_PLATFORM=offscreen \
  build-fuzz/tests/soak_frames tests/data/frames 1000
echo "frame navigation soak finished without a leak"
