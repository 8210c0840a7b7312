#include "editor/editor_vars.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace kv {

std::string EdValue::text() const {
  if (const auto* t = std::get_if<std::string>(&value_)) return *t;
  if (const auto* n = std::get_if<double>(&value_)) {
    if (std::isfinite(*n) && *n == std::floor(*n) && std::fabs(*n) < 1e15)
      return std::to_string(static_cast<long long>(*n));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", *n);
    return buffer;
  }
  return {};
}

std::optional<double> EdValue::number() const {
  if (const auto* n = std::get_if<double>(&value_)) return *n;
  const auto* t = std::get_if<std::string>(&value_);
  if (t == nullptr) return 0.0;
  size_t i = 0;
  const std::string& s = *t;
  while (i < s.size() && s[i] == ' ') ++i;
  size_t start = i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t digits = 0;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  size_t end = i;
  while (i < s.size() && s[i] == ' ') ++i;
  if (digits == 0 || i != s.size()) return std::nullopt;
  return std::stod(s.substr(start, end - start));
}

EditorVars& editor_vars() {
  static EditorVars vars;
  return vars;
}

void reset_editor_vars() {
  editor_vars() = EditorVars{};
}

}  // namespace kv
