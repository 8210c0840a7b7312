#!/usr/bin/env bash
# Takes pictures of every window in German and in English on the offscreen platform and
# writes them as PNG files, named by language and window: the main window tab by tab with the
# demo module of tools/run.sh read in from the virtual box, the direct-SMS dialog as its
# button opens it, the message window with the code update's and the SIM PIN change's
# questions. Usage: tools/screenshots.sh [folder] (default: build-dev/screenshots).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KV_SCREENSHOT_BUILD:-build-dev}
folder=$(realpath -m "${1:-$build/screenshots}")
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "${KV_JOBS:-4}" --target test_dialogs kvbox
export QT_QPA_PLATFORM=offscreen KV_SCREENSHOT_DIR="$folder"
"$build/tests/test_dialogs" --gtest_filter='Screenshots.*' >/dev/null
ls "$folder"/*.png
