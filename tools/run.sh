#!/usr/bin/env bash
# Builds the program and starts it in a demo working folder with the virtual programmer
# box attached on COM1: a module with an ATmega644, firmware v1-02j-27 and serial number
# 15123, and the maker's code file of that version beside the program. The demo keeps its
# own settings in demo/config, so the user's settings stay untouched; the module's
# memories persist in demo/flash.bin and demo/eeprom.bin between runs.
#
# However the program ends (its window closed, Ctrl+C, a crash), the box is ended too and
# the script exits with the program's own status. Ctrl+C ends the program first, as its close
# box does; the box keeps answering it until then.
#
# Environment: KV_JOBS limits the parallel build jobs (default: all processors);
# KV_RUN_BUILD names the build folder (default build-run); KV_DEMO_DIR the demo folder
# (default demo); KV_DEMO_SIM_REFUSES=1 gives the module a SIM card that refuses a PIN
# change. For tests: KV_RUN_BIN names a folder of tools already built (kvbox, kvfixture,
# the sound cues) and skips the build; KV_RUN_PROGRAM names the program to start.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
if [ -n "${KV_RUN_BIN:-}" ]; then
  bin=$(realpath "$KV_RUN_BIN")
else
  build=${KV_RUN_BUILD:-build-run}
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF >/dev/null
  cmake --build "$build" -j "${KV_JOBS:-$(nproc)}"
  bin=$PWD/$build/bin
fi
program=${KV_RUN_PROGRAM:-$bin/kv-programmer}
demo=$(realpath -m "${KV_DEMO_DIR:-$PWD/demo}")
version=v1-02j-27
module=(--cpu atmega644 --version "$version" --serial 15123)
mkdir -p "$demo/config/KV-Programmer"
cp "$bin"/*.wav "$demo"/
# The module's EEPROM, and the code file's default image, hold the set-up of a module in
# use (named inputs and outputs, phone numbers, counters), the same for every fresh demo.
[ -f "$demo/$version.kvb" ] || "$bin/kvfixture" "${module[@]}" --demo code "$demo/$version.kvb"
[ -f "$demo/flash.bin" ] || "$bin/kvfixture" "${module[@]}" flash "$demo/flash.bin"
[ -f "$demo/eeprom.bin" ] || "$bin/kvfixture" "${module[@]}" --demo eeprom "$demo/eeprom.bin"
# The module changes its SIM card's PIN as a real one does: the EEPROM addresses of its two
# SIM PIN words in the address map of build 27.
sim=(--sim-pin 1513:1645)
if [ "${KV_DEMO_SIM_REFUSES:-0}" = 1 ]; then sim+=(--sim-pin-refused); fi

box=
prog=
starting=
# Runs on every way out: ends the program if it still runs, then the box (which saves the
# module's memories), and keeps the status the script was leaving with.
stop() {
  local status=$?
  trap - EXIT INT TERM HUP
  # A signal that comes between the program's start and the line that notes its number
  # (a busy machine may run the program well before that line): $! names it then.
  if [ -z "$prog" ] && [ -n "$starting" ] && [ -n "$!" ] && [ "$!" != "$box" ]; then
    prog=$!
  fi
  if [ -n "$prog" ]; then
    kill -TERM "$prog" 2>/dev/null || true
    wait "$prog" 2>/dev/null || true
  fi
  if [ -n "$box" ]; then
    kill -TERM "$box" 2>/dev/null || true
    wait "$box" 2>/dev/null || true
  fi
  exit "$status"
}
trap stop EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

line=$demo/kvbox-line
# The terminal's interrupt (Ctrl+C) and hang-up reach every process of the script's group,
# the box too. The box ignores them, so that it answers the program until the program has
# ended (a write in progress goes to its end); the script then ends the box.
coproc BOX { trap '' INT HUP; exec "$bin/kvbox" --cpu 644 --flash "$demo/flash.bin" --eeprom "$demo/eeprom.bin" \
  "${sim[@]}" --log "$demo/kvbox.log" --pty-link "$line" --pace; }
box=$BOX_PID
# The box names its line once the line and its link are there; a box that cannot start
# (another one holds the demo's memories) says why and ends.
if ! IFS= read -r -t 30 pty <&"${BOX[0]}" || [ -z "$pty" ]; then
  echo "run.sh: the virtual programmer box did not start" >&2
  exit 1
fi
# Point COM1 at the box; keep whatever else the demo's settings hold.
python3 - "$demo/config/KV-Programmer/KV-Programmer.ini" "$line" <<'PY'
import configparser, sys
path, line = sys.argv[1], sys.argv[2]
config = configparser.RawConfigParser()
config.optionxform = str
config.read(path)
if not config.has_section("Ports"):
    config.add_section("Ports")
for n in range(1, 15):
    config.set("Ports", f"COM{n}", line if n == 1 else f"/nonexistent/kv-demo-com{n}")
with open(path, "w") as f:
    config.write(f, space_around_delimiters=False)
PY
# The user's runtime folder, which a desktop login names in XDG_RUNTIME_DIR, holds the
# program's lock file. Where no login named one, Qt says so on every start and takes
# runtime-<user> in the temporary folder: the script names that same folder, private to the
# user (mode 0700) as Qt wants it, so a program started by hand finds the same lock.
runtime=${XDG_RUNTIME_DIR:-}
if [ -z "$runtime" ]; then
  tmp=${TMPDIR:-/tmp}
  runtime=${tmp%/}/runtime-$(id -un)
  mkdir -p -m 0700 "$runtime" 2>/dev/null || true
  # Someone else's folder, or a link, is not used: Qt then says why and takes none.
  if [ -L "$runtime" ] || [ ! -d "$runtime" ] || [ ! -O "$runtime" ] ||
    ! chmod 0700 "$runtime" 2>/dev/null; then
    runtime=
  fi
fi
cd "$demo"
starting=1
XDG_CONFIG_HOME="$demo/config" XDG_RUNTIME_DIR="$runtime" "$program" "$@" &
prog=$!
status=0
wait "$prog" || status=$?
starting=
prog=
exit "$status"
