#pragma once
// The one selection through which everything firmware-dependent goes: a firmware version
// string chooses the EEPROM address map of its build.
#include <optional>
#include <string>

#include "images/eeprom_map.h"

namespace kv {

// Makes the address map of the version the map in force and sets pee().version_ok. A
// version without a map leaves the map empty, tells the user, disables every module and
// file command except loading a code file and plays "jodel.wav"; a version of the sibling
// model NX-KV80t ("v1-03...") ends the program. The version is taken by value: callers
// pass shared values that a callee may reset.
void peev1_02_ini(std::string version);

// The address map that peev1_02_ini puts in force for the version, worked out aside: the map
// in force, the window and the module are not touched (the map of a build up to 8 keeps
// the second PIN word at its usual place, see layout_addresses). None for a version
// without a map.
std::optional<PeeAddresses> address_map_of(const std::string& version);

}  // namespace kv
