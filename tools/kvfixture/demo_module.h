#pragma once
// The demo's module: an EEPROM image as an installer leaves a module after setting it up
// for a holiday home, so that the demo shows named inputs and outputs, a few phone
// numbers with their flags, an e-mail address and counters of a module that has been in
// use, instead of a test pattern.
//
//   kvfixture::write_raw("eeprom.bin", kvfixture::demo_eeprom("v1-02j-27", 2048));
//
// The fields are laid out by the address map of the version's firmware build, each in the
// EEPROM form the transfer reads: texts as Windows-1252 bytes with their 0 byte, words low
// byte first, the end marker 0xCD, 0xAB. Every byte without a field is 0, so nothing in
// the image is random and the same version always gives the same bytes. The SIM status
// byte is 0 (no SMS error at start) and both SIM PIN words hold the built-in default PIN
// 7261, so a PIN change in the demo starts from a settled module.
#include <cstdint>
#include <string>

#include "fixture.h"

namespace kvfixture {

// The image of `size` bytes for the version. The address map in force is left as it was.
// Throws std::invalid_argument for a version without an address map or an image too small
// for its map.
Bytes demo_eeprom(const std::string& version, int32_t size);

}  // namespace kvfixture
