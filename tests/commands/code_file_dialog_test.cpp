// The code-file dialog: the files it lists, a load with the calibration block from the
// module or from the backup file, and the loads it refuses.
#include "commands/code_file_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>

#include "commands_fixture.h"
#include "dialogs/scripted_answers.h"
#include "editor/main_window.h"
#include "images/eeprom_map.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "link/modisp.h"

namespace kvtest {
namespace {

using kv::Bytes;

// The list's pattern by processor, the module's firmware letter and whether a served
// firmware is known.
TEST(CodeFilePattern, FollowsProcessorAndFirmwareLetter) {
  struct Case {
    int cpu;
    const char* versionrom;
    bool version_ok;
    const char* pattern;
  };
  const Case cases[] = {
      {323, "v1-02f-17", true, "v1-02f-*.kvb"},
      {32, "v1-02g-20", true, "v1-02g-*.kvb"},
      {644, "v1-02h-22", true, "v1-02h-*.kvb"},
      {644, "v1-02j-27", true, "v1-02j-*.kvb"},
      {32, "v1-02i-25", true, "v1-02i-*.kvb"},
      {644, "v1-02j-27", false, "v1-02*.kvb"},
      {0, "", true, "v1-02*.kvb"},
  };
  for (const Case& c : cases) {
    kv::modISP().cpu = c.cpu;
    kv::modBuffer().versionrom = c.versionrom;
    kv::pee().version_ok = c.version_ok;
    EXPECT_EQ(kv::code_file_pattern().toStdString(), c.pattern) << c.cpu << " " << c.versionrom;
  }
  kv::reset_modISP();
  kv::reset_modBuffer();
  kv::reset_pee();
}

class CodeFileDialog : public CommandsTest {
 protected:
  // A module with an ATmega644 running v1-02j-27, known as the port search and the
  // start-up leave it.
  void SetUp() override {
    CommandsTest::SetUp();
    auto& mb = kv::modBuffer();
    kv::modISP().cpu = 644;
    mb.romcalibstart = kvfixture::calib_address(kvfixture::Cpu::ATmega644) / 2;
    mb.versionrom = "v1-02j-27";
    mb.romcaliblen = 66;
    mb.seriennummer = spec_.serial;
    kv::peev1_02_ini(mb.versionrom);
    kv::ModuleValues& v = kv::module_values();
    v.ispi = "0815";
    v.iguthaben = "300";
    v.icent_pro_sms = "9";
    v.iguthabenwarnung = "200";
    v.idatenlogger = "60";
    kv::window().set_lamp(kv::Lamp::Module, true);
    code_ = maker_code(kvfixture::Cpu::ATmega644, "v1-02j-27");
    write_kvb("v1-02j-27.kvb", kvfixture::code_file(code_));
    write_kvb("v1-02h-22.kvb",
              kvfixture::code_file(maker_code(kvfixture::Cpu::ATmega644, "v1-02h-22")));
  }
  void module_block_read() {
    auto& mb = kv::modBuffer();
    mb.romcalib = module_calib_block(spec_);
    mb.romcaliblen = kv::kRomcalibSize - 1;
    mb.romcalib_empty = false;
  }
  void write_backup(uint8_t tag = kv::kRomcalibValidTag, const std::string& serial = "15123",
                    size_t length = 0) {
    kvfixture::CodeFileOptions options = module_code(spec_);
    Bytes backup = kvfixture::backup_file(options);
    Bytes block = module_calib_block(spec_);
    block[0] = tag;
    std::copy(serial.begin(), serial.end(), block.begin() + 12);
    std::copy(block.begin(), block.end(), backup.begin() + kvfixture::calib_address(options.cpu));
    if (length > 0) backup.resize(length, 0xFF);
    write_kvb(spec_.serial + ".kvb", backup, options.code_length);
  }
  std::string status() const { return kv::frmROMfromFi().Label1->text().toStdString(); }
  int32_t word(kv::EepAddress address) const {
    const auto& eep = kv::modBuffer().eep;
    return eep[static_cast<size_t>(*address)] + 256 * eep[static_cast<size_t>(*address + 1)];
  }

