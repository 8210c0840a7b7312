#include "forms/window_registry.h"

#include <map>

namespace kv {
namespace {

std::map<std::string, std::function<NamedWindow()>>& windows() {
  static std::map<std::string, std::function<NamedWindow()>> all;
  return all;
}

}  // namespace

void register_window(const std::string& name, std::function<NamedWindow()> reach) {
  windows()[name] = std::move(reach);
}

bool window_registered(const std::string& name) {
  return windows().count(name) != 0;
}

void reset_window_registry() {
  windows().clear();
}

NamedWindow window_by_name(const std::string& name) {
  const auto it = windows().find(name);
  if (it == windows().end() || !it->second) return {};
  return it->second();
}

}  // namespace kv
