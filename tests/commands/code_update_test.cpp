// The code update end to end: a module behind the virtual box, the maker's code file loaded
// through the code-file dialog, the module's backup file in the folder, every dialog of the
// run answered as a user would.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "commands/code_file_dialog.h"
#include "commands/module_commands.h"
#include "commands/parameter_file_dialogs.h"
#include "commands_fixture.h"
#include "dialogs/frm_timeout.h"
#include "dialogs/inactivity.h"
#include "dialogs/scripted_answers.h"
#include "editor/editor_vars.h"
#include "editor/inactivity_close.h"
#include "editor/main_window.h"
#include "images/eeprom_map.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "link/modisp.h"
#include "platform/end_signals.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/wait.h"
#include "support/module_reasons.h"
#include "texts/texts.h"
#include "transfer/editor_controls.h"

namespace kvtest {
namespace {

using kv::Bytes;

constexpr int32_t kCodeLength = 8192;
constexpr const char* kAnotherModuleText = kvtest::kReasonAnotherModule;

class CodeUpdate : public CommandsTest {
 protected:
  // The module runs v1-02j-27 with its own calibration; the maker's code file of v1-02j-27
  // and the module's backup file lie in the folder; the code file has been loaded.
  void prepare(std::vector<std::string> box_args = {}, bool valid_backup = true) {
    peev1_map_ = map_of("v1-02j-27");
    ASSERT_NO_FATAL_FAILURE(
        start_module(spec_, valid_eeprom("v1-02j-27", 2048, "Pumpe"), box_args));
    kv::module_values().iguthaben = "300";
    code_ = maker_code(kvfixture::Cpu::ATmega644, "v1-02j-27", kCodeLength);
    code_.eeprom = valid_eeprom("v1-02j-27", 2048, "Default");
    write_kvb("v1-02j-27.kvb", kvfixture::code_file(code_));
    if (valid_backup) write_backup(backup_bytes());
    // The code-file load asks for the serial number of a module whose flash holds none.
    if (spec_.serial.size() != 5 || spec_.serial == "xxxxx")
      answer_value("frmserialnumber", std::nullopt);
    kv::set_next_file_answer("v1-02j-27.kvb");
    kv::CBut_ROMfromFi_Click();
    ASSERT_TRUE(enabled("CBut_ROMtoKV"));
    kv::scripted_answers().shown_messages.clear();
    value_prefills_.clear();
  }
  static kv::Pee map_of(const std::string& version) {
    kv::peev1_02_ini(version);
    const kv::Pee map = kv::pee();
    kv::reset_pee();
    return map;
  }
  Bytes backup_bytes() const { return backup_of(spec_, module_calib_block(spec_)); }
  static Bytes backup_of(const ModuleSpec& mod, const Bytes& block) {
    kvfixture::CodeFileOptions options = module_code(mod);
    Bytes backup = kvfixture::backup_file(options);
    std::copy(block.begin(), block.end(), backup.begin() + kvfixture::calib_address(mod.cpu));
    return backup;
  }
  void write_backup(const Bytes& backup, const ModuleSpec& mod) {
    write_kvb(
        mod.serial + ".kvb", backup,
        std::min<int32_t>(module_code(mod).code_length, static_cast<int32_t>(backup.size()) - 1));
  }
  void write_backup(const Bytes& backup) { write_backup(backup, spec_); }
  // The answers up to the confirmation: serial number as prefilled, the PIN, the PIN
  // message, and the confirmation's button.
  void answer_run(kv::MsgAnswer confirmation, const QString& pin = QStringLiteral("4321")) {
    answer_value("frmserialnumber", std::nullopt);
    answer_value("frmspi", pin);
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);
    kv::set_next_msg_answer(confirmation);
  }
  int32_t b() const { return kvfixture::calib_address(spec_.cpu); }
  // Runs the update; true when it ended the program, as only a successful one does.
  static bool update_ends_the_program() {
    try {
      kv::CBut_ROMtoKV_Click();
    } catch (const ProgramEnded&) {
      return true;
    }
    return false;
  }
  // The maker's code with the module's own serial number, hardware id, checksum and filter
  // values: what the module's flash must hold after the update.
  Bytes expected_flash() const {
    Bytes expected = kvfixture::flash_image(code_);
    const Bytes own = module_calib_block(spec_);
    for (const auto& [first, count] : {std::pair{12, 5}, {18, 10}, {28, 2}, {112, 16}})
      for (int k = first; k < first + count; ++k) expected[static_cast<size_t>(b() + k)] = own[k];
    return expected;
  }
  int32_t word(const Bytes& eeprom, kv::EepAddress address) const {
    return eeprom[static_cast<size_t>(*address)] + 256 * eeprom[static_cast<size_t>(*address + 1)];
  }
  bool chip_erased() const {
    const auto lines = box_->commands();
    return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("erase") != std::string::npos;
    });
  }
  bool message_shown(const std::string& part) const {
    for (const QString& text : kv::scripted_answers().shown_messages)
      if (text.toStdString().find(part) != std::string::npos) return true;
    return false;
  }

  ModuleSpec spec_{.code_length = kCodeLength};
  kvfixture::CodeFileOptions code_;
  kv::Pee peev1_map_;
};

// The module ends with the maker's code carrying its own calibration bytes, the code's
// default parameters with its own values, and the PIN confirmed in the dialog in both PIN
// words, also when the editor had another PIN pending. Then the program ends.
TEST_F(CodeUpdate, ProgramsCodeWithTheModulesCalibration) {
  prepare();
  kv::editor_vars().spi_pending = true;
  kv::frmMain().spi_pending_value = "0815";
  answer_run(kv::MsgAnswer::Left);
  kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
  // While the flash is written only its button is enabled, for its percentage; while the
  // parameters follow, every module and file button is disabled, their write button too,
  // whose percentage keeps that look.
  const auto enabled_now = [this] { return enabled_commands(); };
  std::optional<HeldButtonsWatch> flash_write;
  std::optional<HeldButtonsWatch> parameter_write;
  flash_write.emplace("CBut_ROMtoKV", enabled_now);
  parameter_write.emplace("CBut_EEPtoKV", enabled_now);

  EXPECT_THROW(kv::CBut_ROMtoKV_Click(), ProgramEnded);

  EXPECT_EQ(flash_write->seen, (std::vector<std::vector<std::string>>{{"CBut_ROMtoKV"}}));
  EXPECT_EQ(parameter_write->seen, (std::vector<std::vector<std::string>>{{}}));
  parameter_write.reset();
  flash_write.reset();
  EXPECT_EQ(value_prefills_, (std::vector<QString>{"15123", "7261"}));
  EXPECT_TRUE(message_shown("4321"));
  EXPECT_EQ(kv::scripted_answers().shown_boxes.back(),
            "update erfolgreich, das Programm wird nun beendet");
  EXPECT_EQ(kv::window().window_caption(), "KORVELINE, v1-02j-27 from 17.12.2026 04:00:00");
  EXPECT_FALSE(kv::editor_vars().spi_pending.value_or(false));
  ASSERT_TRUE(box_->stop());

  const Bytes expected = expected_flash();
  const Bytes flash = box_->flash();
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), flash.begin()));
  // The code file's own block bytes stay: tag, version, byte 17, time stamp.
  EXPECT_EQ(flash[static_cast<size_t>(b() + 17)], kvfixture::flash_image(code_)[b() + 17]);

  const Bytes eeprom = box_->eeprom();
  EXPECT_EQ(word(eeprom, peev1_map_.pee_spi), 4321);
  EXPECT_EQ(word(eeprom, peev1_map_.pee_nspi), 4321);
  EXPECT_EQ(word(eeprom, peev1_map_.pee_guthaben), 300);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&eeprom[*peev1_map_.pee_name_e1])),
            "Default");
}

