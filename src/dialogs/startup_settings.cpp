#include "dialogs/startup_settings.h"

#include <cmath>

#include "platform/vb.h"

namespace kv {
namespace {

// The whole text is one number (blanks around it allowed), as a stored number must be.
bool numeric(const std::string& text, double& value) {
  const std::string t = Trim(text);
  if (t.empty()) return false;
  size_t used = 0;
  try {
    value = std::stod(t, &used);
  } catch (...) {
    return false;
  }
  return used == t.size() && std::isfinite(value);
}

}  // namespace

int32_t flag_setting(const std::string& stored) {
  double value = 0;
  if (!numeric(stored, value) || value < 0 || value > 1) return 1;
  return static_cast<int32_t>(CLng(value));
}

int32_t slow_setting(const std::string& stored) {
  double value = 0;
  if (!numeric(stored, value)) return 0;
  const int64_t whole = CLng(value);
  return whole < 0 || whole > 1 ? 0 : static_cast<int32_t>(whole);
}

std::string number_setting(const std::string& stored) {
  if (!stored.empty() && stored[0] == '+') return stored;
  return "+49" + Mid(stored, 2);
}

std::string country_prefix_of(const std::string& number) {
  if (!number.empty() && number[0] == '+') return Left(number, 3);
  return "+49";
}

Minutes minutes_rule(const std::string& text) {
  Minutes m{text, 0};
  double n = Val(m.text);
  if (m.text.empty() || n < 0 || n > 59) {
    m.text = "10";
    n = 10;
  }
  if (n > 0 && n < 2) {
    m.text = "2";
    n = 2;
  }
  m.idle_limit = static_cast<int32_t>(CLng(n * 60));
  return m;
}

bool hints_needed(const std::string& seriennum) {
  const double n = Val(seriennum);
  return n < 15000 || n > 99999;
}

}  // namespace kv
