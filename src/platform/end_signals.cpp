#include "platform/end_signals.h"

#include <QtGlobal>

#if defined(Q_OS_UNIX)

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <memory>

namespace kv {
namespace {

constexpr std::array<int, 3> kEndSignals = {SIGTERM, SIGINT, SIGHUP};

// A signal handler may do next to nothing: it writes a byte into a socket pair, whose other
// end the event loop watches.
struct SignalWatch {
  std::array<int, 2> sockets = {-1, -1};  // [0] the handler writes, [1] the loop reads
  std::unique_ptr<QSocketNotifier> notifier;
  std::function<void()> close_request;
  std::array<struct sigaction, kEndSignals.size()> before{};
  std::array<bool, kEndSignals.size()> handled{};
};

SignalWatch& signal_watch() {
  static SignalWatch watch;
  return watch;
}

// The socket the handler writes to; -1 while none is open.
volatile std::sig_atomic_t handler_socket = -1;

void on_end_signal(int /*signal*/) {
  const int saved_errno = errno;
  const char byte = 1;
  // A full socket holds a request already: a byte that does not fit is not missed.
  const ssize_t written = ::write(handler_socket, &byte, 1);
  static_cast<void>(written);
  errno = saved_errno;
}

void take_requests() {
  SignalWatch& watch = signal_watch();
  char bytes[64];
  while (::read(watch.sockets[1], bytes, sizeof bytes) > 0) {
  }
  // Several signals at once ask for one close.
  if (watch.close_request) watch.close_request();
}

}  // namespace

void close_on_end_signals(std::function<void()> close_request) {
  SignalWatch& watch = signal_watch();
  watch.close_request = std::move(close_request);
  if (watch.notifier || QCoreApplication::instance() == nullptr) return;
  int sockets[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets) != 0) return;
  watch.sockets = {sockets[0], sockets[1]};
  handler_socket = sockets[0];
  watch.notifier = std::make_unique<QSocketNotifier>(sockets[1], QSocketNotifier::Read);
  QObject::connect(watch.notifier.get(), &QSocketNotifier::activated, take_requests);
  for (size_t k = 0; k < kEndSignals.size(); ++k) {
    struct sigaction now {};
    if (::sigaction(kEndSignals[k], nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = on_end_signal;
    sigemptyset(&action.sa_mask);
    // A read or write that the signal interrupts goes on; the serial port's waits start
    // again by themselves for the time they have left.
    action.sa_flags = SA_RESTART;
    watch.handled[k] = ::sigaction(kEndSignals[k], &action, &watch.before[k]) == 0;
  }
}

void reset_end_signals() {
  SignalWatch& watch = signal_watch();
  for (size_t k = 0; k < kEndSignals.size(); ++k) {
    if (watch.handled[k]) ::sigaction(kEndSignals[k], &watch.before[k], nullptr);
    watch.handled[k] = false;
  }
  handler_socket = -1;
  watch.notifier.reset();
  for (int& socket : watch.sockets) {
    if (socket >= 0) ::close(socket);
    socket = -1;
  }
  watch.close_request = nullptr;
}

}  // namespace kv

#else

namespace kv {

void close_on_end_signals(std::function<void()> /*close_request*/) {}
void reset_end_signals() {}

}  // namespace kv

#endif
