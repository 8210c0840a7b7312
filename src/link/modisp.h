#pragma once
// The programmer link: the search for the programmer box on COM1..COM14, the box's
// identification and the module's processor, the send and receive routines, and the
// module operations built on them (identity, programming mode, flash and EEPROM).
//
// Every byte travels as one character whose code is the byte value. An instruction
// transaction is "c" and four AVR serial-programming bytes, answered by five characters
// of which the fifth is the target's byte.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "images/modbuffer.h"

namespace kv {

constexpr int kComPortCount = 14;

// The link's module-level values, one instance for the run.
struct ModISP {
  int32_t comport = 0;          // COM number of the box identified by the last search
  std::optional<int16_t> comp;  // port found by init_isp's search; 0 or empty = none
  int32_t cpu = 0;              // 32, 323 or 644
  std::array<int32_t, kComPortCount + 1> portresult{};  // open error per COM number, 0 = opened
  int32_t elapsed = 0;                                  // ms since the start of the current receive
  int32_t tmin = 0, tmax = 0;  // smallest and largest elapsed since the last reset
  int32_t pollcount = 0;       // poll passes of the last receive call
  int32_t blink = 0;           // -1 or 0, toggled at every progress step of the writes
  bool eep_valid = false;      // the image just read holds the end marker
  // The last EEPread found another module, or none, behind the box at its end: it took
  // nothing into the image, and its message said what is behind the box.
  bool read_refused = false;
  std::string isp_timestamp;  // firmware time stamp from the module's flash

  // The module this run works with: the processor that init_isp's search found and the
  // serial number it then read from the flash. Its backup was checked and its values were
  // read at the start, so a code update writes only into this module. From the erase of a
  // code update of this run on, its serial number is the one confirmed for that update.
  int32_t module_cpu = 0;
  std::string module_serial;
  bool flash_erased = false;  // romwrite has erased the module's flash in this run
  // What the last search found behind a box: the processor (0 none), whether a box answered
  // whose module did not (its signature 00 00 00 or FF FF FF), and whether one answered with a
  // signature of no processor the link knows. A search that finds another module or none
  // changes nothing of what the program knows of the run's module.
  int32_t found_cpu = 0;
  bool box_without_module = false;
  bool box_with_unknown_module = false;
  // The reason of the module write check's last refusal. While `refusal_kept` is set the check
  // does not show it: the caller shows it once it has released the module and the buttons.
  std::string refusal;
  bool refusal_kept = false;

  int32_t busy_depth = 0;  // module-busy guards alive
  // Module operations over: how often the last guard alive was released. The inactivity
  // close takes the end of an operation for the user's activity.
  int32_t operations_ended = 0;
  // A module operation that holds the module waits for its user (WaitsForUser), and what
  // cancels that wait.
  bool waiting_for_user = false;
  std::function<void()> cancel_wait;
  // How long the fatal receive time-out shows its message before the program ends.
  // Only tests shorten it.
  int32_t fatal_wait_ms = 5000;
  // Added to every receive time-out. Only tests against the virtual box widen it: on a busy
  // machine the box process may be held back longer than the line's own time-outs.
  int32_t receive_slack_ms = 0;
};

ModISP& modISP();
void reset_modISP();

// Set while a link operation runs. Waits above 10 ms and the flash write handle window
// messages; a handler that runs meanwhile must not start another module or file command,
// and closing the window or the inactivity end must wait until the operation is over.
class ModuleBusy {
 public:
  ModuleBusy();
  ~ModuleBusy();
  ModuleBusy(const ModuleBusy&) = delete;
  ModuleBusy& operator=(const ModuleBusy&) = delete;
};
bool module_busy();

// One module operation at a time. Whatever starts one from the window takes this mark first:
// the read, the parameter write and the code update by click or key, and a parameter-file
// load, which reads from the module. While another operation runs (it handles window messages
// in its waits and between the bytes it writes, so a click, a key or a queued focus change
// can run inside it), the new one is refused and holds nothing, and its caller starts nothing.
// Otherwise it holds the module-busy mark until its end, or until end() where the operation
// lets the module go before its handler returns. The SIM PIN box asks module_busy() before
// its question, which must not hold the module, and its change holds the mark; the file
// commands, which reach the module only through the windows they open, ask it too.
class ModuleOperation {
 public:
  ModuleOperation();
  ModuleOperation(const ModuleOperation&) = delete;
  ModuleOperation& operator=(const ModuleOperation&) = delete;

  bool refused() const { return refused_; }
  void end() { busy_.reset(); }