// The code loaded through the code-file dialog reaches the module whole, whatever is loaded
// as parameter file after it: a damaged copy of the code file with the code length 400
// (refused) and a good code file of the same version with 4,096 bytes of code (taken for
// its default image) give no code length of their own to the update.
TEST_F(CodeUpdate, ParameterFilesLoadedAfterTheCodeLeaveItWhole) {
  prepare();
  // The maker's file: code 0 .. 8191, the default image 8192 .. 10239, R and P = 10242 at
  // 10240 .. 10243; the copy names R = 400 = 0x0190.
  Bytes copy = kvfixture::code_file(code_);
  ASSERT_EQ(Bytes(copy.begin() + 10240, copy.begin() + 10244), (Bytes{0x20, 0x00, 0x28, 0x02}));
  copy[10240] = 0x01;
  copy[10241] = 0x90;
  write_kvb("kurz.kvb", copy);
  write_kvb("kopie.kvb",
            kvfixture::code_file(maker_code(kvfixture::Cpu::ATmega644, "v1-02j-27", 4096)));

  kv::set_next_file_answer("kurz.kvb");
  kv::CBut_EEPfromFi_Click();
  EXPECT_EQ(sounds_.back(), "error.wav");
  EXPECT_FALSE(kv::window().lamp(kv::Lamp::Parameters));
  kv::set_next_file_answer("kopie.kvb");
  kv::CBut_EEPfromFi_Click();
  EXPECT_EQ(sounds_.back(), "complete.wav");
  ASSERT_TRUE(enabled("CBut_ROMtoKV"));

  answer_run(kv::MsgAnswer::Left);
  kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
  EXPECT_THROW(kv::CBut_ROMtoKV_Click(), ProgramEnded);
  EXPECT_EQ(kv::scripted_answers().shown_boxes.back(),
            "update erfolgreich, das Programm wird nun beendet");
  ASSERT_TRUE(box_->stop());
  const Bytes expected = expected_flash();
  ASSERT_EQ(expected.size(), 8192u);
  const Bytes flash = box_->flash();
  EXPECT_EQ(Bytes(flash.begin(), flash.begin() + 8192), expected);
}

// An update to another firmware (v1-02h-22 to v1-02h-23): the parameter write after the
// flash write sends the new code's default parameters, made for the firmware that the module
// runs from then on.
TEST_F(CodeUpdate, AnUpdateToAnotherFirmwareWritesItsParameters) {
  spec_.version = "v1-02h-22";
  ASSERT_NO_FATAL_FAILURE(start_module(spec_, valid_eeprom("v1-02h-22", 2048, "Pumpe")));
  code_ = maker_code(kvfixture::Cpu::ATmega644, "v1-02h-23", kCodeLength);
  code_.eeprom = valid_eeprom("v1-02h-23", 2048, "Default");
  write_kvb("v1-02h-23.kvb", kvfixture::code_file(code_));
  write_backup(backup_bytes());
  kv::set_next_file_answer("v1-02h-23.kvb");
  kv::CBut_ROMfromFi_Click();
  ASSERT_TRUE(enabled("CBut_ROMtoKV"));
  answer_run(kv::MsgAnswer::Left);
  kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);

  EXPECT_THROW(kv::CBut_ROMtoKV_Click(), ProgramEnded);

  EXPECT_EQ(kv::scripted_answers().shown_boxes.back(),
            "update erfolgreich, das Programm wird nun beendet");
  ASSERT_TRUE(box_->stop());
  const kv::Pee map = map_of("v1-02h-23");
  const Bytes eeprom = box_->eeprom();
  EXPECT_EQ(word(eeprom, map.pee_spi), 4321);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&eeprom[*map.pee_name_e1])), "Default");
  EXPECT_EQ(eeprom[static_cast<size_t>(*map.pee_endmarke)],
            code_.eeprom[static_cast<size_t>(*map.pee_endmarke)]);
}

// Cancel at the confirmation, and a confirmed update that the check right before the erase
// refuses (another module of the processor put behind the box while the PIN dialog was
// open): nothing is erased, and a PIN pending from the editor stays pending for the run's
// module. Only the refusal is a failure (error #7).
TEST_F(CodeUpdate, AnUpdateThatErasesNothingKeepsThePendingPin) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "refused before the erase" : "cancelled");
    const ModuleSpec other{.serial = "15124", .code_length = kCodeLength};
    const Bytes other_flash = module_flash(other, module_calib_block(other));
    const Bytes other_eeprom = valid_eeprom("v1-02j-27", 2048, "Tor");  // before the map is set
    prepare();
    kv::editor_vars().spi_pending = true;
    kv::frmMain().spi_pending_value = "0815";
    const auto other_behind_box = [&] { swap_module(644, other_flash, other_eeprom); };
    answer_value("frmserialnumber", std::nullopt);
    answer_value("frmspi", QStringLiteral("4321"), true,
                 refused ? other_behind_box : std::function<void()>{});
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);
    kv::set_next_msg_answer(refused ? kv::MsgAnswer::Left : kv::MsgAnswer::Right);
    if (refused) {
      kv::set_next_msg_answer(kv::MsgAnswer::Ok);  // what is behind the box
      kv::set_next_msg_answer(kv::MsgAnswer::Ok);  // the failure
    }

    kv::CBut_ROMtoKV_Click();

    EXPECT_TRUE(kv::editor_vars().spi_pending.value_or(false));
    EXPECT_EQ(kv::frmMain().spi_pending_value, "0815");
    EXPECT_FALSE(chip_erased());
    EXPECT_EQ(kv::module_values().ispi, "4321");
    EXPECT_EQ(message_shown(kAnotherModuleText), refused);
    EXPECT_EQ(message_shown(" (error #7 at "), refused);
    if (!refused) {
      EXPECT_FALSE(enabled("CBut_EEPfromKV"));
      EXPECT_TRUE(enabled("CBut_ROMtoKV"));
      EXPECT_EQ(caption("LB_KVInfo").find("error"), std::string::npos);
    }
    TearDown();
    SetUp();
  }
}

// A flash page that never completes: error 4 with the percentage reached, the module lamp
// off, only the code-file button left. The sounds come in order: the flash write's failure,
// then the failure text's, then the blink of the label, which ends on the bare text.
TEST_F(CodeUpdate, FlashTimeoutIsError4) {
  prepare({"--stuck-flash", "1024"});
  answer_run(kv::MsgAnswer::Left);
  kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);  // the flash time-out's own message
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);         // the failure message
  struct Sound {
    std::string file, label;  // the sound, and LB_KVInfo when it played
    size_t messages, boxes;   // the messages and message boxes shown before it
  };
  std::vector<Sound> sounds;
  kv::set_sound_player([&](const std::string& file) {
    if (file == "tick.wav") return;
    sounds.push_back({file, caption("LB_KVInfo"), kv::scripted_answers().shown_messages.size(),
                      kv::scripted_answers().shown_boxes.size()});
  });
  const std::string module_info = caption("LB_KVInfo");

  kv::CBut_ROMtoKV_Click();

  const auto& messages = kv::scripted_answers().shown_messages;
  ASSERT_FALSE(messages.empty());
  const std::string failure = messages.back().toStdString();
  EXPECT_NE(failure.find(" (error #4 at "), std::string::npos) << failure;
  EXPECT_EQ(failure.back(), ')');
  EXPECT_NE(failure.find("%)"), std::string::npos) << failure;
  const std::string where = failure.substr(failure.find(" (error #4 at "));
  EXPECT_EQ(failure, "Codeprogrammierung fehlgeschlagen, bitte versuchen Sie es erneut" + where);
  ASSERT_EQ(sounds.size(), 3u);
  const size_t before = messages.size() - 1;  // the failure message is the last one
  ASSERT_EQ(kv::scripted_answers().shown_boxes.size(), 1u);
  EXPECT_EQ(kv::scripted_answers().shown_boxes[0].toStdString().find("Timeout beim Flash"), 0u);
  // The flash write's failure: after its time-out box, before the failure message.
  EXPECT_EQ(sounds[0].file, "error.wav");
  EXPECT_EQ(sounds[0].label, module_info);
  EXPECT_EQ(sounds[0].messages, before);
  EXPECT_EQ(sounds[0].boxes, 1u);
  // The failure: after its message, with the failure text in the label.
  EXPECT_EQ(sounds[1].file, "error.wav");
  EXPECT_EQ(sounds[1].label, "Programmierfehler, bitte beenden Sie das Programm" + where);
  EXPECT_EQ(sounds[1].messages, before + 1);
  // The blink: the label empty while the sound plays, then the bare failure text.
  EXPECT_EQ(sounds[2].file, "error.wav");
  EXPECT_EQ(sounds[2].label, "");
  EXPECT_EQ(caption("LB_KVInfo"), "Programmierfehler, bitte beenden Sie das Programm");
  EXPECT_EQ(kv::window().window_caption(), "KORVELINE, v??");
  EXPECT_FALSE(kv::window().lamp(kv::Lamp::Module));
  EXPECT_EQ(enabled_commands(), std::vector<std::string>{"CBut_ROMfromFi"});
  EXPECT_TRUE(chip_erased());
}

