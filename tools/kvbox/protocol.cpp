#include "protocol.h"

#include <cstdio>

namespace kvbox {

std::string hex_bytes(const std::string& bytes) {
  std::string text;
  for (const char c : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", static_cast<unsigned char>(c));
    if (!text.empty()) text += ' ';
    text += pair;
  }
  return text;
}

void Protocol::exchange(Target& target, std::optional<std::array<uint8_t, 3>> signature) {
  target_ = &target;
  signature_ = signature;
  swapped_ = true;
  ran_ = false;
}

bool Protocol::counts_to_swap(std::optional<uint8_t> instruction) {
  if (swapped_ || !options_.swap_after) return false;
  if (options_.swap_instruction && instruction != options_.swap_instruction) return false;
  return ++swap_count_ == *options_.swap_after;
}

Reply Protocol::answer(std::string bytes, std::string log) {
  Reply reply;
  reply.log = std::move(log);
  if (options_.silent) {
    reply.log += " (fault: silent)";
    return reply;
  }
  if (!bytes.empty()) reply.log += " -> " + hex_bytes(bytes);
  reply.answer = std::move(bytes);
  if (options_.late_ms > 0 && !reply.answer.empty()) {
    reply.delay = std::chrono::milliseconds(options_.late_ms);
    reply.log += " (fault: " + std::to_string(options_.late_ms) + " ms late)";
  }
  return reply;
}

Reply Protocol::feed(uint8_t byte, Clock::time_point now) {
  if (collecting_) {
    ins_[ins_count_++] = byte;
    last_byte_ = now;
    if (ins_count_ < ins_.size()) return {};
    collecting_ = false;
    return instruction(now);
  }

  const bool was_w = pending_w_;
  pending_w_ = false;
  const bool was_q = in_q_run_;
  in_q_run_ = false;

  switch (static_cast<char>(byte)) {
    case command::kIdentify: {
      if (!was_w) {
        pending_w_ = true;
        return {};
      }
      ++ident_answers_;
      const bool swap = counts_to_swap(std::nullopt);
      if (options_.no_ident) return {{}, {}, "identification (fault: no answer)", false, swap};
      std::string text = options_.ident.empty() ? command::kIdentAnswer : options_.ident;
      std::string log = "identification";
      if (options_.wrong_ident == WrongIdent::Always ||
          (options_.wrong_ident == WrongIdent::Once && ident_answers_ == 1)) {
        text = "WRONGBOX";
        log += " (fault: wrong answer)";
      }
      Reply reply = answer(text, log + " \"" + text + "\"");
      reply.swap = swap;
      return reply;
    }

    case command::kLeaveProgramming:
      in_q_run_ = true;
      programming_ = false;
      ran_ = true;
      if (was_q) return {};
      return {{}, {}, "leave programming mode", false, counts_to_swap(std::nullopt)};

    case command::kEnterProgramming: {
      programming_ = true;
      bool written = false;
      const std::string ran = after_run(now, written);
      const auto& sig = signature_ ? *signature_ : target_->processor().signature;
      std::string bytes;
      std::string log = "enter programming mode";
      if (options_.no_echo)
        log += " (fault: no echo)";
      else
        bytes += command::kEnterProgramming;
      if (signature_) log += swapped_ ? " (signature)" : " (fault: signature)";
      for (const uint8_t b : sig) bytes += static_cast<char>(b);
      Reply reply = answer(bytes, log + ran);
      reply.memory_written = written;
      reply.swap = counts_to_swap(std::nullopt);
      return reply;
    }

    case command::kInstruction:
      collecting_ = true;
      ins_count_ = 0;
      last_byte_ = now;
      return {};

    default: {
      char text[40];
      std::snprintf(text, sizeof text, "unknown byte %02X ignored", byte);
      return {{}, {}, text};
    }
  }
}

Reply Protocol::instruction(Clock::time_point now) {
  std::string note;
  std::string prefix;
  bool ran_written = false;
  if (!programming_) {
    // The box puts the module into programming mode for an instruction, as for "i".
    programming_ = true;
    prefix = "(enters programming mode" + after_run(now, ran_written) + ") ";
  }
  const uint8_t result = target_->execute(ins_, now, note);
  ++transactions_;
  std::string bytes(ins_.begin(), ins_.end());
  bytes += static_cast<char>(result);
  const bool writes =
      ins_[0] == avr::kChipErase || ins_[0] == avr::kWritePage || ins_[0] == avr::kWriteEeprom;
  std::string log = "c " + hex_bytes(std::string(ins_.begin(), ins_.end())) + " " + prefix + note;
  if (options_.drop_after && !dropped_ && transactions_ > *options_.drop_after) {
    dropped_ = true;
    bytes.pop_back();
    log += " (fault: last byte dropped)";
  }
  Reply reply = answer(bytes, log);
  reply.memory_written = writes || ran_written;
  reply.swap = counts_to_swap(ins_[0]);
  return reply;
}

std::string Protocol::after_run(Clock::time_point now, bool& memory_written) {
  const bool ran = ran_;
  ran_ = false;
  if (!ran || !options_.sim_pin) return {};
  if (options_.sim_pin_refused) return " (module ran: SIM refused the new PIN)";
  const auto& [first, second] = *options_.sim_pin;
  if (!target_->adopt_second_pin(first, second, now)) return {};
  memory_written = true;
  return " (module ran: SIM PIN changed)";
}

std::optional<Clock::time_point> Protocol::deadline() const {
  if (!collecting_) return std::nullopt;
  return last_byte_ + kInstructionGap;
}

Reply Protocol::expire(Clock::time_point now) {
  if (!collecting_ || now < last_byte_ + kInstructionGap) return {};
  collecting_ = false;
  return {{},
          {},
          "incomplete instruction dropped after " + std::to_string(ins_count_) + " bytes: c " +
              hex_bytes(std::string(ins_.begin(), ins_.begin() + static_cast<long>(ins_count_)))};
}

}  // namespace kvbox
