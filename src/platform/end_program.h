#pragma once
#include <functional>

namespace kv {

// Ends the process at once. It never returns into the handler that called it.
[[noreturn]] void end_program(int exit_code = 0);

// Tests replace the real end with a recorder that throws to unwind the caller.
// A replacement that returns still ends the process.
using ProgramEnder = std::function<void(int exit_code)>;
void set_program_ender(ProgramEnder ender);
void reset_program_ender();

}  // namespace kv
