// How close the programmer link comes to the line's own limit.
//
// Through the virtual programmer box paced at 38400 baud (an ATmega644 behind it), each of
// a whole EEPROM read (2 KB), a whole EEPROM write and a 32 KB flash programming runs twice:
// once by the program's own link code, once by a minimal client of this benchmark that sends
// exactly the same bytes with the same prescribed waits and nothing else. For each run it
// prints the wall time, the CPU time, and the line-time floor: the bytes on the line (both
// ways) at 3,840 bytes a second plus the waits the link itself prescribes.
//
// Usage: link_bench    (bin/kvbox must lie beside it, or KV_BINARY_DIR name the build)
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "link/isp_protocol.h"
#include "link/modisp.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "support/box_launcher.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kLineBytesPerSecond = 3840.0;  // 38400 baud, 10 bits a byte
constexpr int kPageWords = 64;

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The program's serial port with a count of the bytes that pass it.
class CountingPort final : public kv::SerialPort {
 public:
  explicit CountingPort(std::unique_ptr<kv::SerialPort> port) : port_(std::move(port)) {}
  int open(int comport) override { return port_->open(comport); }
  bool is_open() const override { return port_->is_open(); }
  int port_number() const override { return port_->port_number(); }
  void close() override { port_->close(); }
  void write(const std::string& bytes) override {
    sent += static_cast<long>(bytes.size());
    port_->write(bytes);
  }
  int in_buffer_count() override { return port_->in_buffer_count(); }
  int out_buffer_count() override { return port_->out_buffer_count(); }
  void discard_input() override { port_->discard_input(); }
  void discard_output() override { port_->discard_output(); }
  bool read_char(char& c) override {
    const bool got = port_->read_char(c);
    if (got) ++received;
    return got;
  }
  bool wait_for_input(int ms) override { return port_->wait_for_input(ms); }
  void flush(int ms) override { port_->flush(ms); }

  long sent = 0, received = 0;

 private:
  std::unique_ptr<kv::SerialPort> port_;
};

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

void minimal_eeprom_read(MinimalClient& c, int last) {
  for (int i = 0; i <= last; ++i) c.instruction(kv::isp::kReadEeprom, hi(i), lo(i), 0xFF);
}

void minimal_eeprom_write(MinimalClient& c, const std::vector<uint8_t>& image, int last) {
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
}

void minimal_flash_write(MinimalClient& c, const std::vector<uint8_t>& rom, int romlen) {
  const uint8_t erase[5] = {kv::isp::kCmdInstruction, kv::isp::kChipErase, kv::isp::kChipEraseByte2,
                            0, 0};
  c.send(erase, 5);
  MinimalClient::pause_ms(1000);
  c.receive(5);
  MinimalClient::pause_ms(1000);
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
  QCoreApplication app(argc, argv);
  QTemporaryDir settings_dir;
  kv::set_settings_file(settings_dir.filePath(QStringLiteral("settings.ini")).toStdString());

  // --quick: a 1 KB EEPROM (ATmega32) and 4 KB of code, for a first look.
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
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

  double write_waits = 1000;
  for (int i = 1; i <= last - 1; ++i)
    write_waits += eeprom_new[static_cast<size_t>(i)] == 0xFF ? 20 : 1;
  double flash_waits = 2000 + 200;
  for (int i = kPageWords - 1; i <= (romlen - 1) / 2; i += kPageWords)
    flash_waits += rom[2 * static_cast<size_t>(i)] == 0xFF ? 20 : 21;

  const auto program_bytes = [&] { return port.sent + port.received; };
  struct Row {
    std::string name;
    Run program, minimal;
  };
  const std::string eeprom_kb = std::to_string((last + 1) / 1024) + " KB";
  const std::string flash_kb = std::to_string(romlen / 1024) + " KB";
  std::vector<Row> rows;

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

  std::fprintf(stderr, "EEPROM read ...\n");
  Row read{"EEPROM read " + eeprom_kb, {}, {}};
  read.program = measure([] { kv::EEPread(); }, program_bytes, 0);
  read.minimal = with_minimal([&](MinimalClient& c) { minimal_eeprom_read(c, last); }, 0);
  rows.push_back(read);

  std::fprintf(stderr, "EEPROM write ...\n");
  Row write{"EEPROM write " + eeprom_kb, {}, {}};
  std::copy(eeprom_new.begin(), eeprom_new.end(), mb.eep.begin());
  write.program = measure([] { kv::EEPwrite(); }, program_bytes, write_waits);
  write.minimal = with_minimal([&](MinimalClient& c) { minimal_eeprom_write(c, eeprom_new, last); },
                               write_waits);
  rows.push_back(write);

  std::fprintf(stderr, "flash programming ...\n");
  Row flash{"Flash programming " + flash_kb, {}, {}};
  mb.rom = rom;
  mb.romlen = romlen;
  flash.program = measure([] { kv::romwrite(); }, program_bytes, flash_waits);
  flash.minimal =
      with_minimal([&](MinimalClient& c) { minimal_flash_write(c, rom, romlen); }, flash_waits);
  rows.push_back(flash);

  port.close();
  kv::set_mscomm(nullptr);
  box.stop();

  std::printf(
      "| operation | program s | minimal client s | floor s | program/minimal | "
      "minimal/floor | program CPU s (of wall) | minimal CPU s |\n");
  std::printf("|---|---|---|---|---|---|---|---|\n");
  bool goals = true;
  for (const auto& r : rows) {
    const double pm = r.program.wall / r.minimal.wall;
    const double mf = r.minimal.wall / r.minimal.floor;
    const double cpu_share = r.program.cpu / r.program.wall;
    goals = goals && pm <= 1.05 && mf <= 1.10 && cpu_share < 0.1;
    std::printf("| %s | %.2f | %.2f | %.2f | %.3f | %.3f | %.2f (%.1f%%) | %.2f |\n",
                r.name.c_str(), r.program.wall, r.minimal.wall, r.minimal.floor, pm, mf,
                r.program.cpu, 100.0 * cpu_share, r.minimal.cpu);
  }
  std::printf(
      "\nGoals (program within 1.05 of the minimal client, minimal client within 1.10 of "
      "the floor, CPU under a tenth of the wall time): %s\n",
      goals ? "met" : "NOT met");
  return 0;
}
