#pragma once
// The one selection through which everything firmware-dependent goes: a firmware version
// string chooses the EEPROM address map of its build.
#include <string>

namespace kv {

// Makes the address map of the version the map in force and sets pee().version_ok. A
// version without a map leaves the map empty, tells the user, disables every module and
// file command except loading a code file and plays "jodel.wav"; a version of the sibling
// model NX-KV80t ("v1-03...") ends the program. The version is taken by value: callers
// pass shared values that a callee may reset.
void peev1_02_ini(std::string version);

}  // namespace kv
