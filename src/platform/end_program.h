#pragma once
#include <functional>

namespace kv {

// The process's exit status. Every abnormal end is non-zero, so that a script or a service
// manager sees the failure.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitLinkTimeout = 1;            // the box fell silent after identification
inline constexpr int kExitNoBox = 2;                  // no programmer box found at start-up
inline constexpr int kExitUnsupportedGeneration = 3;  // a module this program does not serve

// Ends the process at once with the exit status. It never returns into the handler that
// called it.
[[noreturn]] void end_program(int exit_code);

// Tests replace the real end with a recorder that throws to unwind the caller.
// A replacement that returns still ends the process.
using ProgramEnder = std::function<void(int exit_code)>;
void set_program_ender(ProgramEnder ender);
void reset_program_ender();

}  // namespace kv
