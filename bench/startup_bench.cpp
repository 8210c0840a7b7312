// The start-up against its floor, through the virtual programmer box paced at 38400 baud:
//  - the start without a box: the whole port search of COM1..COM14 (two ports that open and
//    stay silent, the other twelve do not exist), from OK in the start dialog to the report;
//  - the start with a module (ATmega644, build 27): from the main window shown to the module
//    values read. Its EEPROM holds no end marker, so no backup file is ever made: every start
//    reads the calibration block from the module's flash, finds the marker missing, says that
//    a code update is needed and reads the SIM PIN.
// The floor of each is the bytes on the line (both directions, 3,840 bytes/s) plus the
// pauses the search prescribes: 20 ms after the identification and 100 ms of the
// leave-programming command for each port that opens, and for a silent port the 100 ms
// identification wait and the 200 ms wait for the processor probe's echo. The start without
// a box ends through the main window's unload, whose leave-programming step waits its 100 ms
// even with no port open; that wait belongs to its floor too.
// After each start with a module, a minimal client replays the same exchange through the
// same box: the bytes the program wrote, straight to the line, the identification's 20 ms
// and the leave-programming command's 100 ms, and every answer character read as it comes.
// What lies between the floor and the minimal client is the box and the machine's
// scheduling; what lies between the minimal client and the program is the program's own.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "counting_port.h"
#include "dialogs/frm_splash.h"
#include "dialogs/scripted_answers.h"
#include "editor/main_window.h"
#include "files/kvb_file.h"
#include "fixture.h"
#include "forms/form_instance.h"
#include "images/module_values.h"
#include "link/modisp.h"
#include "platform/end_program.h"
#include "platform/folders.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "platform/single_instance.h"
#include "platform/sound.h"
#include "startup/shared_state.h"
#include "startup/startup.h"
#include "support/box_launcher.h"

namespace {

using Clock = std::chrono::steady_clock;
using kvbench::CountingPort;
using kvbench::Exchange;
constexpr double kLineBytesPerSecond = 3840.0;

struct Ended {};

struct Result {
  double wall = 0, floor = 0;
};

// One start: OK pressed at once, every message answered at once. from_shown: measure from
// the main window's first show instead of from OK.
Result run_start(CountingPort& port, double waits_ms, bool from_shown) {
  kv::unload_all_forms();
  kv::release_instance_lock();
  port.close();
  kv::scripted_answers().only_scripted = true;
  kv::set_program_ender([](int) { throw Ended{}; });
  Clock::time_point t0{};
  long bytes0 = 0;
  auto mark = [&] {
    t0 = Clock::now();
    bytes0 = port.sent + port.received;
  };
  // OK is pressed on a start dialog that has finished showing, as by an installer: what
  // the dialog's showing leaves to the event loop (its first picture, the polish of the main
  // window loaded behind it) is done before and not counted in the start.
  QTimer::singleShot(100, [&] {
    if (!from_shown) mark();
    kv::frmSplash().CB_ok->click();
  });
  if (from_shown) {
    // The main window is shown right after the start dialog's OK.
    QObject::connect(&kv::frmSplash(), &kv::FrmSplash::ok_done, [&] { mark(); });
  }
  try {
    kv::Main();
  } catch (const Ended&) {
  }
  Result r;
  r.wall = std::chrono::duration<double>(Clock::now() - t0).count();
  r.floor = static_cast<double>(port.sent + port.received - bytes0) / kLineBytesPerSecond +
            waits_ms / 1000.0;
  return r;
}

// The recorded exchange by a minimal client on the raw line; its wall time in seconds, or
// a negative value when the line does not open or an answer does not come.
double replay(const std::string& device, const std::vector<Exchange>& exchanges) {
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::cfsetspeed(&tio, B38400);
  ::tcsetattr(fd, TCSANOW, &tio);
  ::tcflush(fd, TCIOFLUSH);
  bool complete = true;
  const auto t0 = Clock::now();
  for (const Exchange& e : exchanges) {
    if (::write(fd, e.sent.data(), e.sent.size()) != static_cast<ssize_t>(e.sent.size())) {
      complete = false;
      break;
    }
    if (e.sent == "ww") std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (e.sent == "qqqqq") std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (long got = 0; got < e.received;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 1000) <= 0) {
        complete = false;
        break;
      }
      char buffer[64];
      const ssize_t n =
          ::read(fd, buffer, static_cast<size_t>(std::min<long>(64, e.received - got)));
      if (n > 0) got += n;
    }
    if (!complete) break;
  }
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  ::close(fd);
  return complete ? wall : -1;
}

}  // namespace

