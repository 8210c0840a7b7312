// The read and write commands end to end: the real main window (offscreen), its buttons
// clicked, a virtual programmer box with a module behind it.
#include "commands/module_commands.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <string>
#include <vector>

#include "commands/parameter_file_dialogs.h"
#include "commands_fixture.h"
#include "dialogs/scripted_answers.h"
#include "editor/editor_vars.h"
#include "editor/main_window.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "link/modisp.h"
#include "platform/window_port.h"
#include "texts/texts.h"
#include "transfer/editor_controls.h"

namespace kvtest {
namespace {

using kv::Bytes;

void click(const char* button) {
  kv::control<QPushButton>(button)->click();
}

struct Generation {
  kvfixture::Cpu cpu;
  const char* version;
  int32_t eeprom_size;
};

class ReadCommand : public CommandsTest, public ::testing::WithParamInterface<Generation> {};

// The texts a label shows during a command's waits, in their order, however long the link
// work between the waits takes.
class LabelTexts {
 public:
  explicit LabelTexts(const char* name) {
    QObject::connect(&watch_, &QTimer::timeout, [this, name] {
      const std::string now = kv::window().caption(name);
      if (shown.empty() || shown.back() != now) shown.push_back(now);
    });
    watch_.start(100);
  }
  std::vector<std::string> shown;

