#include "platform/settings.h"

#include <QSettings>
#include <QStandardPaths>
#include <memory>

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
                                     QStringLiteral("KV-Programmer"),
                                     QStringLiteral("KV-Programmer"));
}

QString key_of(const std::string& section, const std::string& key) {
  return QString::fromStdString(section) + QLatin1Char('/') + QString::fromStdString(key);
}
}  // namespace

std::string GetSetting(const std::string& section, const std::string& key,
                       const std::string& default_value) {
  auto store = open_store();
  const QVariant value = store->value(key_of(section, key));
  if (!value.isValid()) return default_value;
  return value.toString().toStdString();
}

void SaveSetting(const std::string& section, const std::string& key, const std::string& value) {
  auto store = open_store();
  store->setValue(key_of(section, key), QString::fromStdString(value));
  store->sync();
}

void set_settings_file(std::string path) { override_file() = std::move(path); }

std::string settings_file() { return open_store()->fileName().toStdString(); }

SettingsValues& settings_values() {
  static SettingsValues values;
  return values;
}

void reset_settings_values() { settings_values() = SettingsValues{}; }

}  // namespace kv
