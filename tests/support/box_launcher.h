#pragma once
// Starts the virtual programmer box (bin/kvbox) for a test or a benchmark: with the
// memories and options asked for, on a pseudo-terminal that a COM key of the settings
// store names; stops it and reads back its memories and its log.
//
//   kvtest::BoxLauncher box({.cpu = 644, .eeprom = image, .args = {"--late", "50"}});
//   ASSERT_TRUE(box.start()) << box.error();   // "Ports"/"COM1" now names the box
//   ... the program's link searches COM1..COM14 and finds the box on COM1 ...
//   ASSERT_TRUE(box.stop());                    // memories saved
//   EXPECT_EQ(box.eeprom()[5], 0x42);
//
// Unless claim_other_ports is false, start() points every other COM key at a device that
// does not exist, so a port search never touches the machine's own serial devices nor a box
// of another test. With several boxes, start the first one claiming and the others not.
// The keys go to the settings store in use: tests have their own; a benchmark or tool
// should call kv::set_settings_file first, or it changes the user's store.
#include <QProcess>
#include <QTemporaryDir>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvtest {

// What a test that drives the link against the box sets as the link's receive slack
// (modISP().receive_slack_ms): the box is a process of its own, and a busy machine can hold
// it back longer than the line's time-outs, which tests against the fake port pin exactly.
constexpr int kBoxReceiveSlackMs = 3000;

struct BoxConfig {
  int cpu = 32;                   // 32, 323 or 644
  int com = 1;                    // the COM number that names the box
  bool claim_other_ports = true;  // the other COM keys name devices that do not exist
  bool pace = false;              // line timed at 38400 baud
  std::optional<std::vector<uint8_t>> flash = {};  // memories at the start; none: erased
  std::optional<std::vector<uint8_t>> eeprom = {};
  std::vector<std::string> args = {};  // further options: faults, busy times
  // Another module put behind the box while its line stays open: after the command that
  // swap_after names ("N", or "N:XX" for the N-th instruction whose first byte is XX), with
  // its own processor (0: the same) and memories (none: erased). Further options of it, such
  // as its signature, go into args.
  std::string swap_after = {};
  int swap_cpu = 0;
  std::optional<std::vector<uint8_t>> swap_flash = {};
  std::optional<std::vector<uint8_t>> swap_eeprom = {};
};

class BoxLauncher {
 public:
  explicit BoxLauncher(BoxConfig config = {});
  ~BoxLauncher();  // stops the box; kills it when it does not end in time
  BoxLauncher(const BoxLauncher&) = delete;
  BoxLauncher& operator=(const BoxLauncher&) = delete;

  // Starts the box and points the COM key at it; false with the reason in error().
  bool start();
  // Ends the box (SIGTERM); true when it ended cleanly, having saved its memories. The COM
  // key then names a device that does not exist.
  bool stop();
  // Asks the running box to save its memories now and waits until it has.
  bool save();
  bool running();

  const std::string& pty() const { return pty_; }
  const std::string& error() const { return error_; }
  std::string folder() const;

  // The box's memory files as they are now (after stop() or save(): what the box holds).
  std::vector<uint8_t> flash() const;
  std::vector<uint8_t> eeprom() const;
  // The memory files of the module put behind the box by swap_after.
  std::vector<uint8_t> swap_flash() const;
  std::vector<uint8_t> swap_eeprom() const;
  // The box's log: the whole text, and the lines without their time stamps.
  std::string log() const;
  std::vector<std::string> commands() const;
  // Waits until a line of the log holds text; false when none does within timeout_ms. A
  // test that must know the box has got to a command waits for its line, not for a time.
  bool wait_for_log(const std::string& text, int timeout_ms = 20000) const;

  // The box program: $KV_BINARY_DIR/bin/kvbox, else next to the running program.
  static std::string program();
  // A device path in this launcher's folder that does not exist.
  std::string nowhere(int comport) const;

 private:
  std::string file(const char* name) const;
  int count_in_log(const std::string& text) const;

  BoxConfig config_;
  QTemporaryDir dir_;
  QProcess process_;
  std::string pty_;
  std::string error_;
};

}  // namespace kvtest
