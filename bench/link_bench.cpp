// How close the programmer link comes to the line's own limit.
//
// Through the virtual programmer box paced at 38400 baud (an ATmega644 behind it), each of
// a whole EEPROM read (2 KB), a whole EEPROM write and a 32 KB flash programming runs on two
// sides: the program's own link code, with its real main window (offscreen unless a display
// is asked for) and its sounds switched on as a user has them, and a minimal client of this
// benchmark that sends exactly the same bytes with the same prescribed waits and nothing
// else. The two sides take turns (program, client, program, client, ...), so a change of the
// machine's load meanwhile falls on both; the table shows the medians and the spread. For
// each run it prints the wall time, the CPU time, and the line-time floor: the bytes on the
// line (both ways) at 3,840 bytes a second plus the waits the link itself prescribes.
//
// Usage: link_bench [--quick] [--runs N]    (N >= 3 runs of each side, default 3; bin/kvbox
// must lie beside it, or KV_BINARY_DIR name the build)
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "counting_port.h"
#include "dialogs/scripted_answers.h"
#include "editor/main_window.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "link/isp_protocol.h"
#include "link/modisp.h"
#include "link/processors.h"
#include "platform/folders.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "platform/window_port.h"
#include "startup/main_window_port.h"
#include "support/box_launcher.h"

namespace {

using Clock = std::chrono::steady_clock;
using kvbench::CountingPort;
constexpr double kLineBytesPerSecond = 3840.0;  // 38400 baud, 10 bits a byte
constexpr int kPageWords = 64;

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The least a client can do: a raw terminal, the instruction bytes out, the answer bytes in,
// the prescribed pauses.
class MinimalClient {
 public:
  explicit MinimalClient(const std::string& device) {
    fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY);
    if (fd_ < 0) return;
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    cfsetispeed(&t, B38400);
    cfsetospeed(&t, B38400);
    tcsetattr(fd_, TCSANOW, &t);
    tcflush(fd_, TCIOFLUSH);
  }
  ~MinimalClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

  void send(const uint8_t* bytes, size_t n) {
    while (n > 0) {
      const ssize_t k = ::write(fd_, bytes, n);
      if (k <= 0) return;
      bytes += k;
      n -= static_cast<size_t>(k);
      sent += k;
    }
  }
  // The n answer bytes; the last one returned, -1 when the line stays silent for a second.
  int receive(size_t n) {
    uint8_t byte = 0;
    for (size_t got = 0; got < n;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) return -1;
      const ssize_t k = ::read(fd_, &byte, 1);
      if (k == 1) {
        ++got;
        ++received;
      }
    }
    return byte;
  }
  int instruction(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4) {
    const uint8_t bytes[5] = {kv::isp::kCmdInstruction, b1, b2, b3, b4};
    send(bytes, 5);
    return receive(5);
  }
  static void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  long sent = 0, received = 0;

 private:
  int fd_ = -1;
};

uint8_t hi(int a) {
  return static_cast<uint8_t>((a >> 8) & 0xFF);
}
uint8_t lo(int a) {
  return static_cast<uint8_t>(a & 0xFF);
}

// The check of the module behind the box that the link makes right before an operation's
// first write and at its end: its signature, then the three words of the serial number in its
// calibration block, each word low byte first.
void minimal_module_check(MinimalClient& c, int calib_start) {
  const uint8_t enter = kv::isp::kCmdEnterProgramming;
  c.send(&enter, 1);
  c.receive(4);
  for (int w = calib_start + 6; w < calib_start + 9; ++w) {
    c.instruction(kv::isp::kReadFlashLow, hi(w), lo(w), 0xFF);
    c.instruction(kv::isp::kReadFlashHigh, hi(w), lo(w), 0xFF);
  }
}

void minimal_eeprom_read(MinimalClient& c, int last, int calib_start) {
  for (int i = 0; i <= last; ++i) c.instruction(kv::isp::kReadEeprom, hi(i), lo(i), 0xFF);
  minimal_module_check(c, calib_start);
}

