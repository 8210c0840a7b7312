#pragma once
// The module's microcontroller behind the box, as its serial-programming interface shows
// it: flash with a page buffer, EEPROM, chip erase, and the busy time of a write during
// which the location being written reads 0xFF (the data polling that the link relies on)
// and a further write, page load or page write is ignored, as on the part.
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace kvbox {

using Clock = std::chrono::steady_clock;
using Bytes = std::vector<uint8_t>;

// The AVR serial-programming instructions, first byte, as the data sheets of the ATmega32,
// ATmega323 and ATmega644 list them. The box keeps its own table: a peer that decoded with
// the program's constants would accept a wrong one.
namespace avr {
inline constexpr uint8_t kChipErase = 0xAC;  // AC 80 xx xx
inline constexpr uint8_t kChipEraseSecond = 0x80;
inline constexpr uint8_t kReadFlashLow = 0x20;   // 20 aa aa xx -> low byte of word aaaa
inline constexpr uint8_t kReadFlashHigh = 0x28;  // 28 aa aa xx -> high byte
inline constexpr uint8_t kLoadPageLow = 0x40;    // 40 xx ww dd: low byte into the page buffer
inline constexpr uint8_t kLoadPageHigh = 0x48;   // 48 xx ww dd: high byte
inline constexpr uint8_t kWritePage = 0x4C;      // 4C aa aa xx: the buffer into the page
inline constexpr uint8_t kReadEeprom = 0xA0;     // A0 aa aa xx -> byte
inline constexpr uint8_t kWriteEeprom = 0xC0;    // C0 aa aa dd
}  // namespace avr

// How long the part is busy after an instruction: the data sheets' typical wait before
// the next flash or EEPROM location may be written (at 5 V).
struct BusyTimes {
  Clock::duration eeprom_write;
  Clock::duration flash_page_write;
  Clock::duration chip_erase;
};

struct Processor {
  int cpu;  // 32, 323, 644
  std::array<uint8_t, 3> signature;
  size_t flash_bytes;
  size_t page_words;
  size_t eeprom_bytes;
  BusyTimes busy;
};

// ATmega32, ATmega323 and ATmega644; nullptr for any other number.
const Processor* find_processor(int cpu);

struct TargetFaults {
  std::optional<uint32_t> stuck_eeprom;  // EEPROM address whose writes never stick
  std::optional<uint32_t> stuck_flash;   // a word address of a flash page that never completes
};

// The processor's busy times, or those given in milliseconds instead.
BusyTimes busy_times(const Processor& processor, std::optional<int> eeprom_write_ms,
                     std::optional<int> flash_page_write_ms);

class Target {
 public:
  Target(const Processor& processor, TargetFaults faults, BusyTimes busy);

  // Memories as loaded; a shorter image is padded with erased bytes, a longer one cut.
  void load(Bytes flash, Bytes eeprom);

  // Executes one serial-programming instruction at time now and returns the target's
  // answer byte; note gets a short description for the log. An EEPROM write, a page load
  // or a page write that comes while the part is still busy is ignored (and noted).
  uint8_t execute(const std::array<uint8_t, 4>& ins, Clock::time_point now, std::string& note);

  // The memories as they will be once every write under way has completed; a flash page
  // that never completes stays as it was.
  Bytes flash_image() const;
  Bytes eeprom_image() const;

  const Processor& processor() const { return processor_; }

  // The module's firmware after a run, as far as the box models it: a module that runs
  // with two different SIM PIN words sets its SIM card's PIN to the second word and stores
  // that as the first. first and second are the words' EEPROM addresses (low byte there,
  // high byte after it). True when the first word changed.
  bool adopt_second_pin(uint32_t first, uint32_t second, Clock::time_point now);

 private:
  struct PendingWrite {
    bool flash;
    size_t start;  // byte address
    Bytes data;
    std::optional<Clock::time_point> done;  // empty: never completes
  };

  void settle(Clock::time_point now);
  bool busy_at(bool flash, size_t address) const;
  bool part_busy(Clock::time_point now) const;
  uint8_t future_flash_byte(size_t byte) const;
  static void apply(Bytes& memory, const PendingWrite& write);

  Processor processor_;
  TargetFaults faults_;
  BusyTimes busy_;
  Clock::time_point erase_done_{};
  Bytes flash_;
  Bytes eeprom_;
  Bytes page_buffer_;
  std::deque<PendingWrite> pending_;
};

}  // namespace kvbox
