// The link against a scripted in-memory box: exact bytes on the line, signatures,
// identification answers, answers that come late or never.
#include <sys/wait.h>

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>

#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "link/fake_port.h"
#include "link/modisp.h"
#include "platform/end_program.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "platform/wait.h"
#include "support/test_env.h"

namespace {

using kvtest::FakePort;

class LinkFake : public kvtest::KvTest {
 protected:
  void SetUp() override {
    KvTest::SetUp();
    kv::reset_modISP();
    kv::reset_pee();
    kv::modISP().fatal_wait_ms = 0;
    kv::set_mscomm(&port_);
  }
  void TearDown() override {
    kv::set_mscomm(nullptr);
    kv::reset_live_eeprom_reader();
    KvTest::TearDown();
  }

  // A box found on box_port, as after a successful search.
  void connect() {
    ASSERT_EQ(kv::OpenComPort(), port_.box_port);
    port_.written.clear();
    port_.instructions = 0;
    port_.received.clear();
  }

  // Puts text into the fake's flash at byte address b.
  void put_flash(size_t b, const std::string& text) {
    std::copy(text.begin(), text.end(), port_.flash.begin() + static_cast<std::ptrdiff_t>(b));
  }

  FakePort port_;
};

using SteadyClock = std::chrono::steady_clock;

double ms_between(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The least a pause of ms milliseconds measures: the link counts whole milliseconds of its
// tick, so a pause above 10 ms may end up to 1 ms early; shorter ones sleep in full.
double least(double ms) {
  return ms > 10 ? ms - 1 : ms;
}

// The pause the link made after instruction k: the time until the next one came in.
// The first instruction transaction that is not a read of the flash or the EEPROM: what a
// write sends after the check of the module behind the box, which only reads.
size_t first_instruction_not_read(const std::vector<FakePort::Received>& got) {
  size_t k = 0;
  while (k < got.size() &&
         (got[k].bytes[0] == 0x20 || got[k].bytes[0] == 0x28 || got[k].bytes[0] == 0xA0))
    ++k;
  return k;
}

double pause_after(const FakePort& port, size_t k) {
  return ms_between(port.received.at(k).at, port.received.at(k + 1).at);
}

std::string instruction(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4) {
  return std::string{'c', static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3),
                     static_cast<char>(b4)};
}

// --- Port search ------------------------------------------------------------------------

TEST_F(LinkFake, SearchSkipsPortsThatDoNotOpenAndStopsAtTheBox) {
  port_.box_port = 3;
  port_.open_results = {{2, kv::kComErrSettingsRefused}};
  kv::modISP().portresult[9] = 1234;  // from an earlier search: not tried this time
  port_.eeprom[1] = 0x12;

  EXPECT_EQ(kv::OpenComPort(), 3);
  const auto& isp = kv::modISP();
  EXPECT_EQ(isp.comport, 3);
  EXPECT_EQ(port_.opened, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(isp.portresult[1], kv::kComErrNoSuchPort);
  EXPECT_EQ(isp.portresult[2], kv::kComErrSettingsRefused);
  EXPECT_EQ(isp.portresult[3], 0);
  EXPECT_EQ(isp.portresult[9], 1234);
  EXPECT_TRUE(port_.is_open());
  EXPECT_TRUE(window_.lamp(kv::Lamp::Module));
  EXPECT_FALSE(kv::module_values().eep_erased.value());
  // Identification, leave programming mode, the probe, then EEPROM byte 1.
  EXPECT_EQ(port_.written, "ww" + std::string(5, 'q') + "i" + instruction(0xA0, 0, 1, 0xFF));
  EXPECT_TRUE(window_.message_boxes.empty());
  EXPECT_FALSE(kv::module_busy());
}

TEST_F(LinkFake, SignatureDecidesTheProcessor) {
  struct Case {
    std::string signature;
    int cpu;  // 0 = rejected
    int romcalibstart;
  } cases[] = {
      {{"i\x1E\x95\x02", 4}, 32, 42},  {{"i\x1E\x95\x01", 4}, 323, 40},
      {{"i\x1E\x96\x09", 4}, 644, 56}, {{"i\x1E\x95\x0F", 4}, 32, 42},
      {{"i\x1E\x94\x02", 4}, 0, 0},    {{"x\x1E\x95\x02", 4}, 0, 0},
  };
  for (const auto& c : cases) {
    FakePort port;
    port.signature = c.signature;
    kv::set_mscomm(&port);
    kv::reset_modISP();
    kv::modBuffer().romcalibstart = 0;
    window_.set_lamp(kv::Lamp::Module, true);
    const int found = kv::OpenComPort();
    SCOPED_TRACE(c.cpu);
    if (c.cpu == 0) {
      EXPECT_EQ(found, 0);
      EXPECT_FALSE(window_.lamp(kv::Lamp::Module));
      EXPECT_EQ(kv::modISP().comport, 0);
      EXPECT_FALSE(port.is_open());
      continue;
    }
    EXPECT_EQ(found, 1);
    EXPECT_EQ(kv::modISP().cpu, c.cpu);
    EXPECT_EQ(kv::modBuffer().romcalibstart, c.romcalibstart);
    EXPECT_EQ(kv::modBuffer().romcaliblen, 66);
  }
  kv::set_mscomm(&port_);
}

// The probe waits 100 ms for each signature byte after the echo.
TEST_F(LinkFake, SignatureBytesMayComeSlowly) {
  struct Case {
    int gap_ms;
    int found;
  } cases[] = {{60, 1}, {300, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gap_ms);
    FakePort port;
    port.signature_gap_ms = c.gap_ms;
    kv::set_mscomm(&port);
    EXPECT_EQ(kv::OpenComPort(), c.found);
  }
  kv::set_mscomm(&port_);
}

TEST_F(LinkFake, AMissingSignatureCharacterRejectsThePortWithoutTouchingTheLamp) {
  port_.signature = std::string("i\x1E\x95", 3);
  window_.set_lamp(kv::Lamp::Module, true);
  EXPECT_EQ(kv::OpenComPort(), 0);
  EXPECT_TRUE(window_.lamp(kv::Lamp::Module));
  for (int p = 1; p <= 14; ++p)
    EXPECT_EQ(kv::modISP().portresult[static_cast<size_t>(p)], p == 1 ? 0 : 8002);
}

TEST_F(LinkFake, IdentificationAnswers) {
  const std::string good = "KVISP2.1";
  struct Case {
    std::vector<std::string> answers;
    int found;
    int message_boxes;
    int ident_commands;
  } cases[] = {
      {{""}, 1, 0, 1},                // a silent box is accepted on its probe alone
      {{good + "-extra"}, 1, 0, 1},   // only the first 8 characters count
      {{"KVISP1.0", good}, 1, 0, 2},  // wrong once: asked again, no message
      {{"KVISP1.0", "XY"}, 0, 1, 2},  // wrong twice: one message, next port
      {{"KVISP1.0", ""}, 0, 1, 2},    // an empty second answer does not match
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers.front() + "/" + c.answers.back());
    FakePort port;
    port.ident_answers = c.answers;
    kv::set_mscomm(&port);
    window_.message_boxes.clear();
    EXPECT_EQ(kv::OpenComPort(), c.found);
    EXPECT_EQ(static_cast<int>(window_.message_boxes.size()), c.message_boxes);
    EXPECT_EQ(std::count(port.written.begin(), port.written.end(), 'w'), 2 * c.ident_commands);
    if (c.found == 0) {
      // A mismatch ends this port before the probe.
      EXPECT_EQ(port.written.find('i'), std::string::npos);
      EXPECT_EQ(port.opened.size(), 14U);
    }
  }
  kv::set_mscomm(&port_);
  EXPECT_EQ(window_.message_boxes.back(), "PC-Programmer gelesen:, erwartet:KVISP2.1");
}

TEST_F(LinkFake, MismatchMessageShowsTheFirstEightCharacters) {
  port_.ident_answers = {"KVISP1.0abc"};
  EXPECT_EQ(kv::OpenComPort(), 0);
  ASSERT_EQ(window_.message_boxes.size(), 1U);
  EXPECT_EQ(window_.message_boxes[0], "PC-Programmer gelesen:KVISP1.0, erwartet:KVISP2.1");
  EXPECT_TRUE(ends_.empty());
}

TEST_F(LinkFake, ErasedFlagFollowsEepromByteOne) {
  struct Case {
    uint8_t byte1;
    int answer_length;
    bool erased;
  } cases[] = {{0xFF, 5, true}, {0x00, 5, false}, {0x7F, 5, false}, {0xFF, 4, false}};
  for (const auto& c : cases) {
    FakePort port;
    port.eeprom[1] = c.byte1;
    port.answer_length = c.answer_length;
    kv::set_mscomm(&port);
    kv::module_values().eep_erased.reset();
    // A missing answer during the search is not fatal.
    EXPECT_EQ(kv::OpenComPort(), 1);
    EXPECT_EQ(kv::module_values().eep_erased, c.erased);
  }
  kv::set_mscomm(&port_);
  EXPECT_TRUE(ends_.empty());
}

// 20 ms after the identification, 100 ms for its answer, 100 ms after leaving programming
// mode and 200 ms for the probe's first character.
TEST_F(LinkFake, SilentOpenPortCostsAboutFourTenthsOfASecond) {
  port_.box_port = 0;
  port_.open_results = {{1, 0}};
  const auto start = SteadyClock::now();
  EXPECT_EQ(kv::OpenComPort(), 0);
  const double took = ms_between(start, SteadyClock::now());
  EXPECT_GE(took, least(20) + least(100) + least(100) + least(200));
  EXPECT_LT(took, 900);
  EXPECT_EQ(kv::modISP().portresult[1], 0);
}

// --- Send and receive ---------------------------------------------------------------------

TEST_F(LinkFake, ClosedPortSendsNothingAndAnswersAtOnce) {
  const auto start = kv::tick_ms();
  kv::SendBytes(kv::Bytes{'c', 1, 2, 3, 4}, 5);
  EXPECT_EQ(kv::ReadChar(1000), "");
  EXPECT_EQ(kv::ReadAnswer(1000), "");
  EXPECT_FALSE(kv::IspInstruction(0xA0, 0, 1, 0xFF).has_value());
  EXPECT_LT(kv::tick_ms() - start, 500);  // none of the second-long time-outs ran
  EXPECT_EQ(kv::EEPreadByte(1), 0);
  EXPECT_EQ(kv::QuitProgramming(), 1);
  EXPECT_GE(kv::tick_ms() - start, 100);
  EXPECT_TRUE(port_.written.empty());
  EXPECT_TRUE(ends_.empty());
}

TEST_F(LinkFake, SlowModePausesBeforeEveryByte) {
  connect();
  kv::settings_values().slow = 1;
  const auto start = kv::tick_ms();
  kv::SendBytes(kv::Bytes{'c', 0xA0, 0, 1, 0xFF, 0x42}, 5);
  EXPECT_GE(kv::tick_ms() - start, 5);
  EXPECT_EQ(port_.written, instruction(0xA0, 0, 1, 0xFF));
}

TEST_F(LinkFake, SendingDiscardsUnreadCharacters) {
  connect();
  port_.eeprom[1] = 0x11;
  port_.eeprom[2] = 0x22;
  kv::SendBytes(kv::Bytes{'c', 0xA0, 0, 1, 0xFF}, 5);
  kv::SendBytes(kv::Bytes{'c', 0xA0, 0, 2, 0xFF}, 5);
  std::string answer;
  for (int k = 0; k < 5; ++k) answer = kv::ReadChar(1000);
  EXPECT_EQ(answer, "\x22");  // the first read's answer was discarded unread
  EXPECT_EQ(port_.in_buffer_count(), 0);
}

TEST_F(LinkFake, ReceiveTimeOutWithoutAnIdentifiedBoxIsNotFatal) {
  port_.open_results = {{2, 0}};
  EXPECT_EQ(port_.open(2), 0);
  const auto start = kv::tick_ms();
  EXPECT_EQ(kv::ReadChar(50), "-1");
  EXPECT_GE(kv::tick_ms() - start, 50);
  EXPECT_TRUE(ends_.empty());
}

// The fatal time-out as it really runs: its message stays five seconds, then the process
// ends with a failure status. The other tests shorten the wait.
TEST_F(LinkFake, FatalTimeOutWaitsFiveSecondsAndEndsTheProcessWithAFailure) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto start = SteadyClock::now();
  EXPECT_EXIT(
      {
        kv::reset_program_ender();
        connect();
        kv::modISP().fatal_wait_ms = kv::ModISP{}.fatal_wait_ms;
        port_.answered_limit = port_.instructions;  // the box falls silent now
        kv::EEPreadByte(2);
      },
      [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0; }, "");
  EXPECT_GE(ms_between(start, SteadyClock::now()), least(1000) + least(5000));
}

