#include "platform/end_program.h"

#include <cstdio>
#include <cstdlib>

namespace kv {
namespace {
ProgramEnder& ender() {
  static ProgramEnder e;
  return e;
}
}  // namespace

void set_program_ender(ProgramEnder e) {
  ender() = std::move(e);
}
void reset_program_ender() {
  ender() = nullptr;
}

void end_program(int exit_code) {
  if (ender()) ender()(exit_code);
  std::fflush(nullptr);
  std::_Exit(exit_code);
}

}  // namespace kv
