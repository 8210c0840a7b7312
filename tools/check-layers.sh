#!/usr/bin/env bash
# What the build cannot check about the layers (each layer is its own CMake target, and the
# lower ones do not link Qt Widgets, so <QWidget> style includes already fail there):
#  - no folder of src/ includes a header of a folder above it;
#  - no lower layer reaches a widget header by its module path (<QtWidgets/QWidget>), which
#    the Qt include root shared by all targets would otherwise let through.
# The order, lowest first, is the one of KV_LAYERS in src/CMakeLists.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=$(sed -n 's/^set(KV_LAYERS \(.*\))$/\1/p' src/CMakeLists.txt)
[ -n "$layers" ] || { echo "check-layers: no KV_LAYERS in src/CMakeLists.txt" >&2; exit 1; }
layers="$layers app"
declare -A rank
i=0
for layer in $layers; do rank[$layer]=$i; i=$((i + 1)); done

status=0
for dir in src/*/; do
  folder=$(basename "$dir")
  if [ -z "${rank[$folder]+x}" ]; then
    echo "src/$folder: a folder that is no layer (add it to KV_LAYERS)" >&2
    status=1
    continue
  fi
  while IFS=: read -r file line include; do
    target=${include#*\"}
    target=${target%%/*}
    if [ -z "${rank[$target]+x}" ]; then
      echo "$file:$line: includes \"$target/...\", which is no layer" >&2
      status=1
    elif [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
      echo "$file:$line: $folder includes $target, a layer above it" >&2
      status=1
    fi
  done < <(grep -rn -E '^#include "[^"/]+/' "$dir" || true)
done

for folder in platform images files link; do
  if grep -rn -E '#include <Qt(Widgets|Gui|PrintSupport|OpenGLWidgets|MultimediaWidgets)/' "src/$folder"; then
    echo "src/$folder: widget header by module path in a lower layer" >&2
    status=1
  fi
done
exit $status