// --- Module identity ----------------------------------------------------------------------

class Identity : public LinkFake {
 protected:
  void SetUp() override {
    LinkFake::SetUp();
    port_.box_port = 3;
    kv::msg().title = "KV-Programmer";
    const size_t b = 84;  // ATmega32: block at word 42
    put_flash(b + 2, std::string("v1-02j-27\0", 10));
    put_flash(b + 12, std::string("15123\0", 6));
  }
};

TEST_F(Identity, InitIspShowsTheModule) {
  const size_t b = 84;
  struct Case {
    std::string stamp;  // stored at B + 30, 20 bytes
    std::string an_com;
    std::string caption;
    std::string info;
  } cases[] = {
      {std::string("12.03.2009 14:22:05\0", 20), " an COM",
       "KV-Programmer, v1-02j-27 from 12.03.2009 14:22:05", "SN15123 an COM3:"},
      // As code files lay it out: a byte below 33, then the text from B + 31.
      {std::string("\x13"
                   "12.03.2009 14:22:05",
                   20),
       " an COM", "KV-Programmer, v1-02j-27 from 12.03.2009 14:22:05", "SN15123 an COM3:"},
      {std::string(20, '\xFF'), " at COM", "KV-Programmer, v1-02j-27", "SN15123 at COM3:"},
  };
  for (const auto& c : cases) {
    kv::modISP().comp.reset();
    kv::msg().msg_an_com = c.an_com;
    put_flash(b + 30, c.stamp);
    window_.set_enabled("CBut_EEPfromKV", false);
    EXPECT_EQ(kv::init_isp(), 1);
    EXPECT_EQ(window_.window_title, c.caption);
    EXPECT_EQ(window_.captions["LB_KVInfo"], c.info);
    EXPECT_TRUE(window_.lamp(kv::Lamp::Module));
    EXPECT_TRUE(window_.enabled("CBut_EEPfromKV"));
    EXPECT_EQ(kv::modBuffer().versionrom, "v1-02j-27");
    EXPECT_EQ(kv::modBuffer().seriennummer, "15123");
  }
}

