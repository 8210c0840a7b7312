#pragma once
// The start dialog's stored settings (section "Startup") and how a stored text becomes the
// value the program works with. Pure rules, so they can be checked as a table.
#include <cstdint>
#include <string>

namespace kv {

// "lang" and "speaker": a text that is no number, or a number below 0 or above 1, gives 1.
int32_t flag_setting(const std::string& stored);
// "slow": a number rounded to a whole one; no number, below 0 or above 1 gives 0.
int32_t slow_setting(const std::string& stored);
// "number": a first character other than "+" is replaced by "+49" ("" gives "+49").
std::string number_setting(const std::string& stored);
// The country prefix of a normalised number: its first three characters.
std::string country_prefix_of(const std::string& number);

// The inactivity minutes of the start dialog ("totmon"). A text whose leading number is
// below 0 or above 59, or an empty text, becomes "10"; a number above 0 and below 2
// becomes "2"; the limit is the number times 60, rounded to whole seconds.
struct Minutes {
  std::string text;
  int32_t idle_limit = 0;
};
Minutes minutes_rule(const std::string& text);

// The installation hints are shown on OK while no plausible serial number has been stored:
// its leading number below 15000 or above the largest five-digit number.
bool hints_needed(const std::string& seriennum);

}  // namespace kv
