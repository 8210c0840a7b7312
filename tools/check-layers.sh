#!/usr/bin/env bash
# The lower layers reach the window only through the window port: no widget headers.
set -euo pipefail
cd "$(dirname "$0")/.."
if grep -n -E '#include <(QtWidgets/)?Q(Widget|MainWindow|Dialog|Label|PushButton|LineEdit|CheckBox|MessageBox|Application|TabWidget|ScrollBar|StatusBar|Frame)\b' \
    src/platform src/images src/files src/link -r; then
  echo "widget header in a lower layer" >&2
  exit 1
fi
