#!/usr/bin/env bash
# Builds the program and starts it in a demo working folder with the virtual programmer
# box attached on COM1: a module with an ATmega644, firmware v1-02j-27 and serial number
# 15123, and the maker's code file of that version beside the program. The demo keeps its
# own settings in demo/config, so the user's settings stay untouched; the module's
# memories persist in demo/flash.bin and demo/eeprom.bin between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${KV_RUN_BUILD:-build-run}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKV_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
bin=$PWD/$build/bin
demo=${KV_DEMO_DIR:-$PWD/demo}
version=v1-02j-27
module=(--cpu atmega644 --version "$version" --serial 15123)
mkdir -p "$demo/config/KV-Programmer"
cp "$bin"/*.wav "$demo"/
[ -f "$demo/$version.kvb" ] || "$bin/kvfixture" "${module[@]}" --end-marker map code "$demo/$version.kvb"
[ -f "$demo/flash.bin" ] || "$bin/kvfixture" "${module[@]}" flash "$demo/flash.bin"
[ -f "$demo/eeprom.bin" ] || "$bin/kvfixture" "${module[@]}" --end-marker map eeprom "$demo/eeprom.bin"

line=$demo/kvbox-line
"$bin/kvbox" --cpu 644 --flash "$demo/flash.bin" --eeprom "$demo/eeprom.bin" \
  --log "$demo/kvbox.log" --pty-link "$line" --pace >/dev/null &
box=$!
prog=
stop() {
  [ -n "$prog" ] && kill "$prog" 2>/dev/null
  kill "$box" 2>/dev/null
  wait "$box" 2>/dev/null || true
}
trap stop EXIT
trap 'exit 130' INT TERM
for _ in $(seq 50); do [ -e "$line" ] && break; sleep 0.1; done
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
cd "$demo"
XDG_CONFIG_HOME="$demo/config" "$bin/kv-programmer" "$@" &
prog=$!
wait "$prog"
