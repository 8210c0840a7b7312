#include "transfer/eep_fields.h"

#include <cmath>
#include <cstdio>

#include "images/modbuffer.h"
#include "platform/vb.h"

namespace kv {
namespace {

bool in_image(int64_t index) {
  return index >= 0 && index < kEepSize;
}

// The 16-bit two's-complement form of a whole number, high byte at address + 1 first.
bool put_word_bits(EepAddress address, int64_t whole) {
  if (!address || !in_image(*address) || !in_image(int64_t{*address} + 1)) return false;
  const auto high = static_cast<uint8_t>(((whole >> 8) % 256 + 256) % 256);
  const auto low = static_cast<uint8_t>((whole % 256 + 256) % 256);
  eep_put(int64_t{*address} + 1, high);
  eep_put(*address, low);
  return true;
}

// Whole numbers the word and byte stores take; larger ones do not fit.
constexpr double kLargestWhole = 2147483647.0;

enum class Reader { Text, Sms, Db, Email };

bool admits(Reader reader, uint8_t b) {
  switch (reader) {
    case Reader::Text:
      return b >= '0' || b == '+' || b == '-';
    case Reader::Sms:
      return b >= '0' || b == '+' || b == '-' || b == ' ';
    case Reader::Db:
      return b >= '0' || b == ' ' || b == ',' || b == '#' || b == '*' || b == '.';
    case Reader::Email:
      return b > ' ';
  }
  return false;
}

std::optional<std::string> read_eep(Reader reader, EepAddress address, int32_t n) {
  const bool zero_text = reader == Reader::Text || reader == Reader::Sms;
  if (n < 0) return std::string{};
  if (!address) {
    if (zero_text) return std::string{"0"};
    if (n >= 1) return std::nullopt;
    return std::string{};
  }
  if (n == 0) return zero_text ? std::string{"0"} : std::string{};
  std::string text;
  for (int64_t i = 0; i < n; ++i) {
    const int64_t index = int64_t{*address} + i;
    if (!in_image(index)) return std::nullopt;
    const uint8_t b = modBuffer().eep[static_cast<size_t>(index)];
    if (!admits(reader, b)) break;
    text.push_back(static_cast<char>(b));
  }
  return text;
}

}  // namespace

EepAddress at(EepAddress address, int32_t offset) {
  if (!address) return std::nullopt;
  return *address + offset;
}

std::optional<uint8_t> eep_byte(EepAddress address) {
  if (!address || !in_image(*address)) return std::nullopt;
  return modBuffer().eep[static_cast<size_t>(*address)];
}

std::optional<int32_t> eep_word(EepAddress address) {
  const auto low = eep_byte(address);
  const auto high = eep_byte(at(address, 1));
  if (!low || !high) return std::nullopt;
  return 256 * int32_t{*high} + *low;
}

std::optional<int32_t> eep_signed_word(EepAddress address) {
  const auto word = eep_word(address);
  if (!word) return std::nullopt;
  return *word > 32767 ? *word - 65536 : *word;
}

bool put_eep_byte(EepAddress address, int64_t value) {
  if (!address || value < 0 || value > 255) return false;
  return eep_put(*address, static_cast<uint8_t>(value));
}

bool put_eep_word_value(EepAddress address, const EdValue& value) {
  const auto number = value.number();
  if (!number || !std::isfinite(*number) || *number < -0.5 || *number > kLargestWhole) return false;
  const int64_t whole = CLng(*number);
  if (whole < 0) return false;
  return put_word_bits(address, whole);
}

bool put_eep_byte_value(EepAddress address, const EdValue& value) {
  const auto number = value.number();
  if (!number || !std::isfinite(*number) || *number < -1.0 || *number > 256.0) return false;
  return put_eep_byte(address, CLng(*number));
}

std::optional<std::string> read_eep_text(EepAddress address, int32_t n) {
  return read_eep(Reader::Text, address, n);
}
std::optional<std::string> read_eep_sms(EepAddress address, int32_t n) {
  return read_eep(Reader::Sms, address, n);
}
std::optional<std::string> read_eep_db(EepAddress address, int32_t n) {
  return read_eep(Reader::Db, address, n);
}
std::optional<std::string> read_eep_email(EepAddress address, int32_t n) {
  return read_eep(Reader::Email, address, n);
}

bool write_eep_text(EepAddress address, const std::string& text, int32_t max_chars) {
  if (!address || max_chars < 0) return false;
  const size_t length = std::min(text.size(), static_cast<size_t>(max_chars));
  for (size_t i = 0; i < length; ++i)
    if (!eep_put(int64_t{*address} + static_cast<int64_t>(i), static_cast<uint8_t>(text[i])))
      return false;
  return eep_put(int64_t{*address} + static_cast<int64_t>(length), 0);
}

bool write_eep_word(EepAddress address, const std::string& number_text) {
  const auto number = EdValue(number_text).number();
  if (!number || !std::isfinite(*number)) return false;
  const double whole = std::floor(*number);
  if (whole < -kLargestWhole - 1 || whole > kLargestWhole) return false;
  return put_word_bits(address, static_cast<int64_t>(whole));
}

std::string format_0000(int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, value < 0 ? "-%04d" : "%04d", value < 0 ? -value : value);
  return buffer;
}

}  // namespace kv
