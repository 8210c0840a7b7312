#include "commands/image_values.h"

#include <QString>
#include <cmath>
#include <limits>
#include <vector>

#include "editor/editor_vars.h"
#include "editor/main_window.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "link/modisp.h"
#include "platform/vb.h"

namespace kv {

namespace {

constexpr int32_t kPlaceholderSecondPinWord = 1008;

std::optional<int64_t> pending_pin() {
  return value_of(frmMain().spi_pending_value);
}

}  // namespace

std::optional<int64_t> value_of(const std::string& text) {
  bool ok = false;
  const double value = QString::fromStdString(Trim(text)).toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return CLng(value);
}

bool put_word(EepAddress address, int64_t value) {
  // A word that does not lie wholly inside the image is skipped whole.
  if (!address || *address < 0 || int64_t{*address} + 1 >= kEepSize) return false;
  eep_put(int64_t{*address} + 1, static_cast<uint8_t>((value / 256) & 0xFF));
  eep_put(*address, static_cast<uint8_t>(value & 0xFF));
  return true;
}

bool put_byte(EepAddress address, int64_t value) {
  return address && eep_put(*address, static_cast<uint8_t>(value & 0xFF));
}

bool second_pin_word_writable() {
  const EepAddress nspi = pee().pee_nspi;
  return nspi && *nspi != kPlaceholderSecondPinWord;
}

bool put_pin_words() {
  const Pee& map = pee();
  if (!map.pee_spi) return false;
  if (editor_vars().spi_pending.value_or(false)) {
    if (const auto pin = pending_pin()) {
      put_word(map.pee_spi, *pin);
      if (second_pin_word_writable()) put_word(map.pee_nspi, *pin);
    }
    return true;
  }
  const std::string& ispi = module_values().ispi;
  if (!is_valid_pin(ispi)) return false;
  if (const auto pin = value_of(ispi)) {
    put_word(map.pee_spi, *pin);
    if (second_pin_word_writable()) put_word(map.pee_nspi, *pin);
  }
  return false;
}

void put_module_values_into_code_image() {
  const Pee& map = pee();
  const ModuleValues& v = module_values();
  if (is_valid_pin(v.ispi)) {
    if (const auto pin = value_of(v.ispi)) {
      put_word(map.pee_spi, *pin);
      // The placeholder of the oldest builds gets the copy too, as a code file's image
      // always had it.
      if (map.pee_nspi) put_word(map.pee_nspi, *pin);
    }
  }
  if (map.pee_guthaben) {
    if (const auto value = value_of(v.iguthaben)) put_word(map.pee_guthaben, *value);
    if (const auto value = value_of(v.icent_pro_sms)) put_byte(map.pee_cent_pro_sms, *value);
    if (const auto value = value_of(v.iguthabenwarnung)) put_word(map.pee_guthabenwarnung, *value);
  }
  if (const auto value = value_of(v.idatenlogger)) put_word(map.pee_datenlogger, *value);
}

bool put_module_values_into_file_image() {
  const Pee& map = pee();
  ModuleValues& v = module_values();
  if (map.pee_guthaben) {
    if (const auto value = value_of(v.iguthaben)) put_word(map.pee_guthaben, *value);
    if (const auto value = value_of(v.icent_pro_sms)) put_byte(map.pee_cent_pro_sms, *value);
    if (const auto value = value_of(v.iguthabenwarnung)) put_word(map.pee_guthabenwarnung, *value);
  }
  if (const auto value = value_of(v.idatenlogger)) put_word(map.pee_datenlogger, *value);
  if (map.pee_spi) {
    if (!is_valid_pin(v.ispi)) v.ispi = default_pin();
    if (const auto pin = value_of(v.ispi)) put_word(map.pee_spi, *pin);
  }
  if (map.pee_nspi) {
    if (editor_vars().spi_pending.value_or(false)) {
      if (const auto pin = pending_pin()) put_word(map.pee_nspi, *pin);
    } else if (map.pee_spi) {
      const auto& eep = modBuffer().eep;
      const int64_t spi = *map.pee_spi;
      if (spi >= 0 && spi + 1 < kEepSize)
        put_word(map.pee_nspi,
                 256 * eep[static_cast<size_t>(spi + 1)] + eep[static_cast<size_t>(spi)]);
    }
  }
  // The SIM status byte and the two counters are the module's own, read live into the image
  // at the same addresses: only from the run's module, confirmed behind the box first.
  // Without it the image keeps what the program last read of them from the run's module, or
  // the file's own bytes where it read none.
  std::vector<int32_t> live;
  if (map.pee_simleer) live.push_back(*map.pee_simleer);
  for (const EepAddress counter : {map.pee_ez, map.pee_sz})
    if (counter) {
      live.push_back(*counter);
      live.push_back(*counter + 1);
    }
  if (live.empty()) return true;
  ModuleBusy busy;
  const bool confirmed = run_module_confirmed();
  auto& known = v.read_bytes;
  for (const int32_t address : live) {
    if (confirmed) {
      const auto byte = static_cast<uint8_t>(EEPreadByte(address) & 0xFF);
      known[address] = byte;
      eep_put(address, byte);
    } else if (const auto it = known.find(address); it != known.end()) {
      eep_put(address, it->second);
    }
  }
  return confirmed;
}

}  // namespace kv
