#pragma once
// The module's memories as the program holds them: the flash image, the EEPROM image,
// the calibration block, the version strings that say which firmware each belongs to,
// and the identity of the connected module. One instance for the run.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kEepSize = 2058;          // EEPROM image: 2 KB plus room for a version text
constexpr int32_t kEepBytesMax = 2048;      // the largest module EEPROM
constexpr int32_t kRomcalibSize = 145;      // calibration block bytes B .. B + 144
constexpr uint8_t kRomcalibValidTag = 170;  // romcalib(0) of a valid block

// Offsets inside the calibration block (from B = 2 * romcalibstart).
constexpr int32_t kCalVersionOffset = 2;     // 10 bytes, the version string in the first 9
constexpr int32_t kCalSerialOffset = 12;     // 6 bytes, five digits
constexpr int32_t kCalHardwareOffset = 18;   // 10 bytes, hardware id in the first 6
constexpr int32_t kCalChecksumOffset = 28;   // 2 bytes
constexpr int32_t kCalTimestampOffset = 30;  // 20 bytes, ten words; the text from B + 31
constexpr int32_t kCalFilterOffset = 112;    // 16 bytes
// A code update carries the module's own bytes from its backup file up to the filter
// values: a backup's block must hold every byte below this offset.
constexpr int32_t kCalCarriedEnd = kCalFilterOffset + 16;

struct ModBuffer {
  Bytes rom;                            // flash image, index = flash byte address
  int32_t romlen = 0;                   // length of the code part of rom
  std::array<uint8_t, kEepSize> eep{};  // EEPROM image, index = EEPROM address
  int32_t eeplen = 0;                   // extent of the image in use, 0 = none loaded
  int32_t romcalibstart = 0;            // word address of the calibration block in flash
  int32_t romcaliblen = 0;              // last index of the block that block copies take
  Bytes romcalib;                       // the calibration block, romcalib(k) = flash byte B + k
  bool romcalib_empty = false;
  std::string filename;          // the file the next file read works on
  std::string versionrom;        // firmware of the module, or of the loaded code
  std::string versioneep;        // firmware the EEPROM image belongs to
  std::string versioncal;        // version text of a backup file's calibration block
  std::string seriennummer;      // five digits
  std::string versionhw;         // hardware id from the module's flash
  std::string hw;                // model derived from versionhw
  std::optional<bool> lese_eep;  // the last code-file read also took the default EEPROM image
  std::string codefile;          // the code file the code-file dialog loaded last
  std::string rtimestamp;        // firmware time stamp of the loaded code image

  // Byte address of the calibration block in flash and in code files.
  int32_t calib_byte_address() const { return 2 * romcalibstart; }
};

ModBuffer& modBuffer();
void reset_modBuffer();

// Bounds-checked access for code that must stop, or skip one statement, at a bad index.
inline bool byte_at(const Bytes& bytes, int64_t index, uint8_t& out) {
  if (index < 0 || index >= static_cast<int64_t>(bytes.size())) return false;
  out = bytes[static_cast<size_t>(index)];
  return true;
}
inline bool eep_put(int64_t index, uint8_t value) {
  if (index < 0 || index >= kEepSize) return false;
  modBuffer().eep[static_cast<size_t>(index)] = value;
  return true;
}

}  // namespace kv