// The code was programmed but the module did not take its parameters: reported as a
// failure of its own (error 5), never as a successful update.
TEST_F(CodeUpdate, FailedParameterWriteIsNoSuccess) {
  prepare({"--stuck-eeprom", std::to_string(*map_of("v1-02j-27").pee_name_e1)});
  answer_run(kv::MsgAnswer::Left);
  kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);  // the EEPROM time-out's message
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);

  kv::CBut_ROMtoKV_Click();

  EXPECT_TRUE(ends_.empty());
  ASSERT_FALSE(kv::scripted_answers().shown_messages.empty());
  EXPECT_NE(kv::scripted_answers().shown_messages.back().toStdString().find(" (error #5 at "),
            std::string::npos);
  for (const QString& text : kv::scripted_answers().shown_boxes)
    EXPECT_EQ(text.toStdString().find("update"), std::string::npos);
  EXPECT_EQ(enabled_commands(), std::vector<std::string>{"CBut_ROMfromFi"});
  // The code update's button keeps its own caption, not the parameter write's, also after
  // the next code load.
  EXPECT_EQ(caption("CBut_ROMtoKV"), "Code+Einstellungen nach KORVELINE");
  EXPECT_EQ(caption("CBut_EEPtoKV"), "Einstellungen nach KORVELINE");
  kv::set_next_file_answer("v1-02j-27.kvb");
  kv::CBut_ROMfromFi_Click();
  ASSERT_TRUE(enabled("CBut_ROMtoKV"));
  EXPECT_EQ(caption("CBut_ROMtoKV"), "Code+Einstellungen nach KORVELINE");
}

// A backup whose calibration block is not valid, or too short for the carried bytes, and
// any other file in the backup's place that is no backup: a file without five digits at
// B + 12 .. B + 16 (a parameter file saved under the backup's name, whose bytes there read
// "dkry" and the euro sign), or one longer than any backup (131,074 bytes). The update says
// "file damaged" and stops with error 3 before anything is erased, and `rom` keeps the code
// file's bytes.
TEST_F(CodeUpdate, RefusesAnUnusableBackup) {
  struct Case {
    const char* what;
    bool tag_valid;
    int32_t length;  // 0: whole
    bool parameter_file;
  };
  for (const Case c :
       {Case{"invalid tag", false, 0, false}, Case{"short", true, 112 + 120, false},
        Case{"parameter file", true, 0, true}, Case{"oversized", true, 131074, false}}) {
    SCOPED_TRACE(c.what);
    prepare({}, false);
    Bytes backup = backup_bytes();
    if (!c.tag_valid) backup[static_cast<size_t>(b())] = 0;
    if (c.length > 0) backup.resize(static_cast<size_t>(c.length), 0xFF);
    if (c.parameter_file) {
      Bytes eeprom(2048, 0x31);
      const Bytes no_digits = {'d', 'k', 'r', 'y', 0x80};
      std::copy(no_digits.begin(), no_digits.end(), eeprom.begin() + b() + 12);
      backup = kvfixture::parameter_file(eeprom, "v1-02j-27");
    }
    write_backup(backup);
    const Bytes stored = read_file("15123.kvb");
    const Bytes rom_before = kv::modBuffer().rom;
    answer_value("frmserialnumber", std::nullopt);
    kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);

    kv::CBut_ROMtoKV_Click();

    EXPECT_EQ(kv::scripted_answers().shown_boxes, std::vector<QString>{"file damaged"});
    EXPECT_EQ(kv::scripted_answers().shown_messages.size(), 1u);
    EXPECT_TRUE(message_shown(" (error #3 at "));
    EXPECT_EQ(kv::modBuffer().rom, rom_before);
    EXPECT_EQ(read_file("15123.kvb"), stored);
    EXPECT_FALSE(chip_erased());
    TearDown();
    SetUp();
  }
}

// What lies in the backup's place is named when it is no file to read (a folder, a FIFO, a
// link that leads nowhere), in the chosen language; "not found" only when nothing is
// there. The run stops with error 3 before the PIN dialog, and nothing is erased.
TEST_F(CodeUpdate, TheUpdateSaysWhatLiesInTheBackupsPlace) {
  enum class Place { Nothing, Folder, Fifo, Dangling };
  struct Case {
    Place place;
    bool english;
    QString message;
  };
  const QString german_not_a_file = QStringLiteral(
      "Sicherungskopie 15123.kvb konnte nicht gelesen werden: der Name gehört zu einer "
      "Verknüpfung oder zu keinem gewöhnlichen File");
  const Case cases[] = {
      {Place::Nothing, false, QStringLiteral("file 15123.kvb not found")},
      {Place::Folder, false, german_not_a_file},
      {Place::Fifo, false, german_not_a_file},
      {Place::Dangling, false, german_not_a_file},
      {Place::Folder, true,
       QStringLiteral("Backup Copy 15123.kvb could not be read: the name belongs to a link or to "
                      "no regular file")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    prepare({}, false);
    if (c.english) kv::main_texte_uk();
    const QString place = QString::fromStdString(path("15123.kvb"));
    switch (c.place) {
      case Place::Nothing:
        break;
      case Place::Folder:
        ASSERT_TRUE(QDir().mkdir(place));
        break;
      case Place::Fifo:
        ASSERT_EQ(::mkfifo(place.toLocal8Bit().constData(), 0644), 0);
        break;
      case Place::Dangling:
        ASSERT_TRUE(QFile::link(QString::fromStdString(path("gone.kvb")), place));
        break;
    }
    answer_value("frmserialnumber", std::nullopt);
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);

    kv::CBut_ROMtoKV_Click();

    // The message comes first in the run, the failure's own after it.
    EXPECT_EQ(kv::scripted_answers().shown_messages.size(), 2u);
    EXPECT_EQ(kv::scripted_answers().shown_messages.front(), c.message);
    EXPECT_TRUE(message_shown(" (error #3 at "));
    EXPECT_TRUE(kv::scripted_answers().shown_boxes.empty());
    EXPECT_FALSE(chip_erased());
    TearDown();
    SetUp();
  }
}

// A backup of the module's name that holds another module's serial number (99999) and
// filter values, its tag valid, also in a file longer than any backup (131,074 bytes):
// refused with error 3 and a message of its own before the PIN dialog, shown with the mouse
// pointer normal, and nothing of it is carried. The module keeps its own serial number and
// filter values, the file keeps its bytes. The answers are those of a user who lets a run go
// on.
TEST_F(CodeUpdate, ABackupOfAnotherModuleIsRefused) {
  for (const size_t length : {size_t{0}, size_t{131074}}) {
    SCOPED_TRACE(length);
    prepare({}, false);
    Bytes block = module_calib_block(spec_);
    for (int k = 12; k <= 16; ++k) block[static_cast<size_t>(k)] = '9';
    for (int k = 112; k < 128; ++k) block[static_cast<size_t>(k)] = static_cast<uint8_t>(0x30 + k);
    Bytes backup = backup_of(spec_, block);
    if (length > 0) backup.resize(length, 0xFF);
    write_backup(backup);
    const Bytes stored = read_file("15123.kvb");
    const Bytes rom_before = kv::modBuffer().rom;
    ASSERT_TRUE(box_->save());
    const Bytes flash = box_->flash();
    answer_value("frmserialnumber", std::nullopt);
    answer_value("frmspi", QStringLiteral("4321"));
    kv::set_next_msg_answer(kv::MsgAnswer::Enter);
    kv::set_next_msg_answer(kv::MsgAnswer::Enter);
    kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
    PointerAtMessages pointer;

    const bool ended = update_ends_the_program();

    EXPECT_FALSE(ended);
    EXPECT_EQ(value_prefills_, std::vector<QString>{"15123"});
    const QString refusal = QStringLiteral(
        "Sicherungskopie 15123.kvb gehört zum KORVELINE mit der Seriennummer "
        "99999, es werden keine Kalibrierdaten daraus übernommen.");
    EXPECT_EQ(kv::scripted_answers().shown_messages.size(), 2u);
    EXPECT_EQ(kv::scripted_answers().shown_messages.front(), refusal);
    EXPECT_TRUE(message_shown(" (error #3 at "));
    // The refusal is the run's first window, shown with the pointer normal.
    EXPECT_TRUE(!pointer.shown.empty() && pointer.shown.front().text == refusal &&
                !pointer.shown.front().busy);
    EXPECT_EQ(kv::modBuffer().rom, rom_before);
    EXPECT_EQ(read_file("15123.kvb"), stored);
    ASSERT_TRUE(box_->stop());
    EXPECT_EQ(box_->flash(), flash);
    TearDown();
    SetUp();
  }
}

