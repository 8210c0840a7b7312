// End to end through the virtual programmer box: the module's EEPROM read over the link
// fills the editor, the editor's image written back leaves the module's EEPROM as it was,
// and a field changed in the editor reaches exactly its own bytes in the module.
#include <gtest/gtest.h>

#include "editor/editor_vars.h"
#include "fixture.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "link/modisp.h"
#include "platform/serial.h"
#include "support/box_launcher.h"
#include "transfer/editor_controls.h"
#include "transfer/eep_fields.h"
#include "transfer/transfer.h"
#include "transfer_fixture.h"

namespace kvtest {
namespace {

using kv::Bytes;

struct Module {
  const char* version;
  int cpu;
  int32_t eeprom_size;
};

class TransferBox : public TransferTest, public ::testing::WithParamInterface<Module> {
 protected:
  void SetUp() override {
    TransferTest::SetUp();
    kv::reset_modISP();
    kv::modISP().fatal_wait_ms = 50;
    kv::modISP().receive_slack_ms = kvtest::kBoxReceiveSlackMs;
    kv::set_mscomm(nullptr);
  }
  void TearDown() override {
    kv::mscomm().close();
    kv::reset_live_eeprom_reader();
    TransferTest::TearDown();
  }
};

TEST_P(TransferBox, ReadShowWriteBackAndChangeOneField) {
  const Module m = GetParam();
  // The module was set up from the maker's code file: the bytes without a field hold its
  // defaults, the fields their own values.
  const auto fields = moved_fields(m.version);
  ASSERT_EQ(kv::eeplen_for_map() + 1, m.eeprom_size);
  const Bytes defaults = template_pattern(m.eeprom_size);
  Bytes module = defaults;
  for (const MovedField& f : fields)
    std::copy(f.bytes.begin(), f.bytes.end(), module.begin() + f.address);
  write_template(m.version, defaults);

  // The module runs the firmware the image is made for: the write goes only into such a one.
  kvfixture::CodeFileOptions code;
  code.cpu = m.cpu == 644 ? kvfixture::Cpu::ATmega644 : kvfixture::Cpu::ATmega32;
  code.code_length = 8192;
  code.calib.version = m.version;
  BoxLauncher box({.cpu = m.cpu, .flash = kvfixture::flash_memory(code), .eeprom = module});
  ASSERT_TRUE(box.start()) << box.error();
  ASSERT_EQ(kv::OpenComPort(), 1);

  // Read the parameters from the module into the editor.
  auto& mb = kv::modBuffer();
  mb.versionrom = m.version;
  kv::module_values().ispi = "1234";
  kv::peev1_02_ini(mb.versionrom);
  kv::EEPread();
  ASSERT_TRUE(kv::modISP().eep_valid);
  mb.versioneep = m.version;
  kv::eepv1_02_nach_console(mb.versioneep);
  const kv::Pee& p = kv::pee();
  EXPECT_EQ(kv::editor_text("Txte1"), kv::read_eep_text(p.pee_name_e1, 10));
  EXPECT_EQ(kv::editor_text("TxtAN"), kv::read_eep_text(p.pee_name_an, 10));
  EXPECT_EQ(kv::editor_text("Txte4_ug"), "-32768");
  EXPECT_EQ(kv::editor_value("CBe1_fl"), 1);

  // Written back unchanged: the module's EEPROM is as it was.
  kv::console_nach_eepv1_02(mb.versioneep);
  ASSERT_EQ(kv::EEPwrite(), 1);
  ASSERT_TRUE(box.save()) << box.error();
  EXPECT_EQ(box.eeprom(), module);

  // One name, one limit and one flag box changed: only their bytes change in the module.
  kv::set_editor_text("Txte2", "Pumpe2");
  kv::set_editor_text("Txte4_og", " 123");
  kv::set_editor_value("CBe3_al", 1 - *kv::editor_value("CBe3_al"));
  kv::console_nach_eepv1_02(mb.versioneep);
  ASSERT_EQ(kv::EEPwrite(), 1);
  ASSERT_TRUE(box.stop()) << box.error();

  Bytes expected = module;
  const int32_t name = *p.pee_name_e2;
  std::copy(defaults.begin() + name, defaults.begin() + name + 11, expected.begin() + name);
  const std::string pumpe("Pumpe2\0", 7);
  std::copy(pumpe.begin(), pumpe.end(), expected.begin() + name);
  expected[static_cast<size_t>(*p.pee_og_e4)] = 123;
  expected[static_cast<size_t>(*p.pee_og_e4) + 1] = 0;
  expected[static_cast<size_t>(*p.pee_flags_e3)] ^= 0x01;
  EXPECT_EQ(box.eeprom(), expected);
  EXPECT_TRUE(window_.message_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Modules, TransferBox,
                         ::testing::Values(Module{"v1-02j-27", 644, 2048},
                                           Module{"v1-02f-17", 32, 1024}),
                         [](const auto& info) { return std::to_string(info.param.cpu); });

}  // namespace
}  // namespace kvtest
