#include "images/version.h"

#include <cctype>

#include "platform/vb.h"

namespace kv {

int build_number(const std::string& version) {
  if (version.size() < 8) return 0;
  return static_cast<int>(Val(Mid(version, 8, 2)));
}

bool is_version_string(const std::string& v) {
  auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
  return v.size() == 9 && v.compare(0, 5, "v1-02") == 0 && v[5] >= 'a' && v[5] <= 'z' &&
         v[6] == '-' && digit(v[7]) && digit(v[8]);
}

std::string first_chars(const std::string& text, size_t n) {
  return text.substr(0, n);
}

}  // namespace kv
