#pragma once
// Shared helpers of the file tests: a fresh state with a temporary working folder, and
// synthetic files written the way the program stores them.
#include <optional>
#include <string>

#include "fixture.h"
#include "images/modbuffer.h"
#include "support/test_env.h"

namespace filestest {

using kv::Bytes;

class FilesTest : public kvtest::KvTest {
 protected:
  // Stores clear bytes as a .kvb file of the working folder, scrambled up to last_index.
  void put_kvb(const std::string& name, const Bytes& clear, int32_t last_index = -1) {
    ASSERT_TRUE(kvfixture::write_scrambled(path(name), clear, last_index)) << name;
  }
  // Chooses the connected processor the way the port search does.
  static void use_cpu(kvfixture::Cpu cpu) {
    kv::modBuffer().romcalibstart = kvfixture::romcalibstart(cpu);
    kv::modBuffer().romcaliblen = 66;
  }
  // Fills eep with a pattern no file of the tests carries, to see whether a reader kept it.
  static std::array<uint8_t, kv::kEepSize> mark_eep() {
    auto& eep = kv::modBuffer().eep;
    for (size_t k = 0; k < eep.size(); ++k) eep[k] = static_cast<uint8_t>(0xE0 ^ (k * 3));
    return eep;
  }
  static Bytes eep_range(int32_t from, int32_t count) {
    const auto& eep = kv::modBuffer().eep;
    return Bytes(eep.begin() + from, eep.begin() + from + count);
  }
};

// An EEPROM image of the fixture's pattern.
inline Bytes eeprom(int32_t size, uint8_t seed = 0, std::optional<int32_t> end_marker = {}) {
  kvfixture::EepromOptions options;
  options.size = size;
  options.seed = seed;
  options.end_marker = end_marker;
  return kvfixture::eeprom_image(options);
}

// A calibration block of the given version, the other texts the fixture's.
inline Bytes calib(const std::string& version) {
  kvfixture::CalibOptions options;
  options.version = version;
  return kvfixture::calib_block(options);
}

// The file with another code length R in its trailer at P (R at P - 2 and P - 1, high byte
// first).
inline Bytes with_code_length(Bytes file, int32_t p, int32_t r) {
  file[static_cast<size_t>(p - 2)] = static_cast<uint8_t>(r / 256);
  file[static_cast<size_t>(p - 1)] = static_cast<uint8_t>(r % 256);
  return file;
}

inline Bytes slice(const Bytes& bytes, size_t from, size_t count) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
               bytes.begin() + static_cast<std::ptrdiff_t>(from + count));
}

}  // namespace filestest
