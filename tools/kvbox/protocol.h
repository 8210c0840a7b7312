#pragma once
// The box's side of the exchange with the program: it takes the received bytes one at a
// time and says what to answer, with the faults that were asked for.
#include <array>
#include <chrono>
#include <optional>
#include <string>

#include "options.h"
#include "target.h"

namespace kvbox {

// The box's commands as the program sends them, and its identification answer.
namespace command {
inline constexpr char kIdentify = 'w';          // "ww": the identification answer
inline constexpr char kLeaveProgramming = 'q';  // "qqqqq": the module runs again
inline constexpr char kEnterProgramming = 'i';  // echo "i" and the three signature bytes
inline constexpr char kInstruction = 'c';       // four instruction bytes, five answer bytes
inline constexpr char kIdentAnswer[] = "KVISP2.1";
}  // namespace command

struct Reply {
  std::string answer;           // bytes to send, empty for none
  Clock::duration delay{};      // wait this long before sending
  std::string log;              // one line for the log, empty for none
  bool memory_written = false;  // a write or an erase: the memories should be saved
  bool swap = false;            // the next command goes to the other module (--swap-after)
};

class Protocol {
 public:
  Protocol(const Options& options, Target& target)
      : options_(options), target_(&target), signature_(options.signature) {}

  // Another module behind the box from the next command on, with its own signature answer
  // (none: its processor's).
  void exchange(Target& target, std::optional<std::array<uint8_t, 3>> signature);

  // One received byte at time now.
  Reply feed(uint8_t byte, Clock::time_point now);

  // An instruction whose bytes stopped coming is dropped after this time, so that a
  // broken-off command does not swallow the next one.
  static constexpr std::chrono::milliseconds kInstructionGap{500};
  std::optional<Clock::time_point> deadline() const;
  Reply expire(Clock::time_point now);

 private:
  Reply answer(std::string bytes, std::string log);
  Reply instruction(Clock::time_point now);
  // The module enters programming mode: what its firmware did while it ran, for the log.
  std::string after_run(Clock::time_point now, bool& memory_written);

  // Counts a command toward --swap-after; true when it is the last one for this module.
  bool counts_to_swap(std::optional<uint8_t> instruction);

  const Options& options_;
  Target* target_;
  std::optional<std::array<uint8_t, 3>> signature_;  // the signature fault, or the other's
  long swap_count_ = 0;
  bool swapped_ = false;
  bool pending_w_ = false;
  bool in_q_run_ = false;
  bool programming_ = false;
  bool ran_ = false;  // the module has run since it last entered programming mode
  int ident_answers_ = 0;
  long transactions_ = 0;
  bool dropped_ = false;
  // An instruction being received: "c" and up to four bytes.
  bool collecting_ = false;
  std::array<uint8_t, 4> ins_{};
  size_t ins_count_ = 0;
  Clock::time_point last_byte_{};
};

// "4B 56 49" for the log.
std::string hex_bytes(const std::string& bytes);

}  // namespace kvbox
