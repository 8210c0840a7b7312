#pragma once
#include <cstdint>
#include <string>

namespace kv {

// The per-user settings store: application "KV-Programmer", values kept as text.
// The program's sections are "Startup" (the start dialog's settings and the serial
// number) and "Ports" (which device stands for which COM number).
std::string GetSetting(const std::string& section, const std::string& key,
                       const std::string& default_value = {});
void SaveSetting(const std::string& section, const std::string& key, const std::string& value);

// Tests keep their settings in a file of their own instead of the user's store.
void set_settings_file(std::string path);
std::string settings_file();

// The values of the stored settings that the whole program reads, in memory.
// The start dialog loads and saves them; everything else reads them here.
struct SettingsValues {
  int32_t lang = 0;     // 1 = English, otherwise German
  int32_t speaker = 0;  // 1 = sounds on
  int32_t slow = 0;     // above 0: slow programming mode
  std::string number;   // the noted phone number
  std::string country_prefix;
  std::string seriennum;
};
SettingsValues& settings_values();
void reset_settings_values();

}  // namespace kv
