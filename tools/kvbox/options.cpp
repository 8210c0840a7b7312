#include "options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kvbox {

const char kUsage[] = R"(kvbox - the virtual programmer box with a module behind it

Opens a pseudo-terminal and answers on it like the programmer box: identification "ww",
leave programming mode "q", enter programming mode "i" (echo and signature), and "c" with
four AVR serial-programming instructions (five answer bytes: the four instruction bytes
echoed, then the target's byte). Prints the pseudo-terminal's device path as the first
line on standard output. SIGTERM, SIGINT and SIGHUP end it (memories saved); SIGUSR1 saves
the memories at once. A signal that the box was started with as ignored stays ignored.

Options:
  --cpu 32|323|644         the module's processor (default 32)
  --flash FILE             flash image, raw bytes; a missing file is an erased flash
  --eeprom FILE            EEPROM image, raw bytes; a missing file is an erased EEPROM
                           (both are saved back after writes once the line is idle for
                           20 ms, on SIGUSR1 and at the end; while the box runs it locks
                           FILE.lock beside each, and a second box on the same files
                           refuses to start)
  --log FILE               log every command with its time in seconds since the start
  --pty-link PATH          make PATH a symbolic link to the pseudo-terminal's device; at
                           the end it is removed while it still names this box's line
  --pace                   time the line at 38400 baud (10 bits a byte, both ways)
  --eeprom-busy-ms N       time an EEPROM byte write takes (default: the processor's
                           typical, 9 ms ATmega32, 4 ms ATmega323, 3.6 ms ATmega644)
  --flash-busy-ms N        time a flash page write takes (default: the typical, 4.5 ms
                           ATmega32 and ATmega644, 4 ms ATmega323); until a write is
                           over, a further write, page load or page write is ignored
  --sim-pin FIRST:SECOND   the EEPROM addresses of the module's two SIM PIN words: a
                           module that has run (left programming mode) with two different
                           words has set its SIM card's PIN to the second word and stored
                           it as the first when it next enters programming mode
Faults:
  --ident TEXT             answer the identification with TEXT
  --wrong-ident once|always  answer the identification with "WRONGBOX" once or always
  --no-ident               leave the identification unanswered
  --signature HEX          the three signature bytes, e.g. 1E9402
  --no-echo                answer "i" without the echo "i"
  --silent                 answer nothing at all
  --late MS                send every answer MS milliseconds late
  --drop-after N           the transaction after the N-th instruction loses its last byte
  --stuck-eeprom ADDR      writes to this EEPROM address never stick (the old byte stays)
  --sim-pin-refused        the SIM card refuses the change: the first PIN word stays
  --stuck-flash WORD       the flash page with this word address never completes: it
                           reads 0xFF after every page write
Another module:
  --swap-after N[:XX]      after the N-th command (identification, enter or leave
                           programming mode, instruction), or after the N-th instruction
                           whose first byte is XX (hexadecimal), another module is behind
                           the box while its line stays open: every further command goes
                           to it ("module exchanged" in the log)
  --swap-cpu 32|323|644    its processor (default: the same)
  --swap-flash FILE        its flash and EEPROM images, as --flash and --eeprom (missing:
  --swap-eeprom FILE       erased; saved back)
  --swap-signature HEX     its signature answer, e.g. 000000 for a module that does not
                           answer
Numbers may be decimal or 0x hexadecimal.
)";

namespace {

bool parse_number(const char* text, long low, long high, long& value) {
  if (text == nullptr || *text == '\0') return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text, &end, 0);
  if (errno != 0 || *end != '\0' || v < low || v > high) return false;
  value = v;
  return true;
}

bool parse_signature(const char* text, std::array<uint8_t, 3>& signature) {
  if (text == nullptr || std::strlen(text) != 6) return false;
  for (int i = 0; i < 3; ++i) {
    const char pair[3] = {text[2 * i], text[2 * i + 1], '\0'};
    char* end = nullptr;
    const long v = std::strtol(pair, &end, 16);
    if (*end != '\0' || !std::isxdigit(static_cast<unsigned char>(pair[0])) ||
        !std::isxdigit(static_cast<unsigned char>(pair[1])))
      return false;
    signature[static_cast<size_t>(i)] = static_cast<uint8_t>(v);
  }
  return true;
}

}  // namespace

