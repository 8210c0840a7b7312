// The program's start and end against the virtual programmer box: the start dialog, the
// search, the calibration check with the module's backup file, the live module values,
// the report when no box answers, and the ends.
#include "startup/startup.h"

#include <signal.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QSerialPort>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>

#include "commands/module_commands.h"
#include "commands/parameter_file_dialogs.h"
#include "commands/programmer_tab.h"
#include "dialogs/frm_info.h"
#include "dialogs/frm_splash.h"
#include "dialogs/inactivity.h"
#include "dialogs/scripted_answers.h"
#include "editor/frm_direkt_sms.h"
#include "editor/inactivity_close.h"
#include "editor/main_window.h"
#include "files/kvb_file.h"
#include "fixture.h"
#include "forms/form_instance.h"
#include "forms/window_registry.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "link/modisp.h"
#include "platform/end_program.h"
#include "platform/end_signals.h"
#include "platform/msg_strings.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "platform/single_instance.h"
#include "platform/sound.h"
#include "platform/wait.h"
#include "support/box_launcher.h"
#include "support/module_reasons.h"
#include "support/test_env.h"

namespace kvtest {
namespace {

using kv::Bytes;
using kvfixture::Cpu;

struct Module {
  Cpu cpu = Cpu::ATmega644;
  int box_cpu = 644;
  std::string version = "v1-02j-27";
  std::string serial = "15123";
  std::string hardware = "QTR-62";
  int32_t eeprom_size = 2048;
};

// What the module's EEPROM holds at the fields the start-up reads.
struct Values {
  int spi = 4711;
  int simleer = 0;
  int guthaben = 1500;
  int cent_pro_sms = 9;
  int guthabenwarnung = 300;
  int datenlogger = 60;
  bool end_marker = true;
  bool erased = false;  // byte 1 reads 0xFF
};

void put_word(Bytes& eeprom, kv::EepAddress address, int value) {
  if (!address) return;
  eeprom[static_cast<size_t>(*address)] = static_cast<uint8_t>(value & 0xFF);
  eeprom[static_cast<size_t>(*address + 1)] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

class Startup : public KvTest {
 protected:
  void SetUp() override {
    KvTest::SetUp();
    kv::reset_modISP();
    kv::reset_pee();
    kv::reset_inactivity();
    kv::modISP().fatal_wait_ms = 50;
    kv::set_mscomm(nullptr);
    kv::set_instance_lock_file(path("instance.lock"));
    QSettings(QString::fromStdString(kv::settings_file()), QSettings::IniFormat).clear();
    // A module has been seen before: OK goes on without the installation hints.
    kv::SaveSetting("Startup", "seriennum", "15000");
    kv::scripted_answers().only_scripted = true;
  }
  void TearDown() override {
    kv::mscomm().close();
    kv::reset_live_eeprom_reader();
    kv::release_instance_lock();
    kv::unload_all_forms();
    kv::attach_window(nullptr);
    KvTest::TearDown();
  }

  // The module's EEPROM with the values at the addresses of its firmware's map.
  static Bytes eeprom_of(const Module& m, const Values& v) {
    Bytes eeprom(static_cast<size_t>(m.eeprom_size), 0x00);
    for (size_t i = 0; i < eeprom.size(); ++i) eeprom[i] = static_cast<uint8_t>(i * 7 + 3);
    kv::peev1_02_ini(m.version);
    const kv::Pee map = kv::pee();
    kv::reset_pee();
    put_word(eeprom, map.pee_spi, v.spi);
    put_word(eeprom, map.pee_nspi, v.spi);
    if (map.pee_simleer)
      eeprom[static_cast<size_t>(*map.pee_simleer)] = static_cast<uint8_t>(v.simleer);
    put_word(eeprom, map.pee_guthaben, v.guthaben);
    if (map.pee_cent_pro_sms)
      eeprom[static_cast<size_t>(*map.pee_cent_pro_sms)] = static_cast<uint8_t>(v.cent_pro_sms);
    put_word(eeprom, map.pee_guthabenwarnung, v.guthabenwarnung);
    put_word(eeprom, map.pee_datenlogger, v.datenlogger);
    if (v.end_marker) put_word(eeprom, map.pee_endmarke, 0xABCD);
    eeprom[1] = v.erased ? 0xFF : 0x01;
    return eeprom;
  }

  static kvfixture::CodeFileOptions code_options(const Module& m) {
    kvfixture::CodeFileOptions o;
    o.cpu = m.cpu;
    o.code_length = 4096;
    o.calib.version = m.version;
    o.calib.serial = m.serial;
    o.calib.hardware = m.hardware;
    return o;
  }

  void write_code_file(const Module& m) {
    ASSERT_TRUE(kvfixture::write_scrambled(path(m.version + ".kvb"),
                                           kvfixture::code_file(code_options(m))));
  }

  // Starts the box with the module. The box is a process of its own that a busy machine can
  // hold back past the search's short receive time-outs, which these tests are not about:
  // while a box answers, the receive time-outs get the slack the link tests give them.
  std::unique_ptr<BoxLauncher> start_box(const Module& m, const Values& v) {
    kv::modISP().receive_slack_ms = kBoxReceiveSlackMs;
    auto box =
        std::make_unique<BoxLauncher>(BoxConfig{.cpu = m.box_cpu,
                                                .flash = kvfixture::flash_memory(code_options(m)),
                                                .eeprom = eeprom_of(m, v)});
    EXPECT_TRUE(box->start()) << box->error();
    return box;
  }

  // Presses OK in the start dialog as soon as the start waits for it.
  static void press_ok_when_shown() {
    QTimer::singleShot(0, [] {
      if (kv::frmSplash_loaded()) kv::frmSplash().CB_ok->click();
    });
  }

  // Runs the start; true when it returned (false: it ended the program).
  bool run_main() {
    try {
      kv::Main();
      return true;
    } catch (const ProgramEnded&) {
      return false;
    }
  }

  // What a program's end leaves behind, cleared so that the next start in this test begins
  // as a new program would: windows, the port, the instance lock and the module's values.
  static void end_run() {
    kv::unload_all_forms();
    kv::mscomm().close();
    kv::release_instance_lock();
    kv::reset_modBuffer();
  }

  const std::vector<QString>& messages() const { return kv::scripted_answers().shown_messages; }
  static std::string text(const char* name) {
    return kv::control<QLabel>(name)->text().toStdString();
  }
  static bool enabled(const char* name) { return kv::control<QWidget>(name)->isEnabled(); }

  // The box's log: the start read the module, and the last thing the module heard after its
  // reads was the leave-programming command.
  static bool left_programming_after_the_reads(const std::vector<std::string>& commands) {
    size_t last_leave = 0, last_read = 0;
    for (size_t i = 0; i < commands.size(); ++i) {
      if (commands[i] == "leave programming mode") last_leave = i;
      if (commands[i].find(" read ") != std::string::npos) last_read = i;
    }
    return last_read > 0 && last_leave > last_read;
  }
};

TEST_F(Startup, ModuleFoundBackupCreatedThenReusedThenRebuiltAfterAFirmwareChange) {
  Module m;
  write_code_file(m);
  auto box = start_box(m, {});
  press_ok_when_shown();
  ASSERT_TRUE(run_main());

  // The main window on its Programmer tab, the module connected, its values read live.
  EXPECT_TRUE(kv::frmMain().isVisible());
  EXPECT_EQ(kv::frmMain().SSTab1()->currentIndex(), 3);
  EXPECT_FALSE(kv::frmSplash_loaded());
  EXPECT_TRUE(kv::frmMain().lamp(kv::Lamp::Module));
  EXPECT_EQ(text("LB_KVInfo"), "SN15123 at COM1:");  // English: no "lang" stored yet
  EXPECT_EQ(text("LblTime"), "1.1.157");
  EXPECT_EQ(kv::frmMain().windowTitle().toStdString(),
            "KORVELINE, v1-02j-27 from 17.12.2026 04:00:00");
  const auto& v = kv::module_values();
  EXPECT_EQ(v.ispi, "4711");
  EXPECT_EQ(v.iguthaben, "1500");
  EXPECT_EQ(v.icent_pro_sms, "9");
  EXPECT_EQ(v.iguthabenwarnung, "300");
  EXPECT_EQ(v.idatenlogger, "60");
  EXPECT_FALSE(v.eep_erased.value());
  EXPECT_TRUE(enabled("CBut_ROMfromFi"));
  EXPECT_TRUE(enabled("CBut_EEPfromFi"));
  EXPECT_TRUE(enabled("CBut_EEPfromKV"));
  EXPECT_TRUE(kv::frmMain().Timer1()->isActive());
  EXPECT_EQ(kv::inactivity().idle_left, 600);
  EXPECT_EQ(sounds_, std::vector<std::string>{"complete.wav"});
  EXPECT_EQ(kv::GetSetting("Startup", "seriennum"), "15123");

  // The backup: the code file's image with the module's own block, and the message.
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].toStdString(),
            "Backup Copy 15123.kvb generated, please make a backup copy from this file.");
  const int32_t b = kvfixture::calib_address(m.cpu);
  Bytes expected = kvfixture::code_file(code_options(m));
  const Bytes module_block = kvfixture::calib_block(code_options(m).calib);
  std::copy(module_block.begin(), module_block.end(), expected.begin() + b);
  kv::modBuffer().filename = "15123.kvb";
  const auto backup = kv::read_kvb_file("15123.kvb", kv::kMaxBackupFileBytes);
  ASSERT_TRUE(backup);
  ASSERT_GE(backup->length, 4096);
  for (int32_t i = 0; i < 4096; ++i)
    ASSERT_EQ(*backup->at(i), expected[static_cast<size_t>(i)]) << i;
  const Bytes first_backup = read_file("15123.kvb");

