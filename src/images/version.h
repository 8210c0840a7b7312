#pragma once
#include <string>

namespace kv {

// The build number of a firmware version string: the leading number of its characters
// 8 and 9 ("v1-02j-27" gives 27), 0 when there is none.
int build_number(const std::string& version);

// A version string of the served form: "v1-02", a lower-case letter, "-", two digits.
bool is_version_string(const std::string& version);

// The first n characters of a text, as the file readers keep version strings.
std::string first_chars(const std::string& text, size_t n);

}  // namespace kv