// The module behind the box was exchanged after the start: for another processor (an
// ATmega32 with serial number 15124, its own backup in the folder, checksum byte 0xAA), and
// for another module of the same processor (serial number 15124, prepaid credit 32345). The
// update identifies the module again before anything is written and stops before the
// serial-number dialog, asking for a new start with this module: the other module keeps
// every byte of its flash and of its EEPROM. The answers are those of a user who lets a run
// go on to its end.
TEST_F(CodeUpdate, AnotherModuleBehindTheBoxGetsNothing) {
  struct Case {
    const char* what;
    ModuleSpec other;
    int32_t eeprom_size;
    std::optional<QString> serial_answer;  // the serial number a user would confirm
  };
  const Case cases[] = {
      {"ATmega32",
       {.cpu = kvfixture::Cpu::ATmega32, .version = "v1-02g-18", .serial = "15124"},
       1024,
       QStringLiteral("15123")},
      {"ATmega644", {.serial = "15124"}, 2048, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    prepare();
    Bytes block = module_calib_block(c.other);
    block[kv::kCalChecksumOffset] = 0xAA;
    const Bytes flash = module_flash(c.other, block);
    Bytes eeprom = valid_eeprom(c.other.version, c.eeprom_size, "Tor");
    if (const kv::EepAddress credit = map_of(c.other.version).pee_guthaben) {
      eeprom[static_cast<size_t>(*credit)] = 32345 & 0xFF;
      eeprom[static_cast<size_t>(*credit + 1)] = 32345 >> 8;
    }
    write_backup(backup_of(c.other, block), c.other);
    ASSERT_NO_FATAL_FAILURE(swap_module(c.other.cpu, flash, eeprom));
    answer_value("frmserialnumber", c.serial_answer);
    answer_value("frmspi", QStringLiteral("4321"));
    kv::set_next_msg_answer(kv::MsgAnswer::Enter);
    kv::set_next_msg_answer(kv::MsgAnswer::Enter);
    for (int k = 0; k < 3; ++k) kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);

    const bool ended = update_ends_the_program();

    EXPECT_FALSE(ended);
    EXPECT_TRUE(value_prefills_.empty());
    const auto& messages = kv::scripted_answers().shown_messages;
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0],
              QStringLiteral("Am Programmer steckt ein anderer KORVELINE als beim Programmstart. "
                             "Bitte starten Sie das Programm mit diesem KORVELINE neu: beim Start "
                             "wird seine Sicherungskopie angelegt, und seine Werte werden "
                             "gelesen."));
    EXPECT_EQ(messages[1].toStdString().find(
                  "Codeprogrammierung fehlgeschlagen, bitte versuchen Sie es erneut (error #7 at "),
              0u);
    EXPECT_EQ(enabled_commands(), std::vector<std::string>{"CBut_ROMfromFi"});
    ASSERT_TRUE(box_->stop());
    EXPECT_EQ(box_->flash(), flash);
    EXPECT_EQ(box_->eeprom(), eeprom);
    TearDown();
    SetUp();
  }
}

// A failed update that erased the flash leaves no serial number in it: the same processor
// counts as the same module, with the serial number confirmed for that update (its own, or,
// for a module whose flash held none, the one typed then, whose backup lies in the folder),
// so a new code load and a new run program it, with that serial number prefilled. That number
// is the module's own from then on: another one typed (15124, its backup in the folder too) is
// refused with a message that names it. Another module of the same processor with a serial
// number of its own is not the run's module for having come after the failed run: it keeps
// every byte (the box here comes back without its fault).
struct AfterFailure {
  const char* name;
  const char* in_flash;   // the serial number in the module's flash before the failed run
  const char* confirmed;  // the serial number confirmed in the failed run
  const char* typed;      // typed in the next run; nullptr: the prefilled one confirmed
  bool other_module;      // another module behind the box for the next run
};
const AfterFailure kAfterFailures[] = {
    {"ErasedWithItsOwnSerialNumber", "15123", "15123", nullptr, false},
    {"ErasedWithTheSerialNumberTypedForIt", "xxxxx", "15125", nullptr, false},
    {"ErasedThenAnotherNumberTyped", "15123", "15123", "15124", false},
    {"ErasedWithTheNumberTypedForItThenAnother", "xxxxx", "15125", "15124", false},
    {"AnotherModuleOfTheProcessor", "15123", "15123", nullptr, true},
};
void PrintTo(const AfterFailure& c, std::ostream* os) {
  *os << c.name;
}
class CodeUpdateAfterFailure : public CodeUpdate,
                               public ::testing::WithParamInterface<AfterFailure> {};

