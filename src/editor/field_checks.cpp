#include "editor/field_checks.h"

#include <cmath>

#include "platform/vb.h"

namespace kv {
namespace {

bool is_digit(unsigned char c) {
  return c >= '0' && c <= '9';
}
bool is_letter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_command_sign(unsigned char c) {
  switch (c) {
    case ' ':
    case '#':
    case '+':
    case ',':
    case '-':
    case '.':
    case ';':
    case '=':
    case '?':
      return true;
    default:
      return false;
  }
}

bool is_address_sign(unsigned char c) {
  return c == '*' || c == '-' || c == '.';
}

bool length_fits(const std::string& text, int32_t max_len) {
  const auto n = static_cast<int64_t>(text.size());
  return n >= 2 && n <= max_len;
}

template <class Allowed>
bool all_of(const std::string& text, Allowed allowed) {
  for (const char c : text)
    if (!allowed(static_cast<unsigned char>(c))) return false;
  return true;
}

// The names and texts a new name must differ from, in the order they are compared.
bool name_in_use(const std::string& text) {
  const EditorVars& v = editor_vars();
  const EdValue* compared[] = {
      &v.s_Txte1,  &v.s_Txte2,  &v.s_Txte3,        &v.s_Txtw1, &v.s_Txtw2, &v.s_Txtgp, &v.s_Txtdb1,
      &v.s_Txtdb2, &v.s_Txtdbz, &v.s_Txtea,        &v.s_Txte4, &v.s_Txtti, &v.s_Txtte, &v.s_Txtak,
      &v.s_Txtvs,  &v.s_Txteq,  &v.s_TxtKORVELINE, &v.s_Txta1, &v.s_Txta2, &v.s_TxtAN, &v.s_TxtAUS};
  for (const EdValue* value : compared)
    if (!value->empty() && value->text() == text) return true;
  return false;
}

// A whole number: digits, with "-" allowed only as the first character.
bool is_signed_digits(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (is_digit(c)) continue;
    if (c == '-' && i == 0) continue;
    return false;
  }
  return true;
}

}  // namespace

int32_t isalphanum(const std::string& text, int32_t max_len) {
  if (!length_fits(text, max_len)) return 0;
  if (!all_of(text, [](unsigned char c) { return is_digit(c) || is_letter(c) || c == '-'; }))
    return 0;
  if (name_in_use(text)) return 0;
  return 1;
}

int32_t isalpha_komma_db(const std::string& text, int32_t max_len) {
  if (text.empty()) return 1;
  if (!length_fits(text, max_len)) return 0;
  return all_of(text,
                [](unsigned char c) { return is_digit(c) || is_letter(c) || is_command_sign(c); })
             ? 1
             : 0;
}

int32_t isalpha_email(const std::string& text, int32_t max_len) {
  if (text.empty()) return 1;
  if (!length_fits(text, max_len)) return 0;
  return all_of(text,
                [](unsigned char c) { return is_digit(c) || is_letter(c) || is_address_sign(c); })
             ? 1
             : 0;
}

std::string isnum999(std::string text, int32_t max_len, EdValue& fallback) {
  text = Trim(text);
  if (text.empty() || static_cast<int64_t>(text.size()) > max_len) return fallback.text();
  if (!is_signed_digits(text) || text == "-") return fallback.text();
  // At most max_len digits: well inside a 64-bit whole number for every field in use.
  if (text.size() > 18) return fallback.text();
  const std::string shown = Str(static_cast<int64_t>(std::stoll(text)));
  fallback = EdValue(shown);
  return shown;
}

std::string isnum(std::string text, EdValue& fallback, int32_t lower, int32_t upper) {
  text = Trim(text);
  const auto n = static_cast<int64_t>(text.size());
  const double value = Val(text);
  if (value >= 0) {
    const auto limit = static_cast<int64_t>(std::to_string(upper).size());
    if (n < 1 || n > limit) return fallback.text();
    if (!all_of(text, is_digit)) return fallback.text();
  } else {
    const auto limit = static_cast<int64_t>(std::to_string(lower).size());
    if (n < 2 || n > limit) return fallback.text();
    if (!all_of(text.substr(1), is_digit)) return fallback.text();
  }
  if (value < lower || value > upper) return fallback.text();
  fallback = EdValue(text);
  return text;
}

}  // namespace kv
