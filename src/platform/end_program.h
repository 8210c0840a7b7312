#pragma once
#include <functional>

class QEventLoop;

namespace kv {

// The process's exit status. Every abnormal end is non-zero, so that a script or a service
// manager sees the failure.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitLinkTimeout = 1;            // the box fell silent after identification
inline constexpr int kExitNoBox = 2;                  // no programmer box found at start-up
inline constexpr int kExitUnsupportedGeneration = 3;  // a module this program does not serve

// Ends the process at once with the exit status, after removing this instance's lock file
// (single_instance.h). It never returns into the handler that called it.
[[noreturn]] void end_program(int exit_code);

// Tests replace the real end with a recorder that throws to unwind the caller; what it
// throws derives from ProgramEndUnwinding. A replacement that returns still ends the
// process.
using ProgramEnder = std::function<void(int exit_code)>;
void set_program_ender(ProgramEnder ender);
void reset_program_ender();
struct ProgramEndUnwinding {
  int exit_code;
};

// Runs the handler of a window event (a close box, a timer tick, a click) in which the
// program may end. The real end never returns, so in the program this only runs the
// handler. A replaced end that unwinds must not be thrown through the window system's
// event dispatch, which does not pass exceptions on cleanly: it is stopped here, the
// program's event loops are left, and it is thrown again where they return
// (run_event_loop), or by throw_pending_end.
void in_window_event(const std::function<void()>& handler);
// Runs an event loop of the program until it quits or an end from a window event leaves it;
// then throws that end. While an end waits, no loop of the program runs.
void run_event_loop(QEventLoop& loop);
// Whether an end from a window event waits to be thrown; the program's own waits for an
// event stop when it does.
bool program_end_pending();
// Throws the end that waits, if one does.
void throw_pending_end();

}  // namespace kv
