// The readers meet truncated, oversized and random files: they must neither crash nor
// leave a refused file's bytes in the EEPROM image.
#include <QElapsedTimer>
#include <QFile>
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

// No code file is longer than 128 KB (twice the largest flash), a backup file one byte
// more; the parameter reader takes code files too. A longer file is refused before it is
// read, with the result of any file the reader does not take.
TEST_F(ReaderRobustness, FilesLongerThanTheirKindAreRefusedUnread) {
  constexpr int32_t kLargestCodeFile = 128 * 1024;
  use_cpu(Cpu::ATmega32);
  auto& mb = kv::modBuffer();
  for (const int32_t length : {kLargestCodeFile, kLargestCodeFile + 1}) {
    SCOPED_TRACE(length);
    const bool fits = length == kLargestCodeFile;
    kvfixture::CodeFileOptions options;
    options.code_length = 1500;
    options.filler = 1;
    options.filler = length - static_cast<int32_t>(kvfixture::code_file(options).size()) + 1;
    const Bytes file = kvfixture::code_file(options);
    ASSERT_EQ(static_cast<int32_t>(file.size()), length);
    put_kvb("v1-02j-27.kvb", file);
    const int32_t p = kvfixture::trailer_offset(options);

    mb.filename = "v1-02j-27.kvb";
    mb.eeplen = 0;
    mb.versioneep.clear();
    auto eep = mark_eep();
    EXPECT_EQ(kv::romfromFi(), fits ? 1500 : 0);
    EXPECT_EQ(mb.versionrom, fits ? "v1-02j-27" : "");
    if (!fits) {
      EXPECT_EQ(mb.eep, eep);
    }

    eep = mark_eep();
    EXPECT_EQ(kv::eepini("v1-02j-27"), fits ? p : 0);
    if (!fits) {
      EXPECT_EQ(mb.eep, eep);
    }

    mb.versionrom.clear();
    EXPECT_EQ(kv::eepfromFi(), fits ? p : 0);
    EXPECT_EQ(mb.versioneep, fits ? "v1-02j-27" : "");
    if (!fits) {
      EXPECT_EQ(mb.eep, eep);
    }

    // The backup file of such a code file is one byte longer.
    put_kvb("16001.kvb", kvfixture::backup_file(options), options.code_length);
    mb.filename = "16001.kvb";
    mb.versionrom = "v1-02j-27";
    EXPECT_EQ(kv::CALfromFi(), fits ? 66 : 0);
  }

  // A huge file, sparse on disk: refused at once, without reading a gigabyte.
  QFile huge(QString::fromStdString(path("huge.kvb")));
  ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
  ASSERT_TRUE(huge.resize(qint64{1} << 30));
  huge.close();
  mb.filename = "huge.kvb";
  const auto eep = mark_eep();
  QElapsedTimer clock;
  clock.start();
  mb.eeplen = 0;
  EXPECT_EQ(kv::romfromFi(), 0);
  EXPECT_EQ(kv::eepfromFi(), 0);
  EXPECT_EQ(kv::CALfromFi(), 0);
  EXPECT_LT(clock.elapsed(), 5000);  // reading it whole takes far longer
  EXPECT_EQ(mb.eep, eep);
  EXPECT_EQ(mb.versioneep, "");
}

}  // namespace
