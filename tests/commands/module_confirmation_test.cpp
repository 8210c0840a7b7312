// Each module operation confirms its module at its end: another module put behind the box in
// the middle of a read, a parameter write, a code update's flash write or its parameter
// write (the box exchanges its module while its port stays open), or before a parameter
// file's live reads. Nothing of the other module is taken as the run's module's, no success
// is told, and the message says what is behind the box.
#include <gtest/gtest.h>

#include <QPushButton>
#include <algorithm>
#include <string>
#include <vector>

#include "commands/code_file_dialog.h"
#include "commands/module_commands.h"
#include "commands/parameter_file_dialogs.h"
#include "commands_fixture.h"
#include "dialogs/scripted_answers.h"
#include "editor/main_window.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "link/modisp.h"
#include "platform/serial.h"
#include "support/module_reasons.h"
#include "transfer/editor_controls.h"

namespace kvtest {
namespace {

using kv::Bytes;

constexpr const char* kAnotherModule = kvtest::kReasonAnotherModule;
constexpr const char* kNoModule = kvtest::kReasonNoModule;
constexpr const char* kNoBox = kvtest::kReasonNoBox;

enum class Moment {
  Read,
  ParameterWrite,
  AfterTheErase,
  FlashWrite,
  UpdatesParameterWrite,
  FileLoad
};

struct MomentRow {
  const char* name;
  Moment moment;
  // The box's command after which the other module is behind it (--swap-after); the file
  // load gets it while the port is closed and opened again.
  const char* swap_after;
};
const MomentRow kMoments[] = {
    {"Read", Moment::Read, "1000:A0"},                     // the 1000th EEPROM byte read
    {"ParameterWrite", Moment::ParameterWrite, "700:C0"},  // the 700th EEPROM byte written
    {"AfterTheErase", Moment::AfterTheErase, "1:AC"},      // the chip erase
    {"FlashWrite", Moment::FlashWrite, "16:4C"},           // the 16th of 32 pages
    {"UpdatesParameterWrite", Moment::UpdatesParameterWrite, "700:C0"},
    {"FileLoad", Moment::FileLoad, ""},
};

// What is put behind the box instead of the run's module (ATmega644, 15123, v1-02j-27).
struct BehindRow {
  const char* name;
  int cpu;  // 0: no box (the port closed)
  ModuleSpec module;
  const char* signature;  // its signature answer; empty: its processor's
  const char* reason;
};
const BehindRow kBehind[] = {
    {"AnotherSerialNumber", 644, {.serial = "15124"}, "", kAnotherModule},
    {"AnotherProcessor",
     32,
     {.cpu = kvfixture::Cpu::ATmega32, .version = "v1-02f-17"},
     "",
     kAnotherModule},
    {"NoneAnswering", 644, {.serial = "15124"}, "000000", kNoModule},
    {"NoBox", 0, {}, "", kNoBox},
};

struct Case {
  MomentRow moment;
  BehindRow behind;
};

// A box unplugged while its port stays open ends the program with the receive time-out:
// no box is a row only where the port is closed and opened again.
std::vector<Case> cases() {
  std::vector<Case> all;
  for (const MomentRow& m : kMoments)
    for (const BehindRow& b : kBehind)
      if (b.cpu != 0 || m.moment == Moment::FileLoad) all.push_back({m, b});
  return all;
}

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.moment.name << "/" << c.behind.name;
}

// The module's own bytes that a parameter file's image takes live: the SIM status byte and
// the two counters, low byte first.
struct LiveBytes {
  uint8_t simleer;
  int ez, sz;
};
constexpr LiveBytes kRunsLive{0, 0x0102, 0x0304};
constexpr LiveBytes kOthersLive{1, 0x0A0B, 0x0C0D};
constexpr LiveBytes kFilesLive{2, 0x5151, 0x5252};

void put_live(Bytes& eeprom, const kv::Pee& map, const LiveBytes& live) {
  eeprom[static_cast<size_t>(*map.pee_simleer)] = live.simleer;
  for (const auto& [address, value] : {std::pair{map.pee_ez, live.ez}, {map.pee_sz, live.sz}}) {
    eeprom[static_cast<size_t>(*address)] = static_cast<uint8_t>(value & 0xFF);
    eeprom[static_cast<size_t>(*address + 1)] = static_cast<uint8_t>(value >> 8);
  }
}

template <typename Memory>
LiveBytes live_of(const Memory& eeprom, const kv::Pee& map) {
  const auto word = [&](kv::EepAddress a) {
    return eeprom[static_cast<size_t>(*a)] + 256 * eeprom[static_cast<size_t>(*a + 1)];
  };
  return {eeprom[static_cast<size_t>(*map.pee_simleer)], word(map.pee_ez), word(map.pee_sz)};
}

bool operator==(const LiveBytes& a, const LiveBytes& b) {
  return a.simleer == b.simleer && a.ez == b.ez && a.sz == b.sz;
}

void PrintTo(const LiveBytes& l, std::ostream* os) {
  *os << int{l.simleer} << ", " << l.ez << ", " << l.sz;
}

// The map of a version, and a valid image of it, leaving the map in use as it was.
kv::Pee map_of(const std::string& version) {
  const kv::Pee in_use = kv::pee();
  kv::peev1_02_ini(version);
  const kv::Pee map = kv::pee();
  kv::pee() = in_use;
  return map;
}

Bytes image_of(const std::string& version, int32_t size, const std::string& e1_name) {
  const kv::Pee in_use = kv::pee();
  Bytes image = valid_eeprom(version, size, e1_name);
  kv::pee() = in_use;
  return image;
}

class ModuleConfirmedAtTheEnd : public CommandsTest, public ::testing::WithParamInterface<Case> {
 protected:
  // The run's module with the maker's code file loaded, its backup in the folder and its
  // parameters read into the editor.
  void prepare() {
    map_ = map_of(spec_.version);
    run_eeprom_ = image_of(spec_.version, 2048, "Pumpe");
    put_live(run_eeprom_, map_, kRunsLive);
    ASSERT_NO_FATAL_FAILURE(start_module(spec_, run_eeprom_));
    kv::CBut_EEPfromKV_Click();
    ASSERT_EQ(kv::editor_text("Txte1"), "Pumpe");
    kvfixture::CodeFileOptions code = maker_code(kvfixture::Cpu::ATmega644, spec_.version);
    code.eeprom = image_of(spec_.version, 2048, "Default");
    write_kvb(spec_.version + ".kvb", kvfixture::code_file(code));
    write_module_backup(spec_);
    kv::set_next_file_answer(spec_.version + ".kvb");
    kv::CBut_ROMfromFi_Click();
    ASSERT_TRUE(enabled("CBut_ROMtoKV"));
    ASSERT_EQ(kv::editor_text("Txte1"), "Pumpe");
  }