TEST_F(Identity, SecondInitIspDoesNotSearchAgain) {
  ASSERT_EQ(kv::init_isp(), 1);
  const auto opened = port_.opened;
  port_.written.clear();
  ASSERT_EQ(kv::init_isp(), 1);
  EXPECT_EQ(port_.opened, opened);
  EXPECT_EQ(port_.written.find('w'), std::string::npos);
  EXPECT_EQ(*kv::modISP().comp, 3);
}

TEST_F(Identity, NoBoxLeavesTheModuleUnknown) {
  port_.box_port = 0;
  window_.set_lamp(kv::Lamp::Module, true);
  window_.set_caption("LB_KVInfo", "old", false);
  EXPECT_EQ(kv::init_isp(), 0);
  EXPECT_EQ(window_.captions["LB_KVInfo"], "");
  EXPECT_FALSE(window_.lamp(kv::Lamp::Module));
  EXPECT_FALSE(window_.enabled("CBut_EEPfromKV"));
  EXPECT_EQ(*kv::modISP().comp, 0);
}

// Once the run's module is known, a command that meets no box, another module of its
// processor or of another one, a box whose module does not answer or one of no processor the
// link knows, shows what is behind the box and changes nothing the program shows of the run's
// module: its status line, its caption, its read button and its lamp, lit or out (as a failed
// code update leaves it). Only the run's module back behind the box lights the lamp.
TEST_F(Identity, OnlyTheRunsModuleChangesWhatIsShown) {
  const size_t b = 84;  // ATmega32: block at word 42
  const std::string atmega32("i\x1E\x95\x02", 4);
  struct Case {
    const char* name;
    int box_port;  // 0: no box on any port
    std::string signature;
    const char* serial;
    const char* message;
    int result;
  };
  const Case cases[] = {
      {"no box", 0, atmega32, "15123", "no box", 0},
      {"another module of its processor", 3, atmega32, "15124", "another", kv::kNotRunModule},
      {"another processor", 3, std::string("i\x1E\x96\x09", 4), "15123", "another",
       kv::kNotRunModule},
      {"no module", 3, std::string("i\0\0\0", 4), "15123", "none", kv::kNotRunModule},
      {"an unknown processor", 3, std::string("i\x1E\x97\x02", 4), "15123", "another",
       kv::kNotRunModule},
  };
  kv::msg().msg_an_com = " an COM";
  kv::msg().msg_kein_programmer = "no box";
  kv::msg().msg_anderes_modul = "another";
  kv::msg().msg_kein_modul = "none";
  for (const bool lamp : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (lamp ? ", lamp lit" : ", lamp out"));
      kv::reset_modISP();
      port_.close();
      ASSERT_EQ(kv::init_isp(), 1);
      window_.set_lamp(kv::Lamp::Module, lamp);
      const std::string title = window_.window_title;
      window_.messages.clear();
      // Behind the box now; the port closed, as after a search that found no box, so the
      // command searches.
      port_.close();
      port_.box_port = c.box_port;
      port_.signature = c.signature;
      put_flash(b + 12, c.serial);

      EXPECT_EQ(kv::init_isp(), c.result);
      ASSERT_EQ(window_.messages.size(), 1u);
      EXPECT_EQ(window_.messages[0].text, c.message);
      EXPECT_EQ(window_.lamp(kv::Lamp::Module), lamp);
      EXPECT_EQ(window_.captions["LB_KVInfo"], "SN15123 an COM3:");
      EXPECT_EQ(window_.window_title, title);
      EXPECT_TRUE(window_.enabled("CBut_EEPfromKV"));
      EXPECT_EQ(kv::modBuffer().seriennummer, "15123");
      EXPECT_EQ(kv::modBuffer().romcalibstart, 42);

      port_.close();
      port_.box_port = 3;
      port_.signature = atmega32;
      put_flash(b + 12, "15123");
      EXPECT_EQ(kv::init_isp(), 1);
      EXPECT_TRUE(window_.lamp(kv::Lamp::Module));
      EXPECT_EQ(window_.captions["LB_KVInfo"], "SN15123 an COM3:");
    }
  }
}

