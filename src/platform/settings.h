#pragma once
#include <cstdint>
#include <string>

namespace kv {

// The per-user settings store: application "KV-Programmer", values kept as text.
// The program's sections are "Startup" (the start dialog's settings, the serial number and
// the default SIM PIN) and "Ports" (which device stands for which COM number).
std::string GetSetting(const std::string& section, const std::string& key,
                       const std::string& default_value = {});
void SaveSetting(const std::string& section, const std::string& key, const std::string& value);

// Every key the program reads or writes, with its default and how a stored text is taken.
// The program goes through read_setting and write_setting, never through bare key names.
enum class Setting {
  Lang,        // "lang": 1 = English
  Speaker,     // "speaker": 1 = sounds on
  Number,      // "number": the module's phone number as noted by the user
  Seriennum,   // "seriennum": serial number of the last module that passed the check
  Slow,        // "slow": 1 = slow programming mode
  Totmon,      // "totmon": inactivity minutes
  DefaultPin,  // "defaultpin": the SIM PIN that stands in for a missing or invalid one
  Port,        // "Ports", "COM1".."COM14": the device that stands for COM n
};

struct SettingKey {
  Setting setting;
  const char* section;
  const char* key;  // Port: "COM", followed by the COM number
  const char* default_value;
  // Turns the stored text (or the default) into the value the program takes.
  std::string (*normalise)(const std::string& text);
};

const SettingKey& setting_key(Setting setting);

// The stored text of a key, or its default when it is missing, normalised. number is the
// COM number of a Port key and ignored for the others.
std::string read_setting(Setting setting, int number = 0);
void write_setting(Setting setting, const std::string& value, int number = 0);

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
