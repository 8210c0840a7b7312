// Files stored once, byte for byte, beside this test (data/): a code file of an ATmega32
// and a short parameter file, both of "v1-02j-27". Their bytes were made from the file
// format alone, not by the program's writer, so the readers are held to the format itself,
// the scrambling mask among it.
//
// v1-02j-27.kvb, 279 bytes in clear: a code part of R = 256 zero bytes with the version text
// "v1-02j-27" and a 0 at 86 .. 95 (calibration block at 84), the default EEPROM image
// C0 .. CF at 256 .. 271, the trailer 01 00 01 12 (R = 256, P = 274) at 272 .. 275, and
// three filler bytes FF.
// param-v1-02j-27.kvb, 1034 bytes in clear: eep(k) = k mod 256 for k = 0 .. 1023, then
// "v1-02j-27" and a 0.
#include <QFile>
#include <filesystem>

#include "files/code_file.h"
#include "files/parameter_file.h"
#include "files_fixture.h"

namespace {

using filestest::FilesTest;
using filestest::slice;
using kv::Bytes;

class StoredFiles : public FilesTest {
 protected:
  void SetUp() override {
    FilesTest::SetUp();
    const auto data = std::filesystem::path(KV_SOURCE_DIR) / "tests" / "files" / "data";
    for (const char* name : {"v1-02j-27.kvb", "param-v1-02j-27.kvb"})
      ASSERT_TRUE(QFile::copy(QString::fromStdString((data / name).string()),
                              QString::fromStdString(path(name))))
          << name;
    use_cpu(kvfixture::Cpu::ATmega32);
  }
};

Bytes c0_to_cf() {
  Bytes bytes;
  for (int b = 0xC0; b <= 0xCF; ++b) bytes.push_back(static_cast<uint8_t>(b));
  return bytes;
}

TEST_F(StoredFiles, TheCodeFileIsStoredScrambled) {
  const Bytes stored = read_file("v1-02j-27.kvb");
  ASSERT_EQ(stored.size(), 279u);
  // Zeros in clear show the mask's share of each offset.
  EXPECT_EQ(slice(stored, 0, 12), (Bytes{0, 1, 2, 3, 0, 1, 2, 3, 8, 9, 10, 11}));
  EXPECT_EQ(slice(stored, 0x56, 10),
            (Bytes{0x24, 0x62, 0x75, 0x69, 0x68, 0x31, 0x75, 0x6B, 0x6D, 0x5B}));
  EXPECT_EQ(slice(stored, 0x110, 7), (Bytes{0x11, 0x11, 0x13, 0x01, 0xEF, 0xEE, 0xED}));
}

TEST_F(StoredFiles, TheCodeFileLoadsWithItsDefaultImage) {
  auto& mb = kv::modBuffer();
  mb.filename = "v1-02j-27.kvb";
  EXPECT_EQ(kv::romfromFi(), 256);
  EXPECT_EQ(mb.romlen, 256);
  EXPECT_EQ(mb.eeplen, 274);
  EXPECT_EQ(mb.versionrom, "v1-02j-27");
  EXPECT_EQ(mb.versioneep, "v1-02j-27");
  EXPECT_EQ(eep_range(0, 16), c0_to_cf());
  ASSERT_EQ(mb.rom.size(), 280u);
  EXPECT_EQ(slice(mb.rom, 0, 86), Bytes(86, 0));
  EXPECT_EQ(slice(mb.rom, 86, 10), (Bytes{'v', '1', '-', '0', '2', 'j', '-', '2', '7', 0}));
  EXPECT_EQ(slice(mb.rom, 96, 160), Bytes(160, 0));
  EXPECT_EQ(slice(mb.rom, 256, 16), c0_to_cf());
  // rom takes the file up to P only: the low byte of P and the filler stay 0.
  EXPECT_EQ(slice(mb.rom, 272, 8), (Bytes{0x01, 0x00, 0x01, 0, 0, 0, 0, 0}));

  EXPECT_EQ(kv::eepini("v1-02j-27"), 274);
  EXPECT_EQ(mb.romlen, 256);
  EXPECT_EQ(eep_range(0, 16), c0_to_cf());
  EXPECT_EQ(eep_range(2048, 10), (Bytes{'v', '1', '-', '0', '2', 'j', '-', '2', '7', 0}));

  // Chosen as a parameter file, the code file gives its default image.
  mb.filename = "v1-02j-27.kvb";
  mb.versionrom.clear();
  EXPECT_EQ(kv::eepfromFi(), 274);
  EXPECT_EQ(mb.versioneep, "v1-02j-27");
}

TEST_F(StoredFiles, TheParameterFileLoads) {
  const Bytes stored = read_file("param-v1-02j-27.kvb");
  ASSERT_EQ(stored.size(), 1034u);
  EXPECT_EQ(slice(stored, 0x400, 10),
            (Bytes{0x76, 0x30, 0x2F, 0x33, 0x32, 0x6B, 0x2F, 0x31, 0x3F, 0x09}));

  auto& mb = kv::modBuffer();
  mb.filename = "param-v1-02j-27.kvb";
  mb.versionrom = "v1-02j-27";
  EXPECT_EQ(kv::eepfromFi(), 1024);
  EXPECT_EQ(mb.eeplen, 1024);
  EXPECT_EQ(mb.versioneep, "v1-02j-27");
  for (int k = 0; k < 1024; ++k) ASSERT_EQ(mb.eep[static_cast<size_t>(k)], k % 256) << k;
}

}  // namespace