  // The next start uses the backup: no message, nothing written, the model known.
  kv::scripted_answers().shown_messages.clear();
  sounds_.clear();
  end_run();
  press_ok_when_shown();
  ASSERT_TRUE(run_main());
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(read_file("15123.kvb"), first_backup);
  EXPECT_EQ(kv::modBuffer().hw, "KV80t");
  EXPECT_TRUE(kv::modBuffer().romcalib_empty);
  EXPECT_EQ(kv::modBuffer().romcalib[0], 170);
  EXPECT_EQ(sounds_, std::vector<std::string>{"complete.wav"});

  // A firmware update: the backup of the old version no longer fits and is written anew.
  box.reset();
  Module updated = m;
  updated.version = "v1-02i-25";
  write_code_file(updated);
  box = start_box(updated, {});
  kv::scripted_answers().shown_messages.clear();
  end_run();
  press_ok_when_shown();
  ASSERT_TRUE(run_main());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(read_file("15123.kvb"), first_backup);
  kv::modBuffer().versionrom = updated.version;
  const auto rebuilt = kv::read_kvb_file("15123.kvb", kv::kMaxBackupFileBytes);
  ASSERT_TRUE(rebuilt);
  EXPECT_EQ(std::string(rebuilt->bytes.begin() + b + 2, rebuilt->bytes.begin() + b + 11),
            "v1-02i-25");
}

// A backup that cannot be written says why, in the chosen language: a name that is a link
// to a file outside the working folder (that file keeps its bytes), a write-protected
// backup that belongs to no firmware of the module (it keeps its bytes and its mode, also
// with root's rights), a folder in the backup's place.
TEST_F(Startup, ABackupThatCannotBeWrittenSaysWhy) {
  Module m;
  write_code_file(m);
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QByteArray content("not a backup, and not to be replaced");
  const QString target = write_outside_file(outside, QStringLiteral("device"), content);
  ASSERT_FALSE(target.isEmpty());
  const QString backup = QString::fromStdString(path("15123.kvb"));
  Bytes stored;  // a backup that ends long before the calibration block
  const QFileDevice::Permissions read_only =
      QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  enum class Place { Link, WriteProtected, Folder };
  struct Case {
    Place place;
    const char* lang;
    std::string message;
  };
  const Case cases[] = {
      {Place::Link, "1",
       "Backup Copy 15123.kvb was not written: the name belongs to a link or to no regular file"},
      {Place::Folder, "0",
       "Sicherungskopie 15123.kvb wurde nicht geschrieben: der Name gehört zu einer "
       "Verknüpfung oder zu keinem gewöhnlichen File"},
      {Place::WriteProtected, "0",
       "Sicherungskopie 15123.kvb wurde nicht geschrieben: das File ist "
       "schreibgeschützt"},
      {Place::WriteProtected, "1",
       "Backup Copy 15123.kvb was not written: the file is write-protected"},
  };
  auto box = start_box(m, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    switch (c.place) {
      case Place::Link:
        ASSERT_TRUE(QFile::link(target, backup));
        break;
      case Place::WriteProtected:
        ASSERT_TRUE(kvfixture::write_scrambled(path("15123.kvb"), Bytes(100, 0x44)));
        ASSERT_TRUE(QFile::setPermissions(backup, read_only));
        stored = read_file("15123.kvb");
        break;
      case Place::Folder:
        ASSERT_TRUE(QDir(QString::fromStdString(path(""))).mkdir(QStringLiteral("15123.kvb")));
        break;
    }
    kv::SaveSetting("Startup", "lang", c.lang);
    kv::scripted_answers().shown_messages.clear();
    sounds_.clear();
    press_ok_when_shown();
    ASSERT_TRUE(run_main());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].toStdString(), c.message);
    EXPECT_EQ(sounds_, std::vector<std::string>{"error.wav"});
    switch (c.place) {
      case Place::Link:
        EXPECT_TRUE(QFileInfo(backup).isSymLink());
        ASSERT_TRUE(QFile::remove(backup));
        break;
      case Place::WriteProtected:
        EXPECT_EQ(QFileInfo(backup).permissions() & 0x7077, read_only);
        EXPECT_EQ(read_file("15123.kvb"), stored);
        ASSERT_TRUE(
            QFile::setPermissions(backup, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ASSERT_TRUE(QFile::remove(backup));
        break;
      case Place::Folder:
        EXPECT_TRUE(QFileInfo(backup).isDir());
        ASSERT_TRUE(QDir(QString::fromStdString(path(""))).rmdir(QStringLiteral("15123.kvb")));
        break;
    }
    end_run();
  }
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), content);
}

