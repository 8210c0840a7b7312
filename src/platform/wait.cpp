#include "platform/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <utility>

#include "platform/end_program.h"

namespace kv {
namespace {

constexpr int64_t kNsPerMs = 1'000'000;
// The end of a long pause that is slept through (see WaitMs).
constexpr int64_t kSleptEndNs = 2 * kNsPerMs;

QElapsedTimer& clock_() {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer;
}
TickSource& tick_source_() {
  static TickSource source;
  return source;
}
int64_t tick_ns() {
  if (const TickSource& source = tick_source_()) return source();
  return clock_().nsecsElapsed();
}

}  // namespace

int64_t tick_ms() {
  return tick_ns() / kNsPerMs;
}

void set_tick_source(TickSource nanoseconds) {
  tick_source_() = std::move(nanoseconds);
}

void reset_tick_source() {
  tick_source_() = nullptr;
}

void WaitMs(int32_t ms) {
  if (ms <= 0) return;
  // Counted in nanoseconds, so that the end slept through ends the pause on time.
  const int64_t start = tick_ns();
  const int64_t length = int64_t{ms} * kNsPerMs;
  auto left = [&] { return length - (tick_ns() - start); };
  auto sleep = [](int64_t ns) { QThread::usleep(static_cast<unsigned long>((ns + 999) / 1000)); };
  if (ms <= 10 || QCoreApplication::instance() == nullptr) {
    // A short pause: no window message may run inside it.
    for (int64_t l = left(); l > 0; l = left()) sleep(l);
    return;
  }
  // The event loop's timers count whole milliseconds and wake a fraction of one late, which
  // a pause of the link would add to every exchange; its last moment is slept through
  // instead, handling no window message, as a short pause does.
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  for (int64_t l = left(); l > 0; l = left()) {
    if (l <= kSleptEndNs) {
      sleep(l);
      continue;
    }
    timer.start(static_cast<int>(std::max<int64_t>(1, (l - kSleptEndNs) / kNsPerMs)));
    run_event_loop(loop);
  }
}

void handle_pending_window_messages() {
  if (QCoreApplication::instance() == nullptr) return;
  QCoreApplication::processEvents();
  throw_pending_end();
}

}  // namespace kv
