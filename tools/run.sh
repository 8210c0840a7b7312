#!/usr/bin/env bash
# Builds the program and starts it in a demo working folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KV_RUN_BUILD:-build-run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
demo=${KV_DEMO_DIR:-$PWD/demo}
mkdir -p "$demo"
cp "$build"/bin/*.wav "$demo"/
cd "$demo"
exec "../$build/bin/kv-programmer" "$@"
