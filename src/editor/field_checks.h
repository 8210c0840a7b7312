#pragma once
// The checks that decide whether an entry typed into an editor field is allowed. They see
// the text as the program keeps it: bytes in the Windows-1252 code page, one byte per
// character. Every byte above 127 is refused by every check, so accented letters and
// umlauts never pass. A refused entry is never reported; the caller shows the field's
// last accepted value again.
#include <cstdint>
#include <string>

#include "editor/editor_vars.h"

namespace kv {

// A name of letters, digits and "-", 2 to max_len characters, that no other name, direct
// command 1 or 2, the first ring-count limit or the e-mail address already holds (its own
// field's variable included, so a name left unchanged is refused and written back).
// 1 accepted, 0 refused.
int32_t isalphanum(const std::string& text, int32_t max_len);

// A direct command: empty, or 2 to max_len letters, digits and the signs
// blank # + , - . ; = ?. 1 accepted, 0 refused.
int32_t isalpha_komma_db(const std::string& text, int32_t max_len);

// An e-mail address with "*" for the at sign: empty, or 2 to max_len letters, digits and
// the signs * - . . 1 accepted, 0 refused.
int32_t isalpha_email(const std::string& text, int32_t max_len);

// A whole number of at most max_len characters after trimming blanks, "-" only in front.
// Accepted: the number written with its sign place (" 12", "-15") is stored in fallback
// and returned. Refused: fallback's text is returned and fallback stays as it is.
std::string isnum999(std::string text, int32_t max_len, EdValue& fallback);

// A whole number from lower to upper, no longer than the limits written in decimal
// (a negative entry measured against the lower limit with its "-"), blanks trimmed.
// Accepted: the trimmed text, as typed, is stored in fallback and returned. Refused:
// fallback's text is returned and fallback stays as it is.
std::string isnum(std::string text, EdValue& fallback, int32_t lower, int32_t upper);

}  // namespace kv
