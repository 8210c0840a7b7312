#include "files/code_file.h"

#include <QDir>
#include <string>

#include "files/kvb_file.h"
#include "files/parameter_file.h"
#include "files_fixture.h"

namespace {

using filestest::FilesTest;
using filestest::slice;
using kv::Bytes;
using kvfixture::Cpu;

class CodeFileTest : public FilesTest {
 protected:
  // A code file of the given processor under its version's name, chosen as `filename`.
  Bytes put_code_file(const kvfixture::CodeFileOptions& options) {
    const Bytes file = kvfixture::code_file(options);
    const std::string name = options.calib.version + ".kvb";
    put_kvb(name, file);
    kv::modBuffer().filename = name;
    return file;
  }
};

TEST_F(CodeFileTest, CodeFileOfEachProcessorLoadsWithItsDefaultImage) {
  for (const Cpu cpu : {Cpu::ATmega323, Cpu::ATmega32, Cpu::ATmega644}) {
    SCOPED_TRACE(kvfixture::calib_address(cpu));
    kv::reset_modBuffer();
    use_cpu(cpu);
    kvfixture::CodeFileOptions options;
    options.cpu = cpu;
    options.code_length = 20000;
    options.eeprom = filestest::eeprom(2048, 3, 2000);
    options.filler = 40;
    const Bytes file = put_code_file(options);
    const int32_t p = kvfixture::trailer_offset(options);

    auto& mb = kv::modBuffer();
    EXPECT_EQ(kv::romfromFi(), 20000);
    EXPECT_EQ(mb.romlen, 20000);
    EXPECT_EQ(mb.eeplen, p);
    EXPECT_EQ(mb.lese_eep, true);
    EXPECT_EQ(mb.versionrom, "v1-02j-27");
    EXPECT_EQ(mb.versioneep, "v1-02j-27");
    EXPECT_EQ(slice(Bytes(mb.eep.begin(), mb.eep.end()), 0, 2048), options.eeprom);
    ASSERT_EQ(mb.rom.size(), file.size() + 1);
    EXPECT_EQ(slice(mb.rom, 0, p + 1), slice(file, 0, p + 1));
    EXPECT_EQ(slice(mb.rom, p + 1, file.size() - p), Bytes(file.size() - p, 0));
  }
}

// R = 32768 and a 1024-byte image give the trailer 0x80 0x00 0x84 0x02 at 33792.
TEST_F(CodeFileTest, TheTrailerAfterA32kCodePart) {
  use_cpu(Cpu::ATmega32);
  kvfixture::CodeFileOptions options;
  options.filler = 3;
  const Bytes file = put_code_file(options);
  ASSERT_EQ(file.size(), 33799u);
  EXPECT_EQ(slice(file, 33792, 5), (Bytes{0x80, 0x00, 0x84, 0x02, 0xFF}));

  auto& mb = kv::modBuffer();
  EXPECT_EQ(kv::romfromFi(), 32768);
  EXPECT_EQ(mb.eeplen, 33794);
  EXPECT_EQ(slice(Bytes(mb.eep.begin(), mb.eep.end()), 0, 1024), slice(file, 32768, 1024));
  EXPECT_EQ(slice(mb.rom, 0, 33795), slice(file, 0, 33795));

  EXPECT_EQ(kv::eepini("v1-02j-27"), 33794);
  EXPECT_EQ(mb.eeplen, 33794);
  EXPECT_EQ(mb.romlen, 32768);
  EXPECT_EQ(mb.versioneep, "v1-02j-27");
  EXPECT_EQ(eep_range(0, 1024), slice(file, 32768, 1024));
  EXPECT_EQ(eep_range(2048, 10), (Bytes{'v', '1', '-', '0', '2', 'j', '-', '2', '7', 0}));
}

// The default image fills eep only as far as it reaches; the rest of eep keeps its bytes.
TEST_F(CodeFileTest, TheDefaultImageLeavesTheRestOfEepAlone) {
  use_cpu(Cpu::ATmega32);
  kvfixture::CodeFileOptions options;
  options.code_length = 4000;
  options.eeprom = filestest::eeprom(1024, 7);
  put_code_file(options);
  const auto before = mark_eep();
  auto& mb = kv::modBuffer();
  EXPECT_EQ(kv::romfromFi(), 4000);
  EXPECT_EQ(eep_range(0, 1024), options.eeprom);
  EXPECT_TRUE(std::equal(before.begin() + 1024, before.end(), mb.eep.begin() + 1024));
}

// A code file for the ATmega644 may be longer than 64 KB + 1: its filler then covers the
// offsets 0xFFFF and 0x10000, whose two bytes FF FF read like a trailer that names its own
// offset 0xFFFF. No trailer has a byte 0xFF, so every reader passes over it to the real one.
TEST_F(CodeFileTest, FillerAtOffsetFFFFIsNoTrailer) {
  use_cpu(Cpu::ATmega644);
  kvfixture::CodeFileOptions options;
  options.cpu = Cpu::ATmega644;
  options.code_length = 60000;
  options.eeprom = filestest::eeprom(2048, 5);
  options.filler = 70000 - (60000 + 2048 + 4);
  const Bytes file = put_code_file(options);
  ASSERT_EQ(file.size(), 70000u);
  ASSERT_EQ(file[0xFFFF], 0xFF);
  ASSERT_EQ(file[0x10000], 0xFF);
  const int32_t p = 60000 + 2048 + 2;

  auto& mb = kv::modBuffer();
  EXPECT_EQ(kv::romfromFi(), 60000);
  EXPECT_EQ(mb.eeplen, p);

  mark_eep();
  EXPECT_EQ(kv::eepini("v1-02j-27"), p);
  EXPECT_EQ(mb.romlen, 60000);
  EXPECT_EQ(eep_range(0, 2048), options.eeprom);

  mark_eep();
  mb.versionrom.clear();
  EXPECT_EQ(kv::eepfromFi(), p);
  EXPECT_EQ(eep_range(0, 2048), options.eeprom);
}

TEST_F(CodeFileTest, WithAnImageLoadedOnlyTheCodeIsTaken) {
  use_cpu(Cpu::ATmega32);
  const Bytes file = put_code_file({});
  auto& mb = kv::modBuffer();
  for (const char* loaded : {"v1-02j-27", "v1-02i-24"}) {
    SCOPED_TRACE(loaded);
    const auto eep = mark_eep();
    mb.eeplen = 2047;
    mb.versioneep = loaded;
    const int32_t result = kv::romfromFi();
    EXPECT_EQ(mb.eep, eep);
    EXPECT_EQ(mb.versioneep, loaded);
    EXPECT_EQ(mb.lese_eep, false);
    EXPECT_EQ(mb.eeplen, 2047);
    EXPECT_EQ(slice(mb.rom, 0, 2048), slice(file, 0, 2048));
    EXPECT_EQ(mb.rom[2048], 0);
    if (std::string(loaded) == "v1-02j-27") {
      EXPECT_EQ(result, 32768);
      EXPECT_EQ(mb.versionrom, "v1-02j-27");
    } else {
      EXPECT_EQ(result, -1);
      EXPECT_EQ(mb.versionrom, "");
    }
  }
}

TEST_F(CodeFileTest, CodeFilesThatAreNotTaken) {
  use_cpu(Cpu::ATmega32);  // B = 84: the calibration block lies at 84 .. 228
  // Only 0 bytes, the version text and a 0xFF at the end: no i holds its own value.
  Bytes no_trailer(5000, 0);
  const Bytes block = filestest::calib("v1-02j-27");
  std::copy(block.begin(), block.end(), no_trailer.begin() + 84);
  no_trailer.back() = 0xFF;
  kvfixture::CodeFileOptions too_long;  // a default image beyond the EEPROM image's room
  too_long.eeprom = filestest::eeprom(3000);
  // R = 32768 and a 1024-byte image: the trailer at P = 33794, 33797 bytes in all. A code
  // length that leaves no default image before the trailer names parts the file does not
  // hold: the file is damaged, not a code file.
  const Bytes good = kvfixture::code_file({});
  ASSERT_EQ(good.size(), 33797u);
  ASSERT_EQ(slice(good, 33792, 5), (Bytes{0x80, 0x00, 0x84, 0x02, 0xFF}));
  const auto code_length = [&](int32_t r) { return filestest::with_code_length(good, 33794, r); };
  // R = 229 = B + 145 (the smallest code part that holds the block) and a 1024-byte image:
  // the trailer 00 E5 04 E7 at P = 1255. A shorter code part cannot hold the block whose
  // version and module bytes the readers and the code update take from it.
  kvfixture::CodeFileOptions smallest;
  smallest.code_length = 229;
  const Bytes small = kvfixture::code_file(smallest);
  ASSERT_EQ(slice(small, 1253, 5), (Bytes{0x00, 0xE5, 0x04, 0xE7, 0xFF}));
  const auto short_code = [&](int32_t r) { return filestest::with_code_length(small, 1255, r); };
  // Zeros with the trailer 00 00 00 03 at P = 3 (R = 0) and a 0xFF at the end.
  Bytes trailer_at_3(300, 0);
  trailer_at_3[4] = 0x03;
  trailer_at_3.back() = 0xFF;

  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {{"no trailer", no_trailer},
               {"default image too long", kvfixture::code_file(too_long)},
               {"code length past the file's end, 0x8406", code_length(0x8406)},
               {"code length equal to the file's length, 0x8405", code_length(0x8405)},
               {"code length P + 5, 0x8407", code_length(0x8407)},
               {"code length P - 2, no default image, 0x8400", code_length(0x8400)},
               {"code length 0xFFFF", code_length(0xFFFF)},
               {"code part one byte short of the block, R = 228", short_code(228)},
               {"code part ending before the block's version, R = 100", short_code(100)},
               {"zeros with a trailer at offset 3, R = 0", trailer_at_3},
               {"shorter than the calibration block", Bytes(60, 0xFF)},
               {"empty", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kv::reset_modBuffer();
    use_cpu(Cpu::ATmega32);
    // The same bytes as the chosen code file and as the template of their version.
    for (const char* name : {"c.kvb", "v1-02j-27.kvb"}) {
      if (c.file.empty())
        write_file(name, {});
      else
        put_kvb(name, c.file);
    }
    auto& mb = kv::modBuffer();
    // The code loaded before: a file that is not taken leaves it, and every image, as it
    // was.
    const Bytes rom{1, 2, 3};
    const auto eep = mark_eep();
    const auto expect_as_on_entry = [&](int32_t eeplen) {
      EXPECT_EQ(mb.eep, eep);
      EXPECT_EQ(mb.eeplen, eeplen);
      EXPECT_EQ(mb.rom, rom);
      EXPECT_EQ(mb.romlen, 77);
    };
    mb.filename = "c.kvb";
    mb.versionrom = "v1-02a-08";
    mb.rom = rom;
    mb.romlen = 77;
    EXPECT_EQ(kv::romfromFi(), 0);
    EXPECT_EQ(mb.versionrom, "");
    expect_as_on_entry(0);

    mb.eeplen = 1023;
    mb.versioneep = "v1-02a-08";
    EXPECT_EQ(kv::eepini("v1-02j-27"), 0);
    EXPECT_EQ(mb.versioneep, "");
    expect_as_on_entry(1023);

    mb.versioneep = "v1-02a-08";
    mb.versionrom.clear();
    EXPECT_EQ(kv::eepfromFi(), 0);
    EXPECT_EQ(mb.versioneep, "");
    expect_as_on_entry(1023);
  }
  kv::modBuffer().filename = "missing.kvb";
  EXPECT_EQ(kv::romfromFi(), 0);
}

// The smallest code part that is taken holds the calibration block and no byte more:
// R = B + 145, by each processor's block address. Every reader of code files takes it.
TEST_F(CodeFileTest, ACodePartThatJustHoldsTheCalibrationBlockIsTaken) {
  for (const auto& [cpu, r] :
       {std::pair{Cpu::ATmega323, 225}, {Cpu::ATmega32, 229}, {Cpu::ATmega644, 257}}) {
    SCOPED_TRACE(r);
    kv::reset_modBuffer();
    use_cpu(cpu);
    kvfixture::CodeFileOptions options;
    options.cpu = cpu;
    options.code_length = r;
    options.eeprom = filestest::eeprom(1024, 9);
    const Bytes file = put_code_file(options);
    const int32_t p = r + 1024 + 2;
    auto& mb = kv::modBuffer();
    EXPECT_EQ(kv::romfromFi(), r);
    EXPECT_EQ(mb.romlen, r);
    EXPECT_EQ(mb.versionrom, "v1-02j-27");
    EXPECT_EQ(eep_range(0, 1024), options.eeprom);
    for (const bool template_read : {true, false}) {
      SCOPED_TRACE(template_read ? "eepini" : "eepfromFi");
      mark_eep();
      mb.versionrom.clear();
      EXPECT_EQ(template_read ? kv::eepini("v1-02j-27") : kv::eepfromFi(), p);
      EXPECT_EQ(mb.versioneep, "v1-02j-27");
      EXPECT_EQ(eep_range(0, 1024), options.eeprom);
    }
  }
}

// The template of a parameter write and a code file chosen as parameter file give their
// default image only. The code loaded for the next code update, its length among it, stays
// whole: a template or parameter file of another code length must not shorten it.
TEST_F(CodeFileTest, OnlyTheCodeFileLoadTakesTheCode) {
  use_cpu(Cpu::ATmega32);
  kvfixture::CodeFileOptions loaded;
  loaded.code_length = 20000;
  put_kvb("code.kvb", kvfixture::code_file(loaded));
  kvfixture::CodeFileOptions other;  // the same version with 4,000 bytes of code
  other.code_length = 4000;
  const Bytes other_file = kvfixture::code_file(other);
  put_kvb("v1-02j-27.kvb", other_file);
  put_kvb("p.kvb", other_file);

  auto& mb = kv::modBuffer();
  mb.filename = "code.kvb";
  ASSERT_EQ(kv::romfromFi(), 20000);
  const Bytes rom = mb.rom;
  ASSERT_EQ(slice(rom, 0, 20000), kvfixture::flash_image(loaded));

  EXPECT_EQ(kv::eepini("v1-02j-27"), 4000 + 1024 + 2);
  EXPECT_EQ(mb.romlen, 20000);
  EXPECT_EQ(mb.rom, rom);
  mb.filename = "p.kvb";
  EXPECT_EQ(kv::eepfromFi(), 4000 + 1024 + 2);
  EXPECT_EQ(mb.romlen, 20000);
  EXPECT_EQ(mb.rom, rom);
  EXPECT_EQ(eep_range(0, 1024), slice(other_file, 4000, 1024));
}

// The smallest code file that is taken: a default image of one byte, R = P - 3. Every
// reader of code files takes it; one byte less of image (R = P - 2) is refused above.
TEST_F(CodeFileTest, ADefaultImageOfOneByteIsTaken) {
  use_cpu(Cpu::ATmega32);
  // R = 33791 = 0x83FF before the trailer at P = 33794: the image is byte 33791 alone.
  const Bytes file = filestest::with_code_length(kvfixture::code_file({}), 33794, 0x83FF);
  ASSERT_EQ(slice(file, 33792, 4), (Bytes{0x83, 0xFF, 0x84, 0x02}));
  put_kvb("v1-02j-27.kvb", file);
  auto& mb = kv::modBuffer();
  mb.filename = "v1-02j-27.kvb";
  const auto eep = mark_eep();
  EXPECT_EQ(kv::romfromFi(), 33791);
  EXPECT_EQ(mb.eeplen, 33794);
  EXPECT_EQ(mb.versionrom, "v1-02j-27");
  EXPECT_EQ(eep_range(0, 1), Bytes{file[33791]});
  EXPECT_TRUE(std::equal(eep.begin() + 1, eep.end(), mb.eep.begin() + 1));

  for (const bool template_read : {true, false}) {
    SCOPED_TRACE(template_read ? "eepini" : "eepfromFi");
    mark_eep();
    mb.versionrom.clear();
    EXPECT_EQ(template_read ? kv::eepini("v1-02j-27") : kv::eepfromFi(), 33794);
    EXPECT_EQ(mb.eeplen, 33794);
    EXPECT_EQ(mb.romlen, 33791);
    EXPECT_EQ(mb.versioneep, "v1-02j-27");
    EXPECT_EQ(eep_range(0, 1), Bytes{file[33791]});
    EXPECT_TRUE(std::equal(eep.begin() + 1, eep.begin() + 2048, mb.eep.begin() + 1));
  }
}

TEST_F(CodeFileTest, TemplateReadsOnlyCodeFilesOfValidVersionNames) {
  use_cpu(Cpu::ATmega32);
  const Bytes code = kvfixture::code_file({});
  put_kvb("v1-02i-24.kvb", kvfixture::parameter_file(filestest::eeprom(1024), "v1-02i-24"));
  put_kvb("x.kvb", code);
  put_kvb("V1-02J-27.kvb", code);
  ASSERT_TRUE(QDir(dir_->path()).mkdir("sub"));
  put_kvb("sub/v1-02j-27.kvb", code);

  for (const char* version : {"v1-02h-23", "v1-02i-24", "x", "V1-02J-27", "sub/v1-02j-27", ""}) {
    SCOPED_TRACE(version);
    auto& mb = kv::modBuffer();
    mb.versioneep = "v1-02j-27";
    mb.eeplen = 1023;
    mb.romlen = 77;
    const auto eep = mark_eep();
    EXPECT_EQ(kv::eepini(version), 0);
    EXPECT_EQ(mb.versioneep, "");
    EXPECT_EQ(mb.eeplen, 1023);
    EXPECT_EQ(mb.romlen, 77);
    EXPECT_EQ(mb.eep, eep);
  }
}

TEST_F(CodeFileTest, TemplateWithoutTrailerKeepsTheImage) {
  use_cpu(Cpu::ATmega32);
  Bytes file(3000, 0);
  const Bytes block = filestest::calib("v1-02h-23");
  std::copy(block.begin(), block.end(), file.begin() + 84);
  file.back() = 0xFF;
  put_kvb("v1-02h-23.kvb", file);
  const auto eep = mark_eep();
  EXPECT_EQ(kv::eepini("v1-02h-23"), 0);
  EXPECT_EQ(kv::modBuffer().eep, eep);  // not even the ten version bytes
}

TEST_F(CodeFileTest, CalibrationBlockFromTheBackupFile) {
  use_cpu(Cpu::ATmega32);
  auto& mb = kv::modBuffer();
  mb.versionrom = "v1-02i-25";
  struct Case {
    const char* backup_version;
    int32_t result;
    const char* versioncal;
  } cases[] = {{"v1-02i-24", 66, "v1-02i-24"}, {"v1-02h-23", -1, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.backup_version);
    kvfixture::CodeFileOptions options;
    options.calib.version = c.backup_version;
    options.calib.serial = "16001";
    put_kvb("16001.kvb", kvfixture::backup_file(options), options.code_length);
    mb.filename = "16001.kvb";
    mb.romcalib.clear();
    mb.romcalib_empty = true;
    EXPECT_EQ(kv::CALfromFi(), c.result);
    EXPECT_EQ(mb.versioncal, c.versioncal);
    EXPECT_FALSE(mb.romcalib_empty);
    ASSERT_EQ(mb.romcalib.size(), 145u);
    EXPECT_EQ(slice(mb.romcalib, 0, 67), slice(kvfixture::calib_block(options.calib), 0, 67));
    EXPECT_EQ(slice(mb.romcalib, 67, 78), Bytes(78, 0));
  }

  mb.romcalib.clear();
  mb.romcalib_empty = true;
  mb.filename = "missing.kvb";
  EXPECT_EQ(kv::CALfromFi(), 0);
  EXPECT_TRUE(mb.romcalib.empty());
  EXPECT_TRUE(mb.romcalib_empty);

  put_kvb("short.kvb", Bytes(120, 0x41));  // ends inside the block
  mb.filename = "short.kvb";
  EXPECT_EQ(kv::CALfromFi(), 0);
  EXPECT_EQ(mb.versioncal, "");
  EXPECT_FALSE(mb.romcalib_empty);
}

TEST_F(CodeFileTest, BackupFileCarriesTheModulesBlock) {
  use_cpu(Cpu::ATmega644);
  kvfixture::CodeFileOptions options;
  options.cpu = Cpu::ATmega644;
  options.code_length = 40000;
  options.filler = 7;
  const Bytes code = put_code_file(options);
  auto& mb = kv::modBuffer();
  ASSERT_EQ(kv::romfromFi(), 40000);
  const Bytes loaded = mb.rom;

  kvfixture::CodeFileOptions module = options;
  module.calib.serial = "16001";
  module.calib.hardware = "QTR-61";
  mb.romcalib = kvfixture::calib_block(module.calib);
  ASSERT_TRUE(kv::write_backup_file("16001"));
  EXPECT_EQ(mb.romlen, 0);

  const Bytes stored = read_file("16001.kvb");
  EXPECT_EQ(stored.size(), code.size() + 1);
  // Byte for byte what the fixture makes of the same code file and block.
  put_kvb("expected.kvb", kvfixture::backup_file(module), module.code_length);
  EXPECT_EQ(stored, read_file("expected.kvb"));
  // The flash image itself stays in clear, with the module's block in place.
  EXPECT_EQ(slice(mb.rom, 0, 112), slice(loaded, 0, 112));
  EXPECT_EQ(slice(mb.rom, 112, 145), mb.romcalib);

  mb.versionrom = "v1-02j-27";
  mb.filename = "16001.kvb";
  mb.romcalib.clear();
  EXPECT_EQ(kv::CALfromFi(), 66);
  EXPECT_EQ(slice(mb.romcalib, 12, 6), (Bytes{'1', '6', '0', '0', '1', 0}));
}

// What lies in a module's backup place (16001.kvb), judged by the five bytes where a backup
// holds its serial number: its own backup read whole; another module's; a file with the
// module's serial number but longer than any backup (131,074 bytes), which is no backup
// and gives no content; other files and folders. Only the module's own backup comes with
// its content.
TEST_F(CodeFileTest, TheBackupsPlaceIsJudgedByTheSerialNumberItHolds) {
  use_cpu(Cpu::ATmega644);
  kvfixture::CodeFileOptions options;
  options.cpu = Cpu::ATmega644;
  options.calib.serial = "16001";
  const Bytes own = kvfixture::backup_file(options);
  kvfixture::CodeFileOptions other = options;
  other.calib.serial = "16002";
  Bytes oversized = own;
  oversized.resize(131074, 0xFF);
  Bytes oversized_other = kvfixture::backup_file(other);
  oversized_other.resize(131074, 0xFF);
  const auto place_name = [](kv::BackupPlace place) -> std::string {
    switch (place) {
      case kv::BackupPlace::Missing:
        return "missing";
      case kv::BackupPlace::NotAFile:
        return "not a file";
      case kv::BackupPlace::Foreign:
        return "another module's";
      case kv::BackupPlace::Unusable:
        return "unusable";
      case kv::BackupPlace::Own:
        return "its own";
    }
    return "";
  };
  enum class Put { Nothing, File, Folder };
  struct Case {
    const char* what;
    Put put;
    Bytes file;
    kv::BackupPlace place;
    const char* serial;
  };
  const Case cases[] = {
      {"nothing", Put::Nothing, {}, kv::BackupPlace::Missing, ""},
      {"a folder", Put::Folder, {}, kv::BackupPlace::NotAFile, ""},
      {"its own backup", Put::File, own, kv::BackupPlace::Own, ""},
      {"another module's backup", Put::File, kvfixture::backup_file(other),
       kv::BackupPlace::Foreign, "16002"},
      {"its serial number, oversized", Put::File, oversized, kv::BackupPlace::Unusable, ""},
      {"another serial number, oversized", Put::File, oversized_other, kv::BackupPlace::Foreign,
       "16002"},
      {"a parameter file", Put::File, kvfixture::parameter_file(Bytes(2048, 0x41), "v1-02j-27"),
       kv::BackupPlace::Unusable, ""},
      {"a file that ends before the serial number", Put::File, slice(own, 0, 126),
       kv::BackupPlace::Unusable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(dir_->path()).remove("16001.kvb");
    QDir(dir_->path()).rmdir("16001.kvb");
    // A backup is stored scrambled up to its code length, any other file whole.
    const bool backup = c.file.size() > static_cast<size_t>(options.code_length);
    if (c.put == Put::File) put_kvb("16001.kvb", c.file, backup ? options.code_length : -1);
    if (c.put == Put::Folder) {
      ASSERT_TRUE(QDir(dir_->path()).mkdir("16001.kvb"));
    }

    const kv::BackupInPlace found = kv::judge_backup_place("16001");

    EXPECT_EQ(place_name(found.place), place_name(c.place));
    EXPECT_EQ(found.serial, c.serial);
    ASSERT_EQ(found.file.has_value(), c.place == kv::BackupPlace::Own);
    if (found.file) {
      EXPECT_EQ(found.file->length, static_cast<int32_t>(own.size()));
      // The code part with the block, which the backup stores scrambled.
      const auto code = static_cast<size_t>(options.code_length);
      EXPECT_EQ(slice(found.file->bytes, 0, code), slice(own, 0, code));
    }
  }
}

// A refusal reports no reason of its own: nothing was tried. Each refusal below follows a
// write that failed (a folder in the backup's place), whose reason it must not repeat.
TEST_F(CodeFileTest, BackupFileNeedsAValidSerialACodePartAndABlock) {
  use_cpu(Cpu::ATmega32);
  put_code_file({});
  auto& mb = kv::modBuffer();
  ASSERT_EQ(kv::romfromFi(), 32768);
  mb.romcalib = filestest::calib("v1-02j-27");
  kv::WriteFailure failure = kv::WriteFailure::None;
  auto fail_to_write = [&] {
    ASSERT_TRUE(QDir(dir_->path()).mkdir("16001.kvb"));
    EXPECT_FALSE(kv::write_backup_file("16001", &failure));
    EXPECT_EQ(failure, kv::WriteFailure::NotAFile);
    ASSERT_TRUE(QDir(dir_->path()).rmdir("16001.kvb"));
  };
  for (const char* serial : {"1600", "160011", "../16001", "1600a", ""}) {
    fail_to_write();
    EXPECT_FALSE(kv::write_backup_file(serial, &failure)) << serial;
    EXPECT_EQ(failure, kv::WriteFailure::None) << serial;
    EXPECT_EQ(mb.romlen, 32768);
  }
  EXPECT_EQ(QDir(dir_->path()).entryList(QDir::Files).size(), 1);

  fail_to_write();
  mb.romcalib.resize(100);  // no whole block
  EXPECT_FALSE(kv::write_backup_file("16001", &failure));
  EXPECT_EQ(failure, kv::WriteFailure::None);
  mb.romcalib = filestest::calib("v1-02j-27");
  fail_to_write();
  mb.romlen = 0;  // no code part
  EXPECT_FALSE(kv::write_backup_file("16001", &failure));
  EXPECT_EQ(failure, kv::WriteFailure::None);
  EXPECT_FALSE(file_exists("16001.kvb"));
}

// The fixture lays the calibration block's time stamp out as code files and modules hold
// it: its ten words from B + 30 begin with a byte below 33, the text follows from B + 31.
TEST(Fixture, TimeStampTextBeginsOneByteIntoItsWords) {
  kvfixture::CalibOptions options;
  options.timestamp = "03.02.2025 11:22:33";
  const Bytes block = kvfixture::calib_block(options);
  EXPECT_LT(block[30], 33);
  EXPECT_EQ(slice(block, 31, 20), (Bytes{'0', '3', '.', '0', '2', '.', '2', '0', '2', '5',
                                         ' ', '1', '1', ':', '2', '2', ':', '3', '3', 0}));
  options.timestamp = "03.02.2025 11:22:33x";  // one character more than the words hold
  EXPECT_THROW(kvfixture::calib_block(options), std::invalid_argument);
}

}  // namespace