 private:
  QTimer watch_;
};

// A valid image of a served firmware fills the editor, lights the parameters lamp, enables
// both write buttons and re-applies the texts (the caption loses the module's version).
TEST_P(ReadCommand, ValidImageFillsTheEditor) {
  const Generation g = GetParam();
  start_module({.cpu = g.cpu, .version = g.version},
               valid_eeprom(g.version, g.eeprom_size, "Pumpe"));
  ASSERT_NE(kv::window().window_caption(), "KORVELINE");
  const std::string button_caption = caption("CBut_EEPfromKV");

  click("CBut_EEPfromKV");

  EXPECT_EQ(caption("LB_EEPInfo"), std::string("version=") + g.version);
  EXPECT_TRUE(kv::window().lamp(kv::Lamp::Parameters));
  EXPECT_TRUE(enabled("CBut_EEPtoKV"));
  EXPECT_TRUE(enabled("CBut_EEPtoFi"));
  EXPECT_EQ(kv::editor_text("Txte1"), "Pumpe");
  EXPECT_TRUE(kv::control<QWidget>("Txte1")->isEnabled());
  EXPECT_EQ(caption("CBut_EEPfromKV"), button_caption);
  EXPECT_EQ(kv::window().window_caption(), "KORVELINE");
  EXPECT_EQ(sounds_.back(), "complete.wav");
}

INSTANTIATE_TEST_SUITE_P(Generations, ReadCommand,
                         ::testing::Values(Generation{kvfixture::Cpu::ATmega644, "v1-02j-27", 2048},
                                           Generation{kvfixture::Cpu::ATmega32, "v1-02f-17", 1024}),
                         [](const auto& info) {
                           return std::string(info.param.version).substr(5, 1);
                         });

// Without the end marker the read fails: "Lesefehler" for ten seconds, then an empty label;
// the editor stays locked and the write buttons disabled.
TEST_F(ReadCommand, ImageWithoutEndMarkerIsAReadFailure) {
  start_module({}, kvfixture::eeprom_image({2048, std::nullopt, 3}));
  kv::window().set_enabled("CBut_EEPtoKV", true);
  const LabelTexts label("LB_EEPInfo");

  kv::CBut_EEPfromKV_Click();

  ASSERT_FALSE(label.shown.empty());
  EXPECT_EQ(label.shown.back(), "Lesefehler");
  EXPECT_EQ(caption("LB_EEPInfo"), "");
  EXPECT_FALSE(kv::window().lamp(kv::Lamp::Parameters));
  EXPECT_FALSE(enabled("CBut_EEPtoKV"));
  EXPECT_FALSE(enabled("CBut_EEPtoFi"));
  EXPECT_FALSE(kv::control<QWidget>("Txte1")->isEnabled());
  EXPECT_EQ(kv::modBuffer().eeplen, 0);
  EXPECT_EQ(sounds_.back(), "error.wav");
}

// A firmware without an address map: the selection says so, and the read fails.
TEST_F(ReadCommand, UnsupportedVersionFails) {
  start_module({.version = "v1-02j-99"}, kvfixture::eeprom_image({2048, 2000, 3}));
  kv::scripted_answers().shown_messages.clear();
  kv::scripted_answers().shown_boxes.clear();

  const LabelTexts label("LB_EEPInfo");

  kv::CBut_EEPfromKV_Click();

  // The selection's own message names the version and where newer files are found; the
  // image of a firmware without a map has no end marker to test: a read failure.
  const auto& messages = kv::scripted_answers().shown_messages;
  ASSERT_FALSE(messages.empty());
  const std::string prefix =
      "unbekannte Version:v1-02j-99, bitte downloaden Sie die neueste KV-Programmer.exe und "
      "das neueste Code-File (v*.kvb) von ";
  for (const QString& text : messages)
    EXPECT_EQ(text.toStdString().rfind(prefix, 0), 0u) << text.toStdString();
  EXPECT_TRUE(kv::scripted_answers().shown_boxes.empty());
  ASSERT_FALSE(label.shown.empty());
  EXPECT_EQ(label.shown.back(), "Lesefehler");
  EXPECT_EQ(sounds_.front(), "jodel.wav");
  EXPECT_EQ(sounds_.back(), "error.wav");
  EXPECT_EQ(caption("LB_EEPInfo"), "");
  EXPECT_FALSE(kv::window().lamp(kv::Lamp::Parameters));
  EXPECT_FALSE(enabled("CBut_EEPtoKV"));
}

class WriteCommand : public CommandsTest {
 protected:
  // A module read into the editor, its code file in the folder as the image's template.
  void read_module() {
    const Bytes eeprom = valid_eeprom("v1-02j-27", 2048, "Pumpe");
    start_module({}, eeprom);
    kvfixture::CodeFileOptions code = maker_code(kvfixture::Cpu::ATmega644, "v1-02j-27");
    code.eeprom = eeprom;
    write_kvb("v1-02j-27.kvb", kvfixture::code_file(code));
    kv::CBut_EEPfromKV_Click();
    ASSERT_TRUE(enabled("CBut_EEPtoKV"));
    map_ = kv::pee();
  }
  int32_t word(const Bytes& eeprom, kv::EepAddress address) const {
    return eeprom[static_cast<size_t>(*address)] + 256 * eeprom[static_cast<size_t>(*address + 1)];
  }
  kv::Pee map_;
};

// While the module is read or written, none of the module and file commands can start:
// their buttons are disabled, and the one that shows the percentage keeps its look.
// Afterwards each button has the state of the command's outcome: the read enables both
// write buttons, the write changes none.
TEST_F(WriteCommand, TheButtonsAreHeldWhileTheModuleIsReadOrWritten) {
  const Bytes eeprom = valid_eeprom("v1-02j-27", 2048, "Pumpe");
  start_module({}, eeprom);
  kvfixture::CodeFileOptions code = maker_code(kvfixture::Cpu::ATmega644, "v1-02j-27");
  code.eeprom = eeprom;
  write_kvb("v1-02j-27.kvb", kvfixture::code_file(code));
  for (const char* off : {"CBut_EEPtoKV", "CBut_EEPtoFi", "CBut_ROMtoKV"})
    kv::window().set_enabled(off, false);
  for (const char* on : {"CBut_EEPfromKV", "CBut_EEPfromFi", "CBut_ROMfromFi"})
    kv::window().set_enabled(on, true);
  const auto enabled_now = [this] { return enabled_commands(); };
  {
    HeldButtonsWatch read("CBut_EEPfromKV", enabled_now);
    click("CBut_EEPfromKV");
    EXPECT_EQ(read.seen, (std::vector<std::vector<std::string>>{{"CBut_EEPfromKV"}}));
  }
  const std::vector<std::string> after_read = {"CBut_EEPfromKV", "CBut_EEPfromFi", "CBut_ROMfromFi",
                                               "CBut_EEPtoKV", "CBut_EEPtoFi"};
  EXPECT_EQ(enabled_commands(), after_read);
  {
    HeldButtonsWatch write("CBut_EEPtoKV", enabled_now);
    click("CBut_EEPtoKV");
    EXPECT_EQ(write.seen, (std::vector<std::vector<std::string>>{{"CBut_EEPtoKV"}}));
  }
  EXPECT_EQ(sounds_.back(), "complete.wav");
  EXPECT_EQ(enabled_commands(), after_read);
}

// A PIN typed in the editor and still pending goes into both PIN words, whatever `ispi`
// holds, and is no longer pending; `ispi` reads the stored PIN back without leading zeros.
TEST_F(WriteCommand, PendingPinGoesIntoBothWords) {
  read_module();
  kv::module_values().ispi = "1234";
  kv::editor_vars().spi_pending = true;
  kv::frmMain().spi_pending_value = "0815";

  click("CBut_EEPtoKV");

  ASSERT_TRUE(box_->save());
  const Bytes eeprom = box_->eeprom();
  EXPECT_EQ(word(eeprom, map_.pee_spi), 815);
  EXPECT_EQ(word(eeprom, map_.pee_nspi), 815);
  EXPECT_FALSE(kv::editor_vars().spi_pending.value_or(false));
  EXPECT_EQ(kv::module_values().ispi, "815");
  EXPECT_EQ(sounds_.back(), "complete.wav");
}

// Without a pending PIN a valid `ispi` goes into both words; the editor's values go into
// the image; the button gets its caption back.
TEST_F(WriteCommand, EditorValuesAndPinReachTheModule) {
  read_module();
  const std::string button_caption = caption("CBut_EEPtoKV");
  kv::module_values().ispi = "0042";
  kv::set_editor_text("Txte1", "Tor");

  click("CBut_EEPtoKV");

  ASSERT_TRUE(box_->save());
  const Bytes eeprom = box_->eeprom();
  EXPECT_EQ(word(eeprom, map_.pee_spi), 42);
  EXPECT_EQ(word(eeprom, map_.pee_nspi), 42);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&eeprom[*map_.pee_name_e1])), "Tor");
  EXPECT_EQ(kv::module_values().ispi, "42");
  EXPECT_EQ(caption("CBut_EEPtoKV"), button_caption);
}

