#pragma once
// What the start dialog derives from its stored settings (the keys, defaults and their
// normalisation are the settings table's).
#include <cstdint>
#include <string>

namespace kv {

// The country prefix of a normalised number: its first three characters.
std::string country_prefix_of(const std::string& number);

// The inactivity minutes of the start dialog: the text after the minutes rule, and the
// limit, the text's leading number times 60 rounded to whole seconds.
struct Minutes {
  std::string text;
  int32_t idle_limit = 0;
};
Minutes minutes_rule(const std::string& text);
// The same while the user types: a text that can still become a valid value stays as it is
// (empty, or a number from 0 to below 2 that the next digit makes 10 to 19); a number below 0
// or above 59 becomes 10 at once. The whole rule follows when the editing ends.
Minutes minutes_while_typing(const std::string& text);

// The installation hints are shown on OK while no plausible serial number has been stored:
// its leading number below 15000 or above the largest five-digit number.
bool hints_needed(const std::string& seriennum);

}  // namespace kv