  // The other module behind the box: exchanged by the box in the middle of the operation, or
  // put there with the port closed and opened again.
  void put_other_behind_box() {
    const auto& [m, b] = GetParam();
    if (b.cpu == 0) {
      ASSERT_NO_FATAL_FAILURE(swap_module(0, {}, {}));
      return;
    }
    other_flash_ = module_flash(b.module, module_calib_block(b.module));
    const Bytes& other_flash = other_flash_;
    const kv::Pee map = map_of(b.module.version);
    other_eeprom_ = image_of(b.module.version, b.cpu == 32 ? 1024 : 2048, "Tor");
    Bytes& other_eeprom = other_eeprom_;
    put_live(other_eeprom, map, kOthersLive);
    const std::string signature = b.signature;
    if (m.moment == Moment::FileLoad) {
      std::vector<std::string> args;
      if (!signature.empty()) args = {"--signature", signature};
      ASSERT_NO_FATAL_FAILURE(swap_module(b.cpu, other_flash, other_eeprom, args));
      return;
    }
    ASSERT_TRUE(box_->save());
    const Bytes run_flash = box_->flash();
    const Bytes run_eeprom = box_->eeprom();
    std::vector<std::string> args;
    if (!signature.empty()) args = {"--swap-signature", signature};
    ASSERT_NO_FATAL_FAILURE(swap_module(BoxConfig{.cpu = 644,
                                                  .flash = run_flash,
                                                  .eeprom = run_eeprom,
                                                  .args = args,
                                                  .swap_after = m.swap_after,
                                                  .swap_cpu = b.cpu,
                                                  .swap_flash = other_flash,
                                                  .swap_eeprom = other_eeprom}));
  }