void minimal_eeprom_write(MinimalClient& c, const std::vector<uint8_t>& image, int last,
                          int calib_start) {
  minimal_module_check(c, calib_start);
  for (int i = 1; i <= last - 1; ++i) {
    const uint8_t value = image[static_cast<size_t>(i)];
    c.instruction(kv::isp::kWriteEeprom, hi(i), lo(i), value);
    MinimalClient::pause_ms(value == 0xFF ? 20 : 1);
    const auto deadline = Clock::now() + std::chrono::milliseconds(400);
    while (c.instruction(kv::isp::kReadEeprom, hi(i), lo(i), 0xFF) != value &&
           Clock::now() < deadline) {
    }
  }
  MinimalClient::pause_ms(1000);
  minimal_module_check(c, calib_start);
}

void minimal_flash_write(MinimalClient& c, const std::vector<uint8_t>& rom, int romlen,
                         int calib_start) {
  minimal_module_check(c, calib_start);
  const uint8_t erase[5] = {kv::isp::kCmdInstruction, kv::isp::kChipErase, kv::isp::kChipEraseByte2,
                            0, 0};
  c.send(erase, 5);
  MinimalClient::pause_ms(1000);
  c.receive(5);
  MinimalClient::pause_ms(1000);
  minimal_module_check(c, calib_start);
  const int last = (romlen - 1) / 2;
  for (int i = 0; i <= last; ++i) {
    const uint8_t l = rom[2 * static_cast<size_t>(i)];
    const uint8_t h = 2 * i + 1 < romlen ? rom[2 * static_cast<size_t>(i) + 1] : 0xFF;
    if (l != 0xFF || h != 0xFF) {
      c.instruction(kv::isp::kLoadPageLow, hi(i), lo(i), l);
      c.instruction(kv::isp::kLoadPageHigh, hi(i), lo(i), h);
    }
    if ((i + 1) % kPageWords != 0 && i != last) continue;
    c.instruction(kv::isp::kWritePage, hi(i), lo(i), 0);
    // The page's last byte that is not 0xFF shows when the page is done.
    int probe = -1;
    for (int b = 2 * i + 1; b >= 2 * (i - i % kPageWords) && probe < 0; --b)
      if (b < romlen && rom[static_cast<size_t>(b)] != 0xFF) probe = b;
    if (probe < 0) {
      MinimalClient::pause_ms(20);
      continue;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(2000);
    const uint8_t read = probe % 2 == 0 ? kv::isp::kReadFlashLow : kv::isp::kReadFlashHigh;
    MinimalClient::pause_ms(1);
    while (c.instruction(read, hi(probe / 2), lo(probe / 2), 0xFF) !=
               rom[static_cast<size_t>(probe)] &&
           Clock::now() <= deadline) {
    }
    MinimalClient::pause_ms(20);
  }
  MinimalClient::pause_ms(200);
  minimal_module_check(c, calib_start);
}

struct Run {
  double wall = 0, cpu = 0, floor = 0;
};

Run measure(const std::function<void()>& work, const std::function<long()>& bytes,
            double waits_ms) {
  const long before = bytes();
  const double cpu0 = cpu_seconds();
  const auto t0 = Clock::now();
  work();
  Run run;
  run.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  run.cpu = cpu_seconds() - cpu0;
  run.floor = static_cast<double>(bytes() - before) / kLineBytesPerSecond + waits_ms / 1000.0;
  std::fprintf(stderr, "  %.2f s, floor %.2f s, CPU %.2f s\n", run.wall, run.floor, run.cpu);
  return run;
}

// The runs of one side of one operation.
struct Runs {
  std::vector<Run> runs;

  double median(double Run::*field) const {
    std::vector<double> values;
    for (const Run& r : runs) values.push_back(r.*field);
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  }
  double least(double Run::*field) const {
    double v = runs.front().*field;
    for (const Run& r : runs) v = std::min(v, r.*field);
    return v;
  }
  double most(double Run::*field) const {
    double v = runs.front().*field;
    for (const Run& r : runs) v = std::max(v, r.*field);
    return v;
  }
};

// The machine's load as the system reports it, with the number of processors.
std::string machine_load() {
  std::ifstream file("/proc/loadavg");
  double one = 0, five = 0, fifteen = 0;
  char text[160];
  if (!(file >> one >> five >> fifteen)) return "unknown";
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f (1, 5, 15 minutes) on %u processors", one, five,
                fifteen, std::thread::hardware_concurrency());
  return text;
}

