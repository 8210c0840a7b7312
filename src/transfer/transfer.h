#pragma once
// The parameter transfer between the EEPROM image `eep` and the editor: the controls of
// the main window, the editor variables and the phone-number list.
//
// Both directions run the same field groups in the same order: names; function-select,
// input flag and analog flag bytes; analog limits and corrections; phone numbers, SIM PIN,
// counters, user PIN, operating data and end marker; the blocks of builds 9, 10 and 11;
// direct SMS (from 12), direct commands, ring counts and e-mail (16, 17, 21); e4 scaling
// (22), data logger (24) and S0 impulse resolutions (25). Each field stands alone: a field
// that the firmware lacks, or that lies outside the image, is skipped and the next one
// runs.
//
// The version texts are taken by value: callers pass `versioneep`, which the editor-to-
// image direction itself sets.
#include <string>

namespace kv {

// Image to editor: selects the address map of the version, then fills every editor field,
// editor variable and the phone-number list from `eep`. Check boxes and the phone list's
// scroll bar are set one by one, so the editor's handlers run as for a click.
void eepv1_02_nach_console(std::string version);

// Editor to image: selects the address map of the version, loads the default EEPROM image
// of the code file `version`.kvb from the working folder as the template (without it `eep`
// keeps its bytes), sets `versioneep` to the version and writes every editor field into
// `eep`.
void console_nach_eepv1_02(std::string version);

// The main window's two entry points. load_console_with_eep shows the image for
// `versioneep`, or for `versionrom` while `versioneep` is empty; write_console_to_eep
// builds the image for `versioneep`.
void load_console_with_eep();
void write_console_to_eep();

}  // namespace kv