TEST_P(CodeUpdateAfterFailure, OnlyTheErasedModuleIsTheRunsModule) {
  const AfterFailure& c = GetParam();
  spec_.serial = c.in_flash;
  prepare({"--stuck-flash", "0"});
  const ModuleSpec confirmed{.serial = c.confirmed, .code_length = kCodeLength};
  if (confirmed.serial != spec_.serial)
    write_backup(backup_of(confirmed, module_calib_block(confirmed)), confirmed);
  const ModuleSpec mistyped{.serial = "15124", .code_length = kCodeLength};
  write_backup(backup_of(mistyped, module_calib_block(mistyped)), mistyped);
  answer_value("frmserialnumber", QString::fromUtf8(c.confirmed));
  answer_value("frmspi", QStringLiteral("4321"));
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  kv::set_next_msg_answer(kv::MsgAnswer::Left);
  kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);  // the flash time-out's message
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);         // the failure message
  kv::CBut_ROMtoKV_Click();
  ASSERT_TRUE(message_shown(" (error #4 at "));
  ASSERT_TRUE(box_->save());
  const Bytes erased = box_->flash();
  ASSERT_EQ(Bytes(erased.begin() + b() + 12, erased.begin() + b() + 17), Bytes(5, 0xFF));
  const ModuleSpec other{.serial = "15124", .code_length = kCodeLength};
  const Bytes other_flash = module_flash(other, module_calib_block(other));
  const Bytes eeprom = box_->eeprom();
  ASSERT_NO_FATAL_FAILURE(swap_module(spec_.cpu, c.other_module ? other_flash : erased, eeprom));

  kv::set_next_file_answer("v1-02j-27.kvb");
  kv::CBut_ROMfromFi_Click();
  ASSERT_TRUE(enabled("CBut_ROMtoKV"));
  value_prefills_.clear();
  kv::scripted_answers().shown_messages.clear();
  if (c.other_module) {
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);
    kv::CBut_ROMtoKV_Click();
    EXPECT_TRUE(value_prefills_.empty());
    EXPECT_TRUE(message_shown(kAnotherModuleText));
    EXPECT_TRUE(message_shown(" (error #7 at "));
    ASSERT_TRUE(box_->stop());
    EXPECT_EQ(box_->flash(), other_flash);
    EXPECT_EQ(box_->eeprom(), eeprom);
  } else if (c.typed != nullptr) {
    answer_value("frmserialnumber", QString::fromUtf8(c.typed));
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);  // the refusal
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);  // the failure message
    kv::CBut_ROMtoKV_Click();
    EXPECT_EQ(value_prefills_, std::vector<QString>{c.confirmed});
    EXPECT_TRUE(message_shown(std::string("Der KORVELINE am Programmer hat die Seriennummer ") +
                              c.confirmed + "."));
    EXPECT_TRUE(message_shown(" (error #2 at "));
    EXPECT_FALSE(chip_erased());
    ASSERT_TRUE(box_->stop());
    EXPECT_EQ(box_->flash(), erased);
  } else {
    answer_run(kv::MsgAnswer::Left);
    kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
    EXPECT_THROW(kv::CBut_ROMtoKV_Click(), ProgramEnded);
    EXPECT_EQ(value_prefills_, (std::vector<QString>{c.confirmed, "4321"}));
    EXPECT_EQ(kv::scripted_answers().shown_boxes.back(),
              "update erfolgreich, das Programm wird nun beendet");
    ASSERT_TRUE(box_->stop());
    const Bytes flash = box_->flash();
    EXPECT_EQ(Bytes(flash.begin() + b() + 12, flash.begin() + b() + 17),
              Bytes(confirmed.serial.begin(), confirmed.serial.end()));
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, CodeUpdateAfterFailure, ::testing::ValuesIn(kAfterFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodeUpdate, DialogAnswersThatStopTheRun) {
  prepare();
  answer_value("frmserialnumber", std::nullopt, false);
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  kv::CBut_ROMtoKV_Click();
  EXPECT_TRUE(message_shown(" (error #6 at "));

  kv::window().set_enabled("CBut_ROMtoKV", true);
  kv::scripted_answers().shown_messages.clear();
  answer_value("frmserialnumber", QStringLiteral("14999"));
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  kv::CBut_ROMtoKV_Click();
  EXPECT_TRUE(message_shown("value out of range"));
  EXPECT_TRUE(message_shown(" (error #2 at "));
  EXPECT_FALSE(chip_erased());
}

// While a module operation runs, the other commands do not start and a close of the main
// window waits until it is over.
TEST_F(CodeUpdate, NothingInterruptsAWrite) {
  start_module(spec_, valid_eeprom("v1-02j-27", 2048, "Pumpe"));
  kv::CBut_EEPfromKV_Click();
  std::vector<bool> unloads;  // module busy at each run of the unload procedure
  kv::frmMain().set_unload_procedure([&](int16_t&) { unloads.push_back(kv::module_busy()); });
  kv::frmMain().show();
  const std::string read_caption = caption("CBut_EEPfromKV");
  bool tried = false;
  QTimer::singleShot(300, [&] {
    tried = kv::module_busy();
    kv::control<QPushButton>("CBut_EEPfromKV")->click();
    kv::control<QPushButton>("CBut_EEPfromFi")->click();
    kv::frmMain().close();
  });

  EXPECT_EQ(kv::parameter_write(), 1);
  ASSERT_TRUE(tried);
  EXPECT_TRUE(unloads.empty());
  EXPECT_EQ(caption("CBut_EEPfromKV"), read_caption);  // no second read ran
  EXPECT_TRUE(kv::scripted_answers().shown_file_dialogs.empty());
  kv::WaitMs(400);
  EXPECT_EQ(unloads, std::vector<bool>{false});
}

// The close box during the parameter write: the module's status label says at once that the
// program ends after the write, not only once the write pauses after an erased byte (0xFF),
// which an image may hold nowhere. The write then runs to its end before the window closes.
TEST_F(CodeUpdate, AClosedWindowSaysAtOnceThatItEndsAfterTheParameterWrite) {
  start_module(spec_, valid_eeprom("v1-02j-27", 2048, "Pumpe"));
  std::vector<bool> unloads;  // module busy at each run of the unload procedure
  kv::frmMain().set_unload_procedure([&](int16_t&) { unloads.push_back(kv::module_busy()); });
  kv::frmMain().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&kv::frmMain()));
  auto& eep = kv::modBuffer().eep;
  for (size_t i = 0; i < eep.size(); ++i) eep[i] = static_cast<uint8_t>(0x10 + i % 0xC0);
  // The label at each new percentage of the write (0 % first); at 10 % the window system asks
  // the window to close, as its close box does.
  std::vector<std::string> labels;
  kv::set_sound_player([&](const std::string& file) {
    if (file != "tick.wav") return;
    labels.push_back(caption("LB_KVInfo"));
    if (labels.size() == 11)
      QCoreApplication::postEvent(kv::frmMain().windowHandle(), new QCloseEvent);
  });

  EXPECT_EQ(kv::EEPwrite(), 1);

  const std::string notice = "das Programm wird beendet, sobald der laufende Vorgang fertig ist";
  ASSERT_EQ(labels.size(), 100u);  // 0 % to 99 %
  const auto first = std::find(labels.begin(), labels.end(), notice);
  EXPECT_EQ(first - labels.begin(), 11) << "the percentage that first shows the notice";
  EXPECT_TRUE(std::all_of(first, labels.end(), [&](const std::string& l) { return l == notice; }));
  EXPECT_TRUE(unloads.empty());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !unloads.empty(); }));
  EXPECT_EQ(unloads, std::vector<bool>{false});
  kv::frmMain().set_unload_procedure(nullptr);
}

// The close box during the code update's flash write: the update runs to its own end, and
// meanwhile the module's status label says that the program ends once it is over.
TEST_F(CodeUpdate, AClosedWindowSaysItEndsAfterTheUpdate) {
  prepare();
  answer_run(kv::MsgAnswer::Left);
  kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
  std::vector<bool> unloads;  // module busy at each run of the unload procedure
  kv::frmMain().set_unload_procedure([&](int16_t&) { unloads.push_back(kv::module_busy()); });
  kv::frmMain().show();
  std::string label;
  bool label_whole = false;
  // The close box, once the flash write shows its first percentage, after the erase.
  QTimer close_box;
  close_box.setInterval(0);
  QObject::connect(&close_box, &QTimer::timeout, [&] {
    const std::string button = caption("CBut_ROMtoKV");
    if (!kv::module_busy() || button.empty() || button.back() != '%') return;
    close_box.stop();
    kv::frmMain().close();
    label = caption("LB_KVInfo");
    label_whole = shows_its_text(kv::control<QLabel>("LB_KVInfo"));
  });
  close_box.start();

  EXPECT_THROW(kv::CBut_ROMtoKV_Click(), ProgramEnded);
  kv::frmMain().set_unload_procedure(nullptr);

  EXPECT_EQ(label, "das Programm wird beendet, sobald der laufende Vorgang fertig ist");
  EXPECT_TRUE(label_whole);
  EXPECT_TRUE(unloads.empty());
  EXPECT_EQ(kv::scripted_answers().shown_boxes.back(),
            "update erfolgreich, das Programm wird nun beendet");
  ASSERT_TRUE(box_->stop());
  const Bytes expected = expected_flash();
  const Bytes flash = box_->flash();
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), flash.begin()));
}

