#pragma once
// The box's command line.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "target.h"

namespace kvbox {

enum class WrongIdent { Never, Once, Always };

struct Options {
  int cpu = 32;
  std::string flash_file;   // raw flash image; loaded at start, saved back
  std::string eeprom_file;  // raw EEPROM image; loaded at start, saved back
  std::string log_file;
  std::string pty_link;               // a symbolic link to the pseudo-terminal's device
  bool pace = false;                  // 38400 baud line timing
  std::optional<int> eeprom_busy_ms;  // none: the processor's typical write times
  std::optional<int> flash_busy_ms;
  // Faults.
  std::string ident;  // the identification answer; empty: the standard one
  WrongIdent wrong_ident = WrongIdent::Never;
  bool no_ident = false;
  std::optional<std::array<uint8_t, 3>> signature;
  bool no_echo = false;
  bool silent = false;
  int late_ms = 0;
  std::optional<long> drop_after;  // the transaction after the N-th loses its last byte
  TargetFaults target_faults;
  // The module's SIM PIN words (EEPROM addresses of the first and the second word): after
  // every run the module takes the second as its PIN, unless its SIM refuses the change.
  std::optional<std::array<uint32_t, 2>> sim_pin;
  bool sim_pin_refused = false;
  // Another module put behind the box while its port stays open: after the swap_after-th
  // command (or the swap_after-th instruction whose first byte is swap_instruction) every
  // further command goes to it.
  std::optional<long> swap_after;
  std::optional<uint8_t> swap_instruction;
  std::optional<int> swap_cpu;  // none: the same processor
  std::string swap_flash_file;  // its memories; a missing file is an erased memory
  std::string swap_eeprom_file;
  std::optional<std::array<uint8_t, 3>> swap_signature;  // none: its processor's
};

extern const char kUsage[];

// Reads the options; false with a message for an unknown option or a bad value.
bool parse_options(int argc, char** argv, Options& options, std::string& error);

}  // namespace kvbox