TEST_F(Identity, RomreadTakesTheWholeBlock) {
  const size_t b = 84;
  put_flash(b + 2, std::string("v1-02\x01j27", 9));
  for (size_t k = 0; k < 145; ++k)
    if (k < 2 || k >= 11) port_.flash[b + k] = static_cast<uint8_t>(k * 7);
  connect();
  kv::romread();
  const auto& mb = kv::modBuffer();
  ASSERT_EQ(mb.romcalib.size(), 145U);
  EXPECT_TRUE(std::equal(mb.romcalib.begin(), mb.romcalib.end(), port_.flash.begin() + b));
  EXPECT_EQ(mb.romcaliblen, 144);
  EXPECT_FALSE(mb.romcalib_empty);
  EXPECT_EQ(mb.versionrom, std::string("v1-02\x01j27", 9));  // control bytes kept
  // 73 words, low byte first; the high byte of the last word is not read.
  EXPECT_EQ(port_.instructions, 145);
  EXPECT_EQ(port_.written.substr(0, 10),
            instruction(0x20, 0, 42, 0xFF) + instruction(0x28, 0, 42, 0xFF));
  EXPECT_EQ(port_.written.substr(port_.written.size() - 5), instruction(0x20, 0, 42 + 72, 0xFF));
}

// --- EEPROM ---------------------------------------------------------------------------------