// A close that waits for a module operation keeps saying so in the module's status label,
// also when the operation writes the label meanwhile, and closes once it is over. The notice
// passes through the label: it shows whole, and the other status lines of its column (one
// left edge and width) keep the size that their own lines gave the column. In both languages.
TEST_F(CodeUpdate, AClosedWindowKeepsSayingSoUntilTheOperationIsOver) {
  const struct {
    int lang;
    void (*texts)();
    std::string notice, module_line;
  } languages[] = {
      {0, kv::main_texte_de, "das Programm wird beendet, sobald der laufende Vorgang fertig ist",
       "SN15123 an COM1:"},
      {1, kv::main_texte_uk,
       "KV-Programmer will exit as soon as the running operation has finished", "SN15123 at COM1:"},
  };
  const auto status_sizes = [] {
    std::vector<double> sizes;
    for (const char* name : {"LB_EEPInfo", "LB_ROMInfo"})
      sizes.push_back(kv::control<QLabel>(name)->font().pointSizeF());
    return sizes;
  };
  for (const auto& language : languages) {
    SCOPED_TRACE(language.notice);
    kv::settings_values().lang = language.lang;
    language.texts();
    std::vector<bool> unloads;
    kv::frmMain().set_unload_procedure([&](int16_t&) { unloads.push_back(kv::module_busy()); });
    kv::frmMain().SSTab1()->setCurrentIndex(3);
    kv::frmMain().show();
    kv::WindowPort& port = kv::window();
    port.set_caption("LB_EEPInfo", "File=Anlage1, v1-02j-27");
    port.set_caption("LB_KVInfo", language.module_line);
    port.set_caption("LB_ROMInfo", "File=v1-02j-27, v1-02j-27");
    const std::vector<double> sizes = status_sizes();
    {
      const kv::ModuleBusy operation;
      kv::frmMain().close();
      EXPECT_EQ(caption("LB_KVInfo"), language.notice);
      EXPECT_TRUE(shows_its_text(kv::control<QLabel>("LB_KVInfo")));
      EXPECT_EQ(status_sizes(), sizes);
      // As the update's parameter write reads the module's identity again.
      port.set_caption("LB_KVInfo", language.module_line);
      EXPECT_TRUE(QTest::qWaitFor([&] { return caption("LB_KVInfo") == language.notice; }));
      EXPECT_EQ(status_sizes(), sizes);
      EXPECT_TRUE(unloads.empty());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !unloads.empty(); }));
    EXPECT_EQ(unloads, std::vector<bool>{false});
    kv::frmMain().set_unload_procedure(nullptr);
  }
}

// While the flash is written the button shows its percentage; a click on it then starts
// nothing, not even the serial-number dialog.
TEST_F(CodeUpdate, AClickOnThePercentageStartsNothing) {
  prepare();
  kv::window().set_caption("CBut_ROMtoKV", "100%");
  // Were a run started, these answers would end it at once with a failure.
  answer_value("frmserialnumber", std::nullopt, false);
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);

  kv::control<QPushButton>("CBut_ROMtoKV")->click();

  EXPECT_TRUE(value_prefills_.empty());
  EXPECT_TRUE(kv::scripted_answers().shown_messages.empty());
  EXPECT_EQ(caption("CBut_ROMtoKV"), "100%");
  EXPECT_FALSE(chip_erased());
}

// The confirmation closed without either of its buttons starts nothing, as cancel does:
// the erase that follows cannot be undone.
TEST_F(CodeUpdate, TheConfirmationClosedStopsTheUpdate) {
  prepare();
  answer_run(kv::MsgAnswer::Close);

  kv::CBut_ROMtoKV_Click();

  EXPECT_TRUE(message_shown("Wenn Sie wirklich den Programmcode updaten"));
  EXPECT_TRUE(ends_.empty());
  EXPECT_FALSE(chip_erased());
  EXPECT_TRUE(enabled("CBut_ROMtoKV"));
  EXPECT_EQ(caption("LB_KVInfo").find("error"), std::string::npos);
}

// An end asked for while one of the update's dialogs waits for its user (the serial number,
// the PIN, the PIN message, the confirmation, and the failure's message after a serial number
// out of range): an end signal, as a logout sends, or the inactivity end, for which these
// dialogs count as every other open message does (the count-down comes up over them); and an
// end signal in the pause between the confirmation and the erase. The update stops there:
// nothing is erased or written, no failure is reported (but the one shown), and the program
// then ends as the close box ends it, with the module released. The answers are those of a
// user who lets the run go on.
TEST_F(CodeUpdate, AnEndWhileTheDialogsWaitStopsTheUpdateBeforeTheErase) {
  enum class Moment { SerialNumber, Pin, PinMessage, Confirmation, Failure, BeforeErase };
  enum class End { Signal, Inactivity };
  for (const Moment moment : {Moment::SerialNumber, Moment::Pin, Moment::PinMessage,
                              Moment::Confirmation, Moment::Failure, Moment::BeforeErase})
    for (const End end : {End::Signal, End::Inactivity}) {
      // The pause before the erase, after the confirmation, is the update's own: no
      // inactivity counts in it.
      if (moment == Moment::BeforeErase && end == End::Inactivity) continue;
      SCOPED_TRACE(static_cast<int>(end));
      SCOPED_TRACE(static_cast<int>(moment));
      {
        prepare();
        const DefaultEndSignals default_signals;
        kv::close_on_end_signals([] { kv::frmMain().close(); });
        if (end == End::Inactivity) {
          kv::inactivity().idle_limit = 120;
          kv::inactivity().idle_left = 120;
        }
        std::vector<bool> unloads;  // the module busy at each run of the unload procedure
        kv::frmMain().set_unload_procedure([&](int16_t&) { unloads.push_back(kv::module_busy()); });
        kv::frmMain().show();
        ASSERT_TRUE(box_->save());
        const Bytes flash = box_->flash();
        const Bytes eeprom = box_->eeprom();
        bool count_down_seen = false;
        bool asked = false;
        const auto ask_for_the_end = [&] {
          asked = true;
          if (end == End::Signal) {
            ASSERT_EQ(::raise(SIGTERM), 0);
            EXPECT_TRUE(QTest::qWaitFor([] { return kv::frmMain().close_waits(); }, 60000));
            return;
          }
          // The timer's seconds, one after the other, up to the end or a whole limit.
          for (int tick = 0; tick < 120 && !kv::frmMain().close_waits(); ++tick) {
            kv::Timer1_Timer();
            count_down_seen = count_down_seen || kv::frmTimeout_loaded();
          }
        };
        const auto at = [&](Moment m) {
          return moment == m ? std::function<void()>(ask_for_the_end) : std::function<void()>{};
        };
        answer_value("frmserialnumber",
                     moment == Moment::Failure ? std::optional<QString>("14999") : std::nullopt,
                     true, at(Moment::SerialNumber));
        answer_value("frmspi", QStringLiteral("4321"), true, at(Moment::Pin));
        const char* message = moment == Moment::PinMessage ? "spi im KORVELINE wird programmiert"
                              : moment == Moment::Confirmation
                                  ? "Wenn Sie wirklich den Programmcode"
                              : moment == Moment::Failure ? "Codeprogrammierung fehlgeschlagen"
                                                          : nullptr;
        kv::scripted_answers().on_shown = [&, message](const QString& text) {
          // Once the message is up and waits.
          if (message != nullptr && !asked && text.startsWith(QString::fromUtf8(message)))
            QTimer::singleShot(0, ask_for_the_end);
        };
        // The pause before the erase: the other commands are disabled for the flash write.
        QTimer before_erase;
        before_erase.setInterval(0);
        QObject::connect(&before_erase, &QTimer::timeout, [&] {
          if (!kv::module_busy() || !kv::scripted_answers().msg.empty() ||
              enabled("CBut_ROMfromFi"))
            return;
          before_erase.stop();
          ask_for_the_end();
        });
        if (moment == Moment::BeforeErase) before_erase.start();
        kv::set_next_msg_answer(kv::MsgAnswer::Ok);
        kv::set_next_msg_answer(kv::MsgAnswer::Left);
        kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);

        EXPECT_FALSE(update_ends_the_program());

        EXPECT_TRUE(asked);
        EXPECT_FALSE(chip_erased());
        EXPECT_EQ(message_shown("(error #"), moment == Moment::Failure);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !unloads.empty(); }, 60000));
        EXPECT_EQ(unloads, std::vector<bool>{false});
        if (end == End::Inactivity) {
          EXPECT_TRUE(count_down_seen);
        }
        kv::scripted_answers().on_shown = nullptr;
        kv::frmMain().set_unload_procedure(nullptr);
        ASSERT_TRUE(box_->stop());
        EXPECT_EQ(box_->flash(), flash);
        EXPECT_EQ(box_->eeprom(), eeprom);
      }
      TearDown();
      SetUp();
    }
}

