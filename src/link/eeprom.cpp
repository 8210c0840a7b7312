// The module's EEPROM over the link: the whole image read and written, single bytes live.
#include <algorithm>

#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "link/isp_protocol.h"
#include "link/modisp.h"
#include "link/write_progress.h"
#include "platform/wait.h"
#include "platform/window_port.h"

namespace kv {

namespace {

constexpr int64_t kWriteTimeoutMs = 400;
constexpr int64_t kByteWriteTimeoutMs = 200;

std::optional<uint8_t> read_eeprom(int32_t address) {
  return IspInstruction(isp::kReadEeprom, high_byte(address), low_byte(address), 0xFF);
}

void write_eeprom(int32_t address, uint8_t value) {
  IspInstruction(isp::kWriteEeprom, high_byte(address), low_byte(address), value);
}

// An address of the module's own EEPROM. A processor with 1 KB ignores the higher address
// bits, so a byte meant for 1024 or above would land on a byte below 1024. Without a known
// processor the largest EEPROM counts.
bool inside_module_eeprom(int32_t address) {
  const int32_t size = eeprom_size(modISP().cpu);
  return address >= 0 && address < (size > 0 ? size : kEepBytesMax);
}

// Reads back until the byte reads as written. A read that sees the byte counts even when
// the deadline has passed meanwhile; only a byte that was never seen times out.
bool confirm_write(int32_t address, uint8_t value, int64_t timeout_ms,
                   std::optional<uint8_t>& last_read) {
  const int64_t deadline = tick_ms() + timeout_ms;
  do {
    const auto byte = read_eeprom(address);
    if (byte) last_read = byte;
    if (byte == value) return true;
  } while (tick_ms() < deadline);
  return false;
}

}  // namespace

int32_t eeprom_transfer_last() {
  const int32_t by_map = eeplen_for_map();
  const int32_t size = eeprom_size(modISP().cpu);
  return size > 0 ? std::min(by_map, size - 1) : by_map;
}

void EEPread() {
  ModuleBusy busy;
  auto& mb = modBuffer();
  auto& isp = modISP();
  isp.read_refused = false;
  mb.eeplen = eeprom_transfer_last();
  const int32_t eeplen = mb.eeplen;
  // The bytes go into the image only once the run's module is confirmed behind the box at
  // the read's end: a module exchanged meanwhile leaves nothing of itself in the image.
  Bytes read;
  read.reserve(static_cast<size_t>(eeplen) + 1);
  std::string shown;
  for (int32_t i = 0; i <= eeplen; ++i) {
    const std::string text = std::to_string(int64_t{i} * 100 / eeplen) + "%";
    // The read handles no window messages: the button shows a new percentage only when
    // it is painted at once.
    if (text != shown) window().set_progress_caption("CBut_EEPfromKV", text);
    shown = text;
    const auto byte = read_eeprom(i);
    // A read that stops early is a failure and takes none of its bytes: which module gave
    // them is not known.
    if (!byte) {
      isp.eep_valid = false;
      return;
    }
    read.push_back(*byte);
  }
  if (!run_module_confirmed()) {
    isp.eep_valid = false;
    isp.read_refused = true;
    return;
  }
  auto& known = module_values().read_bytes;
  for (size_t i = 0; i < read.size(); ++i) {
    mb.eep[i] = read[i];
    known[static_cast<int32_t>(i)] = read[i];
  }
  if (!pee().pee_endmarke || *pee().pee_endmarke == 0) peev1_02_ini(mb.versionrom);
  const EepAddress mark = pee().pee_endmarke;
  // The marker must lie among the bytes just read; what lies beyond is an older image.
  isp.eep_valid =
      mark && *mark >= 0 && *mark + 1 <= eeplen && mb.eep[static_cast<size_t>(*mark)] == 0xCD &&
      mb.eep[static_cast<size_t>(*mark + 1)] == 0xAB && module_values().ispi.size() <= 4;
}

int32_t EEPwrite() {
  ModuleBusy busy;
  auto& mb = modBuffer();
  auto& isp = modISP();
  if (!module_write_allowed(mb.versioneep)) return kWriteRefused;
  int32_t result = 1;
  isp.tmin = 100;
  isp.tmax = -100;
  mb.eeplen = eeprom_transfer_last();
  const int32_t eeplen = mb.eeplen;
  // Address 0 and the last address are never written.
  for (int32_t i = 1; i <= eeplen - 1; ++i) {
    // Between two bytes, not only in the pause after an erased byte, which an image may hold
    // nowhere: a close box then says at once that the program ends after the write.
    handle_pending_window_messages();
    show_write_progress("CBut_EEPtoKV", int64_t{i} * 100 / eeplen);
    const uint8_t value = mb.eep[static_cast<size_t>(i)];
    write_eeprom(i, value);
    WaitMs(value == 0xFF ? 20 : 1);
    std::optional<uint8_t> last_read;
    if (confirm_write(i, value, kWriteTimeoutMs, last_read)) continue;
    // A byte that does not stick may be another module put behind the box: then that is
    // what the message says.
    if (!run_module_confirmed()) return kWriteRefused;
    window().message_box("Timeout beim EEprom -Programmieren, Adresse " + hex_text(i) + "=" +
                         (last_read ? hex_text(*last_read) : std::string{}) + "-->" +
                         hex_text(value));
    result = 0;
    break;
  }
  WaitMs(1000);
  // The image reached the run's module only if it is still behind the box: otherwise the
  // write is no success, whatever the read-backs said.
  if (result == 1 && !run_module_confirmed()) return kWriteRefused;
  return result;
}

int32_t EEPreadByte(int32_t address) {
  ModuleBusy busy;
  if (!inside_module_eeprom(address)) return 0;
  return read_eeprom(address).value_or(0);
}

int32_t read_live_word(int32_t address) {
  const int32_t high = EEPreadByte(address + 1);
  const int32_t low = EEPreadByte(address);
  return 256 * high + low;
}

int32_t EEPwriteByte(std::optional<int32_t> address, uint8_t value) {
  ModuleBusy busy;
  // A field the firmware lacks, or a byte outside the module's EEPROM, is not written at
  // all: sent anyway it would land on another byte.
  if (!address || !inside_module_eeprom(*address)) return 0;
  if (!module_write_allowed(modBuffer().versioneep)) return kWriteRefused;
  write_eeprom(*address, value);
  if (value == 0xFF) WaitMs(10);
  std::optional<uint8_t> last_read;
  return confirm_write(*address, value, kByteWriteTimeoutMs, last_read) ? 1 : 0;
}

void install_live_eeprom_reader() {
  set_live_eeprom_reader(
      [](int32_t address) { return static_cast<uint8_t>(EEPreadByte(address)); });
}

}  // namespace kv