// With the module's EEPROM counted as erased the image goes unchanged apart from the PIN
// words, also when it names no firmware, as after a start that asked for a code update;
// once the module has confirmed it, the next write takes the editor's values.
TEST_F(WriteCommand, ErasedModuleGetsTheImageUnchangedOnce) {
  read_module();
  kv::module_values().eep_erased = true;
  kv::modBuffer().versioneep.clear();
  kv::set_editor_text("Txte1", "Tor");
  sounds_.clear();

  click("CBut_EEPtoKV");
  EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), "complete.wav"), 1);
  EXPECT_TRUE(kv::scripted_answers().shown_messages.empty());
  kv::modBuffer().versioneep = "v1-02j-27";  // as a read of the module gives it
  ASSERT_TRUE(box_->save());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&box_->eeprom()[*map_.pee_name_e1])),
            "Pumpe");
  EXPECT_EQ(word(box_->eeprom(), map_.pee_spi), 7261);

  kv::set_editor_text("Txte1", "Tor");
  click("CBut_EEPtoKV");
  ASSERT_TRUE(box_->save());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&box_->eeprom()[*map_.pee_name_e1])), "Tor");
}

// The module runs v1-02h-22; "Einstellungen aus File" takes the code file v1-02h-23.kvb,
// whose default image is laid out for another firmware (its end marker elsewhere than at
// 1059). The write sends nothing: "error.wav" and a message naming both versions, in the
// chosen language, with the normal pointer. The module's EEPROM keeps every byte and still
// reads; the typed PIN stays pending, the lamps and buttons as they were, and the image as it
// was loaded (not the one prepared for the module, with the pending PIN) can still be saved.
TEST_F(WriteCommand, AnImageOfAnotherFirmwareIsNotSent) {
  const Bytes eeprom = valid_eeprom("v1-02h-22", 2048, "Pumpe");
  start_module({.version = "v1-02h-22"}, eeprom);
  kv::CBut_EEPfromKV_Click();
  ASSERT_TRUE(enabled("CBut_EEPtoKV"));
  kvfixture::CodeFileOptions code = maker_code(kvfixture::Cpu::ATmega644, "v1-02h-23");
  code.eeprom = valid_eeprom("v1-02h-23", 2048, "Halle");
  write_kvb("v1-02h-23.kvb", kvfixture::code_file(code));
  kv::set_next_file_answer("v1-02h-23.kvb");
  kv::CBut_EEPfromFi_Click();
  ASSERT_EQ(kv::modBuffer().versioneep, "v1-02h-23");
  ASSERT_EQ(kv::editor_text("Txte1"), "Halle");
  ASSERT_TRUE(enabled("CBut_EEPtoKV"));
  // The loaded image as a save gives it before the write.
  kv::set_next_file_answer("Halle23a");
  kv::CBut_EEPtoFi_Click();
  const Bytes loaded = read_kvb("Halle23a.kvb");
  ASSERT_EQ(loaded.size(), 2048u + 10u);
  const auto image = kv::modBuffer().eep;
  kv::editor_vars().spi_pending = true;
  kv::frmMain().spi_pending_value = "0815";
  const std::string button_caption = caption("CBut_EEPtoKV");
  const std::vector<std::string> commands = enabled_commands();
  sounds_.clear();
  kv::scripted_answers().shown_messages.clear();
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  PointerAtMessages pointer;

  click("CBut_EEPtoKV");

  EXPECT_EQ(sounds_, std::vector<std::string>{"error.wav"});
  ASSERT_EQ(kv::scripted_answers().shown_messages.size(), 1u);
  EXPECT_EQ(kv::scripted_answers().shown_messages[0].toStdString(),
            "Einstellungen nicht geschrieben: sie gehören zur Version v1-02h-23, der "
            "KORVELINE hat die Version v1-02h-22");
  ASSERT_EQ(pointer.shown.size(), 1u);
  EXPECT_FALSE(pointer.shown[0].busy);
  EXPECT_TRUE(kv::editor_vars().spi_pending.value_or(false));
  EXPECT_EQ(caption("CBut_EEPtoKV"), button_caption);
  EXPECT_EQ(enabled_commands(), commands);
  EXPECT_TRUE(kv::window().lamp(kv::Lamp::Parameters));
  EXPECT_EQ(kv::editor_text("Txte1"), "Halle");

  kv::main_texte_uk();
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  EXPECT_EQ(kv::parameter_write(), -1);
  ASSERT_EQ(kv::scripted_answers().shown_messages.size(), 2u);
  EXPECT_EQ(kv::scripted_answers().shown_messages[1].toStdString(),
            "Parameters not written: they belong to the Version v1-02h-23, the KORVELINE runs "
            "the Version v1-02h-22");

  ASSERT_TRUE(box_->save());
  EXPECT_EQ(box_->eeprom(), eeprom);
  // Not the image prepared for the module, with the editor's values and the pending PIN in
  // both words: the save takes the editor's values anew, so only the image itself shows it.
  EXPECT_EQ(kv::modBuffer().eep, image);
  kv::set_next_file_answer("Halle23");
  kv::CBut_EEPtoFi_Click();
  const Bytes saved = read_kvb("Halle23.kvb");
  EXPECT_EQ(saved, loaded);
  EXPECT_EQ(std::string(saved.end() - 10, saved.end()), std::string("v1-02h-23") + '\0');
  map_ = kv::pee();
  EXPECT_NE(word(saved, map_.pee_spi), 815);
  kv::CBut_EEPfromKV_Click();
  EXPECT_EQ(caption("LB_EEPInfo"), "version=v1-02h-22");
  EXPECT_EQ(kv::editor_text("Txte1"), "Pumpe");
  EXPECT_EQ(sounds_.back(), "complete.wav");
}

