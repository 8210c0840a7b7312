#pragma once
// The module's processors as the link knows them. The virtual programmer box keeps a table
// of its own, so a wrong entry here shows up as a disagreement in the tests.
#include <cstdint>
#include <optional>

namespace kv {

struct Processor {
  int32_t cpu;  // 32, 323 or 644, as `cpu` holds it
  // The signature after the vendor byte 0x1E: the family byte, and the part byte where
  // it decides (empty: any part byte of the family).
  uint8_t signature_family;
  std::optional<uint8_t> signature_part;
  int32_t flash_bytes;
  int32_t page_words;  // words the link loads into the page buffer before each page write
  int32_t eeprom_bytes;
  int32_t calib_start;  // `romcalibstart`: word address of the calibration block in flash
};

// The processor of a signature (family and part byte after the vendor byte); none for a
// family the link does not know.
const Processor* processor_by_signature(uint8_t family, uint8_t part);
// The processor of a `cpu` value; none for 0 or an unknown value.
const Processor* processor(int32_t cpu);

}  // namespace kv