int main(int argc, char* argv[]) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  kv::set_settings_file(dir.filePath(QStringLiteral("settings.ini")).toStdString());
  kv::set_working_folder(dir.path().toStdString());
  kv::set_instance_lock_file(dir.filePath(QStringLiteral("lock")).toStdString());
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

  kv::reset_shared_state();
  kv::set_sound_player([](const std::string&) {});
  kv::SaveSetting("Startup", "seriennum", "15123");
  CountingPort port(kv::make_qt_serial_port());
  kv::set_mscomm(&port);

  Result no_box{}, search{}, module{};
  double minimal = 0;
  {
    kvtest::BoxLauncher a({.cpu = 32, .com = 1, .pace = true, .args = {"--silent"}});
    kvtest::BoxLauncher b(
        {.cpu = 32, .com = 2, .claim_other_ports = false, .pace = true, .args = {"--silent"}});
    if (!a.start() || !b.start()) {
      std::fprintf(stderr, "cannot start the boxes\n");
      return 1;
    }
    for (int i = 0; i < rounds; ++i) {
      const Result r = run_start(port, 2 * (20 + 100 + 100 + 200) + 100, false);
      no_box.wall += r.wall / rounds;
      no_box.floor += r.floor / rounds;
    }
    // The search alone, without the windows around it.
    for (int i = 0; i < rounds; ++i) {
      port.close();
      const long bytes0 = port.sent + port.received;
      const auto t0 = Clock::now();
      kv::OpenComPort();
      search.wall += std::chrono::duration<double>(Clock::now() - t0).count() / rounds;
      search.floor +=
          (static_cast<double>(port.sent + port.received - bytes0) / kLineBytesPerSecond +
           2 * (20 + 100 + 100 + 200) / 1000.0) /
          rounds;
    }
  }
  {
    kvfixture::CodeFileOptions o;
    o.cpu = kvfixture::Cpu::ATmega644;
    o.code_length = 4096;
    std::vector<uint8_t> eeprom(2048, 0x11);
    eeprom[1] = 0x01;
    kvfixture::write_scrambled(dir.filePath(QStringLiteral("v1-02j-27.kvb")).toStdString(),
                               kvfixture::code_file(o));
    kvtest::BoxLauncher box(
        {.cpu = 644, .pace = true, .flash = kvfixture::flash_memory(o), .eeprom = eeprom});
    if (!box.start()) {
      std::fprintf(stderr, "cannot start the box\n");
      return 1;
    }
    run_start(port, 0, true);  // a first start, not counted
    const std::string device = kv::GetSetting("Ports", "COM1");
    // Each start is followed by the minimal client's replay of its exchange, so that a
    // change of the machine's load or of the box's pace meanwhile falls on both.
    for (int i = 0; i < rounds; ++i) {
      port.exchanges.clear();
      port.recording = true;
      const Result r = run_start(port, 20 + 100, true);
      port.recording = false;
      module.wall += r.wall / rounds;
      module.floor += r.floor / rounds;
      port.close();
      const double wall = replay(device, port.exchanges);
      if (wall < 0) {
        std::fprintf(stderr, "the minimal client's exchange with the box failed\n");
        return 1;
      }
      minimal += wall / rounds;
    }
  }
  std::printf("| start | program s | floor s | program/floor |\n|---|---|---|---|\n");
  std::printf("| no box (14 ports, 2 silent) | %.3f | %.3f | %.3f |\n", no_box.wall, no_box.floor,
              no_box.wall / no_box.floor);
  std::printf("| port search alone (same ports) | %.3f | %.3f | %.3f |\n", search.wall,
              search.floor, search.wall / search.floor);
  std::printf("| module found, window shown to values read | %.3f | %.3f | %.3f |\n", module.wall,
              module.floor, module.wall / module.floor);
  std::printf(
      "\nthe same exchange by a minimal client: %.3f s (program/minimal %.3f, "
      "minimal/floor %.3f)\n",
      minimal, module.wall / minimal, minimal / module.floor);
  kv::unload_all_forms();
  kv::set_mscomm(nullptr);
  // The last start's lock lies in the temporary folder, which goes before the program's end.
  kv::release_instance_lock();
  return 0;
}