// A byte that never sticks: the write fails, "error.wav", `ispi` unchanged; the PIN typed
// in the editor stays pending with its value for the next write, and the editor is not
// filled from the image that the module did not take.
TEST_F(WriteCommand, FailedWriteKeepsThePin) {
  const Bytes eeprom = valid_eeprom("v1-02j-27", 2048, "Pumpe");
  kv::peev1_02_ini("v1-02j-27");
  const int32_t name = *kv::pee().pee_name_e1;
  start_module({}, eeprom, {"--stuck-eeprom", std::to_string(name)});
  kv::CBut_EEPfromKV_Click();
  const std::string shown_pin = kv::editor_text("TxTspi").value();
  ASSERT_NE(shown_pin, "0815");
  const kv::EdValue second_word = kv::editor_vars().s_nspi;
  kv::module_values().ispi = "1234";
  kv::editor_vars().spi_pending = true;
  kv::frmMain().spi_pending_value = "0815";
  kv::set_editor_text("Txte1", "Tor");
  kv::scripted_answers().box.push_back(kv::MessageBoxAnswer::Ok);

  EXPECT_EQ(kv::parameter_write(), 0);
  EXPECT_EQ(kv::module_values().ispi, "1234");
  EXPECT_EQ(sounds_.back(), "error.wav");
  ASSERT_EQ(kv::scripted_answers().shown_boxes.size(), 1u);
  EXPECT_TRUE(kv::editor_vars().spi_pending.value_or(false));
  EXPECT_EQ(kv::frmMain().spi_pending_value, "0815");
  EXPECT_EQ(kv::editor_text("TxTspi"), shown_pin);
  EXPECT_EQ(kv::editor_vars().s_nspi, second_word);

  // The next write puts the typed PIN, 815 = 0x032F, into both words again.
  kv::scripted_answers().box.push_back(kv::MessageBoxAnswer::Ok);
  EXPECT_EQ(kv::parameter_write(), 0);
  const auto& image = kv::modBuffer().eep;
  EXPECT_EQ(image[1513], 0x2F);
  EXPECT_EQ(image[1514], 0x03);
  EXPECT_EQ(image[1645], 0x2F);
  EXPECT_EQ(image[1646], 0x03);
}

