#pragma once
// Synthetic module files for tests, the virtual programmer box and the demo.
//
// Every builder takes a small struct of options and returns the file's bytes in clear;
// write_scrambled() stores them the way the program stores every .kvb file, write_raw()
// stores memory images for the virtual box as they are. Options that cannot give a valid
// file (a block that does not fit, a trailer the program could not find) throw
// std::invalid_argument with the reason.
//
//   kvfixture::CodeFileOptions options;
//   options.cpu = kvfixture::Cpu::ATmega644;
//   kvfixture::write_scrambled(dir + "/v1-02j-27.kvb", kvfixture::code_file(options));
//
// Layouts, offsets from the start of the clear bytes (B = the calibration block's byte
// address of the processor: 80 ATmega323, 84 ATmega32, 112 ATmega644):
// - code file: code part 0 .. R - 1 holding the calibration block at B .. B + 144, the
//   default EEPROM image at R .., then R and P (each high byte first) at P - 2 .. P + 1,
//   then 0xFF filler;
// - backup file: the code file's bytes 0 .. P, then 0 bytes up to the code file's length
//   (one byte longer than the code file); stored scrambled only up to R;
// - parameter file: the EEPROM image (1024 or 2048 bytes), 9 version characters, a 0 byte;
// - old layout: S and X (high byte first) at 0 .. 3, the version text at B + 6 .. B + 15,
//   the EEPROM image at S .. X - 1, a last byte that is not 0xFF.
#include <cstdint>
#include <optional>
#include <string>

#include "images/modbuffer.h"

namespace kvfixture {

using kv::Bytes;

enum class Cpu { ATmega323, ATmega32, ATmega644 };

int32_t romcalibstart(Cpu cpu);  // word address of the calibration block: 40, 42, 56
int32_t calib_address(Cpu cpu);  // B = 2 * romcalibstart: 80, 84, 112
int32_t flash_size(Cpu cpu);     // 32768, 32768, 65536
int32_t eeprom_size(Cpu cpu);    // 1024, 1024, 2048
// "atmega323", "atmega32", "atmega644" (any case), or nothing.
std::optional<Cpu> cpu_from_name(const std::string& name);

// The calibration block's texts. Each is stored with 0 bytes after it up to its field's
// size (version 10, serial 6, hardware 10 bytes); the time stamp's text of up to 19 bytes
// from B + 31, after a 0 byte at B + 30 (the first of its ten words), with 0 bytes after it
// up to B + 50.
struct CalibOptions {
  std::string version = "v1-02j-27";
  std::string serial = "15123";
  std::string hardware = "QTR-62";  // "QTR-62" KV80t, "QTR-61" KV80p
  std::string timestamp = "17.12.2026 04:00:00";
  uint8_t tag = kv::kRomcalibValidTag;
};
// The 145 bytes B .. B + 144: tag, version, serial, hardware id, checksum, time stamp,
// filter values; the bytes without meaning carry a fixed pattern.
Bytes calib_block(const CalibOptions& options);

// An EEPROM image of a deterministic pattern (different for each seed), optionally with
// the end marker 0xCD, 0xAB at end_marker and end_marker + 1. Byte 1 is never 0xFF, so the
// image does not look erased.
struct EepromOptions {
  int32_t size = 1024;
  std::optional<int32_t> end_marker;
  uint8_t seed = 0;
};
Bytes eeprom_image(const EepromOptions& options);

struct CodeFileOptions {
  Cpu cpu = Cpu::ATmega32;
  int32_t code_length = 32768;  // R; the block must lie inside, and P below 65536
  CalibOptions calib;
  Bytes eeprom;        // the default EEPROM image; empty: eeprom_image({})
  int32_t filler = 1;  // 0xFF bytes after the trailer, at least 1
};
Bytes flash_image(const CodeFileOptions& options);  // the code part, R bytes
Bytes code_file(const CodeFileOptions& options);
int32_t trailer_offset(const CodeFileOptions& options);  // P
Bytes backup_file(const CodeFileOptions& options);
// The whole flash of the processor as the virtual box holds it: the code part, then 0xFF.
Bytes flash_memory(const CodeFileOptions& options);

// eeprom: 1024 or 2048 bytes; version: 9 characters.
Bytes parameter_file(const Bytes& eeprom, const std::string& version);

struct OldLayoutOptions {
  Cpu cpu = Cpu::ATmega32;
  std::string version = "v1-02c-08";
  Bytes eeprom;                 // empty: eeprom_image({})
  int32_t image_offset = 1024;  // S; after the version text, X = S + image size below 32768
  int32_t length = 4096;        // L, at least X + 1
};
Bytes old_layout_file(const OldLayoutOptions& options);

// Writes the bytes scrambled from offset 0 up to last_index (the whole file when it is
// negative) and the rest as they are; backup files pass the code length R. A bare path
// refers to the program's working folder. False when the file cannot be written.
bool write_scrambled(const std::string& path, const Bytes& clear, int32_t last_index = -1);
// Writes the bytes as they are (memory images of the virtual box), bare paths likewise.
bool write_raw(const std::string& path, const Bytes& bytes);

}  // namespace kvfixture
