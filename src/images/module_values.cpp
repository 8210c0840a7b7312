#include "images/module_values.h"

#include "platform/settings.h"
#include "platform/vb.h"

namespace kv {

ModuleValues& module_values() {
  static ModuleValues values;
  return values;
}

void reset_module_values() {
  module_values() = ModuleValues{};
}

std::string default_pin() {
  return read_setting(Setting::DefaultPin);
}

bool is_valid_pin(const std::string& pin) {
  if (Trim(pin).empty()) return false;
  const double value = Val(pin);
  return value >= 0 && value < 10000;
}

}  // namespace kv
