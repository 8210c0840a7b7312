#include "platform/settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <array>
#include <cmath>
#include <memory>

#include "platform/program.h"
#include "platform/vb.h"

namespace kv {
namespace {
std::string& override_file() {
  static std::string path;
  return path;
}

std::unique_ptr<QSettings> open_store() {
  if (!override_file().empty())
    return std::make_unique<QSettings>(QString::fromStdString(override_file()),
                                       QSettings::IniFormat);
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                     QString::fromUtf8(kProgramName),
                                     QString::fromUtf8(kProgramName));
}

QString key_of(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}

std::string unchanged(const std::string& text) {
  return text;
}

// A flag of 0 or 1: a text that is no number, or a number that rounds to below 0 or above
// 1, gives the fallback.
std::string zero_or_one(const std::string& text, const char* fallback) {
  bool number = false;
  const double value = QString::fromStdString(text).trimmed().toDouble(&number);
  if (!number || !std::isfinite(value)) return fallback;
  const int64_t whole = CLng(value);
  return whole == 0 || whole == 1 ? std::to_string(whole) : fallback;
}

std::string flag_default_on(const std::string& text) {
  return zero_or_one(text, "1");
}

std::string flag_default_off(const std::string& text) {
  return zero_or_one(text, "0");
}

// The noted phone number always begins with "+": another first character is replaced by
// the German prefix.
std::string international_number(const std::string& text) {
  if (!text.empty() && text[0] == '+') return text;
  return "+49" + (text.empty() ? std::string{} : text.substr(1));
}

// The inactivity minutes: empty or outside 0..59 becomes 10, more than 0 and below 2
// becomes 2; a text without a leading number stays as it is.
std::string minutes(const std::string& text) {
  const double value = Val(text);
  if (text.empty() || value < 0 || value > 59) return "10";
  if (value > 0 && value < 2) return "2";
  return text;
}

constexpr const char* kBuiltInDefaultPin = "7261";

// A PIN of four digits; anything else gives the built-in default PIN.
std::string four_digit_pin(const std::string& text) {
  if (text.size() != 4) return kBuiltInDefaultPin;
  for (char c : text)
    if (c < '0' || c > '9') return kBuiltInDefaultPin;
  return text;
}

constexpr std::array<SettingKey, 8> kSettingKeys = {{
    {Setting::Lang, "Startup", "lang", "1", flag_default_on},
    {Setting::Speaker, "Startup", "speaker", "1", flag_default_on},
    {Setting::Number, "Startup", "number", "1", international_number},
    {Setting::Seriennum, "Startup", "seriennum", "1", unchanged},
    {Setting::Slow, "Startup", "slow", "0", flag_default_off},
    {Setting::Totmon, "Startup", "totmon", "10", minutes},
    {Setting::DefaultPin, "Startup", "defaultpin", kBuiltInDefaultPin, four_digit_pin},
    {Setting::Port, "Ports", "COM", "", unchanged},
}};

std::string key_name(const SettingKey& entry, int number) {
  return entry.setting == Setting::Port ? entry.key + std::to_string(number) : entry.key;
}

}  // namespace

const SettingKey& setting_key(Setting setting) {
  for (const SettingKey& entry : kSettingKeys)
    if (entry.setting == setting) return entry;
  return kSettingKeys.back();  // unreachable: every Setting has its row
}

std::string read_setting(Setting setting, int number) {
  const SettingKey& entry = setting_key(setting);
  return entry.normalise(GetSetting(entry.section, key_name(entry, number), entry.default_value));
}

void write_setting(Setting setting, const std::string& value, int number) {
  const SettingKey& entry = setting_key(setting);
  SaveSetting(entry.section, key_name(entry, number), value);
}

std::string GetSetting(const std::string& section, const std::string& key,
                       const std::string& default_value) {
  auto store = open_store();
  const QVariant value = store->value(key_of(section, key));
  if (!value.isValid()) return default_value;
  return value.toString().toStdString();
}

void SaveSetting(const std::string& section, const std::string& key, const std::string& value) {
  auto store = open_store();
  const QString name = key_of(section, key);
  const QString text = QString::fromStdString(value);
  // Writing the store locks, rewrites and syncs its file to the disk; a key that already
  // holds the text (the start writes the module's serial number on every run) needs none.
  const QVariant stored = store->value(name);
  if (stored.isValid() && stored.toString() == text) return;
  store->setValue(name, text);
  store->sync();
}

void set_settings_file(std::string path) {
  override_file() = std::move(path);
}

std::string settings_file() {
  return open_store()->fileName().toStdString();
}

SettingsValues& settings_values() {
  static SettingsValues values;
  return values;
}

void reset_settings_values() {
  settings_values() = SettingsValues{};
}

}  // namespace kv
