#include "platform/vb.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace kv {

double Val(const std::string& text) {
  size_t i = 0;
  auto skip_blanks = [&] {
    while (i < text.size() &&
           (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
      ++i;
  };
  skip_blanks();
  double sign = 1.0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') sign = -1.0;
    ++i;
  }
  double value = 0.0;
  bool any = false;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10.0 + (text[i] - '0');
    ++i;
    any = true;
  }
  if (i < text.size() && text[i] == '.') {
    ++i;
    double scale = 0.1;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
      value += (text[i] - '0') * scale;
      scale /= 10.0;
      ++i;
      any = true;
    }
  }
  if (!any) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    int exp_sign = 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
      if (text[j] == '-') exp_sign = -1;
      ++j;
    }
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      int exponent = 0;
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])) &&
             exponent < 400) {
        exponent = exponent * 10 + (text[j] - '0');
        ++j;
      }
      value *= std::pow(10.0, exp_sign * exponent);
    }
  }
  return sign * value;
}

namespace {
// The sign place is put in front with insert: GCC 12 at -O3 warns falsely about
// " " + std::string.
std::string with_sign_place(std::string text, bool negative) {
  if (!negative) text.insert(text.begin(), ' ');
  return text;
}
}  // namespace

std::string Str(int64_t value) {
  return with_sign_place(std::to_string(value), value < 0);
}

std::string Str(double value) {
  if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
    return Str(static_cast<int64_t>(value));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15g", value);
  std::string text = buffer;
  if (text.rfind("0.", 0) == 0) text.erase(0, 1);
  if (text.rfind("-0.", 0) == 0) text.erase(1, 1);
  return with_sign_place(std::move(text), value < 0);
}

std::string Mid(const std::string& text, int64_t start, int64_t len) {
  if (start < 1) start = 1;
  auto from = static_cast<size_t>(start - 1);
  if (from >= text.size()) return {};
  if (len < 0) return text.substr(from);
  return text.substr(from, static_cast<size_t>(len));
}

std::string Left(const std::string& text, int64_t len) {
  if (len <= 0) return {};
  return text.substr(0, static_cast<size_t>(len));
}

std::string Right(const std::string& text, int64_t len) {
  if (len <= 0) return {};
  auto n = static_cast<size_t>(len);
  return n >= text.size() ? text : text.substr(text.size() - n);
}

std::string LCase(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  size_t a = text.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  size_t b = text.find_last_not_of(' ');
  return text.substr(a, b - a + 1);
}

int64_t CLng(double value) {
  return static_cast<int64_t>(std::nearbyint(value));
}

}  // namespace kv