 private:
  bool refused_;
  std::optional<ModuleBusy> busy_;
};

// Set while a module operation that holds the module waits for its user's answer before it
// writes anything (the code update's dialogs). The wait is no activity of the user's: the
// inactivity end counts on, as with every other open message. An end asked for meanwhile
// (a close, an end signal, the inactivity end) runs `cancel`, which takes the open dialog
// away; the operation then stops before its first write, and the program ends after it.
class WaitsForUser {
 public:
  explicit WaitsForUser(std::function<void()> cancel);
  ~WaitsForUser();
  WaitsForUser(const WaitsForUser&) = delete;
  WaitsForUser& operator=(const WaitsForUser&) = delete;
};
bool waiting_for_user();
// Cancels the wait of the operation that waits for its user, if one does.
void cancel_user_wait();

// Size of the module's EEPROM and flash in bytes, by processor (0 when none is known).
int32_t eeprom_size(int32_t cpu);
int32_t flash_size(int32_t cpu);

// Port search: the COM number of the identified box, 0 when no port passed.
int16_t OpenComPort();

// Sends bytes 0 .. count - 1 after discarding what is waiting in both directions; returns
// without sending when the port is not open.
void SendBytes(const Bytes& bytes, int32_t count);
// One received character, "-1" after the time-out, "" at once when the port is not open.
// A time-out after the box was identified ends the program.
std::string ReadChar(int32_t timeout);
// The first burst of characters that arrives, "" when none arrives in time.
std::string ReadAnswer(int32_t timeout);

// The two bytes of an address as an instruction carries them.
inline uint8_t high_byte(int32_t address) {
  return static_cast<uint8_t>((address >> 8) & 0xFF);
}
inline uint8_t low_byte(int32_t address) {
  return static_cast<uint8_t>(address & 0xFF);
}

// One instruction transaction: the target's answer byte, empty when the fifth answer
// character did not come as exactly one character.
std::optional<uint8_t> IspInstruction(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4);

// Which module is behind the box, measured against the run's module.
enum class BehindBox { RunModule, NoBox, NoModule, OtherModule };

// init_isp's result when a box answers but the module behind it is not the run's.
constexpr int32_t kNotRunModule = 2;
// What a write into the module returns when it sent nothing because the module behind the
// box is not the run's, or its firmware is not the one the image was made for.
constexpr int32_t kWriteRefused = -1;

// Makes sure a box is known and reads the module's identity: 1 when a box is known and the
// run's module is behind it, 0 when no box answers, kNotRunModule for another module or none.
// It searches while no box is known or the port was closed by a search that found none. The
// first module it identifies is the run's module (module_cpu, module_serial). Before it is
// known, a box without a module the link can work with counts as no box: the status line is
// emptied, the lamp put out and the read disabled. Once it is known, no box, another module or
// none changes nothing the program knows or shows of the run's module (versionrom,
// seriennummer, the processor, the status line, the lamp and the read button); a message says
// what is behind the box.
int32_t init_isp();

// The one check that every write into the module passes right before its first byte: the
// run's module must be behind the open port (processor by its signature, serial number in its
// flash), and an image made for a firmware (`image_version` not empty) must be written only
// into a module that runs that firmware. Nothing is sent on either failure; the reason is
// kept in `refusal` and, unless `refusal_kept` is set, shown with the normal pointer. The same
// check guards a read-back whose result the program takes as the run's module's (the SIM PIN
// change).
bool module_write_allowed(const std::string& image_version);
// The same check at an operation's end, and before reads whose bytes the program takes as the
// run's module's: the module behind the open port is still the run's. An operation reports
// success, or keeps what it read, only after it passed; false after the message that says
// what is behind the box instead.
bool run_module_confirmed();
// What the check is for: a write, or a read-back whose result the program takes as the run's
// module's. The firmware refusal's text says which.
enum class ModuleUse { Write, ReadBack };
// The same check without a message: none when it passes, else the reason's text. With
// `search`, the box is searched anew first (and `comp` set to what the search found).
std::optional<std::string> module_refusal(const std::string& image_version, bool search = false,
                                          ModuleUse use = ModuleUse::Write);
// Identifies the module behind the box: after a new search (`search`) or on the open port.
// A port that a search closed stands for what that search found behind the box.
// `serial` gets the serial number read from its flash when its processor is the run's.
BehindBox identify_module(bool search, std::string& serial);

// The module's signature answer to "i" (enter programming mode): complete when the echo
// and the three signature bytes came; the processor they name (0 for one the link does not
// know, a wrong vendor byte included); no_module for 00 00 00 or FF FF FF, the answer of a
// box without a module. The module is put into programming mode, as the search's probe
// does, but without leaving programming mode first. After the box was identified a missing
// answer is the fatal receive time-out.
struct ModuleSignature {
  bool complete = false;
  int32_t cpu = 0;
  bool no_module = false;
};
ModuleSignature read_module_signature();
// Takes the module out of programming mode; 1 when the port buffers could not be discarded.
int32_t QuitProgramming();
// Reads the flash words firstWord .. firstWord + nWords - 1, low byte first, keeping the
// bytes above 32 as characters.
std::string ReadRomString(int32_t firstWord, int32_t nWords);
// Reads the calibration block into romcalib and the version from it into versionrom.
void romread();

// Erases the chip and programs the code part of rom; 0 on success, 1 after a page
// time-out or when the image is not fit to program (then nothing is erased).
// kWriteRefused when the module write check refused it (nothing erased), or when after the
// erase, after a page time-out or at the end another module, or none, was behind the box.
int32_t romwrite();

// The EEPROM transfer length: 1023 or 2047, never past the module's own EEPROM.
int32_t eeprom_transfer_last();
// Takes what it read into `eep` only after the run's module was confirmed behind the box at
// its end (read_refused tells the caller when it was not).
void EEPread();
// 1 when every byte was confirmed, 0 after a time-out, kWriteRefused when the module write
// check refused the image (`versioneep`) or the module (nothing sent), or when another module,
// or none, was behind the box at the write's end.
int32_t EEPwrite();
int32_t EEPreadByte(int32_t address);  // 0 also when no proper answer came
// A 16-bit word of the module's EEPROM, low byte first in memory, read live: the high byte
// (address + 1), then the low byte, each its own exchange; an unanswered byte counts as 0.
int32_t read_live_word(int32_t address);
// 1 confirmed, 0 not, kWriteRefused when the module write check refused it.
int32_t EEPwriteByte(std::optional<int32_t> address, uint8_t value);

// Lets the address maps read module bytes live with EEPreadByte (the map of build 8 checks
// the module's second PIN word). The port search installs it; start-up may do so earlier.
void install_live_eeprom_reader();

}  // namespace kv
