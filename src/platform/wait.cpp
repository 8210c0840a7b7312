#include "platform/wait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <utility>

#include "platform/end_program.h"

namespace kv {
namespace {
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
}  // namespace

int64_t tick_ms() {
  if (const TickSource& source = tick_source_()) return source();
  return clock_().elapsed();
}

void set_tick_source(TickSource source) {
  tick_source_() = std::move(source);
}

void reset_tick_source() {
  tick_source_() = nullptr;
}

void WaitMs(int32_t ms) {
  if (ms <= 0) return;
  const int64_t start = tick_ms();
  if (ms <= 10 || QCoreApplication::instance() == nullptr) {
    // A short pause: no window message may run inside it.
    int64_t left = ms;
    while (left > 0) {
      QThread::usleep(static_cast<unsigned long>(left) * 1000UL);
      left = ms - (tick_ms() - start);
    }
    return;
  }
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  for (;;) {
    const int64_t left = ms - (tick_ms() - start);
    if (left <= 0) break;
    timer.start(static_cast<int>(left));
    run_event_loop(loop);
  }
}

}  // namespace kv