TEST_F(LinkFake, TransferLengthNeverPassesTheModulesEeprom) {
  struct Case {
    int cpu;
    kv::EepAddress email;
    int last;
  } cases[] = {
      {644, 987, 1023}, {644, 988, 2047}, {644, std::nullopt, 2047}, {32, std::nullopt, 1023},
      {323, 988, 1023}, {32, 987, 1023},  {0, std::nullopt, 2047},
  };
  for (const auto& c : cases) {
    kv::modISP().cpu = c.cpu;
    kv::pee().pee_email_adr = c.email;
    EXPECT_EQ(kv::eeprom_transfer_last(), c.last) << c.cpu;
  }
}

TEST_F(LinkFake, EepreadOnASmallEepromStopsAtItsEnd) {
  connect();  // ATmega32, 1 KB
  for (size_t k = 0; k < port_.eeprom.size(); ++k) port_.eeprom[k] = static_cast<uint8_t>(k * 13);
  kv::modBuffer().eep.fill(0x33);
  kv::pee().pee_endmarke = 1000;
  port_.eeprom[1000] = 0xCD;
  port_.eeprom[1001] = 0xAB;
  kv::EEPread();
  const auto& mb = kv::modBuffer();
  EXPECT_EQ(mb.eeplen, 1023);
  // Every address once, then only the check of the module behind the box, which reads no
  // EEPROM.
  EXPECT_EQ(std::count_if(port_.received.begin(), port_.received.end(),
                          [](const auto& r) { return r.bytes[0] == 0xA0; }),
            1024);
  EXPECT_EQ(port_.received[1023].bytes[0], 0xA0);
  EXPECT_TRUE(std::equal(port_.eeprom.begin(), port_.eeprom.end(), mb.eep.begin()));
  EXPECT_EQ(mb.eep[1024], 0x33);
  EXPECT_TRUE(kv::modISP().eep_valid);
  EXPECT_EQ(window_.captions["CBut_EEPfromKV"], "100%");
  EXPECT_EQ(window_.caption_history["CBut_EEPfromKV"].front(), "0%");
}

TEST_F(LinkFake, EndMarkerDecidesValidity) {
  port_.signature = std::string("i\x1E\x96\x09", 4);
  port_.eeprom.assign(2048, 0);
  connect();
  struct Case {
    uint8_t at, next;
    std::string ispi;
    bool valid;
  } cases[] = {{0xCD, 0xAB, "1234", true},
               {0xAB, 0xCD, "1234", false},
               {0xCD, 0xAC, "1234", false},
               {0xCE, 0xAB, "", false},
               {0xCD, 0xAB, "12345", false}};
  kv::pee().pee_endmarke = 2040;
  for (const auto& c : cases) {
    port_.eeprom[2040] = c.at;
    port_.eeprom[2041] = c.next;
    kv::module_values().ispi = c.ispi;
    kv::EEPread();
    EXPECT_EQ(kv::modBuffer().eeplen, 2047);
    EXPECT_EQ(kv::modISP().eep_valid, c.valid) << int{c.at} << " " << c.ispi;
  }
}

TEST_F(LinkFake, EepreadWithoutAMarkerAddressSelectsTheMapOfTheModule) {
  connect();
  kv::modBuffer().versionrom = "v1-02j-99";  // no map: reported by the selection
  kv::EEPread();
  EXPECT_FALSE(kv::modISP().eep_valid);
  EXPECT_EQ(kv::pee().version_ok, false);
  EXPECT_EQ(sounds_.back(), "jodel.wav");
}

TEST_F(LinkFake, EepreadStopsAtAMissingAnswerWhenTheBoxIsGone) {
  connect();
  kv::modISP().comport = 0;  // as after a later search that found nothing
  port_.answer_length = 4;
  kv::modISP().eep_valid = true;
  kv::EEPread();
  EXPECT_FALSE(kv::modISP().eep_valid);
  EXPECT_EQ(port_.instructions, 1);
}

