#pragma once
// The values that belong to the module itself (SIM PIN, prepaid values, data-logger
// interval, live counters) written into an EEPROM image that came from elsewhere: from a
// code file's default image, from a parameter file, or before a write. A 16-bit value goes
// low byte first: the byte at the field's address is the value's low 8 bits, the byte
// after it the value divided by 256 (truncated toward zero), masked to 8 bits.
#include <cstdint>
#include <optional>
#include <string>

#include "images/eeprom_map.h"

namespace kv {

// The whole number a module value's text holds (blanks around it allowed, a fraction
// rounded as the system converts it); none when the text is no number of 32 bits.
std::optional<int64_t> value_of(const std::string& text);

// A 16-bit value, or the low 8 bits of a value, into `eep`. Skipped (false) for an empty
// address or one outside the image.
bool put_word(EepAddress address, int64_t value);
bool put_byte(EepAddress address, int64_t value);

// The second PIN word at pee_nspi is a real field: the oldest builds keep a placeholder
// address (1008) there that is never written by a module write.
bool second_pin_word_writable();

// The PIN step of a parameter write or code update: with a pending PIN (spi_pending) its
// value goes into the first PIN word and, where writable, the second; otherwise `ispi`,
// when valid, goes into the first word and is copied into the second. Returns true when the
// pending PIN was used (the caller clears the mark). Nothing without pee_spi.
bool put_pin_words();

// The module's values into a code file's default image (code-file load).
void put_module_values_into_code_image();

// The module's values into an image taken from a parameter file: prepaid values, data
// logger, both PIN words (an invalid `ispi` becomes the default PIN first; a pending PIN
// goes into the second word and stays pending), and the SIM status byte and the two counters
// read live from the run's module. False when another module, or none, was behind the box
// (after the message that says so): then these bytes are the ones last read from the run's
// module, or the file's own.
bool put_module_values_into_file_image();

}  // namespace kv