// The live values by the firmware's generation: build 08 has neither SIM status nor
// prepaid fields, builds 09 to 23 no data-logger interval. From build 09 the SIM status
// byte is read anew for each of its two comparisons, also when the first one decides.
TEST_F(Startup, LiveValuesFollowTheFirmwareBuild) {
  struct Case {
    Module module;
    Values values;
    std::string ispi, guthaben, cent, warnung, datenlogger;
    bool sms_message;
  };
  Module b08{Cpu::ATmega32, 32, "v1-02c-08", "15200", "QTR-62", 1024};
  Module b17{Cpu::ATmega32, 32, "v1-02f-17", "15201", "QTR-62", 1024};
  Module b27;
  const std::vector<Case> cases = {
      {b08, {.spi = 42, .simleer = 7}, "0042", "0", "0", "0", "0", false},
      {b17, {.spi = 999, .simleer = 7}, "0999", "1500", "9", "300", "0", true},
      {b17, {.spi = 65535}, "7261", "1500", "9", "300", "0", false},
      {b17, {.spi = 9999}, "9999", "1500", "9", "300", "0", false},
      {b17, {.spi = 10000}, "7261", "1500", "9", "300", "0", false},
      {b27, {.spi = 0, .simleer = 255, .datenlogger = 15}, "0000", "1500", "9", "300", "15", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module.version + " spi " + std::to_string(c.values.spi));
    write_code_file(c.module);
    auto box = start_box(c.module, c.values);
    kv::scripted_answers().shown_messages.clear();
    press_ok_when_shown();
    ASSERT_TRUE(run_main());
    const auto& v = kv::module_values();
    EXPECT_EQ(v.ispi, c.ispi);
    EXPECT_EQ(v.iguthaben, c.guthaben);
    EXPECT_EQ(v.icent_pro_sms, c.cent);
    EXPECT_EQ(v.iguthabenwarnung, c.warnung);
    EXPECT_EQ(v.idatenlogger, c.datenlogger);
    const bool sms =
        std::find(messages().begin(), messages().end(),
                  QStringLiteral("send SMS error, please check the the SIM-card "
                                 "(cell phone-card) in a mobile phone")) != messages().end();
    EXPECT_EQ(sms, c.sms_message);
    const kv::EepAddress status = kv::pee().pee_simleer;
    ASSERT_EQ(status.has_value(), c.module.version != "v1-02c-08");
    ASSERT_TRUE(box->stop());
    char status_read[32] = "";
    if (status) std::snprintf(status_read, sizeof status_read, "read eeprom 0x%03X", *status);
    const auto commands = box->commands();
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [&](const std::string& line) {
                              return status && line.find(status_read) != std::string::npos;
                            }),
              status ? 2 : 0);
    end_run();
    kv::reset_module_values();
  }
}

TEST_F(Startup, ErasedEepromAsksForACodeUpdate) {
  Module m;
  write_code_file(m);
  auto box = start_box(m, {.spi = 1234, .erased = true});
  kv::SaveSetting("Startup", "lang", "0");
  press_ok_when_shown();
  ASSERT_TRUE(run_main());
  ASSERT_FALSE(messages().empty());
  EXPECT_EQ(messages().back().toStdString(), "bitte programmieren Sie ein Code update");
  EXPECT_TRUE(kv::module_values().eep_erased.value());
  EXPECT_EQ(kv::module_values().ispi, "7261");
  EXPECT_TRUE(enabled("CBut_ROMfromFi"));
  EXPECT_FALSE(enabled("CBut_EEPfromFi"));
  EXPECT_FALSE(enabled("CBut_EEPfromKV"));
  EXPECT_EQ(text("LB_KVInfo"), "SN15123 an COM1:");
}

TEST_F(Startup, CalibrationCheckFailures) {
  struct Case {
    const char* what;
    Module module;
    Values values;
    bool code_file;
    std::string message;
    bool loads_enabled;
  };
  Module low;
  low.serial = "14999";
  Module high;
  high.serial = "20001";
  Module ok;
  ok.serial = "20000";
  const std::vector<Case> cases = {
      {"serial below", low, {}, true, "code programming failed, please try it again", true},
      {"serial above", high, {}, true, "code programming failed, please try it again", true},
      {"code file missing", ok, {}, false, "Internet-Codefile v1-02j-27.kvb not found", true},
      {"end marker wrong",
       ok,
       {.end_marker = false},
       true,
       "something is wrong, please make a code update",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDir(QString::fromStdString(path(""))).remove(QStringLiteral("v1-02j-27.kvb"));
    if (c.code_file) write_code_file(c.module);
    kv::SaveSetting("Startup", "seriennum", "15000");
    auto box = start_box(c.module, c.values);
    kv::scripted_answers().shown_messages.clear();
    sounds_.clear();
    press_ok_when_shown();
    ASSERT_TRUE(run_main());
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].toStdString(), c.message);
    EXPECT_EQ(sounds_, std::vector<std::string>{"error.wav"});
    EXPECT_FALSE(file_exists(c.module.serial + ".kvb"));
    EXPECT_EQ(enabled("CBut_EEPfromKV"), c.loads_enabled);
    // Only the SIM PIN is read after a failed check, on the end marker's path too.
    EXPECT_EQ(kv::module_values().ispi, "4711");
    EXPECT_EQ(kv::module_values().eep_erased.value(), !c.loads_enabled);
    EXPECT_EQ(kv::module_values().iguthaben, "0");
    const bool in_range = c.module.serial == "20000";
    EXPECT_EQ(kv::GetSetting("Startup", "seriennum"), in_range ? "20000" : "15000");
    end_run();
  }
}