TEST_F(LinkFake, EepwriteWritesAllButTheFirstAndLastAddress) {
  connect();
  auto& mb = kv::modBuffer();
  for (size_t k = 0; k < mb.eep.size(); ++k)
    mb.eep[k] = static_cast<uint8_t>(k % 100 == 0 ? 0xFF : k);
  port_.eeprom.assign(1024, 0x00);
  port_.late_answer_ms = {{1, 450}};  // the first read-back comes after its deadline
  EXPECT_EQ(kv::EEPwrite(), 1);
  EXPECT_EQ(mb.eeplen, 1023);
  ASSERT_EQ(port_.eeprom_writes.size(), 1022U);
  EXPECT_EQ(port_.eeprom_writes.front(), 1);
  EXPECT_EQ(port_.eeprom_writes.back(), 1022);
  EXPECT_EQ(port_.eeprom[0], 0);
  EXPECT_EQ(port_.eeprom[1023], 0);
  EXPECT_TRUE(
      std::equal(port_.eeprom.begin() + 1, port_.eeprom.begin() + 1023, mb.eep.begin() + 1));
  EXPECT_TRUE(window_.message_boxes.empty());
  const auto& progress = window_.caption_history["CBut_EEPtoKV"];
  EXPECT_EQ(progress.front(), "0%");
  EXPECT_EQ(progress.back(), "99%");
  EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), "tick.wav"),
            static_cast<long>(progress.size()));
  EXPECT_TRUE(std::regex_match(window_.captions["LblTime"],
                               std::regex(R"(1\.1\.157: -?\d+/-?\d+, \d+(\+| -))")));
}

TEST_F(LinkFake, SingleBytes) {
  port_.signature = std::string("i\x1E\x96\x09", 4);
  port_.eeprom.assign(2048, 0);
  connect();
  port_.eeprom[2047] = 0x77;
  EXPECT_EQ(kv::EEPreadByte(2047), 0x77);
  EXPECT_EQ(kv::EEPwriteByte(1500, 0x42), 1);
  EXPECT_EQ(port_.eeprom[1500], 0x42);
  // A read-back that comes after its deadline still confirms the byte.
  port_.late_answer_ms = {{port_.instructions + 1, 250}};
  EXPECT_EQ(kv::EEPwriteByte(1501, 0x43), 1);

  const auto start = kv::tick_ms();
  EXPECT_EQ(kv::EEPwriteByte(5, 0xFF), 1);
  EXPECT_GE(kv::tick_ms() - start, 10);

  port_.sticky_eeprom = {6};
  EXPECT_EQ(kv::EEPwriteByte(6, 0x01), 0);
  EXPECT_TRUE(window_.message_boxes.empty());

  // A field the firmware lacks, or an address outside the EEPROM, is not sent at all.
  port_.written.clear();
  EXPECT_EQ(kv::EEPwriteByte(std::nullopt, 0x01), 0);
  EXPECT_EQ(kv::EEPwriteByte(2048, 0x01), 0);
  EXPECT_EQ(kv::EEPreadByte(2048), 0);
  EXPECT_EQ(kv::EEPreadByte(-1), 0);
  EXPECT_TRUE(port_.written.empty());
}

// Data polling cannot tell a byte 0xFF being written from one written, so a write of 0xFF
// is followed by a fixed pause, any other byte by a short one before the read-back; the
// transfer ends with a long pause. The pauses are measured from the instruction before to
// the one after, so they can only come out longer than what the link waited.
TEST_F(LinkFake, EepromWritesKeepTheirPauses) {
  connect();
  auto& mb = kv::modBuffer();
  for (size_t k = 0; k < mb.eep.size(); ++k)
    mb.eep[k] = static_cast<uint8_t>(k % 7 == 0 ? 0xFF : k);
  port_.eeprom.assign(1024, 0x00);
  port_.received.clear();
  EXPECT_EQ(kv::EEPwrite(), 1);
  int writes = 0;
  for (size_t k = 0; k + 1 < port_.received.size(); ++k) {
    const auto& ins = port_.received[k].bytes;
    if (ins[0] != 0xC0) continue;
    ++writes;
    const auto& next = port_.received[k + 1].bytes;
    ASSERT_EQ(next[0], 0xA0);  // the read-back of the same byte
    EXPECT_GE(pause_after(port_, k), least(ins[3] == 0xFF ? 20 : 1)) << "address " << ins[2];
  }
  EXPECT_EQ(writes, 1022);
  // The long pause after the last read-back, before the check of the module behind the box.
  size_t last_eeprom = 0;
  for (size_t k = 0; k < port_.received.size(); ++k)
    if (port_.received[k].bytes[0] == 0xA0) last_eeprom = k;
  ASSERT_LT(last_eeprom + 1, port_.received.size());
  EXPECT_GE(pause_after(port_, last_eeprom), least(1000));

  // A single byte: 10 ms after 0xFF before the read-back.
  port_.received.clear();
  EXPECT_EQ(kv::EEPwriteByte(5, 0xFF), 1);
  const size_t write = first_instruction_not_read(port_.received);
  ASSERT_LT(write + 1, port_.received.size());
  EXPECT_EQ(port_.received[write].bytes[0], 0xC0);
  EXPECT_GE(pause_after(port_, write), least(10));
}

