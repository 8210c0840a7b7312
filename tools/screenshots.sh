#!/usr/bin/env bash
# Takes pictures of the main window's four tabs and of the message window on the offscreen
# platform and writes them as PNG files. Usage: tools/screenshots.sh [folder]
# (default: build-dev/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KV_SCREENSHOT_BUILD:-build-dev}
folder=$(realpath -m "${1:-$build/screenshots}")
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j 4 --target test_editor test_dialogs
export QT_QPA_PLATFORM=offscreen KV_SCREENSHOT_DIR="$folder"
"$build/tests/test_editor" --gtest_filter='Screenshots.*' >/dev/null
"$build/tests/test_dialogs" --gtest_filter='Screenshots.*' >/dev/null
ls "$folder"/*.png
