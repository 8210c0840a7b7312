#include "target.h"

#include <algorithm>
#include <cstdio>

namespace kvbox {
namespace {

using std::chrono::microseconds;

// Busy times: ATmega32 tWD_FLASH 4.5 ms, tWD_EEPROM 9.0 ms, tWD_ERASE 9.0 ms; ATmega323
// tWD_PROG 4 ms for flash and EEPROM alike, tWD_ERASE 8 ms (both at 5 V); ATmega644
// tWD_FLASH 4.5 ms, tWD_EEPROM 3.6 ms, tWD_ERASE 9.0 ms.
constexpr Processor kProcessors[] = {
    {32,
     {0x1E, 0x95, 0x02},
     32 * 1024,
     64,
     1024,
     {microseconds(9000), microseconds(4500), microseconds(9000)}},
    {323,
     {0x1E, 0x95, 0x01},
     32 * 1024,
     64,
     1024,
     {microseconds(4000), microseconds(4000), microseconds(8000)}},
    {644,
     {0x1E, 0x96, 0x09},
     64 * 1024,
     128,
     2048,
     {microseconds(3600), microseconds(4500), microseconds(9000)}},
};

std::string hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

}  // namespace

const Processor* find_processor(int cpu) {
  for (const auto& p : kProcessors)
    if (p.cpu == cpu) return &p;
  return nullptr;
}

BusyTimes busy_times(const Processor& processor, std::optional<int> eeprom_write_ms,
                     std::optional<int> flash_page_write_ms) {
  BusyTimes busy = processor.busy;
  if (eeprom_write_ms) busy.eeprom_write = std::chrono::milliseconds(*eeprom_write_ms);
  if (flash_page_write_ms) busy.flash_page_write = std::chrono::milliseconds(*flash_page_write_ms);
  return busy;
}

Target::Target(const Processor& processor, TargetFaults faults, BusyTimes busy)
    : processor_(processor),
      faults_(faults),
      busy_(busy),
      flash_(processor.flash_bytes, 0xFF),
      eeprom_(processor.eeprom_bytes, 0xFF),
      page_buffer_(processor.page_words * 2, 0xFF) {}

void Target::load(Bytes flash, Bytes eeprom) {
  flash.resize(processor_.flash_bytes, 0xFF);
  eeprom.resize(processor_.eeprom_bytes, 0xFF);
  flash_ = std::move(flash);
  eeprom_ = std::move(eeprom);
  pending_.clear();
}

void Target::apply(Bytes& memory, const PendingWrite& write) {
  std::copy(write.data.begin(), write.data.end(), memory.begin() + write.start);
}

void Target::settle(Clock::time_point now) {
  // Writes complete in the order they were started; a page that never completes stays.
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->done && *it->done <= now) {
      apply(it->flash ? flash_ : eeprom_, *it);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
}

bool Target::adopt_second_pin(uint32_t first, uint32_t second, Clock::time_point now) {
  settle(now);
  const size_t mask = processor_.eeprom_bytes - 1;
  bool changed = false;
  for (uint32_t k = 0; k < 2; ++k) {
    uint8_t& to = eeprom_[(first + k) & mask];
    const uint8_t from = eeprom_[(second + k) & mask];
    if (to != from) changed = true;
    to = from;
  }
  return changed;
}

// Busy with a write or an erase: a page that never completes keeps the part busy until the
// next chip erase.
bool Target::part_busy(Clock::time_point now) const {
  return !pending_.empty() || now < erase_done_;
}

bool Target::busy_at(bool flash, size_t address) const {
  return std::any_of(pending_.begin(), pending_.end(), [&](const PendingWrite& w) {
    return w.flash == flash && address >= w.start && address < w.start + w.data.size();
  });
}

uint8_t Target::execute(const std::array<uint8_t, 4>& ins, Clock::time_point now,
                        std::string& note) {
  settle(now);
  const uint32_t address = (uint32_t{ins[1]} << 8) | ins[2];
  // Address bits above the memory's size are ignored, as the chip does: on a processor with
  // 1 KB of EEPROM the address 1024 is the byte 0 again.
  const size_t word = address & (processor_.flash_bytes / 2 - 1);
  const size_t eeprom_address = address & (processor_.eeprom_bytes - 1);
  const size_t page_mask = processor_.page_words - 1;

  // A write, load or page write while the part is busy is clocked in, echoed and ignored.
  const auto ignored_while_busy = [&] {
    if (!part_busy(now)) return false;
    note += " (ignored: busy)";
    return true;
  };

  switch (ins[0]) {
    case avr::kChipErase:
      if (ins[1] != avr::kChipEraseSecond) break;
      // Without the EESAVE fuse (its factory setting) a chip erase also erases the EEPROM.
      std::fill(flash_.begin(), flash_.end(), 0xFF);
      std::fill(eeprom_.begin(), eeprom_.end(), 0xFF);
      std::fill(page_buffer_.begin(), page_buffer_.end(), 0xFF);
      pending_.clear();
      erase_done_ = now + busy_.chip_erase;
      note = "chip erase";
      return ins[3];

    case avr::kReadFlashLow:
    case avr::kReadFlashHigh: {
      const size_t byte = word * 2 + (ins[0] == avr::kReadFlashHigh ? 1 : 0);
      const uint8_t value = busy_at(true, byte) ? 0xFF : flash_[byte];
      note = std::string("read flash ") + (ins[0] == avr::kReadFlashHigh ? "high " : "low ") +
             hex(static_cast<unsigned>(word), 4);
      return value;
    }

    case avr::kLoadPageLow:
    case avr::kLoadPageHigh: {
      const size_t slot = (word & page_mask) * 2 + (ins[0] == avr::kLoadPageHigh ? 1 : 0);
      note = std::string("load page ") + (ins[0] == avr::kLoadPageHigh ? "high " : "low ") +
             hex(static_cast<unsigned>(word), 4);
      if (!ignored_while_busy()) page_buffer_[slot] = ins[3];
      return ins[3];
    }

    case avr::kWritePage: {
      const size_t first_word = word & ~page_mask;
      note = "write page " + hex(static_cast<unsigned>(first_word), 4);
      if (ignored_while_busy()) return ins[3];
      PendingWrite write{true, first_word * 2, Bytes(page_buffer_.size()),
                         now + busy_.flash_page_write};
      // Programming only clears bits: the buffer is ANDed into what the page holds.
      for (size_t i = 0; i < write.data.size(); ++i)
        write.data[i] = future_flash_byte(write.start + i) & page_buffer_[i];
      std::fill(page_buffer_.begin(), page_buffer_.end(), 0xFF);
      if (faults_.stuck_flash &&
          (*faults_.stuck_flash & (processor_.flash_bytes / 2 - 1) & ~page_mask) == first_word) {
        write.done.reset();
        note += " (fault: never completes)";
      }
      pending_.push_back(std::move(write));
      return ins[3];
    }

    case avr::kReadEeprom: {
      const uint8_t value = busy_at(false, eeprom_address) ? 0xFF : eeprom_[eeprom_address];
      note = "read eeprom " + hex(static_cast<unsigned>(eeprom_address), 3);
      return value;
    }

    case avr::kWriteEeprom: {
      note = "write eeprom " + hex(static_cast<unsigned>(eeprom_address), 3);
      if (ignored_while_busy()) return ins[3];
      uint8_t value = ins[3];
      if (faults_.stuck_eeprom &&
          (*faults_.stuck_eeprom & (processor_.eeprom_bytes - 1)) == eeprom_address) {
        // The part is busy as for any write, but the cell keeps its old byte.
        value = eeprom_[eeprom_address];
        note += " (fault: does not stick)";
      }
      pending_.push_back({false, eeprom_address, Bytes{value}, now + busy_.eeprom_write});
      return ins[3];
    }

    default:
      break;
  }
  note = "unknown instruction";
  return 0xFF;
}

uint8_t Target::future_flash_byte(size_t byte) const {
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
    if (it->flash && it->done && byte >= it->start && byte < it->start + it->data.size())
      return it->data[byte - it->start];
  return flash_[byte];
}

Bytes Target::flash_image() const {
  Bytes image = flash_;
  for (const auto& w : pending_)
    if (w.flash && w.done) apply(image, w);
  return image;
}

Bytes Target::eeprom_image() const {
  Bytes image = eeprom_;
  for (const auto& w : pending_)
    if (!w.flash && w.done) apply(image, w);
  return image;
}

}  // namespace kvbox
