#!/usr/bin/env bash
# Builds a sanitizer tree with clang and runs the tests in it; any report of
# a sanitizer fails the run.
#   tools/sanitize.sh address  build-asan/: AddressSanitizer and
#       UndefinedBehaviorSanitizer; every test: unit, widget and end to end.
#       The fuzz targets are built in the same tree (tools/fuzz.sh runs them).
#   tools/sanitize.sh thread   build-tsan/: ThreadSanitizer; the tests that
#       run threads (collection search, search index, results window, pages
#       read on worker threads, the pool across threads) and the frame soak.
# Both build with warnings as errors. After the kind, `--build-only T...`
# builds just the targets named and runs nothing (tools/fuzz.sh uses it).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-address}
build_only=()
if [ "${2:-}" = --build-only ]; then
  build_only=("${@:3}")
fi
tools/packages.sh clang libclang-rt-14-dev

LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The test programs' precompiled header can be cached only with these.
export CCACHE_SLOPPINESS=pch_defines,time_macros
supp="$PWD/tools/sanitizers"
case "$kind" in
  address)
    tree=build-asan
    flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fsanitize=fuzzer-no-link -fno-omit-frame-pointer"
    extra=(-DKNIGA_FUZZ=ON -DKNIGA_BUILD_BENCH=OFF)
    targets=(all)
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
    tests='.'
    ;;
  thread)
    tree=build-tsan
    flags="-fsanitize=thread -fno-omit-frame-pointer"
    extra=(-DKNIGA_BUILD_BENCH=OFF)
    targets=(test_base test_builder test_platform test_shell soak_frames)
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"
    tests='SmallObjectPool|Threads|CollectionSearch|SearchIndex|SearchResults|soak_frames'
    ;;
  *)
    echo "usage: tools/sanitize.sh address|thread" >&2
    exit 2
    ;;
esac

cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DKNIGA_LTO=OFF -DKNIGA_WERROR=ON "${extra[@]}" "${LAUNCHER[@]}" -DCMAKE_CXX_FLAGS="$flags" >/dev/null
if [ ${#build_only[@]} -gt 0 ]; then
  cmake --build "$tree" -j "$(nproc)" --target "${build_only[@]}"
  exit 0
fi
cmake --build "$tree" -j "$(nproc)" --target "${targets[@]}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$tree" --output-on-failure -j "$(nproc)" --timeout 900 -R "$tests"