// A backup of the module's firmware that ends before the last byte a code update carries
// from it (the filter values end at B + 127) counts as missing: the block is read from the
// module and the backup written anew, with the message of a created backup. One byte more
// and the backup is used as it is.
TEST_F(Startup, BackupTooShortForTheCarriedBytesIsRebuilt) {
  Module m;
  const int32_t b = kvfixture::calib_address(m.cpu);  // 112
  struct Case {
    int32_t length;
    bool rebuilt;
  };
  for (const Case c : {Case{b + 127, true}, Case{b + 128, false}}) {
    SCOPED_TRACE(c.length);
    write_code_file(m);
    Bytes short_backup = kvfixture::backup_file(code_options(m));
    short_backup.resize(static_cast<size_t>(c.length));
    ASSERT_TRUE(kvfixture::write_scrambled(path("15123.kvb"), short_backup));
    auto box = start_box(m, {});
    kv::scripted_answers().shown_messages.clear();
    sounds_.clear();
    press_ok_when_shown();
    ASSERT_TRUE(run_main());

    EXPECT_EQ(sounds_, std::vector<std::string>{"complete.wav"});
    EXPECT_EQ(kv::module_values().iguthaben, "1500");
    if (c.rebuilt) {
      ASSERT_EQ(messages().size(), 1u);
      EXPECT_EQ(messages()[0].toStdString(),
                "Backup Copy 15123.kvb generated, please make a backup copy from this file.");
      EXPECT_FALSE(kv::modBuffer().romcalib_empty);  // the block read from the module
      const auto backup = kv::read_kvb_file("15123.kvb", kv::kMaxBackupFileBytes);
      ASSERT_TRUE(backup);
      EXPECT_EQ(static_cast<size_t>(backup->length),
                kvfixture::code_file(code_options(m)).size() + 1);
      const Bytes block = kvfixture::calib_block(code_options(m).calib);
      for (int32_t k = 0; k < kv::kRomcalibSize; ++k)
        ASSERT_EQ(*backup->at(b + k), block[static_cast<size_t>(k)]) << k;
    } else {
      EXPECT_TRUE(messages().empty());
      EXPECT_TRUE(kv::modBuffer().romcalib_empty);  // the block taken from the backup
      EXPECT_EQ(read_file("15123.kvb").size(), static_cast<size_t>(c.length));
    }
    end_run();
  }
}

TEST_F(Startup, UnsupportedVersionKeepsOnlyTheCodeFileButton) {
  Module m;
  m.version = "v1-02z-99";
  auto box = start_box(m, {});
  sounds_.clear();
  press_ok_when_shown();
  ASSERT_TRUE(run_main());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].toStdString(),
            "unsupported version:v1-02z-99, please download newest KV-Programmer.exe and "
            "code-file (v*.kvb) from www.korveline.de");
  EXPECT_EQ(sounds_, (std::vector<std::string>{"jodel.wav", "error.wav"}));
  EXPECT_TRUE(enabled("CBut_ROMfromFi"));
  for (const char* b :
       {"CBut_EEPfromFi", "CBut_EEPfromKV", "CBut_EEPtoFi", "CBut_EEPtoKV", "CBut_ROMtoKV"})
    EXPECT_FALSE(enabled(b)) << b;
  EXPECT_TRUE(kv::frmMain().Timer1()->isActive());
  EXPECT_FALSE(file_exists("15123.kvb"));
}

// No box on any port: the report names every port with its reason, then the program ends
// through the main window's unload.
TEST_F(Startup, NoBoxReportsEveryPortAndEnds) {
  // COM1 opens but nobody answers, COM2 is held by another program, COM3 is no terminal;
  // every other port does not exist.
  BoxLauncher silent({.cpu = 32, .com = 1, .args = {"--silent"}});
  ASSERT_TRUE(silent.start()) << silent.error();
  BoxLauncher held({.cpu = 32, .com = 2, .claim_other_ports = false});
  ASSERT_TRUE(held.start()) << held.error();
  QSerialPort holder(QString::fromStdString(held.pty()));
  ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
  write_file("not-a-port", {1, 2, 3});
  kv::SaveSetting("Ports", "COM3", path("not-a-port"));

  press_ok_when_shown();
  EXPECT_FALSE(run_main());
  EXPECT_EQ(ends_, std::vector<int>{1});
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("instance.lock"))));
  ASSERT_EQ(messages().size(), 1u);
  std::string expected = "no KORVELINE found: 38400,n,8,1\n";
  expected += "\nCOM1 no KORVELINE found\nCOM2 used by another process\nCOM3 is blocked";
  for (int n = 4; n <= 14; ++n) expected += "\nCOM" + std::to_string(n) + " not found";
  EXPECT_EQ(messages()[0].toStdString(), expected);
  EXPECT_EQ(sounds_, std::vector<std::string>{"error.wav"});
  EXPECT_TRUE(kv::module_values().noISP.value());
  // The report's other reason: any other open error by its number.
  kv::modISP().portresult[5] = 8100;
  EXPECT_NE(kv::no_programmer_report().find("\rCOM5 error 8100\r"), std::string::npos);
}

// A box whose module does not answer (signature 00 00 00 or FF FF FF) or is of no processor
// the program knows (an unknown signature, a wrong vendor byte): at the start no module is
// known that it could be another one than, so the start reports the ports, as for no box, and
// says nothing of the KORVELINE that the program was started with.
TEST_F(Startup, ABoxWithoutAModuleToWorkWithIsReportedAsNoBox) {
  std::string expected = "no KORVELINE found: 38400,n,8,1\n\nCOM1 no KORVELINE found";
  for (int n = 2; n <= 14; ++n) expected += "\nCOM" + std::to_string(n) + " not found";
  for (const char* signature : {"000000", "FFFFFF", "1E9702", "1F9609"}) {
    SCOPED_TRACE(signature);
    sounds_.clear();
    ends_.clear();
    const Module m;
    kv::modISP().receive_slack_ms = kBoxReceiveSlackMs;
    BoxLauncher box({.cpu = m.box_cpu,
                     .flash = kvfixture::flash_memory(code_options(m)),
                     .eeprom = eeprom_of(m, Values{}),
                     .args = {"--signature", signature}});
    ASSERT_TRUE(box.start()) << box.error();

    press_ok_when_shown();
    EXPECT_FALSE(run_main());
    EXPECT_EQ(ends_, std::vector<int>{1});
    ASSERT_EQ(messages().size(), 1u);
    EXPECT_EQ(messages()[0].toStdString(), expected);
    EXPECT_EQ(sounds_, std::vector<std::string>{"error.wav"});
    EXPECT_FALSE(kv::window().lamp(kv::Lamp::Module));
    EXPECT_EQ(text("LB_KVInfo"), "");
    TearDown();
    SetUp();
  }
}

TEST_F(Startup, SecondInstanceEndsBeforeTheStartDialogIsAnswered) {
  QLockFile first(QString::fromStdString(path("instance.lock")));
  ASSERT_TRUE(first.tryLock(0));
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  EXPECT_FALSE(run_main());
  EXPECT_EQ(ends_, std::vector<int>{1});
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], QStringLiteral("Programm läuft bereits"));
  EXPECT_FALSE(kv::frmMain().isVisible());
  EXPECT_EQ(kv::modISP().portresult, decltype(kv::modISP().portresult){});  // no port touched
  // The running instance's lock stays with it.
  EXPECT_TRUE(first.isLocked());
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path("instance.lock"))));
}

