// kvbox: the virtual programmer box. It opens a pseudo-terminal, prints the device path of
// its terminal side as the first line on standard output and answers there like the
// programmer box with a module behind it (see options.cpp for the command line).
//
// The box keeps a descriptor of the terminal side open itself, so the program can close
// and reopen the port as often as it likes without the box seeing an end of its line.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "options.h"
#include "protocol.h"
#include "target.h"

namespace kvbox {
namespace {

using namespace std::chrono_literals;

// One byte at 38400 baud with a start and a stop bit: 10 bits.
constexpr auto kByteTime = std::chrono::nanoseconds(10'000'000'000LL / 38400);
// The memories are saved once the line has been quiet this long after a write.
constexpr auto kSaveAfterIdle = 20ms;

// The only thing the signal handler touches: the write end of a pipe the loop watches.
int g_signal_pipe_write = -1;

extern "C" void on_signal(int signal_number) {
  const int saved = errno;
  const unsigned char b = static_cast<unsigned char>(signal_number);
  [[maybe_unused]] const ssize_t n = ::write(g_signal_pipe_write, &b, 1);
  errno = saved;
}

timespec to_timespec(Clock::duration d) {
  if (d < Clock::duration::zero()) d = Clock::duration::zero();
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
  return timespec{static_cast<time_t>(ns / 1'000'000'000), static_cast<long>(ns % 1'000'000'000)};
}

bool read_file(const std::string& path, Bytes& bytes, std::string& error) {
  bytes.clear();
  if (path.empty()) return true;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return true;  // a missing file is an erased memory
    error = path + ": " + std::strerror(errno);
    return false;
  }
  uint8_t buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": " + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return true;
}

// Writes a file whole or not at all: a temporary file renamed over the old one.
bool write_file(const std::string& path, const Bytes& bytes) {
  const std::string temp = path + ".kvbox-tmp";
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  const bool ok = done == bytes.size() && ::close(fd) == 0;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

// A lock on a memory file: an exclusive flock on "FILE.lock" beside it, held while the box
// runs. Two boxes on the same memories would each save their own state over the other's;
// the second one refuses to start instead. The system drops the lock when its holder ends
// in any way, so a box that was killed leaves no lock that blocks the next one.
class MemoryLock {
 public:
  MemoryLock() = default;
  MemoryLock(const MemoryLock&) = delete;
  MemoryLock& operator=(const MemoryLock&) = delete;
  ~MemoryLock() {
    if (fd_ < 0) return;
    // Removed while still held: a box that opens it meanwhile finds the name gone or
    // naming another file after it got the lock, and tries again (see take()).
    ::unlink(path_.c_str());
    ::close(fd_);
  }

  bool take(const std::string& memory_file, std::string& error) {
    path_ = memory_file + ".lock";
    for (int attempt = 0; attempt < 100; ++attempt) {
      const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
      if (fd < 0) {
        error = path_ + ": " + std::strerror(errno);
        return false;
      }
      if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        char holder[32] = {};
        [[maybe_unused]] const ssize_t n = ::pread(fd, holder, sizeof holder - 1, 0);
        ::close(fd);
        if (e == EWOULDBLOCK) {
          error = memory_file + ": held by another running box (process " +
                  std::string(holder, std::strcspn(holder, "\n")) + ", lock " + path_ + ")";
        } else {
          error = path_ + ": " + std::strerror(e);
        }
        return false;
      }
      // The lock counts only on the file that the name still stands for.
      struct stat held {
      }, named{};
      if (::fstat(fd, &held) == 0 && ::stat(path_.c_str(), &named) == 0 &&
          held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
        fd_ = fd;
        // The process id only serves the message of a box that is refused.
        const std::string pid = std::to_string(::getpid()) + "\n";
        [[maybe_unused]] const int cut = ::ftruncate(fd_, 0);
        [[maybe_unused]] const ssize_t written = ::pwrite(fd_, pid.data(), pid.size(), 0);
        return true;
      }
      ::close(fd);
    }
    error = path_ + ": cannot be locked";
    return false;
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// True when path is a symbolic link to target.
bool links_to(const std::string& path, const std::string& target) {
  std::vector<char> buffer(target.size() + 2);
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  return n >= 0 && static_cast<size_t>(n) == target.size() &&
         target.compare(0, target.size(), buffer.data(), static_cast<size_t>(n)) == 0;
}

class Box {
 public:
  // other: the module put behind the box by --swap-after, if any.
  Box(const Options& options, Target& target, Target* other, int signal_pipe)
      : o_(options),
        target_(&target),
        other_(other),
        protocol_(options, target),
        signal_pipe_(signal_pipe),
        flash_file_(&options.flash_file),
        eeprom_file_(&options.eeprom_file) {}

  ~Box() {
    // A newer box may have taken the name over meanwhile: its link stays.
    if (link_made_ && links_to(o_.pty_link, pty_path_)) ::unlink(o_.pty_link.c_str());
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    if (log_ != nullptr) std::fclose(log_);
  }

  bool open_log(std::string& error) {
    if (o_.log_file.empty()) return true;
    log_ = std::fopen(o_.log_file.c_str(), "w");
    if (log_ == nullptr) error = o_.log_file + ": " + std::strerror(errno);
    return log_ != nullptr;
  }

  bool open_pty(std::string& error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) {
      error = std::string("pseudo-terminal: ") + std::strerror(errno);
      return false;
    }
    char name[256];
    if (::ptsname_r(master_, name, sizeof name) != 0) {
      error = std::string("pseudo-terminal name: ") + std::strerror(errno);
      return false;
    }
    pty_path_ = name;
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
      error = pty_path_ + ": " + std::strerror(errno);
      return false;
    }
    // A raw line: no echo, no line editing, no translation of any byte. A program that
    // opens the port sets its own line settings and puts these back when it closes it.
    termios tio{};
    if (::tcgetattr(slave_, &tio) == 0) {
      ::cfmakeraw(&tio);
      tio.c_cflag |= CLOCAL | CREAD;
      ::cfsetispeed(&tio, B38400);
      ::cfsetospeed(&tio, B38400);
      ::tcsetattr(slave_, TCSANOW, &tio);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    if (!o_.pty_link.empty()) {
      struct stat st {};
      if (::lstat(o_.pty_link.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        error = o_.pty_link + ": exists and is no symbolic link";
        return false;
      }
      const std::string temp = o_.pty_link + ".kvbox-tmp";
      ::unlink(temp.c_str());
      if (::symlink(name, temp.c_str()) != 0 || ::rename(temp.c_str(), o_.pty_link.c_str()) != 0) {
        error = o_.pty_link + ": " + std::strerror(errno);
        ::unlink(temp.c_str());
        return false;
      }
      link_made_ = true;
    }
    return true;
  }

  const std::string& pty_path() const { return pty_path_; }

  void log(const std::string& line) {
    if (log_ == nullptr || line.empty()) return;
    const double t = std::chrono::duration<double>(Clock::now() - start_).count();
    std::fprintf(log_, "%11.6f %s\n", t, line.c_str());
    std::fflush(log_);
  }

  bool save() {
    bool ok = true;
    if (!flash_file_->empty()) ok = write_file(*flash_file_, target_->flash_image()) && ok;
    if (!eeprom_file_->empty()) ok = write_file(*eeprom_file_, target_->eeprom_image()) && ok;
    dirty_ = false;
    log(ok ? "memories saved" : "memories NOT saved: " + std::string(std::strerror(errno)));
    return ok;
  }

  int run() {
    log("start: cpu " + std::to_string(target_->processor().cpu) + ", line " + pty_path_ +
        (o_.pace ? ", paced at 38400 baud" : ""));
    while (!stop_) {
      auto now = Clock::now();
      while (!stop_ && !received_.empty() && received_.front().due <= now) {
        const Received in = received_.front();
        received_.pop_front();
        handle(protocol_.feed(in.byte, Clock::now()), in.due);
        now = Clock::now();
        last_activity_ = now;
      }
      if (stop_) break;
      handle(protocol_.expire(now));
      if (dirty_ && received_.empty() && now - last_activity_ >= kSaveAfterIdle) save();

      std::optional<Clock::time_point> wake;
      auto earliest = [&](Clock::time_point t) {
        if (!wake || t < *wake) wake = t;
      };
      if (!received_.empty()) earliest(received_.front().due);
      if (const auto d = protocol_.deadline()) earliest(*d);
      // The save waits for a quiet line; while bytes are still coming in it is not due.
      if (dirty_ && received_.empty()) earliest(last_activity_ + kSaveAfterIdle);
      wait_for_line(wake);
    }
    const bool saved = save();
    log("stop");
    return saved ? 0 : 1;  // the launcher reports a box whose memories are lost
  }

 private:
  struct Received {
    uint8_t byte;
    Clock::time_point due;  // when the byte has come in whole at the line's rate
  };

  // line_time: when the byte that completed the command had come in whole.
  void handle(const Reply& reply, Clock::time_point line_time = Clock::now()) {
    log(reply.log);
    if (reply.memory_written) dirty_ = true;
    if (!reply.answer.empty()) send(reply.answer, reply.delay, line_time);
    if (reply.swap && other_ != nullptr) exchange_module();
  }

  // The first module's memories are saved as they are now; from here on the other module
  // answers, and its memories are saved into its own files.
  void exchange_module() {
    if (dirty_) save();
    target_ = other_;
    other_ = nullptr;
    flash_file_ = &o_.swap_flash_file;
    eeprom_file_ = &o_.swap_eeprom_file;
    protocol_.exchange(*target_, o_.swap_signature);
    log("module exchanged: cpu " + std::to_string(target_->processor().cpu));
  }

  void on_signals() {
    unsigned char signals[64];
    ssize_t n;
    while ((n = ::read(signal_pipe_, signals, sizeof signals)) > 0) {
      for (ssize_t i = 0; i < n; ++i) {
        if (signals[i] == SIGUSR1) {
          save();
        } else {
          log(std::string("signal ") + std::to_string(signals[i]) + ": ending");
          stop_ = true;
        }
      }
    }
  }

  // Sleeps until t, or until a signal asks the box to stop: then false.
  bool sleep_until(Clock::time_point t) {
    for (;;) {
      const auto now = Clock::now();
      if (now >= t) return true;
      pollfd fd{signal_pipe_, POLLIN, 0};
      const timespec timeout = to_timespec(t - now);
      if (::ppoll(&fd, 1, &timeout, nullptr) > 0) on_signals();
      if (stop_) return false;
    }
  }

  // Waits for received bytes, a signal, or the wake-up time.
  void wait_for_line(std::optional<Clock::time_point> wake) {
    pollfd fds[2] = {{signal_pipe_, POLLIN, 0}, {master_, POLLIN, 0}};
    timespec timeout{};
    const timespec* limit = nullptr;
    if (wake) {
      timeout = to_timespec(*wake - Clock::now());
      limit = &timeout;
    }
    const int ready = ::ppoll(fds, 2, limit, nullptr);
    if (ready <= 0) return;
    if (fds[0].revents & POLLIN) on_signals();
    if (fds[1].revents & POLLIN) {
      uint8_t buffer[4096];
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      const auto now = Clock::now();
      for (ssize_t i = 0; i < n; ++i) {
        auto due = now;
        if (o_.pace) {
          rx_clock_ = std::max(rx_clock_, now) + kByteTime;
          due = rx_clock_;
        }
        received_.push_back({buffer[i], due});
      }
    } else if (fds[1].revents & (POLLHUP | POLLERR)) {
      // Cannot happen while the box holds the terminal side open; never spin on it.
      sleep_until(Clock::now() + 10ms);
    }
  }

  void send(const std::string& bytes, Clock::duration delay, Clock::time_point line_time) {
    if (!o_.pace) {
      if (delay > Clock::duration::zero() && !sleep_until(Clock::now() + delay)) return;
      write_line(bytes.data(), bytes.size());
      return;
    }
    // Each byte leaves the box when it would have arrived whole at 38400 baud. A real box
    // starts its answer as soon as the command's last byte is in, so the answer is timed
    // from the line, not from when this process happened to wake up.
    tx_clock_ = std::max(tx_clock_, line_time + delay);
    for (const char c : bytes) {
      tx_clock_ += kByteTime;
      if (!sleep_until(tx_clock_)) return;
      write_line(&c, 1);
    }
    last_activity_ = Clock::now();
  }

  void write_line(const char* data, size_t size) {
    bool overrun_handled = false;
    while (size > 0) {
      const ssize_t n = ::write(master_, data, size);
      if (n > 0) {
        data += n;
        size -= static_cast<size_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN) {
        pollfd fd{master_, POLLOUT, 0};
        const int ready = ::poll(&fd, 1, 100);
        if (ready > 0 || (ready < 0 && errno == EINTR)) continue;
        if (!overrun_handled) {
          // Nobody reads the line: like a receiver that overflows, the old bytes are lost.
          ::tcflush(slave_, TCIFLUSH);
          log("receive buffer of the line full: discarded");
          overrun_handled = true;
          continue;
        }
      }
      log("line write failed: " + std::to_string(size) + " bytes lost");
      return;
    }
  }

  const Options& o_;
  Target* target_;
  Target* other_;
  Protocol protocol_;
  int signal_pipe_;
  const std::string* flash_file_;
  const std::string* eeprom_file_;
  int master_ = -1;
  int slave_ = -1;
  std::string pty_path_;
  bool link_made_ = false;
  FILE* log_ = nullptr;
  Clock::time_point start_ = Clock::now();
  std::deque<Received> received_;
  Clock::time_point rx_clock_{};
  Clock::time_point tx_clock_{};
  Clock::time_point last_activity_ = Clock::now();
  bool dirty_ = false;
  bool stop_ = false;
};

}  // namespace
}  // namespace kvbox

int main(int argc, char** argv) {
  using namespace kvbox;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  Options options;
  std::string error;
  if (!parse_options(argc, argv, options, error)) {
    std::fprintf(stderr, "kvbox: %s\n\n%s", error.c_str(), kUsage);
    return 2;
  }

  // The memories are locked before they are read: a box refused here has read nothing.
  MemoryLock locks[4];
  const std::string* files[4] = {&options.flash_file, &options.eeprom_file,
                                 &options.swap_flash_file, &options.swap_eeprom_file};
  for (int i = 0; i < 4; ++i) {
    if (files[i]->empty() || std::find_if(files, files + i, [&](const std::string* f) {
                               return *f == *files[i];
                             }) != files + i)
      continue;
    if (!locks[i].take(*files[i], error)) {
      std::fprintf(stderr, "kvbox: %s\n", error.c_str());
      return 1;
    }
  }

  Bytes flash, eeprom;
  if (!read_file(options.flash_file, flash, error) ||
      !read_file(options.eeprom_file, eeprom, error)) {
    std::fprintf(stderr, "kvbox: %s\n", error.c_str());
    return 1;
  }
  const Processor& processor = *find_processor(options.cpu);
  Target target(processor, options.target_faults,
                busy_times(processor, options.eeprom_busy_ms, options.flash_busy_ms));
  target.load(std::move(flash), std::move(eeprom));
  std::optional<Target> other;
  if (options.swap_after) {
    Bytes other_flash, other_eeprom;
    if (!read_file(options.swap_flash_file, other_flash, error) ||
        !read_file(options.swap_eeprom_file, other_eeprom, error)) {
      std::fprintf(stderr, "kvbox: %s\n", error.c_str());
      return 1;
    }
    const Processor& other_processor = *find_processor(options.swap_cpu.value_or(options.cpu));
    other.emplace(other_processor, TargetFaults{},
                  busy_times(other_processor, options.eeprom_busy_ms, options.flash_busy_ms));
    other->load(std::move(other_flash), std::move(other_eeprom));
  }

  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    std::perror("kvbox: pipe");
    return 1;
  }
  g_signal_pipe_write = pipe_fds[1];
  struct sigaction action {};
  action.sa_handler = on_signal;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  // A signal that the box was started with as ignored stays ignored: the run script keeps the
  // box alive through the terminal's interrupt until the program has ended.
  for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGUSR1}) {
    struct sigaction before {};
    if (::sigaction(s, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(s, &action, nullptr);
  }
  ::signal(SIGPIPE, SIG_IGN);

  int result = 0;
  {
    Box box(options, target, other ? &*other : nullptr, pipe_fds[0]);
    if (!box.open_log(error) || !box.open_pty(error)) {
      std::fprintf(stderr, "kvbox: %s\n", error.c_str());
      return 1;
    }
    std::printf("%s\n", box.pty_path().c_str());
    std::fflush(stdout);
    result = box.run();
  }
  ::close(pipe_fds[0]);
  ::close(pipe_fds[1]);
  return result;
}
