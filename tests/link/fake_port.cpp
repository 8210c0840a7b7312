#include "link/fake_port.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/wait.h"

namespace kvtest {

int FakePort::open(int comport) {
  close();
  opened.push_back(comport);
  int result = kv::kComErrNoSuchPort;
  if (comport == box_port) result = 0;
  if (auto it = open_results.find(comport); it != open_results.end()) result = it->second;
  if (result == 0) open_ = comport;
  return result;
}

void FakePort::close() {
  open_ = 0;
  rx_.clear();
  parse_.clear();
}

void FakePort::write(const std::string& bytes) {
  if (!is_open()) return;
  written += bytes;
  if (open_ != box_port) return;
  for (const char c : bytes) command(static_cast<uint8_t>(c));
}

void FakePort::answer(const std::string& text, int delay_ms) {
  int64_t due = kv::tick_ms() + delay_ms;
  if (!rx_.empty()) due = std::max(due, rx_.back().due);
  for (const char c : text) rx_.push_back({due, c});
}

void FakePort::command(uint8_t byte) {
  parse_.push_back(static_cast<char>(byte));
  switch (parse_[0]) {
    case fake_isp::kIdentify:
      if (parse_.size() < 2) return;
      if (parse_[1] == fake_isp::kIdentify) {
        const size_t k =
            std::min<size_t>(static_cast<size_t>(ident_count_), ident_answers.size() - 1);
        ++ident_count_;
        answer(ident_answers[k]);
        parse_.clear();
      } else {
        parse_.erase(0, 1);
      }
      return;
    case fake_isp::kEnterProgramming:
      for (size_t k = 0; k < signature.size(); ++k)
        answer(std::string(1, signature[k]), static_cast<int>(k) * signature_gap_ms);
      break;
    case fake_isp::kInstruction: {
      if (parse_.size() < 5) return;
      uint8_t b[4];
      for (int k = 0; k < 4; ++k) b[k] = static_cast<uint8_t>(parse_[static_cast<size_t>(k) + 1]);
      const int number = instructions++;
      received.push_back({std::chrono::steady_clock::now(), {b[0], b[1], b[2], b[3]}});
      const uint8_t result = instruction(b);
      if (answered_limit >= 0 && number >= answered_limit) break;
      std::string text{static_cast<char>(b[0]), static_cast<char>(b[1]), static_cast<char>(b[2]),
                       static_cast<char>(b[3]), static_cast<char>(result)};
      text.resize(static_cast<size_t>(std::clamp(answer_length, 0, 5)));
      const auto late = late_answer_ms.find(number);
      answer(text, late == late_answer_ms.end() ? 0 : late->second);
      break;
    }
    default:
      break;
  }
  parse_.clear();
}

uint8_t FakePort::instruction(const uint8_t* b) {
  const int address = b[1] << 8 | b[2];
  const auto flash_at = [&](int word, bool high) -> uint8_t {
    const size_t index = 2 * static_cast<size_t>(word) + (high ? 1 : 0);
    if (index >= flash.size()) return 0xFF;
    return flash[index];
  };
  switch (b[0]) {
    case fake_isp::kChipErase:
      if (b[1] != fake_isp::kChipEraseSecond) return 0;
      ++chip_erases;
      std::fill(flash.begin(), flash.end(), 0xFF);
      return 0;
    case fake_isp::kReadFlashLow:
      return flash_at(address, false);
    case fake_isp::kReadFlashHigh:
      return flash_at(address, true);
    case fake_isp::kLoadPageLow:
      loaded_words.push_back(address);
      page_buffer_.try_emplace(address, 0xFF, 0xFF).first->second.first = b[3];
      return 0;
    case fake_isp::kLoadPageHigh:
      page_buffer_.try_emplace(address, 0xFF, 0xFF).first->second.second = b[3];
      return 0;
    case fake_isp::kWritePage:
      page_writes.push_back(address);
      for (const auto& [word, value] : page_buffer_) {
        if (word / 64 != address / 64 || 2 * static_cast<size_t>(word) + 1 >= flash.size())
          continue;
        flash[2 * static_cast<size_t>(word)] &= value.first;
        flash[2 * static_cast<size_t>(word) + 1] &= value.second;
      }
      page_buffer_.clear();
      return 0;
    case fake_isp::kReadEeprom:
      return eeprom[static_cast<size_t>(address) % eeprom.size()];
    case fake_isp::kWriteEeprom:
      eeprom_writes.push_back(address);
      if (!sticky_eeprom.count(address))
        eeprom[static_cast<size_t>(address) % eeprom.size()] = b[3];
      return 0;
    default:
      return 0;
  }
}

int FakePort::in_buffer_count() {
  const int64_t now = kv::tick_ms();
  return static_cast<int>(
      std::count_if(rx_.begin(), rx_.end(), [&](const Pending& p) { return p.due <= now; }));
}

void FakePort::discard_input() {
  const int64_t now = kv::tick_ms();
  while (!rx_.empty() && rx_.front().due <= now) rx_.pop_front();
}

bool FakePort::read_char(char& c) {
  if (rx_.empty() || rx_.front().due > kv::tick_ms()) return false;
  c = rx_.front().c;
  rx_.pop_front();
  return true;
}

bool FakePort::wait_for_input(int ms) {
  const int64_t until = kv::tick_ms() + ms;
  const int64_t wake = rx_.empty() ? until : std::min(until, rx_.front().due);
  const int64_t left = wake - kv::tick_ms();
  if (left > 0) std::this_thread::sleep_for(std::chrono::milliseconds(left));
  return !rx_.empty() && rx_.front().due <= kv::tick_ms();
}

}  // namespace kvtest