  ModuleSpec spec_;
  kvfixture::CodeFileOptions code_;
};

// The list shows only the module's firmware letter; a double click loads the code, its
// default image with the module's values, and the map of its version, ready for the update.
TEST_F(CodeFileDialog, LoadsTheCodeWithTheModulesValues) {
  module_block_read();
  kv::set_next_file_answer("v1-02j-27.kvb");

  kv::CBut_ROMfromFi_Click();

  auto& mb = kv::modBuffer();
  EXPECT_EQ(kv::frmROMfromFi().Filekvb->names(), QStringList{"v1-02j-27.kvb"});
  EXPECT_TRUE(kv::frmROMfromFi_loaded());  // hidden, keeping its status line
  EXPECT_EQ(status(), "v1-02j-27.kvb loaded");
  EXPECT_EQ(mb.versionrom, "v1-02j-27");
  EXPECT_EQ(mb.romlen, code_.code_length);
  EXPECT_EQ(mb.codefile, "v1-02j-27.kvb");
  const kv::Pee& map = kv::pee();
  EXPECT_EQ(word(map.pee_spi), 815);
  EXPECT_EQ(word(map.pee_nspi), 815);
  EXPECT_EQ(word(map.pee_guthaben), 300);  // high byte 1, low byte 44
  EXPECT_EQ(mb.eep[static_cast<size_t>(*map.pee_cent_pro_sms)], 9);
  EXPECT_EQ(word(map.pee_guthabenwarnung), 200);
  EXPECT_EQ(word(map.pee_datenlogger), 60);
  EXPECT_TRUE(kv::window().lamp(kv::Lamp::Code));
  EXPECT_TRUE(kv::window().lamp(kv::Lamp::Parameters));
  EXPECT_EQ(caption("LB_ROMInfo"), "File=v1-02j-27, v1-02j-27");
  EXPECT_EQ(caption("LB_EEPInfo"), "version=v1-02j-27");
  EXPECT_EQ(enabled_commands(), (std::vector<std::string>{"CBut_ROMfromFi", "CBut_ROMtoKV"}));
  EXPECT_EQ(kv::window().window_caption(), "KORVELINE, v1-02j-27 from 17.12.2026 04:00:00");
  EXPECT_EQ(sounds_.back(), "complete.wav");
}

// No block read from the module: it comes from the module's backup file.
TEST_F(CodeFileDialog, TakesTheBlockFromTheBackupFile) {
  kv::modBuffer().romcalib_empty = true;
  write_backup();
  kv::set_next_file_answer("v1-02j-27.kvb");

  kv::CBut_ROMfromFi_Click();

  EXPECT_EQ(status(), "v1-02j-27.kvb loaded");
  const Bytes block = module_calib_block(spec_);
  const Bytes& taken = kv::modBuffer().romcalib;
  ASSERT_EQ(taken.size(), block.size());
  EXPECT_TRUE(std::equal(block.begin(), block.begin() + 67, taken.begin()));
  EXPECT_TRUE(enabled("CBut_ROMtoKV"));
}

// No block and no backup: the program ends with the message. (The double click is made
// on the dialog directly: the end unwinds by an exception, which must not cross Qt's
// event loop.)
TEST_F(CodeFileDialog, EndsWithoutBlockAndBackup) {
  kv::modBuffer().romcalib_empty = true;
  kv::FrmROMfromFi& dialog = kv::frmROMfromFi();
  dialog.Filekvb->set_pattern(kv::code_file_pattern());
  dialog.Filekvb->refresh();
  ASSERT_TRUE(dialog.Filekvb->select("v1-02j-27.kvb"));

  EXPECT_THROW(dialog.Filekvb_DblClick(), ProgramEnded);
  EXPECT_EQ(kv::scripted_answers().shown_boxes,
            std::vector<QString>{"Backup-file 15123.kvb with Kalibdatas not found!"});
}

// A backup block without its valid tag, one that holds another module's serial number
// (valid tag and all, also in a file longer than any backup: 131,074 bytes), a parameter
// file in the backup's place (its bytes at B + 12 .. B + 16 read "dkry" and the euro sign)
// and a folder there: refused with a message box at every load, the second double click on
// the same file as the first; nothing loaded, the dialog stays open (closed here for want of
// a further answer), the file keeps its bytes. The file alone refuses the load: a valid
// block that an earlier search left in memory, with none read from the module since, is not
// taken either.
TEST_F(CodeFileDialog, RefusesADamagedOrAnotherModulesBlockAtEveryLoad) {
  enum class Place { Backup, ParameterFile, Folder };
  struct Case {
    Place place;
    uint8_t tag;
    const char* serial;
    size_t length;  // 0: as written
    QString message;
    bool block_in_memory = false;
  };
  const QString foreign = QStringLiteral(
      "Sicherungskopie 15123.kvb gehört zum KORVELINE mit der Seriennummer "
      "99999, es werden keine Kalibrierdaten daraus übernommen.");
  const Case cases[] = {
      {Place::Backup, 0, "15123", 0, QStringLiteral("file damaged")},
      {Place::Backup, kv::kRomcalibValidTag, "99999", 0, foreign},
      {Place::Backup, kv::kRomcalibValidTag, "99999", 131074, foreign},
      {Place::ParameterFile, 0, "", 0, QStringLiteral("file damaged")},
      {Place::ParameterFile, 0, "", 0, QStringLiteral("file damaged"), true},
      {Place::Folder, 0, "", 0,
       QStringLiteral("Sicherungskopie 15123.kvb konnte nicht gelesen werden: der Name gehört zu "
                      "einer Verknüpfung oder zu keinem gewöhnlichen File")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString() + " " + std::to_string(c.length) +
                 (c.block_in_memory ? ", a valid block in memory" : ""));
    if (c.block_in_memory) module_block_read();
    kv::modBuffer().romcalib_empty = true;
    switch (c.place) {
      case Place::Backup:
        write_backup(c.tag, c.serial, c.length);
        break;
      case Place::ParameterFile: {
        Bytes eeprom(2048, 0x31);
        const Bytes no_digits = {'d', 'k', 'r', 'y', 0x80};
        std::copy(no_digits.begin(), no_digits.end(),
                  eeprom.begin() + kvfixture::calib_address(spec_.cpu) + 12);
        write_kvb("15123.kvb", kvfixture::parameter_file(eeprom, "v1-02j-27"));
        break;
      }
      case Place::Folder:
        ASSERT_TRUE(QDir().mkdir(QString::fromStdString(path("15123.kvb"))));
        break;
    }
    const Bytes backup = read_file("15123.kvb");
    for (int load = 0; load < 2; ++load) {
      kv::set_next_file_answer("v1-02j-27.kvb");
      kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
    }

    kv::CBut_ROMfromFi_Click();

    EXPECT_EQ(kv::scripted_answers().shown_boxes, (std::vector<QString>{c.message, c.message}));
    EXPECT_NE(status(), "v1-02j-27.kvb loaded");
    EXPECT_FALSE(kv::window().lamp(kv::Lamp::Code));
    EXPECT_FALSE(enabled("CBut_ROMtoKV"));
    EXPECT_EQ(kv::scripted_answers().unanswered, 1);
    EXPECT_EQ(read_file("15123.kvb"), backup);
    TearDown();
    SetUp();
  }
}

// A file of the list that is no code file: its name and the reason in the status line, the
// dialog stays; a double click on another file then loads that one. A long name without
// blanks, which no line of the status can hold, shows its start with an ellipsis.
TEST_F(CodeFileDialog, NoCodeFileThenAnother) {
  module_block_read();
  const std::string name = "v1-02j-28_Sicherung_der_Anlage_Musterstrasse_vom_14.12.2024.kvb";
  write_kvb(name, kvfixture::parameter_file(Bytes(2048, 0x11), "v1-02j-28"));
  kv::FrmROMfromFi& dialog = kv::frmROMfromFi();
  dialog.Filekvb->set_pattern(kv::code_file_pattern());
  dialog.Filekvb->refresh();
  dialog.show();

  ASSERT_TRUE(dialog.Filekvb->select(QString::fromStdString(name)));
  dialog.Filekvb_DblClick();
  EXPECT_EQ(status(), name + " ist kein Code-File");
  EXPECT_TRUE(shows_its_text(dialog.Label1));
  EXPECT_EQ(sounds_.back(), "error.wav");
  EXPECT_FALSE(kv::window().lamp(kv::Lamp::Code));
  EXPECT_FALSE(enabled("CBut_ROMtoKV"));

  ASSERT_TRUE(dialog.Filekvb->select("v1-02j-27.kvb"));
  dialog.Filekvb_DblClick();
  EXPECT_EQ(status(), "v1-02j-27.kvb loaded");
  EXPECT_EQ(kv::modBuffer().versionrom, "v1-02j-27");
  EXPECT_TRUE(enabled("CBut_ROMtoKV"));
}

// The loaded code's time stamp is the text of the calibration block's time-stamp words,
// which begins one byte into them: the 20 bytes at B + 31 .. B + 50 (B = 112 for the
// ATmega644), shown after the version when its third character is ".".
TEST_F(CodeFileDialog, TimeStampTextBeginsOneByteIntoItsWords) {
  module_block_read();
  Bytes file = kvfixture::code_file(code_);
  const Bytes stamp = {0x13, '0', '3', '.', '0', '2', '.', '2', '0', '2', '5',
                       ' ',  '1', '1', ':', '2', '2', ':', '3', '3', 0x00};  // B+30 .. B+50
  std::copy(stamp.begin(), stamp.end(), file.begin() + 112 + 30);
  write_kvb("v1-02j-27.kvb", file);
  kv::set_next_file_answer("v1-02j-27.kvb");

  kv::CBut_ROMfromFi_Click();

  EXPECT_EQ(status(), "v1-02j-27.kvb loaded");
  EXPECT_EQ(kv::modBuffer().rtimestamp, std::string("03.02.2025 11:22:33\0", 20));
  EXPECT_EQ(kv::window().window_caption(), "KORVELINE, v1-02j-27 from 03.02.2025 11:22:33");
}

// A trailer whose code length leaves no default image before the trailer names parts the
// file does not hold: no code file, and the update stays disabled.
TEST_F(CodeFileDialog, RefusesACodeLengthPastTheFilesEnd) {
  module_block_read();
  const Bytes good = kvfixture::code_file(code_);
  ASSERT_EQ(kvfixture::trailer_offset(code_), 9218);
  ASSERT_EQ(good.size(), 9221u);  // R 8192, the 1024-byte image, the trailer, one filler
  ASSERT_EQ(Bytes(good.begin() + 9216, good.begin() + 9220), (Bytes{0x20, 0x00, 0x24, 0x02}));
  // The smallest code part of the ATmega644 that holds its calibration block 112 .. 256:
  // R = 257, the image 257 .. 1280, the trailer 01 01 05 03 at P = 1283.
  const Bytes small = kvfixture::code_file(maker_code(kvfixture::Cpu::ATmega644, "v1-02j-27", 257));
  ASSERT_EQ(Bytes(small.begin() + 1281, small.begin() + 1285), (Bytes{0x01, 0x01, 0x05, 0x03}));
  const auto with_r = [](Bytes file, size_t p, uint8_t r_high, uint8_t r_low) {
    file[p - 2] = r_high;
    file[p - 1] = r_low;
    return file;
  };
  struct Case {
    const char* what;
    Bytes file;
  } cases[] = {{"R = 0x2406 = 9222, one byte past the end", with_r(good, 9218, 0x24, 0x06)},
               {"R = 0x2405 = 9221, the file's length", with_r(good, 9218, 0x24, 0x05)},
               {"R = 0x2400 = 9216, P - 2: no default image", with_r(good, 9218, 0x24, 0x00)},
               {"R = 0x0100 = 256, one byte short of the block", with_r(small, 1283, 0x01, 0x00)},
               {"R = 0x0064 = 100, the block outside the code", with_r(small, 1283, 0x00, 0x64)}};
  kv::FrmROMfromFi& dialog = kv::frmROMfromFi();
  dialog.Filekvb->set_pattern(kv::code_file_pattern());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    write_kvb("v1-02j-27.kvb", c.file);
    dialog.Filekvb->refresh();
    ASSERT_TRUE(dialog.Filekvb->select("v1-02j-27.kvb"));

    dialog.Filekvb_DblClick();

    EXPECT_EQ(status(), "v1-02j-27.kvb ist kein Code-File");
    EXPECT_EQ(sounds_.back(), "error.wav");
    EXPECT_FALSE(kv::window().lamp(kv::Lamp::Code));
    EXPECT_FALSE(enabled("CBut_ROMtoKV"));
    EXPECT_EQ(caption("LB_ROMInfo"), "");
  }
}

// A code part as long as the processor's flash is taken; one byte more cannot be programmed
// into it: refused as no code file, so the update cannot start, and the code loaded before
// keeps its length. (A code file cannot exceed the ATmega644's
// 64 KB: its trailer lies below 64 KB.)
TEST_F(CodeFileDialog, RefusesCodeLongerThanTheFlash) {
  struct Case {
    kvfixture::Cpu cpu;
    int32_t cpu_value;
    const char* version;
    int32_t flash;
  };
  const Case cases[] = {{kvfixture::Cpu::ATmega32, 32, "v1-02g-18", 32 * 1024},
                        {kvfixture::Cpu::ATmega323, 323, "v1-02f-17", 32 * 1024}};
  kv::FrmROMfromFi& dialog = kv::frmROMfromFi();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    auto& mb = kv::modBuffer();
    kv::modISP().cpu = c.cpu_value;
    mb.romcalibstart = kvfixture::calib_address(c.cpu) / 2;
    mb.versionrom = c.version;
    kv::peev1_02_ini(c.version);
    module_block_read();
    dialog.Filekvb->set_pattern(kv::code_file_pattern());
    const std::string name = std::string(c.version) + ".kvb";

    write_kvb(name, kvfixture::code_file(maker_code(c.cpu, c.version, c.flash)));
    dialog.Filekvb->refresh();
    ASSERT_TRUE(dialog.Filekvb->select(QString::fromStdString(name)));
    dialog.Filekvb_DblClick();
    EXPECT_EQ(status(), name + " loaded");
    EXPECT_EQ(mb.romlen, c.flash);
    EXPECT_TRUE(enabled("CBut_ROMtoKV"));

    // The generator makes no code part beyond the flash: one byte more is put in after the
    // code, and the trailer's R 0x8000 and P 0x8402 (after the 1024-byte default image)
    // become 0x8001 and 0x8403.
    Bytes longer = kvfixture::code_file(maker_code(c.cpu, c.version, c.flash));
    const auto p = static_cast<size_t>(c.flash + 1024 + 2);
    ASSERT_EQ(Bytes(longer.begin() + static_cast<int64_t>(p) - 2,
                    longer.begin() + static_cast<int64_t>(p) + 2),
              (Bytes{0x80, 0x00, 0x84, 0x02}));
    longer.insert(longer.begin() + c.flash, 0x5A);
    longer[p - 1] = 0x80;
    longer[p] = 0x01;
    longer[p + 1] = 0x84;
    longer[p + 2] = 0x03;
    write_kvb(name, longer);
    dialog.Filekvb->refresh();
    ASSERT_TRUE(dialog.Filekvb->select(QString::fromStdString(name)));
    sounds_.clear();
    dialog.Filekvb_DblClick();
    EXPECT_EQ(status(), name + " ist kein Code-File");
    EXPECT_EQ(sounds_, std::vector<std::string>{"error.wav"});
    EXPECT_FALSE(kv::window().lamp(kv::Lamp::Code));
    EXPECT_FALSE(enabled("CBut_ROMtoKV"));
    EXPECT_EQ(caption("LB_ROMInfo"), "");
    EXPECT_EQ(mb.romlen, c.flash);
    EXPECT_EQ(mb.versionrom, "");
  }
}

// The discard: no code, no map, the editor locked; the dialog stays.
TEST_F(CodeFileDialog, UnloadDiscardsTheCode) {
  module_block_read();
  kv::set_next_file_answer("v1-02j-27.kvb");
  kv::CBut_ROMfromFi_Click();

  kv::frmROMfromFi().CBut_unload->click();

  EXPECT_EQ(status(), "nichts geladen");
  EXPECT_FALSE(kv::window().lamp(kv::Lamp::Code));
  EXPECT_TRUE(kv::window().lamp(kv::Lamp::Parameters));  // not touched
  EXPECT_EQ(kv::modBuffer().eeplen, 0);
  EXPECT_FALSE(kv::pee().pee_spi.has_value());
  EXPECT_EQ(kv::modBuffer().codefile, "");
  EXPECT_EQ(kv::window().window_caption(), "KORVELINE");
  EXPECT_EQ(enabled_commands(),
            (std::vector<std::string>{"CBut_EEPfromKV", "CBut_EEPfromFi", "CBut_ROMfromFi"}));
}

}  // namespace
}  // namespace kvtest
