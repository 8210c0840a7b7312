#pragma once
#include <string>

namespace kv {
// The name of the logged-on user in lower case, at most 99 characters; empty when unknown.
std::string get_username();
}  // namespace kv
