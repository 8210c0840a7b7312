#!/usr/bin/env bash
# Installs what is missing, builds the program and every test with warnings as errors under
# AddressSanitizer and UndefinedBehaviorSanitizer, then runs all tests.
# Usage: tools/test.sh [ctest arguments]. KV_JOBS limits the parallel build jobs and tests
# (default: all processors); ctest arguments such as -j 24 or -L box come after it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
bash tools/check-layers.sh
# Every source file as .clang-format lays it out (clang-format-14, as CI installs it).
find src tests tools bench -name '*.cpp' -o -name '*.h' |
  xargs "${CLANG_FORMAT:-clang-format-14}" --dry-run -Werror
build=${KV_TEST_BUILD:-build-test}
jobs=${KV_JOBS:-$(nproc)}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_WERROR=ON -DKV_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$jobs"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 "$@"
