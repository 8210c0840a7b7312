#include "forms/form_instance.h"

#include <algorithm>
#include <vector>

namespace kv {
namespace {

std::vector<FormInstanceBase*>& instances() {
  static std::vector<FormInstanceBase*> all;
  return all;
}

}  // namespace

FormInstanceBase::FormInstanceBase() {
  instances().push_back(this);
}

FormInstanceBase::~FormInstanceBase() {
  auto& all = instances();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void unload_all_forms() {
  // Newest first: a window made later may belong to one made earlier.
  auto& all = instances();
  for (auto it = all.rbegin(); it != all.rend(); ++it)
    if ((*it)->loaded()) (*it)->unload();
}

}  // namespace kv