// Abort in the PIN window is error 6; the PIN stays as it was.
TEST_F(CodeUpdate, AbortInThePinWindowIsError6) {
  prepare();
  answer_value("frmserialnumber", std::nullopt);
  answer_value("frmspi", std::nullopt, false);
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);  // the failure message

  kv::CBut_ROMtoKV_Click();

  EXPECT_EQ(value_prefills_, (std::vector<QString>{"15123", "7261"}));
  EXPECT_TRUE(message_shown(" (error #6 at "));
  EXPECT_EQ(kv::module_values().ispi, "7261");
  EXPECT_FALSE(chip_erased());
}

// A PIN of fewer than four digits is confirmed with leading zeros.
TEST_F(CodeUpdate, AShortPinIsConfirmedWithFourDigits) {
  prepare();
  answer_run(kv::MsgAnswer::Right, QStringLiteral("42"));

  kv::CBut_ROMtoKV_Click();

  EXPECT_EQ(kv::module_values().ispi, "0042");
  EXPECT_TRUE(message_shown("spi im KORVELINE wird programmiert auf die PIN der SIM-Karte: 0042"));
  EXPECT_FALSE(chip_erased());
}

// 20000 is the highest serial number the dialog takes: the run goes on to the backup file
// of that number (here missing, error 3), not to "value out of range". The module's flash
// holds no serial number of its own, the maker's "xxxxx", so the dialog takes the number typed.
TEST_F(CodeUpdate, SerialNumber20000IsInRange) {
  spec_.serial = "xxxxx";
  prepare({}, false);
  answer_value("frmserialnumber", QStringLiteral("20000"));
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);  // the missing backup
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);  // the failure message

  kv::CBut_ROMtoKV_Click();

  EXPECT_EQ(kv::modBuffer().seriennummer, "20000");
  EXPECT_FALSE(message_shown("value out of range"));
  EXPECT_TRUE(message_shown("file 20000.kvb not found"));
  EXPECT_TRUE(message_shown(" (error #3 at "));
  EXPECT_FALSE(chip_erased());
}

// Another module's serial number typed into the dialog (15124, whose valid backup lies in the
// folder): refused before anything is erased where the module's flash holds its own serial
// number, with a message that names it, in the chosen language; the run fails as for a number
// out of range, the program keeps the module's own number and a PIN pending from the editor
// stays pending. A module whose flash holds none (the maker's "xxxxx", or erased bytes) takes
// the number typed, and the update carries that backup's calibration into it.
TEST_F(CodeUpdate, OnlyAModuleWithoutASerialNumberTakesAnotherOne) {
  struct Case {
    const char* what;
    std::string in_flash;
    bool english;
    const char* refusal;  // empty: the number typed is taken
  };
  const Case cases[] = {
      {"its own, German", "15123", false,
       "Der KORVELINE am Programmer hat die Seriennummer 15123. Das Code update übernimmt nur "
       "seine eigenen Kalibrierdaten: bitte bestätigen Sie diese Seriennummer. Es wurde nichts "
       "programmiert."},
      {"its own, English", "15123", true,
       "The KORVELINE at the programmer has the serial number 15123. The code update takes only "
       "its own calibration data: please confirm this serial number. Nothing was programmed."},
      {"the maker's", "xxxxx", false, ""},
      {"erased", std::string(5, '\xFF'), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    spec_.serial = c.in_flash;
    prepare({}, false);
    if (c.english) kv::main_texte_uk();
    const ModuleSpec typed{.serial = "15124", .code_length = kCodeLength};
    write_backup(backup_of(typed, module_calib_block(typed)), typed);
    ASSERT_TRUE(box_->save());
    const Bytes flash_before = box_->flash();
    const Bytes eeprom_before = box_->eeprom();
    kv::editor_vars().spi_pending = true;
    kv::frmMain().spi_pending_value = "0815";
    answer_value("frmserialnumber", QStringLiteral("15124"));
    const bool refused = std::string(c.refusal).size() > 0;
    if (refused) {
      kv::set_next_msg_answer(kv::MsgAnswer::Ok);  // the refusal
      kv::set_next_msg_answer(kv::MsgAnswer::Ok);  // the failure
    } else {
      answer_value("frmspi", QStringLiteral("4321"));
      kv::set_next_msg_answer(kv::MsgAnswer::Ok);
      kv::set_next_msg_answer(kv::MsgAnswer::Left);
      kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
    }

    const bool ended = update_ends_the_program();

    ASSERT_TRUE(box_->stop());
    if (refused) {
      EXPECT_FALSE(ended);
      const auto& messages = kv::scripted_answers().shown_messages;
      ASSERT_EQ(messages.size(), 2u);
      EXPECT_EQ(messages[0].toStdString(), c.refusal);
      EXPECT_NE(messages[1].toStdString().find(" (error #2 at "), std::string::npos);
      EXPECT_EQ(value_prefills_, std::vector<QString>{"15123"});
      EXPECT_EQ(kv::modBuffer().seriennummer, "15123");
      EXPECT_TRUE(kv::editor_vars().spi_pending.value_or(false));
      EXPECT_EQ(kv::frmMain().spi_pending_value, "0815");
      EXPECT_FALSE(chip_erased());
      EXPECT_EQ(box_->flash(), flash_before);
      EXPECT_EQ(box_->eeprom(), eeprom_before);
    } else {
      EXPECT_TRUE(ended);
      EXPECT_EQ(value_prefills_, (std::vector<QString>{"", "7261"}));
      const Bytes flash = box_->flash();
      const Bytes carried = module_calib_block(typed);
      EXPECT_EQ(Bytes(flash.begin() + b() + 12, flash.begin() + b() + 17),
                Bytes(carried.begin() + 12, carried.begin() + 17));
      EXPECT_EQ(Bytes(flash.begin() + b() + 112, flash.begin() + b() + 128),
                Bytes(carried.begin() + 112, carried.begin() + 128));
    }
    TearDown();
    SetUp();
  }
}

// A backup that ends one byte short of the last filter byte (block offsets 112 to 127)
// lacks a byte the update carries: refused before anything is erased.
TEST_F(CodeUpdate, ABackupCutBeforeItsLastFilterByteIsRefused) {
  prepare({}, false);
  Bytes backup = backup_bytes();
  backup.resize(static_cast<size_t>(b() + 127));  // the bytes up to block offset 126
  write_backup(backup);
  const Bytes rom_before = kv::modBuffer().rom;
  answer_value("frmserialnumber", std::nullopt);
  answer_value("frmspi", std::nullopt, false);  // ends a run that took the backup
  kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);

  kv::CBut_ROMtoKV_Click();

  EXPECT_EQ(kv::scripted_answers().shown_boxes, std::vector<QString>{"file damaged"});
  EXPECT_TRUE(message_shown(" (error #3 at "));
  EXPECT_EQ(kv::modBuffer().rom, rom_before);
  EXPECT_FALSE(chip_erased());
}

// ---- the run's module ----------------------------------------------------------------------

// A module that is not the run's (ATmega644, serial 15123, v1-02j-27), put behind the box,
// and the message that names what is behind the box.
struct OtherModule {
  const char* name;
  int cpu;  // 0: no box comes back
  ModuleSpec module;
  bool erased;  // its flash erased throughout
  std::vector<std::string> args;
  const char* reason;
};

constexpr const char* kNoModule = kvtest::kReasonNoModule;
constexpr const char* kNoBox = kvtest::kReasonNoBox;

const OtherModule kOtherModules[] = {
    {"AnotherSerialNumber", 644, {.serial = "15124"}, false, {}, kAnotherModuleText},
    {"AnotherProcessorSameSerial",
     32,
     {.cpu = kvfixture::Cpu::ATmega32, .version = "v1-02f-17"},
     false,
     {},
     kAnotherModuleText},
    {"Erased", 644, {}, true, {}, kAnotherModuleText},
    {"NoModule00", 644, {}, false, {"--signature", "000000"}, kNoModule},
    {"NoModuleFF", 644, {}, false, {"--signature", "FFFFFF"}, kNoModule},
    {"UnknownSignature", 644, {}, false, {"--signature", "1E9702"}, kAnotherModuleText},
    {"WrongVendorByte", 644, {}, false, {"--signature", "1F9609"}, kAnotherModuleText},
    {"NoBox", 0, {}, false, {}, kNoBox},
};

