// The readers meet truncated, oversized and random files: they must neither crash nor
// leave a refused file's bytes in the EEPROM image.
#include <random>

#include "files/code_file.h"
#include "files/kvb_file.h"
#include "files/parameter_file.h"
#include "files_fixture.h"

namespace {

using filestest::FilesTest;
using kv::Bytes;
using kvfixture::Cpu;

class ReaderRobustness : public FilesTest {};

Bytes random_bytes(std::mt19937& rng, size_t n) {
  Bytes bytes(n);
  for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  return bytes;
}

Bytes old_layout(int32_t length) {
  kvfixture::OldLayoutOptions options;
  options.version = "v1-02j-27";
  options.length = length;
  return kvfixture::old_layout_file(options);
}

TEST_F(ReaderRobustness, TruncatedOversizedAndRandomFiles) {
  kvfixture::CodeFileOptions small_code;
  small_code.code_length = 1500;
  small_code.filler = 5;
  const Bytes valid[] = {
      kvfixture::code_file(small_code),
      kvfixture::parameter_file(filestest::eeprom(1024), "v1-02j-27"),
      kvfixture::parameter_file(filestest::eeprom(2048), "v1-02j-27"),
      old_layout(2200),
  };
  const std::string versions[] = {"", "v1-02j-27", "v1-02i-24"};
  const int32_t eeplens[] = {0, 1023, 2047, 2600, -5};
  const Cpu cpus[] = {Cpu::ATmega323, Cpu::ATmega32, Cpu::ATmega644};

  std::mt19937 rng(20261217);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    Bytes file;
    const Bytes& base = valid[rng() % std::size(valid)];
    switch (rng() % 4) {
      case 0:  // truncated
        file.assign(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(rng() % base.size()));
        break;
      case 1: {  // oversized
        file = base;
        const Bytes extra = random_bytes(rng, 1 + rng() % 3000);
        file.insert(file.end(), extra.begin(), extra.end());
        break;
      }
      case 2:  // a few bytes changed
        file = base;
        for (int k = 0; k < 4; ++k) file[rng() % file.size()] = static_cast<uint8_t>(rng());
        break;
      default:
        file = random_bytes(rng, rng() % 3000);
        if (rng() % 2 && !file.empty()) file.back() = 0xFF;
        break;
    }
    if (file.size() < 2)
      write_file("v1-02j-27.kvb", file);
    else
      put_kvb("v1-02j-27.kvb", file);

    kv::reset_modBuffer();
    auto& mb = kv::modBuffer();
    use_cpu(cpus[rng() % std::size(cpus)]);
    mb.romcaliblen = rng() % 4 == 0 ? 200 : 66;
    mb.filename = "v1-02j-27.kvb";

    mb.eeplen = eeplens[rng() % std::size(eeplens)];
    mb.versioneep = versions[rng() % std::size(versions)];
    auto eep = mark_eep();
    const int32_t rom_result = kv::romfromFi();
    EXPECT_GE(rom_result, -1);
    if (rom_result <= 0) {
      EXPECT_EQ(mb.eep, eep);
    }
    if (rom_result == -1) {
      EXPECT_EQ(mb.versionrom, "");
    }

    eep = mark_eep();
    const int32_t ini_result = kv::eepini("v1-02j-27");
    EXPECT_GE(ini_result, 0);
    if (ini_result == 0) {
      EXPECT_EQ(mb.eep, eep);
    }

    mb.versionrom = versions[rng() % std::size(versions)];
    eep = mark_eep();
    const int32_t eep_result = kv::eepfromFi();
    EXPECT_GE(eep_result, -1);
    if (eep_result <= 0) {
      EXPECT_EQ(mb.eep, eep);
    }
    if (eep_result == -1) {
      EXPECT_EQ(mb.versioneep, "");
    }

    const int32_t cal_result = kv::CALfromFi();
    EXPECT_TRUE(cal_result == -1 || cal_result == 0 || cal_result == mb.romcaliblen);
    if (cal_result == -1) {
      EXPECT_EQ(mb.versioncal, "");
    }
  }
}

}  // namespace