TEST_F(Startup, ClosingTheStartDialogEndsTheProgramWithoutSaving) {
  kv::SaveSetting("Startup", "lang", "0");
  QTimer::singleShot(0, [] {
    kv::frmSplash().CBenglish->setChecked(true);
    kv::frmSplash().close();
  });
  EXPECT_FALSE(run_main());
  EXPECT_EQ(ends_, std::vector<int>{0});
  EXPECT_FALSE(kv::frmMain().isVisible());
  EXPECT_EQ(kv::GetSetting("Startup", "lang"), "0");
  // An end at once takes the instance's lock file with it, as every end does.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("instance.lock"))));
}

TEST_F(Startup, StartDialogTextsFollowTheEnglishBoxAtOnce) {
  kv::SaveSetting("Startup", "lang", "0");
  std::vector<std::string> seen;
  QTimer::singleShot(0, [&seen] {
    kv::FrmSplash& s = kv::frmSplash();
    seen.push_back(s.CB_Info->text().toStdString());
    s.CBenglish->setChecked(true);
    seen.push_back(s.CB_Info->text().toStdString());
    seen.push_back(s.CB_slow_programming->text().toStdString());
    s.CBenglish->setChecked(false);
    seen.push_back(s.Label2->text().toStdString());
    s.CB_ok->click();
  });
  ASSERT_FALSE(run_main());  // no box: the start goes on to its report and ends
  EXPECT_EQ(seen, (std::vector<std::string>{"Installationshinweise", "Installation Tipps",
                                            "slow programming mode",
                                            "Programmer für KV80t Codeversionen: v1-02x-xx"}));
  // German was stored: the main texts and the report's frame are German.
  EXPECT_EQ(kv::msg().msg_an_com, " an COM");
}

TEST_F(Startup, OkWaitsForTheHintsWhileNoPlausibleSerialIsStored) {
  kv::SaveSetting("Startup", "seriennum", "1");
  bool hints_seen = false;
  bool ok_waited = false;
  QTimer::singleShot(0, [&] {
    kv::frmSplash().CB_ok->click();  // returns only after the hints were closed
    ok_waited = hints_seen;
  });
  QTimer::singleShot(50, [&] {
    hints_seen = kv::frmeInfo_loaded() && kv::frmeInfo().isVisible();
    if (hints_seen) kv::frmeInfo().close();  // English: no "lang" stored
  });
  EXPECT_FALSE(run_main());
  EXPECT_TRUE(hints_seen);
  EXPECT_TRUE(ok_waited);
}

// Closing the start dialog while OK waits for the hints to be closed ends the program too:
// OK's wait stops, and the start goes no further.
TEST_F(Startup, ClosingTheStartDialogWhileOkWaitsForTheHintsEndsTheProgram) {
  kv::SaveSetting("Startup", "seriennum", "1");
  bool ok_returned = false;
  QTimer::singleShot(0, [&] {
    kv::frmSplash().CB_ok->click();
    ok_returned = true;
  });
  QTimer::singleShot(50, [] { kv::frmSplash().close(); });
  EXPECT_FALSE(run_main());
  EXPECT_TRUE(ok_returned);
  EXPECT_EQ(ends_, std::vector<int>{0});
  EXPECT_FALSE(kv::frmMain().isVisible());
  if (kv::frmeInfo_loaded()) kv::frmeInfo().close();
}

// Closing the window and the inactivity end release the module alike: the last thing the
// module hears is the leave-programming command, the port is closed, and the instance's lock
// file goes with the program, so the next start finds none.
// Sends the signal to this process (its handler has run when raise returns) and handles window
// messages until the program's end, which the wait throws; a program that ignored the signal
// would run on, and the test fails after a while.
void end_by_signal(int signal) {
  ASSERT_EQ(::raise(signal), 0);
  for (int k = 0; k < 600; ++k) kv::WaitMs(50);
}

TEST_F(Startup, TheCloseBoxTheInactivityEndAndEndSignalsLeaveProgrammingModeAndClosePort) {
  const DefaultEndSignals default_signals;
  const std::vector<std::pair<const char*, std::function<void()>>> ends = {
      // The window's close box: the end is held in the close event's handler and thrown here.
      {"close box",
       [] {
         kv::frmMain().close();
         kv::throw_pending_end();
       }},
      // The count at its last second, one tick from the end.
      {"inactivity end",
       [] {
         kv::Timer1_Timer();
         kv::inactivity().idle_left = 1;
         kv::Timer1_Timer();
       }},
      // A logout or shutdown, Ctrl+C in the terminal, the terminal closed.
      {"SIGTERM", [] { end_by_signal(SIGTERM); }},
      {"SIGINT", [] { end_by_signal(SIGINT); }},
      {"SIGHUP", [] { end_by_signal(SIGHUP); }},
  };
  bool first = true;
  for (const auto& [name, end] : ends) {
    SCOPED_TRACE(name);
    if (!first) {
      TearDown();
      SetUp();
      ends_.clear();
    }
    first = false;
    Module m;
    write_code_file(m);
    auto box = start_box(m, {});
    press_ok_when_shown();
    ASSERT_TRUE(run_main());
    ASSERT_TRUE(kv::mscomm().is_open());
    const QString lock_file = QString::fromStdString(path("instance.lock"));
    EXPECT_TRUE(QFileInfo::exists(lock_file));
    EXPECT_THROW(end(), ProgramEnded);
    EXPECT_EQ(ends_, std::vector<int>{0});
    EXPECT_FALSE(kv::mscomm().is_open());
    EXPECT_FALSE(QFileInfo::exists(lock_file));
    ASSERT_TRUE(box->stop());
    EXPECT_TRUE(left_programming_after_the_reads(box->commands()));
  }
}

// A signal that the program was started with as ignored (nohup, a background job of a
// script) stays ignored: started with nohup, the program keeps running when its terminal
// closes. The signal finds the handling it had, and sent to the program it ends nothing.
TEST_F(Startup, ASignalIgnoredAtTheStartStaysIgnored) {
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    TearDown();
    SetUp();
    ends_.clear();
    const DefaultEndSignals default_signals;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ASSERT_EQ(::sigaction(signal, &ignore, nullptr), 0);
    Module m;
    write_code_file(m);
    auto box = start_box(m, {});
    press_ok_when_shown();
    ASSERT_TRUE(run_main());

    struct sigaction now {};
    ASSERT_EQ(::sigaction(signal, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, SIG_IGN);
    ASSERT_EQ(::raise(signal), 0);
    // A handler would have written its request before raise returned: the event loop would
    // take it at once.
    for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
    EXPECT_FALSE(kv::program_end_pending());
    EXPECT_TRUE(ends_.empty());
    EXPECT_TRUE(kv::mscomm().is_open());
    EXPECT_TRUE(kv::frmMain().isVisible());
  }
}

