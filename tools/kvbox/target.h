#pragma once
// The module's microcontroller behind the box, as its serial-programming interface shows
// it: flash with a page buffer, EEPROM, chip erase, and the busy time of a write during
// which the location being written reads 0xFF (the data polling that the link relies on).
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

struct Processor {
  int cpu;  // 32, 323, 644
  std::array<uint8_t, 3> signature;
  size_t flash_bytes;
  size_t page_words;
  size_t eeprom_bytes;
};

// ATmega32, ATmega323 and ATmega644; nullptr for any other number.
const Processor* find_processor(int cpu);

struct TargetFaults {
  std::optional<uint32_t> stuck_eeprom;  // EEPROM address whose writes never stick
  std::optional<uint32_t> stuck_flash;   // a word address of a flash page that never completes
};

class Target {
 public:
  Target(const Processor& processor, TargetFaults faults, Clock::duration eeprom_busy,
         Clock::duration flash_busy);

  // Memories as loaded; a shorter image is padded with erased bytes, a longer one cut.
  void load(Bytes flash, Bytes eeprom);

  // Executes one serial-programming instruction at time now and returns the target's
  // answer byte; note gets a short description for the log.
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
  uint8_t future_flash_byte(size_t byte) const;
  static void apply(Bytes& memory, const PendingWrite& write);

  Processor processor_;
  TargetFaults faults_;
  Clock::duration eeprom_busy_;
  Clock::duration flash_busy_;
  Bytes flash_;
  Bytes eeprom_;
  Bytes page_buffer_;
  std::deque<PendingWrite> pending_;
};

}  // namespace kvbox
