#pragma once
// Reading and writing the fields of the EEPROM image `eep` through the address map: bytes,
// 16-bit words (low byte first), and texts of one byte per character ended by a 0 byte.
//
// Every helper works on an optional address and reports failure instead of going on: an
// empty address (the firmware has no such field), an index outside the image, a text that
// is no number or a number that does not fit. The transfer calls them one field at a time
// and skips just the field whose helper failed.
#include <cstdint>
#include <optional>
#include <string>

#include "editor/editor_vars.h"
#include "images/eeprom_map.h"

namespace kv {

// The address `offset` bytes after a field's address; empty when the field has none.
EepAddress at(EepAddress address, int32_t offset);

// One byte, an unsigned word (0..65535) or a signed word (-32768..32767) of the image.
std::optional<uint8_t> eep_byte(EepAddress address);
std::optional<int32_t> eep_word(EepAddress address);
std::optional<int32_t> eep_signed_word(EepAddress address);

// Stores one byte; fails, storing nothing, when the value lies outside 0..255.
bool put_eep_byte(EepAddress address, int64_t value);

// Stores an editor value as an unsigned word: the value rounded to a whole number (halves
// to the even one), the high byte at address + 1 first, then the low byte; a value above
// 65535 is stored modulo 65536. An empty value counts as 0. Fails, storing nothing, for a
// value that is no number or is negative.
bool put_eep_word_value(EepAddress address, const EdValue& value);

// Stores an editor value as one byte: the value rounded to a whole number, halves to the
// even one. An empty value counts as 0. Fails for no number and outside 0..255.
bool put_eep_byte_value(EepAddress address, const EdValue& value);

// The text readers: at most n characters from the address on, each byte one character,
// ending before the first byte that the reader does not admit. Failure (an empty
// optional) when a byte to be tested lies outside the image, and for read_eep_db and
// read_eep_email when the address is empty.
//   read_eep_text   admits "+", "-" and every byte from "0" (48) up; names and numbers.
//                   An empty address or n = 0 gives the text "0".
//   read_eep_sms    admits a blank as well; direct-SMS texts. Empty address, n = 0: "0".
//   read_eep_db     admits "0" and up and blank , # * . ; direct commands.
//   read_eep_email  admits every byte above the blank; the e-mail address.
// n below 0 gives the empty text.
std::optional<std::string> read_eep_text(EepAddress address, int32_t n);
std::optional<std::string> read_eep_sms(EepAddress address, int32_t n);
std::optional<std::string> read_eep_db(EepAddress address, int32_t n);
std::optional<std::string> read_eep_email(EepAddress address, int32_t n);

// Writes a text field of max_chars characters and its 0 byte: the text's bytes from the
// address on, then a 0 byte. A longer text is cut to max_chars characters, so the 0 byte
// stays inside the field and the next field is never touched. Nothing is written at an
// empty address; at the image's end the bytes before stay, no 0 byte follows, and the
// result is false.
bool write_eep_text(EepAddress address, const std::string& text, int32_t max_chars);

// Writes a number text as a 16-bit word: the number rounded down to a whole number, its
// 16-bit two's-complement form (-1 gives 0xFF 0xFF, 65536 gives 0 0), high byte first.
// A text that is no number (an empty text, letters), an empty address or a word beyond
// the image's end writes nothing and gives false.
bool write_eep_word(EepAddress address, const std::string& number_text);

// A number shown with at least four digits, leading zeros added: 42 gives "0042".
std::string format_0000(int32_t value);

}  // namespace kv