// An end signal during the parameter write ends the program as the close box does: the write
// runs to its end while the module's status label says that the program ends after it; then
// the module leaves programming mode, the port is closed and the lock file removed.
TEST_F(Startup, AnEndSignalWaitsForTheParameterWrite) {
  const DefaultEndSignals default_signals;
  Module m;
  write_code_file(m);
  auto box = start_box(m, {});
  press_ok_when_shown();
  ASSERT_TRUE(run_main());
  kv::CBut_EEPfromKV_Click();
  ASSERT_TRUE(enabled("CBut_EEPtoKV"));
  std::vector<std::string> labels;  // the module's status label at each new percentage
  kv::set_sound_player([&](const std::string& file) {
    if (file != "tick.wav") return;
    labels.push_back(text("LB_KVInfo"));
    if (labels.size() == 11) ::raise(SIGTERM);
  });

  EXPECT_THROW(
      {
        kv::CBut_EEPtoKV_Click();
        for (int k = 0; k < 600; ++k) kv::WaitMs(50);
      },
      ProgramEnded);

  EXPECT_EQ(ends_, std::vector<int>{0});
  EXPECT_FALSE(kv::mscomm().is_open());
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path("instance.lock"))));
  ASSERT_EQ(labels.size(), 100u);  // 0 % to 99 %: the write ran to its end
  const std::string notice =
      "KV-Programmer will exit as soon as the running operation has finished";
  const auto first = std::find(labels.begin(), labels.end(), notice);
  EXPECT_NE(first, labels.end());
  EXPECT_TRUE(std::all_of(first, labels.end(), [&](const std::string& l) { return l == notice; }));
  ASSERT_TRUE(box->stop());
  // Every byte but the first and the last, then the leave-programming command.
  const std::vector<std::string> commands = box->commands();
  size_t writes = 0, last_write = 0, last_leave = 0;
  for (size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].find("write eeprom") != std::string::npos) {
      ++writes;
      last_write = i;
    }
    if (commands[i] == "leave programming mode") last_leave = i;
  }
  EXPECT_EQ(writes, 2046u);
  EXPECT_GT(last_leave, last_write);
}

// After the start nothing can be edited until parameters are loaded: every text box and
// check box of the three editor tabs is disabled.
TEST_F(Startup, NothingCanBeEditedBeforeParametersAreLoaded) {
  Module m;
  write_code_file(m);
  auto box = start_box(m, {});
  press_ok_when_shown();
  ASSERT_TRUE(run_main());
  QTabWidget* tabs = kv::frmMain().SSTab1();
  int fields = 0;
  for (int tab = 0; tab < 3; ++tab)
    for (QWidget* widget : tabs->widget(tab)->findChildren<QWidget*>()) {
      if (qobject_cast<QLineEdit*>(widget) == nullptr &&
          qobject_cast<QCheckBox*>(widget) == nullptr)
        continue;
      ++fields;
      EXPECT_FALSE(widget->isEnabled()) << widget->objectName().toStdString();
    }
  EXPECT_GT(fields, 0);
}

// 15000 is the lowest serial number the calibration check takes: the backup is written.
TEST_F(Startup, SerialNumber15000PassesTheCalibrationCheck) {
  Module m;
  m.serial = "15000";
  write_code_file(m);
  auto box = start_box(m, {});
  sounds_.clear();
  press_ok_when_shown();
  ASSERT_TRUE(run_main());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].toStdString(),
            "Backup Copy 15000.kvb generated, please make a backup copy from this file.");
  EXPECT_TRUE(file_exists("15000.kvb"));
  EXPECT_EQ(sounds_, std::vector<std::string>{"complete.wav"});
  EXPECT_EQ(kv::module_values().iguthaben, "1500");
}

// A backup whose first byte is 0 is marked unusable, and so is one whose calibration block
// has not the valid tag 170 at B + 0: the next start builds it anew from the module and the
// code file instead of taking its block. So it does for any other file in the backup's
// place that holds no five digits at B + 12 .. B + 16 (a parameter file saved under the
// backup's name, whose bytes there read "dkry" and the euro sign), and for a file that holds
// the module's own serial number but is longer than any backup (131,074 bytes).
TEST_F(Startup, AnUnusableFileInTheBackupsPlaceIsRebuilt) {
  Module m;
  write_code_file(m);
  auto box = start_box(m, {});
  press_ok_when_shown();
  ASSERT_TRUE(run_main());
  ASSERT_EQ(messages().size(), 1u);
  const Bytes good = read_file("15123.kvb");
  kv::modBuffer().versionrom = m.version;
  const auto backup = kv::read_kvb_file("15123.kvb", kv::kMaxBackupFileBytes);
  ASSERT_TRUE(backup);
  const Bytes clear(backup->bytes.begin(), backup->bytes.begin() + backup->length);
  const size_t b = static_cast<size_t>(kvfixture::calib_address(m.cpu));
  const Bytes no_digits = {'d', 'k', 'r', 'y', 0x80};
  struct Case {
    const char* what;
    Bytes file;
  };
  std::vector<Case> cases = {{"first byte 0", clear},
                             {"tag not 170", clear},
                             {"no digits", clear},
                             {"parameter file", {}},
                             {"oversized", clear}};
  cases[0].file[0] = 0;
  cases[1].file[b] = 0x55;
  std::copy(no_digits.begin(), no_digits.end(), cases[2].file.begin() + b + 12);
  Bytes eeprom(2048, 0x31);
  std::copy(no_digits.begin(), no_digits.end(), eeprom.begin() + b + 12);
  cases[3].file = kvfixture::parameter_file(eeprom, m.version);
  cases[4].file.resize(131074, 0xFF);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(kvfixture::write_scrambled(path("15123.kvb"), c.file));
    ASSERT_NE(read_file("15123.kvb"), good);

    kv::scripted_answers().shown_messages.clear();
    end_run();
    press_ok_when_shown();
    ASSERT_TRUE(run_main());
    EXPECT_EQ(messages(), std::vector<QString>{QStringLiteral(
                              "Backup Copy 15123.kvb generated, please make a backup copy from "
                              "this file.")});
    EXPECT_EQ(read_file("15123.kvb"), good);
    EXPECT_FALSE(kv::modBuffer().romcalib_empty);  // the block read from the module
  }
}

