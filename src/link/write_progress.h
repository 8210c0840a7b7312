#pragma once
// The progress display that the flash and EEPROM writes share.
#include <cstdint>
#include <string>

namespace kv {

// Shows p & "%" on the button when that differs from its caption: toggles blink, puts the
// link statistics on LblTime at once and plays "tick.wav".
void show_write_progress(const std::string& button, int64_t p);

// A number in upper-case hexadecimal without leading zeros, as the time-out messages show it.
std::string hex_text(int64_t value);

}  // namespace kv
