#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests and the demo need, when any of
# them is missing (apt-get, through sudo when not run as root). With everything there it
# prints one line and changes nothing. tools/test.sh and tools/run.sh run it first.
set -euo pipefail
packages=(
  cmake ninja-build g++ python3          # the build (CMake 3.25 or later)
  clang-format-14                        # the formatting check of tools/test.sh
  qt6-base-dev qt6-serialport-dev        # Qt 6 Widgets, Gui, Core, Test and SerialPort
  qt6-multimedia-dev                     # the sound cues
  libgtest-dev                           # GoogleTest
  fonts-liberation2                      # Liberation Sans: the windows' font, Arial's widths
  fonts-dejavu-extra                     # DejaVu Sans Condensed, where Liberation Sans is missing
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all needed packages are installed"
  exit 0
fi
echo "setup: installing ${missing[*]}"
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup: not root and no sudo; as root run: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y --no-install-recommends "${missing[@]}"