TEST_F(LinkFake, ReadBacksWaitForTheirDeadlines) {
  connect();
  auto& mb = kv::modBuffer();
  mb.eep.fill(0x5A);
  port_.eeprom.assign(1024, 0x00);
  port_.sticky_eeprom = {3};
  auto start = SteadyClock::now();
  EXPECT_EQ(kv::EEPwrite(), 0);
  EXPECT_EQ(window_.message_boxes.back(), "Timeout beim EEprom -Programmieren, Adresse 3=0-->5A");
  // The byte's read-backs run 400 ms, then the transfer's closing pause.
  EXPECT_GE(ms_between(start, SteadyClock::now()), least(400) + least(1000));
  EXPECT_GE(ms_between(port_.received.back().at, SteadyClock::now()), least(1000));

  start = SteadyClock::now();
  EXPECT_EQ(kv::EEPwriteByte(3, 0x01), 0);
  EXPECT_GE(ms_between(start, SteadyClock::now()), least(200));
}

TEST_F(LinkFake, SingleBytesAboveOneKilobyteOnASmallEeprom) {
  connect();  // ATmega32
  EXPECT_EQ(kv::EEPwriteByte(1024 + 5, 0x42), 0);
  EXPECT_EQ(kv::EEPreadByte(1024 + 1000), 0);
  EXPECT_EQ(port_.instructions, 0);
  EXPECT_NE(port_.eeprom[5], 0x42);
}

TEST_F(LinkFake, MapOfBuildEightReadsTheModuleLive) {
  connect();
  port_.eeprom[1] = 0;
  kv::module_values().eep_erased = false;
  const int before = port_.instructions;
  kv::peev1_02_08ini();
  EXPECT_EQ(port_.instructions - before, 4);
}

// --- Flash ------------------------------------------------------------------------------------

class Flash : public LinkFake {
 protected:
  // A code image of romlen bytes and a trailer of 0x55 bytes behind it.
  void make_image(int32_t romlen) {
    auto& mb = kv::modBuffer();
    mb.rom.assign(static_cast<size_t>(romlen) + 10, 0x55);
    for (int32_t k = 0; k < romlen; ++k)
      mb.rom[static_cast<size_t>(k)] = static_cast<uint8_t>(k * 3 + 1);
    mb.romlen = romlen;
  }
};

TEST_F(Flash, ProgramsTheCodeAndNothingBehindIt) {
  for (const int32_t romlen : {300, 301}) {
    SCOPED_TRACE(romlen);
    connect();
    port_.flash.assign(32 * 1024, 0x00);
    port_.page_writes.clear();
    window_.caption_history.clear();
    window_.set_caption("CBut_ROMtoKV", "Code -> KV", false);
    sounds_.clear();
    make_image(romlen);
    EXPECT_EQ(kv::romwrite(), 0);
    const auto& rom = kv::modBuffer().rom;
    EXPECT_TRUE(std::equal(rom.begin(), rom.begin() + romlen, port_.flash.begin()));
    EXPECT_TRUE(std::all_of(port_.flash.begin() + romlen, port_.flash.end(),
                            [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(port_.page_writes, (std::vector<int>{63, 127, (romlen - 1) / 2}));
    // Nothing but the module check's reads comes before the erase.
    const size_t erase = first_instruction_not_read(port_.received);
    ASSERT_LT(erase, port_.received.size());
    EXPECT_EQ(port_.received[erase].bytes, (std::array<uint8_t, 4>{0xAC, 0x80, 0, 0}));
    const auto& progress = window_.caption_history["CBut_ROMtoKV"];
    EXPECT_EQ(progress[1], "0%");
    EXPECT_EQ(progress.back(), "99%");
    EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), "tick.wav"),
              static_cast<long>(progress.size() - 1));
    EXPECT_TRUE(window_.message_boxes.empty());
  }
  EXPECT_EQ(port_.chip_erases, 2);
}

TEST_F(Flash, ErasedWordsAreSkippedAndWindowMessagesRun) {
  connect();
  make_image(400);
  auto& rom = kv::modBuffer().rom;
  std::fill(rom.begin() + 140, rom.begin() + 400, 0xFF);  // words 70 .. 199 erased
  // Window messages run during the programming, while the module counts as busy.
  bool busy_seen = false;
  QTimer::singleShot(0, [&] { busy_seen = kv::module_busy(); });
  EXPECT_EQ(kv::romwrite(), 0);
  EXPECT_TRUE(busy_seen);
  EXPECT_FALSE(kv::module_busy());
  EXPECT_EQ(port_.loaded_words.size(), 70U);
  EXPECT_EQ(port_.page_writes, (std::vector<int>{63, 127, 191, 199}));
  // The pages that are erased throughout get the fixed pause, not a read-back.
  const std::string write_199 = instruction(0x4C, 0, 199, 0);
  const auto at = port_.written.find(write_199);
  ASSERT_NE(at, std::string::npos);
  // No read-back of it: only the check of the module behind the box follows, its signature
  // and the three words of its serial number.
  EXPECT_EQ(port_.written.substr(at + 5, 1), "i");
  EXPECT_EQ(port_.written.size(), at + 5 + 1 + 6 * 5);
}