  // Runs the operation with the answers it asks for; false when it ended the program, as
  // only a successful code update does.
  bool run_operation() {
    switch (GetParam().moment.moment) {
      case Moment::Read:
        kv::set_next_msg_answer(kv::MsgAnswer::Ok);
        kv::CBut_EEPfromKV_Click();
        return true;
      case Moment::ParameterWrite:
        kv::set_next_msg_answer(kv::MsgAnswer::Ok);
        kv::CBut_EEPtoKV_Click();
        return true;
      case Moment::FileLoad: {
        Bytes file = image_of(spec_.version, 2048, "Halle");
        put_live(file, map_, kFilesLive);
        for (char c : spec_.version) file.push_back(static_cast<uint8_t>(c));
        file.push_back(0);
        write_kvb("Halle.kvb", file);
        kv::set_next_file_answer("Halle.kvb");
        kv::set_next_msg_answer(kv::MsgAnswer::Ok);
        kv::CBut_EEPfromFi_Click();
        return true;
      }
      default:
        break;
    }
    answer_value("frmserialnumber", std::nullopt);
    answer_value("frmspi", QStringLiteral("4321"));
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);    // the PIN
    kv::set_next_msg_answer(kv::MsgAnswer::Left);  // the confirmation
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);    // what is behind the box
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);    // the update failed
    try {
      kv::CBut_ROMtoKV_Click();
    } catch (const ProgramEnded&) {
      return false;
    }
    return true;
  }

  bool message_shown(const std::string& part) const {
    const auto& shown = kv::scripted_answers().shown_messages;
    return std::any_of(shown.begin(), shown.end(), [&](const QString& text) {
      return text.toStdString().find(part) != std::string::npos;
    });
  }
  int played(const char* sound) const {
    return static_cast<int>(std::count(sounds_.begin(), sounds_.end(), sound));
  }

  ModuleSpec spec_{.code_length = 8192};
  kv::Pee map_;
  Bytes run_eeprom_, other_flash_, other_eeprom_;
};

TEST_P(ModuleConfirmedAtTheEnd, NothingOfAnotherModuleIsTakenAndNoSuccessIsTold) {
  const auto& [m, b] = GetParam();
  ASSERT_NO_FATAL_FAILURE(prepare());
  const auto image = kv::modBuffer().eep;
  const kv::ModuleValues values = kv::module_values();
  const std::string status = caption("LB_KVInfo");
  ASSERT_NO_FATAL_FAILURE(put_other_behind_box());
  sounds_.clear();
  kv::scripted_answers().shown_messages.clear();

  EXPECT_TRUE(run_operation());

  if (m.moment != Moment::FileLoad) {
    EXPECT_TRUE(box_->wait_for_log("module exchanged"));  // the box got to the moment
  }
  EXPECT_TRUE(message_shown(b.reason));
  EXPECT_EQ(played("complete.wav"), 0);
  EXPECT_GE(played("error.wav"), 1);
  EXPECT_FALSE(message_shown("erfolgreich"));
  EXPECT_EQ(kv::scripted_answers().unanswered, 0);
  // What the program knows of the run's module is the run's module's.
  EXPECT_EQ(kv::modBuffer().seriennummer, "15123");
  EXPECT_EQ(kv::modBuffer().versionrom, "v1-02j-27");
  EXPECT_EQ(kv::module_values().iguthaben, values.iguthaben);
  const bool update = m.moment == Moment::AfterTheErase || m.moment == Moment::FlashWrite ||
                      m.moment == Moment::UpdatesParameterWrite;
  if (update) {
    EXPECT_TRUE(message_shown(" (error #"));
    // The flash write itself finds the other module: the update does not go on to its
    // parameter write.
    if (m.moment != Moment::UpdatesParameterWrite) {
      EXPECT_TRUE(message_shown(" (error #7 at "));
    }
  } else {
    EXPECT_EQ(caption("LB_KVInfo"), status);
    EXPECT_EQ(kv::module_values().ispi, values.ispi);
  }
  if (m.moment == Moment::FileLoad) {
    // The file's image, with the live bytes last read from the run's module.
    EXPECT_EQ(kv::editor_text("Txte1"), "Halle");
    EXPECT_EQ(live_of(kv::modBuffer().eep, map_), kRunsLive);
  } else {
    EXPECT_EQ(kv::editor_text("Txte1"), "Pumpe");
  }
  if (m.moment == Moment::Read || m.moment == Moment::ParameterWrite) {
    EXPECT_EQ(kv::modBuffer().eep, image);
  }
  // Put behind the box right after the erase, the other module gets no page.
  if (m.moment == Moment::AfterTheErase) {
    ASSERT_TRUE(box_->save());
    EXPECT_EQ(box_->swap_flash(), other_flash_);
    EXPECT_EQ(box_->swap_eeprom(), other_eeprom_);
  }
}

