/*
 * Derives start-up values from settings text: a country prefix, the inactivity limit and whether
 * the hints are due.
 */
#include "dialogs/startup_settings.h"

#include "platform/settings.h"
#include "platform/vb.h"

namespace kv {

std::string country_prefix_of(const std::string& number) {
  // "+43660" gives "+43"; a number without a plus gets "+49".
  if (!number.empty() && number[0] == '+') return Left(number, 3);
  return "+49";
}

Minutes minutes_rule(const std::string& text) {
  Minutes m;
  m.text = setting_key(Setting::Totmon).normalise(text);
  // Computed from the normalised text, not the typed one: a normalised "15" gives 900 seconds.
  m.idle_limit = static_cast<int32_t>(CLng(Val(m.text) * 60));
  return m;
}

Minutes minutes_while_typing(const std::string& text) {
  const double value = Val(text);
  if (text.empty() || (value >= 0 && value <= 59))
    return {text, static_cast<int32_t>(CLng(value * 60))};
  return minutes_rule(text);
}

bool hints_needed(const std::string& seriennum) {
  const double n = Val(seriennum);
  return n < 15000 || n > 99999;
}

}  // namespace kv