bool parse_options(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    auto bad = [&] {
      error = "bad or missing value for " + name;
      return false;
    };
    long n = 0;
    bool takes_value = true;
    if (name == "--cpu") {
      if (!parse_number(value, 0, 100000, n) || find_processor(static_cast<int>(n)) == nullptr)
        return bad();
      o.cpu = static_cast<int>(n);
    } else if (name == "--flash") {
      if (value == nullptr) return bad();
      o.flash_file = value;
    } else if (name == "--eeprom") {
      if (value == nullptr) return bad();
      o.eeprom_file = value;
    } else if (name == "--log") {
      if (value == nullptr) return bad();
      o.log_file = value;
    } else if (name == "--pty-link") {
      if (value == nullptr) return bad();
      o.pty_link = value;
    } else if (name == "--eeprom-busy-ms") {
      if (!parse_number(value, 0, 60000, n)) return bad();
      o.eeprom_busy_ms = static_cast<int>(n);
    } else if (name == "--flash-busy-ms") {
      if (!parse_number(value, 0, 60000, n)) return bad();
      o.flash_busy_ms = static_cast<int>(n);
    } else if (name == "--ident") {
      if (value == nullptr || *value == '\0') return bad();
      o.ident = value;
    } else if (name == "--wrong-ident") {
      if (value == nullptr) return bad();
      const std::string v = value;
      if (v == "once")
        o.wrong_ident = WrongIdent::Once;
      else if (v == "always")
        o.wrong_ident = WrongIdent::Always;
      else
        return bad();
    } else if (name == "--signature") {
      std::array<uint8_t, 3> signature{};
      if (!parse_signature(value, signature)) return bad();
      o.signature = signature;
    } else if (name == "--late") {
      if (!parse_number(value, 0, 600000, n)) return bad();
      o.late_ms = static_cast<int>(n);
    } else if (name == "--drop-after") {
      if (!parse_number(value, 0, 1L << 30, n)) return bad();
      o.drop_after = n;
    } else if (name == "--stuck-eeprom") {
      if (!parse_number(value, 0, 0xFFFF, n)) return bad();
      o.target_faults.stuck_eeprom = static_cast<uint32_t>(n);
    } else if (name == "--sim-pin") {
      const std::string v = value != nullptr ? value : "";
      const size_t colon = v.find(':');
      long first = 0;
      long second = 0;
      if (colon == std::string::npos ||
          !parse_number(v.substr(0, colon).c_str(), 0, 0xFFFF, first) ||
          !parse_number(v.substr(colon + 1).c_str(), 0, 0xFFFF, second))
        return bad();
      o.sim_pin =
          std::array<uint32_t, 2>{static_cast<uint32_t>(first), static_cast<uint32_t>(second)};
    } else if (name == "--swap-after") {
      const std::string v = value != nullptr ? value : "";
      const size_t colon = v.find(':');
      if (!parse_number(v.substr(0, colon).c_str(), 1, 1L << 30, n)) return bad();
      o.swap_after = n;
      if (colon != std::string::npos) {
        const std::string first = v.substr(colon + 1);
        long byte = 0;
        if (first.size() != 2 || !std::isxdigit(static_cast<unsigned char>(first[0])) ||
            !std::isxdigit(static_cast<unsigned char>(first[1])) ||
            !parse_number(("0x" + first).c_str(), 0, 0xFF, byte))
          return bad();
        o.swap_instruction = static_cast<uint8_t>(byte);
      }
    } else if (name == "--swap-cpu") {
      if (!parse_number(value, 0, 100000, n) || find_processor(static_cast<int>(n)) == nullptr)
        return bad();
      o.swap_cpu = static_cast<int>(n);
    } else if (name == "--swap-flash") {
      if (value == nullptr) return bad();
      o.swap_flash_file = value;
    } else if (name == "--swap-eeprom") {
      if (value == nullptr) return bad();
      o.swap_eeprom_file = value;
    } else if (name == "--swap-signature") {
      std::array<uint8_t, 3> signature{};
      if (!parse_signature(value, signature)) return bad();
      o.swap_signature = signature;
    } else if (name == "--stuck-flash") {
      if (!parse_number(value, 0, 0xFFFF, n)) return bad();
      o.target_faults.stuck_flash = static_cast<uint32_t>(n);
    } else {
      takes_value = false;
      if (name == "--pace")
        o.pace = true;
      else if (name == "--no-ident")
        o.no_ident = true;
      else if (name == "--no-echo")
        o.no_echo = true;
      else if (name == "--silent")
        o.silent = true;
      else if (name == "--sim-pin-refused")
        o.sim_pin_refused = true;
      else {
        error = "unknown option " + name;
        return false;
      }
    }
    if (takes_value) ++i;
  }
  return true;
}

}  // namespace kvbox