INSTANTIATE_TEST_SUITE_P(Moments, ModuleConfirmedAtTheEnd, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                           return std::string(info.param.moment.name) + "_" +
                                  info.param.behind.name;
                         });

// Without the run's module behind the box, the file's image keeps the file's own live bytes
// where the program has read none of the run's module.
class FileLoadLiveBytes : public CommandsTest {};

TEST_F(FileLoadLiveBytes, WithoutAnyReadOfTheRunsModuleTheFilesOwnStay) {
  const ModuleSpec mod;
  const kv::Pee map = map_of(mod.version);
  ASSERT_NO_FATAL_FAILURE(start_module(mod, image_of(mod.version, 2048, "Pumpe")));
  Bytes file = image_of(mod.version, 2048, "Halle");
  put_live(file, map, kFilesLive);
  for (char c : mod.version) file.push_back(static_cast<uint8_t>(c));
  file.push_back(0);
  write_kvb("Halle.kvb", file);
  ASSERT_NO_FATAL_FAILURE(swap_module(0, {}, {}));
  kv::set_next_file_answer("Halle.kvb");
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);

  kv::CBut_EEPfromFi_Click();

  EXPECT_EQ(kv::editor_text("Txte1"), "Halle");
  EXPECT_EQ(live_of(kv::modBuffer().eep, map), kFilesLive);
  EXPECT_EQ(kv::scripted_answers().shown_messages, std::vector<QString>{QString::fromUtf8(kNoBox)});
}

// A module whose flash holds the maker's "xxxxx" gets the serial number confirmed for its
// update: from the erase on that is the run's module's, so the checks after the erase and at
// the flash write's end find the run's module, and the update succeeds.
class UpdateOfAModuleWithoutSerialNumber : public CommandsTest {};

TEST_F(UpdateOfAModuleWithoutSerialNumber, TheConfirmedNumberIsTheRunsModulesFromTheErase) {
  const ModuleSpec module{.serial = "xxxxx"};
  const ModuleSpec confirmed{.serial = "15123"};
  ASSERT_NO_FATAL_FAILURE(start_module(module, image_of(module.version, 2048, "Pumpe")));
  kvfixture::CodeFileOptions code = maker_code(kvfixture::Cpu::ATmega644, module.version);
  code.eeprom = image_of(module.version, 2048, "Default");
  write_kvb(module.version + ".kvb", kvfixture::code_file(code));
  write_module_backup(confirmed);
  answer_value("frmserialnumber", QStringLiteral("15123"));  // asked by the code-file load
  kv::set_next_file_answer(module.version + ".kvb");
  kv::CBut_ROMfromFi_Click();
  ASSERT_TRUE(enabled("CBut_ROMtoKV"));
  answer_value("frmserialnumber", QStringLiteral("15123"));
  answer_value("frmspi", QStringLiteral("4321"));
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);    // the PIN
  kv::set_next_msg_answer(kv::MsgAnswer::Left);  // the confirmation
  kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);

  EXPECT_THROW(kv::CBut_ROMtoKV_Click(), ProgramEnded);

  ASSERT_FALSE(kv::scripted_answers().shown_boxes.empty());
  EXPECT_EQ(kv::scripted_answers().shown_boxes.back(),
            "update erfolgreich, das Programm wird nun beendet");
  ASSERT_TRUE(box_->stop());
  const Bytes flash = box_->flash();
  const size_t b = static_cast<size_t>(kvfixture::calib_address(module.cpu));
  EXPECT_EQ(Bytes(flash.begin() + b + 12, flash.begin() + b + 17),
            Bytes({'1', '5', '1', '2', '3'}));
}

}  // namespace
}  // namespace kvtest