// A backup of the module's name that holds another module's serial number (99999) and
// filter values may be the only copy of that module's calibration, also in a file longer
// than any backup (131,074 bytes): the start says so, naming the file and the serial number
// in it, with the mouse pointer normal, neither uses nor writes over it, takes the block from
// the module and reads the module's values as without a backup.
TEST_F(Startup, ABackupOfAnotherModuleIsNeitherUsedNorOverwritten) {
  Module m;
  write_code_file(m);
  const int32_t b = kvfixture::calib_address(m.cpu);
  Bytes foreign = kvfixture::backup_file(code_options(m));
  for (int32_t k = 12; k <= 16; ++k) foreign[static_cast<size_t>(b + k)] = '9';
  for (int32_t k = 112; k < 128; ++k)
    foreign[static_cast<size_t>(b + k)] = static_cast<uint8_t>(0x30 + k);
  Bytes oversized = foreign;
  oversized.resize(131074, 0xFF);
  auto box = start_box(m, {});
  const std::string message =
      "Backup Copy 15123.kvb belongs to the KORVELINE with the serial number 99999. It is "
      "neither used nor overwritten, the calibration data are read from this KORVELINE. "
      "Please keep the file under another name and start the program again, so that the "
      "backup copy of this KORVELINE is made.";
  Bytes stored;
  for (const Bytes* file : {&foreign, &oversized}) {
    SCOPED_TRACE(file->size());
    ASSERT_TRUE(kvfixture::write_scrambled(path("15123.kvb"), *file, 4096));
    stored = read_file("15123.kvb");
    kv::scripted_answers().shown_messages.clear();
    end_run();
    PointerAtMessages pointer;
    press_ok_when_shown();
    ASSERT_TRUE(run_main());

    EXPECT_EQ(messages(), std::vector<QString>{QString::fromStdString(message)});
    // The one message of the start, shown with the pointer normal.
    EXPECT_TRUE(pointer.shown.size() == 1 && !pointer.shown[0].busy);
    EXPECT_EQ(read_file("15123.kvb"), stored);
    const kv::ModBuffer& mb = kv::modBuffer();
    EXPECT_FALSE(mb.romcalib_empty);  // the block read from the module
    EXPECT_EQ(mb.romcalib, kvfixture::calib_block(code_options(m).calib));
    EXPECT_EQ(kv::module_values().iguthaben, "1500");
    EXPECT_TRUE(enabled("CBut_EEPfromKV"));
  }

  // In German too.
  kv::SaveSetting("Startup", "lang", "0");
  kv::scripted_answers().shown_messages.clear();
  end_run();
  press_ok_when_shown();
  ASSERT_TRUE(run_main());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0],
            QStringLiteral("Sicherungskopie 15123.kvb gehört zum KORVELINE mit der Seriennummer "
                           "99999. Sie wird weder benutzt noch überschrieben, die Kalibrierdaten "
                           "werden aus diesem KORVELINE gelesen. Bitte bewahren Sie das File unter "
                           "einem anderen Namen auf und starten Sie das Programm neu, damit die "
                           "Sicherungskopie dieses KORVELINE angelegt wird."));
  EXPECT_EQ(read_file("15123.kvb"), stored);
}

// A file of the code file's name that holds no code file: the check fails with "isn't a
// Code-File", and no backup is written.
TEST_F(Startup, AFileThatIsNoCodeFileIsReportedAsSuch) {
  Module m;
  write_file(m.version + ".kvb", Bytes(3000, 0x37));
  auto box = start_box(m, {});
  sounds_.clear();
  press_ok_when_shown();
  ASSERT_TRUE(run_main());
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].toStdString(), "Internet-Codefile v1-02j-27.kvb isn't a Code-File");
  EXPECT_EQ(sounds_, std::vector<std::string>{"error.wav"});
  EXPECT_FALSE(file_exists("15123.kvb"));
}

// Two starts in one process, the shared state reset in between as between two tests: the
// second start finds none of the windows the first one registered by name, and the texts
// still reach the windows of the layers below them.
TEST_F(Startup, ASecondStartBeginsFromTheResetState) {
  kv::SaveSetting("Startup", "lang", "1");
  kv::connect_programmer_tab();  // as the program's main does before its start
  press_ok_when_shown();
  ASSERT_FALSE(run_main());  // no box: the start reports every port and ends
  EXPECT_TRUE(kv::window_registered("frmEEPtoFi"));
  ASSERT_TRUE(kv::frmEEPtoFi_loaded());
  EXPECT_EQ(kv::frmEEPtoFi().windowTitle().toStdString(), "write Parameters to File");

  TearDown();
  SetUp();
  for (const char* dialog : {"frmROMfromFi", "frmEEPfromFi", "frmEEPtoFi"})
    EXPECT_FALSE(kv::window_registered(dialog)) << dialog;
  kv::SaveSetting("Startup", "lang", "1");
  press_ok_when_shown();
  ASSERT_FALSE(run_main());
  for (const char* dialog : {"frmROMfromFi", "frmEEPfromFi", "frmEEPtoFi"})
    EXPECT_FALSE(kv::window_registered(dialog)) << dialog;
  EXPECT_FALSE(kv::frmEEPtoFi_loaded());
  ASSERT_TRUE(kv::window_registered("frmDirektSMS"));
  EXPECT_EQ(kv::frmDirektSMS().windowTitle().toStdString(), "Function direct SMS");
}

// ---- the start confirms the run's module after each wait and after its calibration read ----

enum class StartMoment {
  BackupMessage,
  SimStatusMessage,
  CalibrationRead,
  ForeignBackupMessage,
  FailedCheckMessage
};

struct StartMomentRow {
  const char* name;
  StartMoment moment;
  const char* message;  // the message during which the module changes, a part of it
};
const StartMomentRow kStartMoments[] = {
    {"BackupMessage", StartMoment::BackupMessage, "15123.kvb angelegt"},
    {"SimStatusMessage", StartMoment::SimStatusMessage, "Es konnte keine SMS versendet werden"},
    {"CalibrationRead", StartMoment::CalibrationRead, ""},
    // The message about another module's file in the backup's place, before the block is
    // read from the module.
    {"ForeignBackupMessage", StartMoment::ForeignBackupMessage, "Seriennummer 99999"},
    // A failed check: only the SIM PIN is read after its message.
    {"FailedCheckMessage", StartMoment::FailedCheckMessage, "v1-02j-27.kvb nicht gefunden"},
};

// What is put behind the box instead of the run's module (15123); it holds another SIM PIN,
// credit and SIM status than the run's.
struct StartBehindRow {
  const char* name;
  bool box;
  Module module;
  const char* signature;  // its signature answer; empty: its processor's
  const char* reason;
};
const StartBehindRow kStartBehind[] = {
    {"AnotherSerialNumber", true, {.serial = "15124"}, "", kvtest::kReasonAnotherModule},
    {"AnotherProcessor",
     true,
     {Cpu::ATmega32, 32, "v1-02f-17", "15123", "QTR-62", 1024},
     "",
     "Am Programmer steckt ein anderer KORVELINE als beim Programmstart."},
    {"NoneAnswering", true, {.serial = "15124"}, "000000", kvtest::kReasonNoModule},
    {"NoBox", false, {}, "", kvtest::kReasonNoBox},
};

