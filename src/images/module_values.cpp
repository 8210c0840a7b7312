#include "images/module_values.h"

#include <cctype>
#include <cstdio>

#include "platform/settings.h"
#include "platform/vb.h"

namespace kv {

ModuleValues& module_values() {
  static ModuleValues values;
  return values;
}

void reset_module_values() { module_values() = ModuleValues{}; }

bool is_valid_pin(const std::string& pin) {
  if (Trim(pin).empty()) return false;
  const double value = Val(pin);
  return value >= 0 && value < 10000;
}

std::string default_pin() {
  const std::string stored = Trim(GetSetting("Startup", kDefaultPinKey, kDefaultPinSetting));
  // Only plain digits count: a PIN is typed on a phone's keypad.
  if (stored.empty() || stored.size() > 4) return kDefaultPinSetting;
  for (const char c : stored)
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) return kDefaultPinSetting;
  char text[8];
  std::snprintf(text, sizeof text, "%04d", std::stoi(stored));
  return text;
}

}  // namespace kv
