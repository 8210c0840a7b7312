#pragma once
// The module values that the start-up keeps and every layer reads: the SIM PIN and the
// prepaid values read live from the module, the erased flag, and the start-up flags.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace kv {

// The SIM PIN that stands in for a missing or invalid one: a setting whose default is the
// maker's default PIN.
std::string default_pin();

struct ModuleValues {
  std::string ispi;                // SIM PIN as decimal text, valid from 0 to below 10000
  std::string iguthaben;           // prepaid credit in cent
  std::string icent_pro_sms;       // cost of one SMS in cent
  std::string iguthabenwarnung;    // credit warning threshold in cent
  std::string idatenlogger;        // data-logger interval
  std::optional<bool> eep_erased;  // the next parameter write sends the image unchanged
  std::optional<bool> noISP;       // no programmer box was found at start-up
  // The EEPROM bytes last read from the run's module, by address: from a read that found
  // the run's module behind the box at its end, and from live reads confirmed before them.
  // What a parameter file's image takes of the module when the module cannot be read.
  std::map<int32_t, uint8_t> read_bytes;
  bool splash_done = false;
};

ModuleValues& module_values();
void reset_module_values();

// A SIM PIN text is valid when it converts to a number from 0 to below 10000.
bool is_valid_pin(const std::string& pin);

}  // namespace kv