void PrintTo(const OtherModule& m, std::ostream* os) {
  *os << m.name;
}

class RunModule : public CodeUpdate, public ::testing::WithParamInterface<OtherModule> {
 protected:
  void put_other_behind_box() {
    const OtherModule& m = GetParam();
    ASSERT_TRUE(box_->save());
    run_flash_ = box_->flash();
    run_eeprom_ = box_->eeprom();
    Bytes block = module_calib_block(m.module);
    other_flash_ = module_flash(m.module, block);
    if (m.erased) std::fill(other_flash_.begin(), other_flash_.end(), 0xFF);
    other_eeprom_ = valid_eeprom(m.module.version, m.cpu == 32 ? 1024 : 2048, "Tor");
    ASSERT_NO_FATAL_FAILURE(swap_module(m.cpu, other_flash_, other_eeprom_, m.args));
  }
  void put_run_module_back() { ASSERT_NO_FATAL_FAILURE(swap_module(644, run_flash_, run_eeprom_)); }
  // The other module kept every byte; the run's module is as it was.
  void expect_other_untouched() {
    if (GetParam().cpu == 0) return;
    ASSERT_TRUE(box_->save());
    EXPECT_EQ(box_->flash(), other_flash_);
    EXPECT_EQ(box_->eeprom(), other_eeprom_);
    for (const std::string& line : box_->commands()) {
      EXPECT_EQ(line.find("write"), std::string::npos) << line;
      EXPECT_EQ(line.find("erase"), std::string::npos) << line;
    }
  }
  bool success_told() const {
    return std::count(sounds_.begin(), sounds_.end(), "complete.wav") > 0 ||
           message_shown("erfolgreich") || message_shown("perfect");
  }
  Bytes run_flash_, run_eeprom_, other_flash_, other_eeprom_;
};

// A read or a parameter write with another module, or none, behind the box, or no box: each
// sends nothing, its message says what is there with the normal pointer, and the program keeps
// following the run's module (its serial number, firmware, status line and lamps) and keeps
// the editor with what was typed in it and the buttons that save it, so that with the run's
// module back both commands work without a new start.
TEST_P(RunModule, ReadAndWriteTouchOnlyTheRunsModule) {
  const OtherModule& m = GetParam();
  prepare();
  kv::CBut_EEPfromKV_Click();
  ASSERT_EQ(caption("LB_EEPInfo"), "version=v1-02j-27");
  kv::set_editor_text("Txte1", "Garage");  // not yet written or saved
  const std::string status = caption("LB_KVInfo");
  const std::string window_caption = kv::window().window_caption();
  const std::vector<std::string> commands = enabled_commands();
  const std::vector<bool> lamps = {kv::window().lamp(kv::Lamp::Module),
                                   kv::window().lamp(kv::Lamp::Parameters)};
  ASSERT_EQ(lamps, (std::vector<bool>{true, true}));
  ASSERT_NO_FATAL_FAILURE(put_other_behind_box());
  kv::editor_vars().spi_pending = true;
  kv::frmMain().spi_pending_value = "0815";
  sounds_.clear();
  auto pointer = std::make_unique<PointerAtMessages>();

  for (const char* command : {"CBut_EEPfromKV", "CBut_EEPtoKV"}) {
    SCOPED_TRACE(command);
    kv::scripted_answers().shown_messages.clear();
    kv::control<QPushButton>(command)->click();
    EXPECT_EQ(kv::scripted_answers().shown_messages, std::vector<QString>{m.reason});
    EXPECT_EQ(sounds_.back(), "error.wav");
    EXPECT_EQ(caption("LB_EEPInfo"), "version=v1-02j-27");
    EXPECT_EQ(caption("LB_KVInfo"), status);
    EXPECT_EQ(kv::window().window_caption(), window_caption);
    EXPECT_EQ(enabled_commands(), commands);
    EXPECT_EQ((std::vector<bool>{kv::window().lamp(kv::Lamp::Module),
                                 kv::window().lamp(kv::Lamp::Parameters)}),
              lamps);
    EXPECT_EQ(kv::editor_text("Txte1"), "Garage");
    EXPECT_TRUE(kv::control<QWidget>("Txte1")->isEnabled());
  }

  EXPECT_FALSE(success_told());
  for (const PointerAtMessages::Shown& shown : pointer->shown)
    EXPECT_FALSE(shown.busy) << shown.text.toStdString();
  EXPECT_EQ(pointer->shown.size(), 2u);
  pointer.reset();
  // What another module's flash holds is never taken for the run's firmware.
  EXPECT_FALSE(message_shown("unbekannte Version"));
  EXPECT_FALSE(message_shown("hat die Version"));
  EXPECT_TRUE(kv::editor_vars().spi_pending.value_or(false));
  EXPECT_EQ(kv::modBuffer().seriennummer, "15123");
  EXPECT_EQ(kv::modBuffer().versionrom, "v1-02j-27");
  EXPECT_EQ(kv::modISP().cpu, 644);
  expect_other_untouched();

  put_run_module_back();
  sounds_.clear();
  kv::scripted_answers().shown_messages.clear();
  kv::control<QPushButton>("CBut_EEPfromKV")->click();
  EXPECT_EQ(caption("LB_EEPInfo"), "version=v1-02j-27");
  kv::control<QPushButton>("CBut_EEPtoKV")->click();
  EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), "complete.wav"), 2);
  EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), "error.wav"), 0);
  EXPECT_FALSE(kv::editor_vars().spi_pending.value_or(false));
  EXPECT_EQ(caption("LB_KVInfo"), status);
  ASSERT_TRUE(box_->save());
  EXPECT_EQ(word(box_->eeprom(), peev1_map_.pee_spi), 815);
}

// The code update with another module, or none, behind the box: put there before the
// update, or while its serial-number dialog, its PIN dialog or its confirmation is open.
// The check right before the erase refuses it: nothing is erased or written, the message
// says what is behind the box, and the run fails with error #7.
TEST_P(RunModule, TheUpdateWritesOnlyTheRunsModule) {
  const OtherModule& m = GetParam();
  enum Moment { Before, SerialDialog, PinDialog, Confirmation };
  for (const Moment moment : {Before, SerialDialog, PinDialog, Confirmation}) {
    SCOPED_TRACE(moment);
    prepare();
    sounds_.clear();
    if (moment == Before) {
      ASSERT_NO_FATAL_FAILURE(put_other_behind_box());
    }
    const auto swap_now = [this] { put_other_behind_box(); };
    answer_value("frmserialnumber", std::nullopt, true,
                 moment == SerialDialog ? swap_now : std::function<void()>{});
    answer_value("frmspi", QStringLiteral("4321"), true,
                 moment == PinDialog ? swap_now : std::function<void()>{});
    // The module is exchanged once, when the confirmation comes up; the hook stays set and
    // lets every later message pass.
    bool swapped = false;
    if (moment == Confirmation)
      kv::scripted_answers().on_shown = [&swapped, &swap_now](const QString& text) {
        if (swapped || !text.startsWith("Wenn Sie wirklich den Programmcode updaten")) return;
        swapped = true;
        swap_now();
      };
    // The PIN message and the confirmation, unless the run stops before them; then the
    // message about what is behind the box and the failure.
    if (moment != Before) {
      kv::set_next_msg_answer(kv::MsgAnswer::Ok);
      kv::set_next_msg_answer(kv::MsgAnswer::Left);
    }
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);

    const bool ended = update_ends_the_program();

    EXPECT_FALSE(ended);
    if (m.cpu == 0 && moment == Before) {
      // The update's own search finds no box: the programmer's error.
      EXPECT_TRUE(message_shown(" (error #1 at "));
    } else {
      EXPECT_TRUE(message_shown(m.reason));
      EXPECT_TRUE(message_shown(" (error #7 at "));
    }
    EXPECT_FALSE(success_told());
    expect_other_untouched();
    EXPECT_EQ(swapped, moment == Confirmation);
    kv::scripted_answers().on_shown = nullptr;
    TearDown();
    SetUp();
  }
}

INSTANTIATE_TEST_SUITE_P(Others, RunModule, ::testing::ValuesIn(kOtherModules),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kvtest