std::vector<uint8_t> pattern(size_t n, uint32_t seed, int ff_percent) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = seed;
  for (auto& b : bytes) {
    x = x * 1103515245U + 12345U;
    b = static_cast<uint8_t>(x >> 16);
    if (b == 0xFF) b = 0xFE;
    if (static_cast<int>((x >> 8) % 100) < ff_percent) b = 0xFF;
  }
  return bytes;
}

}  // namespace

int main(int argc, char* argv[]) {
  // --quick: a 1 KB EEPROM (ATmega32) and 4 KB of code, for a first look.
  bool quick = false;
  int runs = 3;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      quick = true;
    } else if (arg == "--runs" && i + 1 < argc && std::atoi(argv[i + 1]) >= 3) {
      runs = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: link_bench [--quick] [--runs N]   (N >= 3)\n");
      return 2;
    }
  }
  const std::string load_at_start = machine_load();
  std::printf("Machine load at start: %s\n", load_at_start.c_str());
  std::fflush(stdout);

  // The program as a user runs it: its main window (on the offscreen platform unless a
  // platform is asked for), its style and font, its sound cues in the working folder and
  // the sounds switched on.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KV-Programmer"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QFont font = QApplication::font();
  font.setPointSize(8);
  QApplication::setFont(font);
  QTemporaryDir work_dir;
  kv::set_settings_file(work_dir.filePath(QStringLiteral("settings.ini")).toStdString());
  const QDir bin = QFileInfo(QString::fromStdString(kvtest::BoxLauncher::program())).dir();
  for (const QString& sound : bin.entryList({QStringLiteral("*.wav")}, QDir::Files))
    QFile::copy(bin.filePath(sound), work_dir.filePath(sound));
  kv::set_working_folder(work_dir.path().toStdString());
  kv::set_program_folder(bin.path().toStdString());
  kv::settings_values().speaker = 1;
  // A window that opens is a failed run: it is closed at once and counted, not waited for.
  kv::scripted_answers().only_scripted = true;
  kv::FrmMain& main_window = kv::frmMain();
  kv::attach_window(&kv::main_window_port());
  main_window.SSTab1()->setCurrentIndex(3);
  main_window.show();
  QApplication::processEvents();

  const auto eeprom_old = pattern(2048, 11, 5);
  const auto eeprom_new = pattern(2048, 12, 5);
  const int romlen = (quick ? 4 : 32) * 1024;
  const auto rom = pattern(static_cast<size_t>(romlen), 13, 0);

  kvtest::BoxLauncher box({.cpu = quick ? 32 : 644, .pace = true, .eeprom = eeprom_old});
  if (!box.start()) {
    std::fprintf(stderr, "cannot start the box: %s\n", box.error().c_str());
    return 1;
  }
  CountingPort port(kv::make_qt_serial_port());
  kv::set_mscomm(&port);
  if (kv::OpenComPort() != 1) {
    std::fprintf(stderr, "the link did not find the box\n");
    return 1;
  }
  kv::pee().pee_endmarke = 2040;  // no map selection inside the read
  auto& mb = kv::modBuffer();
  const int last = kv::eeprom_transfer_last();
  const int calib_start = kv::processor(kv::modISP().cpu)->calib_start;

  double write_waits = 1000;
  for (int i = 1; i <= last - 1; ++i)
    write_waits += eeprom_new[static_cast<size_t>(i)] == 0xFF ? 20 : 1;
  double flash_waits = 2000 + 200;
  for (int i = kPageWords - 1; i <= (romlen - 1) / 2; i += kPageWords)
    flash_waits += rom[2 * static_cast<size_t>(i)] == 0xFF ? 20 : 21;

  const auto program_bytes = [&] { return port.sent + port.received; };
  const auto with_minimal = [&](const std::function<void(MinimalClient&)>& work, double waits) {
    port.close();
    MinimalClient client(box.pty());
    if (!client.ok()) {
      std::fprintf(stderr, "cannot open %s\n", box.pty().c_str());
      std::exit(1);
    }
    const Run run =
        measure([&] { work(client); }, [&] { return client.sent + client.received; }, waits);
    port.open(1);
    return run;
  };

  struct Operation {
    std::string name;
    std::function<void()> prepare;  // before each run of the program, not measured
    std::function<void()> program;
    std::function<void(MinimalClient&)> minimal;
    double waits_ms;
    Runs program_runs, minimal_runs;
  };
  const std::string eeprom_kb = std::to_string((last + 1) / 1024) + " KB";
  const std::string flash_kb = std::to_string(romlen / 1024) + " KB";
  std::vector<Operation> operations;
  operations.push_back({"EEPROM read " + eeprom_kb,
                        [] {},
                        [] { kv::EEPread(); },
                        [&](MinimalClient& c) { minimal_eeprom_read(c, last, calib_start); },
                        0,
                        {},
                        {}});
  operations.push_back(
      {"EEPROM write " + eeprom_kb,
       [&] { std::copy(eeprom_new.begin(), eeprom_new.end(), mb.eep.begin()); },
       [] { kv::EEPwrite(); },
       [&](MinimalClient& c) { minimal_eeprom_write(c, eeprom_new, last, calib_start); },
       write_waits,
       {},
       {}});
  operations.push_back({"Flash programming " + flash_kb,
                        [&] {
                          mb.rom = rom;
                          mb.romlen = romlen;
                        },
                        [] { kv::romwrite(); },
                        [&](MinimalClient& c) { minimal_flash_write(c, rom, romlen, calib_start); },
                        flash_waits,
                        {},
                        {}});

  for (Operation& op : operations) {
    for (int r = 1; r <= runs; ++r) {
      std::fprintf(stderr, "%s, run %d of %d: program\n", op.name.c_str(), r, runs);
      op.prepare();
      op.program_runs.runs.push_back(measure(op.program, program_bytes, op.waits_ms));
      std::fprintf(stderr, "%s, run %d of %d: minimal client\n", op.name.c_str(), r, runs);
      op.minimal_runs.runs.push_back(with_minimal(op.minimal, op.waits_ms));
    }
  }

  port.close();
  kv::set_mscomm(nullptr);
  box.stop();
  kv::attach_window(nullptr);
  kv::unload_frmMain();

  std::printf(
      "\nMedians of %d alternated runs of each side; the spread (least to most) in brackets.\n\n",
      runs);
  std::printf(
      "| operation | program s | minimal client s | floor s | program/minimal | "
      "minimal/floor | program CPU s (of wall) | minimal CPU s |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  bool goals = true;
  for (const Operation& op : operations) {
    const Runs& p = op.program_runs;
    const Runs& m = op.minimal_runs;
    const double pm = p.median(&Run::wall) / m.median(&Run::wall);
    const double mf = m.median(&Run::wall) / m.median(&Run::floor);
    const double cpu_share = p.median(&Run::cpu) / p.median(&Run::wall);
    goals = goals && pm <= 1.05 && mf <= 1.10 && cpu_share < 0.1;
    std::printf(
        "| %s | %.2f (%.2f–%.2f) | %.2f (%.2f–%.2f) | %.2f | %.3f | %.3f | %.2f (%.1f%%) | "
        "%.2f |\n",
        op.name.c_str(), p.median(&Run::wall), p.least(&Run::wall), p.most(&Run::wall),
        m.median(&Run::wall), m.least(&Run::wall), m.most(&Run::wall), m.median(&Run::floor), pm,
        mf, p.median(&Run::cpu), 100.0 * cpu_share, m.median(&Run::cpu));
  }
  std::printf(
      "\nGoals (program within 1.05 of the minimal client, minimal client within 1.10 of "
      "the floor, CPU under a tenth of the wall time): %s\n",
      goals ? "met" : "NOT met");
  if (kv::scripted_answers().unanswered > 0)
    std::printf("%d message window(s) opened during the runs: a run failed\n",
                kv::scripted_answers().unanswered);
  std::printf("Machine load at start: %s; at the end: %s\n", load_at_start.c_str(),
              machine_load().c_str());
  return 0;
}