// Every page is confirmed by the last of its bytes that is not 0xFF: all of the page reads
// 0xFF while it is written. The pauses around the erase and the pages are measured between
// the instructions, so they can only come out longer than what the link waited.
TEST_F(Flash, EachPageIsConfirmedByItsLastProgrammedByteAfterItsPauses) {
  connect();
  make_image(64 * 2 * 4 + 10);  // four whole pages and five words
  auto& rom = kv::modBuffer().rom;
  rom[2 * 63 + 1] = 0xFF;  // page 0: its last low byte
  rom[2 * 127] = 0xFF;     // page 1: the high byte of word 127
  std::fill(rom.begin() + 2 * 128, rom.begin() + 2 * 192, 0xFF);      // page 2: erased throughout
  std::fill(rom.begin() + 2 * 192 + 1, rom.begin() + 2 * 256, 0xFF);  // page 3: its first byte
  EXPECT_EQ(kv::romwrite(), 0);
  const auto returned = SteadyClock::now();
  EXPECT_TRUE(window_.message_boxes.empty());

  const auto& got = port_.received;
  // Before the erase only the check of the module behind the box reads its flash.
  const size_t erase = first_instruction_not_read(got);
  ASSERT_LT(erase, got.size());
  ASSERT_EQ(got[erase].bytes, (std::array<uint8_t, 4>{0xAC, 0x80, 0, 0}));
  EXPECT_GE(pause_after(port_, erase),
            least(1000) + least(1000));  // 1000 ms before the erase's answer, 1000 after

  struct Page {
    int last_word;
    std::optional<std::array<uint8_t, 3>> poll;  // instruction, address high, low
  } pages[] = {{63, {{0x20, 0, 63}}},
               {127, {{0x28, 0, 127}}},
               {191, std::nullopt},
               {255, {{0x20, 0, 192}}},
               {260, {{0x28, 1, 4}}}};
  size_t k = 0;
  for (const auto& page : pages) {
    SCOPED_TRACE(page.last_word);
    while (k < got.size() && got[k].bytes[0] != 0x4C) ++k;
    ASSERT_LT(k, got.size());
    EXPECT_EQ(got[k].bytes[1] * 256 + got[k].bytes[2], page.last_word);
    const bool last_page = page.last_word == 260;
    if (!page.poll) {
      // Nothing to read back: a fixed pause before the next page.
      ASSERT_LT(k + 1, got.size());
      EXPECT_NE(got[k + 1].bytes[0], 0x20);
      EXPECT_GE(pause_after(port_, k), least(20));
      ++k;
      continue;
    }
    ASSERT_LT(k + 1, got.size());
    const auto& read = got[k + 1].bytes;
    EXPECT_EQ((std::array<uint8_t, 3>{read[0], read[1], read[2]}), *page.poll);
    EXPECT_EQ(read[3], 0xFF);
    EXPECT_EQ(got[k].bytes[3], 0x00);  // the page write's data byte
    EXPECT_GE(pause_after(port_, k), least(1));
    // The fake has the page at once: one read-back, then a pause before whatever follows.
    const double after_match =
        last_page ? ms_between(got[k + 1].at, returned) : pause_after(port_, k + 1);
    EXPECT_GE(after_match, last_page ? least(20) + least(200) : least(20));
    k += 2;
  }
  EXPECT_TRUE(std::equal(rom.begin(), rom.begin() + kv::modBuffer().romlen, port_.flash.begin()));
}

TEST_F(Flash, RefusesAnImageNotFitToProgramBeforeErasing) {
  struct Case {
    const char* what;
    int cpu;
    int32_t romlen;
    size_t rom_size;
  } cases[] = {{"no code", 32, 0, 100},
               {"longer than the flash", 32, 32 * 1024 + 2, 32 * 1024 + 2},
               {"image shorter than its code", 644, 1000, 999},
               {"processor unknown", 0, 100, 100}};
  connect();
  for (const auto& c : cases) {
    kv::modISP().cpu = c.cpu;
    kv::modBuffer().romlen = c.romlen;
    kv::modBuffer().rom.assign(c.rom_size, 0x12);
    EXPECT_EQ(kv::romwrite(), 1) << c.what;
  }
  EXPECT_EQ(port_.chip_erases, 0);
  EXPECT_TRUE(port_.written.empty());
}

}  // namespace
