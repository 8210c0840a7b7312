// The link through the serial port against the virtual programmer box: the port search,
// whole memories moved and compared with what the box holds, and the box's faults.
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "link/modisp.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "platform/wait.h"
#include "support/box_launcher.h"
#include "support/test_env.h"

namespace {

using kvtest::BoxConfig;
using kvtest::BoxLauncher;

class LinkBox : public kvtest::KvTest {
 protected:
  void SetUp() override {
    KvTest::SetUp();
    kv::reset_modISP();
    kv::reset_pee();
    kv::modISP().fatal_wait_ms = 50;
    kv::modISP().receive_slack_ms = kvtest::kBoxReceiveSlackMs;
    kv::set_mscomm(nullptr);
  }
  void TearDown() override {
    kv::mscomm().close();
    kv::reset_live_eeprom_reader();
    KvTest::TearDown();
  }

  // Starts a box on COM1 and finds it with the port search.
  std::unique_ptr<BoxLauncher> found_box(BoxConfig config) {
    auto box = std::make_unique<BoxLauncher>(std::move(config));
    EXPECT_TRUE(box->start()) << box->error();
    EXPECT_EQ(kv::OpenComPort(), 1);
    return box;
  }
};

std::vector<uint8_t> pattern(size_t n, int seed) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = static_cast<uint32_t>(seed) * 2654435761U + 1;
  for (auto& b : bytes) {
    x = x * 1103515245U + 12345U;
    b = static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

TEST_F(LinkBox, SearchFindsTheBoxBehindPortsThatCannotBeOpened) {
  BoxLauncher box({.cpu = 323, .com = 3});
  ASSERT_TRUE(box.start()) << box.error();
  // COM1 names a device that does not exist, COM2 a plain file.
  write_file("not-a-port", {1, 2, 3});
  kv::SaveSetting("Ports", "COM2", path("not-a-port"));

  EXPECT_EQ(kv::OpenComPort(), 3);
  const auto& isp = kv::modISP();
  EXPECT_EQ(isp.portresult[1], kv::kComErrNoSuchPort);
  EXPECT_EQ(isp.portresult[2], kv::kComErrSettingsRefused);
  EXPECT_EQ(isp.portresult[3], 0);
  EXPECT_EQ(isp.cpu, 323);
  EXPECT_EQ(kv::modBuffer().romcalibstart, 40);
  EXPECT_TRUE(kv::module_values().eep_erased.value());  // an erased EEPROM
  EXPECT_TRUE(window_.lamp(kv::Lamp::Module));
  EXPECT_TRUE(window_.message_boxes.empty());
}

TEST_F(LinkBox, SignaturesChooseTheProcessorAndByteOneTheErasedFlag) {
  struct Case {
    int box_cpu;
    std::vector<std::string> args;
    uint8_t byte1;
    int cpu, romcalibstart;
    bool erased;
  } cases[] = {
      {32, {}, 0x12, 32, 42, false},
      {323, {}, 0xFF, 323, 40, true},
      {644, {}, 0x00, 644, 56, false},
      {32, {"--signature", "1E950F"}, 0xFF, 32, 42, true},
      {644, {"--signature", "1E9609"}, 0x01, 644, 56, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.box_cpu);
    std::vector<uint8_t> eeprom(c.box_cpu == 644 ? 2048 : 1024, 0x55);
    eeprom[1] = c.byte1;
    kv::module_values().eep_erased.reset();
    auto box = found_box({.cpu = c.box_cpu, .eeprom = eeprom, .args = c.args});
    EXPECT_EQ(kv::modISP().cpu, c.cpu);
    EXPECT_EQ(kv::modBuffer().romcalibstart, c.romcalibstart);
    EXPECT_EQ(kv::modBuffer().romcaliblen, 66);
    EXPECT_EQ(kv::module_values().eep_erased, c.erased);
    EXPECT_TRUE(window_.lamp(kv::Lamp::Module));
    kv::mscomm().close();
  }
}

TEST_F(LinkBox, IdentificationFaults) {
  struct Case {
    std::vector<std::string> args;
    int found;
    size_t message_boxes;
  } cases[] = {
      {{"--no-ident"}, 1, 0},
      {{"--wrong-ident", "once"}, 1, 0},
      {{"--wrong-ident", "always"}, 0, 1},
      {{"--signature", "1E9402"}, 0, 0},
      {{"--no-echo"}, 0, 0},
      {{"--silent"}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front());
    window_.message_boxes.clear();
    BoxLauncher box({.args = c.args});
    ASSERT_TRUE(box.start()) << box.error();
    EXPECT_EQ(kv::OpenComPort(), c.found);
    EXPECT_EQ(window_.message_boxes.size(), c.message_boxes);
    if (c.message_boxes == 1) {
      EXPECT_EQ(window_.message_boxes[0], "PC-Programmer gelesen:WRONGBOX, erwartet:KVISP2.1");
    }
  }
  EXPECT_TRUE(ends_.empty());
}

// Each search of a run says what it found itself, whatever an earlier search found: a box
// whose module does not answer, then no box at all; a box with a processor the link does not
// know, then no box again.
TEST_F(LinkBox, EachSearchSaysWhatItFound) {
  struct Step {
    const char* what;
    bool box;
    std::vector<std::string> args;
    kv::BehindBox found;
  };
  const auto found_name = [](kv::BehindBox found) -> std::string {
    switch (found) {
      case kv::BehindBox::RunModule:
        return "the run's module";
      case kv::BehindBox::NoBox:
        return "no box";
      case kv::BehindBox::NoModule:
        return "no module";
      case kv::BehindBox::OtherModule:
        return "another module";
    }
    return "";
  };
  const Step steps[] = {
      {"the run's module", true, {}, kv::BehindBox::RunModule},
      {"no module answering", true, {"--signature", "000000"}, kv::BehindBox::NoModule},
      {"no box", false, {}, kv::BehindBox::NoBox},
      {"an unknown processor", true, {"--signature", "1E9402"}, kv::BehindBox::OtherModule},
      {"no box again", false, {}, kv::BehindBox::NoBox},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    std::optional<BoxLauncher> box;
    if (step.box) {
      box.emplace(BoxConfig{.args = step.args});
      ASSERT_TRUE(box->start()) << box->error();
    }
    std::string serial;
    EXPECT_EQ(found_name(kv::identify_module(true, serial)), found_name(step.found));
    kv::mscomm().close();
  }
  EXPECT_TRUE(ends_.empty());
}

TEST_F(LinkBox, WholeEepromReadAndWrittenBack) {
  auto image = pattern(2048, 1);
  image[2040] = 0xCD;
  image[2041] = 0xAB;
  auto box = found_box({.cpu = 644, .eeprom = image});
  kv::pee().pee_endmarke = 2040;
  kv::module_values().ispi = "1234";

  kv::EEPread();
  auto& mb = kv::modBuffer();
  EXPECT_EQ(mb.eeplen, 2047);
  EXPECT_TRUE(std::equal(image.begin(), image.end(), mb.eep.begin()));
  EXPECT_TRUE(kv::modISP().eep_valid);

  auto changed = pattern(2048, 2);
  // Erased bytes cannot be read back while they are written: the pause after them must
  // outlast the part's write, or the next write is lost.
  for (size_t k = 50; k < 2048; k += 100) {
    changed[k] = 0xFF;
    changed[k + 1] = static_cast<uint8_t>(image[k + 1] ^ 0x55);
  }
  std::copy(changed.begin(), changed.end(), mb.eep.begin());
  EXPECT_EQ(kv::EEPwrite(), 1);
  // Single bytes: an erased byte, then another right after it.
  EXPECT_EQ(kv::EEPwriteByte(2047, 0xFF), 1);
  EXPECT_EQ(kv::EEPwriteByte(0, 0x42), 1);
  ASSERT_TRUE(box->stop()) << box->error();
  const auto held = box->eeprom();
  ASSERT_EQ(held.size(), 2048U);
  EXPECT_EQ(held[0], 0x42);
  EXPECT_EQ(held[2047], 0xFF);
  EXPECT_TRUE(std::equal(held.begin() + 1, held.begin() + 2047, changed.begin() + 1));
  EXPECT_TRUE(window_.message_boxes.empty());
}

TEST_F(LinkBox, FlashProgrammingLeavesTheImageInTheModule) {
  for (const int cpu : {32, 644}) {
    SCOPED_TRACE(cpu);
    kv::reset_modISP();  // each module a run of its own
    const size_t flash_bytes = cpu == 644 ? 64 * 1024 : 32 * 1024;
    auto box = found_box({.cpu = cpu, .flash = pattern(flash_bytes, 3)});
    auto& mb = kv::modBuffer();
    mb.rom = pattern(8 * 1024 + 20, 4);
    mb.romlen = 8 * 1024 + 1;
    std::fill(mb.rom.begin() + 1000, mb.rom.begin() + 1400, 0xFF);  // erased words are skipped
    // Pages that end in erased bytes: the page ends with a low byte 0xFF, with a whole word
    // 0xFFFF, and a page whose only byte not 0xFF is its first.
    mb.rom[2 * 127] = 0xFF;
    std::fill(mb.rom.begin() + 2 * 190, mb.rom.begin() + 2 * 192, 0xFF);
    std::fill(mb.rom.begin() + 2 * 256 + 1, mb.rom.begin() + 2 * 320, 0xFF);
    EXPECT_EQ(kv::romwrite(), 0);
    ASSERT_TRUE(box->stop()) << box->error();
    const auto held = box->flash();
    ASSERT_EQ(held.size(), flash_bytes);
    EXPECT_TRUE(std::equal(mb.rom.begin(), mb.rom.begin() + mb.romlen, held.begin()));
    EXPECT_TRUE(
        std::all_of(held.begin() + mb.romlen, held.end(), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_TRUE(window_.message_boxes.empty());
    kv::mscomm().close();
  }
}

TEST_F(LinkBox, ByteThatNeverSticksAndPageThatNeverCompletes) {
  auto box = found_box({.cpu = 32,
                        .eeprom = std::vector<uint8_t>(1024, 0x00),
                        .args = {"--stuck-eeprom", "0x10", "--stuck-flash", "200"}});
  auto& mb = kv::modBuffer();
  mb.eep.fill(0x5A);
  auto start = kv::tick_ms();
  EXPECT_EQ(kv::EEPwrite(), 0);
  EXPECT_GE(kv::tick_ms() - start, 400);  // the read-back's deadline
  ASSERT_EQ(window_.message_boxes.size(), 1U);
  EXPECT_EQ(window_.message_boxes[0], "Timeout beim EEprom -Programmieren, Adresse 10=0-->5A");

  mb.rom = pattern(1024, 5);
  mb.romlen = 1024;
  // The page that holds word 200 ends in a word whose low byte is erased, as AVR code often
  // does: its high byte is the last one that shows the page done.
  mb.rom[2 * 255] = 0xFF;
  mb.rom[2 * 255 + 1] = 0x3C;
  start = kv::tick_ms();
  EXPECT_EQ(kv::romwrite(), 1);
  EXPECT_GE(kv::tick_ms() - start, 2000 + 2000);  // the erase's pauses, then the page's deadline
  ASSERT_EQ(window_.message_boxes.size(), 2U);
  EXPECT_EQ(window_.message_boxes[1], "Timeout beim Flash -Programmieren, Adresse 1FF=FF-->3C");
  ASSERT_TRUE(box->stop()) << box->error();
  const auto held = box->flash();
  // The pages before the stuck one are programmed, the ones after it never sent.
  EXPECT_TRUE(std::equal(mb.rom.begin(), mb.rom.begin() + 384, held.begin()));
  EXPECT_TRUE(std::all_of(held.begin() + 384, held.end(), [](uint8_t b) { return b == 0xFF; }));
}

TEST_F(LinkBox, DroppedAnswerAfterIdentificationEndsTheProgram) {
  // The port search reads EEPROM byte 1 with the first instruction.
  auto box = found_box({.cpu = 32, .args = {"--drop-after", "2"}});
  EXPECT_EQ(kv::EEPreadByte(2), 0xFF);
  const auto start = kv::tick_ms();
  EXPECT_THROW(kv::EEPreadByte(3), kvtest::ProgramEnded);
  EXPECT_GE(kv::tick_ms() - start, 1000 + 50);  // the answer's time-out, then the message's wait
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_NE(ends_[0], 0);  // an abnormal end: a script sees the failure
  EXPECT_EQ(window_.captions["LblTime"], "1.1.157: skipped");
  ASSERT_EQ(window_.messages.size(), 1U);
  EXPECT_EQ(window_.messages[0].text,
            "RxD timeout, please chose slow-programming mode and try again...");
  EXPECT_FALSE(window_.messages[0].modal);
  EXPECT_EQ(sounds_, std::vector<std::string>{"error.wav"});
  EXPECT_FALSE(kv::module_busy());
}

}  // namespace
