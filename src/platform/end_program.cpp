#include "platform/end_program.h"

#include <QEventLoop>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "platform/single_instance.h"

namespace kv {
namespace {
ProgramEnder& ender() {
  static ProgramEnder e;
  return e;
}
// An end from a window event that waits to be thrown, and the program's event loops that run.
struct PendingEnd {
  std::exception_ptr end;
  std::vector<QEventLoop*> loops;
};
PendingEnd& pending() {
  static PendingEnd p;
  return p;
}
}  // namespace

void set_program_ender(ProgramEnder e) {
  ender() = std::move(e);
}
void reset_program_ender() {
  ender() = nullptr;
  pending().end = nullptr;
}

void in_window_event(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const ProgramEndUnwinding&) {
    pending().end = std::current_exception();
    for (QEventLoop* loop : pending().loops) loop->exit();
  }
}

void run_event_loop(QEventLoop& loop) {
  if (!program_end_pending()) {
    pending().loops.push_back(&loop);
    loop.exec();
    pending().loops.pop_back();
  }
  throw_pending_end();
}

bool program_end_pending() {
  return pending().end != nullptr;
}

void throw_pending_end() {
  if (!pending().end) return;
  const std::exception_ptr end = pending().end;
  pending().end = nullptr;
  std::rethrow_exception(end);
}

void end_program(int exit_code) {
  // The process's own end would leave this instance's lock file behind: every end removes it.
  release_instance_lock();
  if (ender()) ender()(exit_code);
  std::fflush(nullptr);
  std::_Exit(exit_code);
}

}  // namespace kv