// A click on the read button and a second click on the write button while a write runs
// start nothing: the module ends with exactly the image the write composed, and both
// buttons get their own captions back.
TEST_F(WriteCommand, ReadAndWriteClickedDuringAWriteStartNothing) {
  read_module();
  kv::frmMain().show();
  kv::set_editor_text("Txte1", "Tor");
  const std::string read_caption = caption("CBut_EEPfromKV");
  const std::string write_caption = caption("CBut_EEPtoKV");
  bool during_write = false;
  std::vector<uint8_t> intended;
  QTimer::singleShot(300, [&] {
    during_write = kv::module_busy();
    const auto& eep = kv::modBuffer().eep;
    intended.assign(eep.begin(), eep.begin() + kv::modBuffer().eeplen + 1);
    click("CBut_EEPfromKV");
    click("CBut_EEPtoKV");
  });

  click("CBut_EEPtoKV");

  ASSERT_TRUE(during_write);
  EXPECT_EQ(caption("CBut_EEPfromKV"), read_caption);
  EXPECT_EQ(caption("CBut_EEPtoKV"), write_caption);
  EXPECT_EQ(sounds_.back(), "complete.wav");
  ASSERT_TRUE(box_->save());
  const Bytes eeprom = box_->eeprom();
  ASSERT_EQ(intended.size(), 2048u);
  int differing = 0;
  for (size_t i = 0; i < intended.size(); ++i) differing += eeprom[i] != intended[i] ? 1 : 0;
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&eeprom[*map_.pee_name_e1])), "Tor");
}

// Build 8 with PIN words that differ (484 against 616): the second PIN word lies at 1008,
// a placeholder that no write of the PIN reaches, while the first word gets the PIN.
TEST_F(WriteCommand, Build8LeavesItsPlaceholderSecondPinWordAlone) {
  Bytes eeprom = valid_eeprom("v1-02c-08", 1024, "Pumpe");
  eeprom[484] = 0x67;  // 4711
  eeprom[485] = 0x12;
  eeprom[616] = 0x00;
  eeprom[617] = 0x00;
  eeprom[1008] = 0x5A;
  eeprom[1009] = 0xA5;
  start_module({.cpu = kvfixture::Cpu::ATmega32, .version = "v1-02c-08"}, eeprom);
  ASSERT_EQ(kv::pee().pee_nspi, 1008);
  kv::CBut_EEPfromKV_Click();
  ASSERT_TRUE(enabled("CBut_EEPtoKV"));
  ASSERT_EQ(kv::pee().pee_nspi, 1008);
  kv::module_values().ispi = "0042";

  click("CBut_EEPtoKV");

  ASSERT_TRUE(box_->save());
  const Bytes after = box_->eeprom();
  EXPECT_EQ(after[484] + 256 * after[485], 42);
  EXPECT_EQ(after[1008], 0x5A);
  EXPECT_EQ(after[1009], 0xA5);
  EXPECT_EQ(sounds_.back(), "complete.wav");
}

}  // namespace
}  // namespace kvtest
