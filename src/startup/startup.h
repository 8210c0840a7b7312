#pragma once
// The program's start and end. Main runs once, in a fixed order: the start dialog, the main
// window, the texts of the chosen language, the search for the programmer box, the address
// map of the module's firmware, the calibration check, the live module values and the
// start of the inactivity timer. Form_Unload is the main window's unload procedure: it
// takes the module out of programming mode, closes the serial port and ends the process.
#include <cstdint>
#include <string>

namespace kv {

// Returns after the inactivity timer has been started, or never when the program ends
// during the start-up.
void Main();

// The main window's unload procedure; the cancel flag is never read. Never returns.
[[noreturn]] void Form_Unload(int16_t& cancel, int exit_code = 0);

// The report when no programmer box answered on any port, from the open results of the
// last port search (portresult(1) .. portresult(14)).
std::string no_programmer_report();

// The calibration check: 0 when the calibration block is secured, 1 on failure,
// kStartModuleChanged when another module, or none, was behind the box after a message that
// waited for the user or after the calibration read (the message said so; nothing of it was
// taken and no backup written of it).
constexpr int16_t kStartModuleChanged = 2;
int16_t read_calibwerte();

}  // namespace kv
