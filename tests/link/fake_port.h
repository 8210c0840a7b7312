#pragma once
// A scripted in-memory serial port with a small programmer box behind one COM number, for
// the cases that need exact bytes and exact faults: identification answers, signatures,
// answers that come late or never, an EEPROM byte that never sticks. Its answers arrive
// without line time unless a delay is asked for. It decodes with its own table, written from
// the instruction list, so that a wrong byte in the program's header cannot pass.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/serial.h"

namespace kvtest {

// The box's commands and the AVR serial-programming instructions (first byte).
namespace fake_isp {
constexpr char kIdentify = 'w', kEnterProgramming = 'i', kInstruction = 'c';
constexpr char kIdentAnswer[] = "KVISP2.1";
constexpr uint8_t kChipErase = 0xAC, kChipEraseSecond = 0x80;
constexpr uint8_t kReadFlashLow = 0x20, kReadFlashHigh = 0x28;
constexpr uint8_t kLoadPageLow = 0x40, kLoadPageHigh = 0x48, kWritePage = 0x4C;
constexpr uint8_t kReadEeprom = 0xA0, kWriteEeprom = 0xC0;
}  // namespace fake_isp

class FakePort final : public kv::SerialPort {
 public:
  // Ports that are not listed and are not box_port do not exist (8002).
  std::map<int, int> open_results;  // COM number -> open result, 0 = opens, silent
  int box_port = 1;

  // The box: answers to "ww" in turn (the last one repeats; "" = silent).
  std::vector<std::string> ident_answers{fake_isp::kIdentAnswer};
  std::string signature{"i\x1E\x95\x02", 4};  // answer to "i"; shorter = characters missing
  int signature_gap_ms = 0;  // the echo comes at once, each signature byte this much later
  std::vector<uint8_t> flash = std::vector<uint8_t>(32 * 1024, 0xFF);
  std::vector<uint8_t> eeprom = std::vector<uint8_t>(1024, 0xFF);
  int answered_limit = -1;            // instructions answered before the box falls silent
  int answer_length = 5;              // characters of an instruction answer (the fifth is the byte)
  std::set<int> sticky_eeprom;        // addresses whose writes never take
  std::map<int, int> late_answer_ms;  // instruction number (from 0) -> delay of its answer

  // What the link did.
  std::string written;      // every byte written, in order
  std::vector<int> opened;  // COM numbers opened, in order
  int instructions = 0;     // instruction transactions received
  int chip_erases = 0;
  std::vector<int> eeprom_writes;  // addresses written
  std::vector<int> page_writes;    // word address of every page write
  std::vector<int> loaded_words;   // word address of every page-buffer load (low byte)
  struct Received {
    std::chrono::steady_clock::time_point at;  // when its last byte was written
    std::array<uint8_t, 4> bytes;
  };
  std::vector<Received> received;  // every instruction transaction, in order

  int open(int comport) override;
  bool is_open() const override { return open_ != 0; }
  int port_number() const override { return open_; }
  void close() override;
  void write(const std::string& bytes) override;
  int in_buffer_count() override;
  int out_buffer_count() override { return 0; }
  void discard_input() override;
  void discard_output() override {}
  bool read_char(char& c) override;
  bool wait_for_input(int ms) override;
  void flush(int) override {}

 private:
  struct Pending {
    int64_t due;
    char c;
  };
  void answer(const std::string& text, int delay_ms = 0);
  void command(uint8_t byte);
  uint8_t instruction(const uint8_t* b);

  int open_ = 0;
  std::deque<Pending> rx_;
  std::string parse_;  // bytes of the command being received
  int ident_count_ = 0;
  std::map<int, std::pair<uint8_t, uint8_t>> page_buffer_;
};

}  // namespace kvtest
