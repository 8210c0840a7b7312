#include "platform/user.h"

#include <pwd.h>
#include <unistd.h>

#include "platform/vb.h"

namespace kv {

std::string get_username() {
  std::string name;
  if (const passwd* entry = getpwuid(geteuid()); entry != nullptr && entry->pw_name != nullptr)
    name = entry->pw_name;
  if (name.size() > 99) name.resize(99);
  return LCase(name);
}

}  // namespace kv