struct StartCase {
  StartMomentRow moment;
  StartBehindRow behind;
};

// The calibration read runs with the port open: a box unplugged then ends the program with
// the receive time-out, so no box is a row only at the messages.
std::vector<StartCase> start_cases() {
  std::vector<StartCase> all;
  for (const StartMomentRow& m : kStartMoments)
    for (const StartBehindRow& b : kStartBehind)
      if (b.box || m.moment != StartMoment::CalibrationRead) all.push_back({m, b});
  return all;
}

void PrintTo(const StartCase& c, std::ostream* os) {
  *os << c.moment.name << "/" << c.behind.name;
}

class StartConfirmsTheModule : public Startup, public ::testing::WithParamInterface<StartCase> {
 protected:
  // The other module behind the box with the port closed and opened again, or no box.
  void put_other_behind_box() {
    const StartBehindRow& b = GetParam().behind;
    kv::mscomm().close();
    ASSERT_TRUE(box_->stop()) << box_->error();
    if (!b.box) return;
    std::vector<std::string> args;
    if (*b.signature != '\0') args = {"--signature", b.signature};
    box_ = std::make_unique<BoxLauncher>(
        BoxConfig{.cpu = b.module.box_cpu,
                  .flash = kvfixture::flash_memory(code_options(b.module)),
                  .eeprom = eeprom_of(b.module, kOthers),
                  .args = args});
    ASSERT_TRUE(box_->start()) << box_->error();
    ASSERT_EQ(kv::mscomm().open(1), 0);
  }

  static constexpr Values kRuns{.spi = 4711, .simleer = 7};
  static constexpr Values kOthers{.spi = 1234, .simleer = 1, .guthaben = 99};
  std::unique_ptr<BoxLauncher> box_;
};

// Put behind the box while a message of the start waits for the user, or during its
// calibration read: the start reads no value of it, writes no backup of it and says why;
// what it read of the run's module before stays.
TEST_P(StartConfirmsTheModule, NothingOfAnotherModuleIsTakenAndNoSuccessIsTold) {
  const auto& [m, b] = GetParam();
  const Module run;
  if (m.moment != StartMoment::FailedCheckMessage) write_code_file(run);
  Bytes foreign;
  if (m.moment == StartMoment::ForeignBackupMessage) {
    foreign = kvfixture::backup_file(code_options(run));
    const size_t b = static_cast<size_t>(kvfixture::calib_address(run.cpu));
    for (size_t k = 12; k <= 16; ++k) foreign[b + k] = '9';
    ASSERT_TRUE(kvfixture::write_scrambled(path("15123.kvb"), foreign, 4096));
    foreign = read_file("15123.kvb");
  }
  kv::SaveSetting("Startup", "lang", "0");
  kv::modISP().receive_slack_ms = kBoxReceiveSlackMs;
  bool swapped = false;
  if (m.moment == StartMoment::CalibrationRead) {
    std::vector<std::string> args;
    if (*b.signature != '\0') args = {"--swap-signature", b.signature};
    // The 50th low flash byte read lies in the calibration block's read, after the serial
    // number, version and time stamp that the search's identification reads.
    box_ = std::make_unique<BoxLauncher>(
        BoxConfig{.cpu = run.box_cpu,
                  .flash = kvfixture::flash_memory(code_options(run)),
                  .eeprom = eeprom_of(run, kRuns),
                  .args = args,
                  .swap_after = "50:20",
                  .swap_cpu = b.module.box_cpu,
                  .swap_flash = kvfixture::flash_memory(code_options(b.module)),
                  .swap_eeprom = eeprom_of(b.module, kOthers)});
    ASSERT_TRUE(box_->start()) << box_->error();
  } else {
    box_ = start_box(run, kRuns);
    const QString at = QString::fromUtf8(m.message);
    kv::scripted_answers().on_shown = [&, at](const QString& text) {
      if (swapped || !text.contains(at)) return;
      swapped = true;
      put_other_behind_box();
    };
  }
  press_ok_when_shown();

  const bool returned = run_main();
  kv::scripted_answers().on_shown = nullptr;
  ASSERT_TRUE(returned);

  if (m.moment == StartMoment::CalibrationRead) {
    EXPECT_TRUE(box_->wait_for_log("module exchanged"));
  } else {
    EXPECT_TRUE(swapped);
  }
  const auto shown = [&](const std::string& part) {
    return std::any_of(messages().begin(), messages().end(), [&](const QString& text) {
      return text.toStdString().find(part) != std::string::npos;
    });
  };
  EXPECT_TRUE(shown(b.reason));
  // The start's success sound comes before its SIM status message, never after the module
  // changed.
  const std::vector<std::string> sounds =
      m.moment == StartMoment::SimStatusMessage
          ? std::vector<std::string>{"complete.wav", "error.wav"}
          : std::vector<std::string>{"error.wav"};
  EXPECT_EQ(sounds_, sounds);
  const auto& v = kv::module_values();
  EXPECT_EQ(v.ispi, m.moment == StartMoment::SimStatusMessage ? "4711" : "7261");
  EXPECT_EQ(v.iguthaben, "0");
  EXPECT_EQ(kv::modBuffer().seriennummer, "15123");
  EXPECT_EQ(kv::modBuffer().versionrom, "v1-02j-27");
  EXPECT_EQ(text("LB_KVInfo"), "SN15123 an COM1:");
  // The backup holds the run's module's block, written before the module changed, or is
  // not written at all; another module's file in its place stays as it was.
  if (m.moment == StartMoment::ForeignBackupMessage) {
    EXPECT_EQ(read_file("15123.kvb"), foreign);
  } else if (m.moment == StartMoment::CalibrationRead ||
             m.moment == StartMoment::FailedCheckMessage) {
    EXPECT_FALSE(file_exists("15123.kvb"));
  } else {
    kv::modBuffer().filename = "15123.kvb";
    const auto backup = kv::read_kvb_file("15123.kvb", kv::kMaxBackupFileBytes);
    ASSERT_TRUE(backup);
    const Bytes block = kvfixture::calib_block(code_options(run).calib);
    const int32_t at = kvfixture::calib_address(run.cpu);
    for (size_t k = 0; k < block.size(); ++k)
      EXPECT_EQ(*backup->at(at + static_cast<int64_t>(k)), block[k]) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, StartConfirmsTheModule, ::testing::ValuesIn(start_cases()),
                         [](const auto& info) {
                           return std::string(info.param.moment.name) + "_" +
                                  info.param.behind.name;
                         });

}  // namespace
}  // namespace kvtest
