// The SIM PIN box and the user PIN box: the checks, the question, the pending PIN, and the
// change through a module in the virtual box (yes, no, closed; success; a write that
// fails; a box that went away; another module; a SIM that refuses the PIN). The change's
// two one-minute runs go through the pause seam, which records them and returns at once.
#include "editor/sim_pin.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <map>
#include <memory>

#include "dialogs/frm_msg.h"
#include "dialogs/inactivity.h"
#include "dialogs/scripted_answers.h"
#include "editor/editor_vars.h"
#include "editor/inactivity_close.h"
#include "editor_fixture.h"
#include "fixture.h"
#include "forms/text_fit.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "link/modisp.h"
#include "platform/end_signals.h"
#include "platform/msg_strings.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "startup/main_window_port.h"
#include "support/box_launcher.h"
#include "support/module_reasons.h"
#include "texts/texts.h"
#include "transfer/transfer.h"

namespace {

using kv::EdValue;
using kv::MsgAnswer;

// The module of these tests: ATmega644, build 27, whose PIN words lie above 1023.
constexpr char kVersion[] = "v1-02j-27";
constexpr char kSerial[] = "15123";
constexpr size_t kFirstWord = 1513;
constexpr size_t kSecondWord = 1645;
constexpr char kProblem[] = "SIM-Problem.";

// Builds whose second PIN word loads as a four-digit text (8) or as a number (9, 27), with
// the PIN words' addresses of their maps.
struct Build {
  const char* version;
  size_t first, second;
};
constexpr Build kBuilds[] = {
    {"v1-02c-08", 484, 616}, {"v1-02f-09", 496, 628}, {"v1-02j-27", 1513, 1645}};

class SimPin : public kvtest::EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    kv::reset_modISP();
    kv::modISP().fatal_wait_ms = 50;
    kv::set_mscomm(nullptr);
    kv::msg().msg_spi_frage = "Neue SPI jetzt programmieren?";
    kv::msg().msg_sim_problem = kProblem;
    kv::scripted_answers().only_scripted = true;
    pauses_.clear();
    on_pause_ = nullptr;
    kv::sim_pin().pause = [this](int32_t ms) {
      pauses_.push_back(ms);
      if (on_pause_) on_pause_(pauses_.size());
    };
    allow_editing(kVersion, kVersion);
    kv::peev1_02_ini(kVersion);
    load_pins("4711", "4711");
  }
  void TearDown() override {
    kv::mscomm().close();
    kv::reset_live_eeprom_reader();
    box_.reset();
    EditorWindowTest::TearDown();
  }

  // The PIN words as a parameter load leaves them in the editor.
  static void load_pins(const std::string& first, const std::string& second) {
    edit("TxTspi")->setText(QString::fromStdString(first));
    kv::editor_vars().s_TxTspi = EdValue(first);
    kv::editor_vars().s_nspi = EdValue(second);
  }

  // An image with these PIN words, loaded into the editor as the parameter read loads it;
  // the module that the map of build 8 asks holds the same bytes.
  static void load_image(const Build& b, int first, int second) {
    allow_editing(b.version, b.version);
    auto& eep = kv::modBuffer().eep;
    eep.fill(0x5A);
    for (const auto& [at, word] : {std::pair{b.first, first}, std::pair{b.second, second}}) {
      eep[at] = static_cast<uint8_t>(word & 0xFF);
      eep[at + 1] = static_cast<uint8_t>(word >> 8);
    }
    kv::set_live_eeprom_reader(
        [](int32_t address) { return kv::modBuffer().eep[static_cast<size_t>(address)]; });
    kv::eepv1_02_nach_console(b.version);
  }

  // A module in the box with both PIN words at `pin` (or its second word at `second`), found
  // as the start-up finds it.
  void start_module(int pin, std::vector<std::string> args = {},
                    const std::string& serial = kSerial, std::optional<int> second = {}) {
    kvfixture::CodeFileOptions code;
    code.cpu = kvfixture::Cpu::ATmega644;
    code.code_length = 8192;
    code.calib.version = kVersion;
    code.calib.serial = serial;
    kv::Bytes eeprom(2048, 0x5A);
    for (const auto& [word, value] :
         {std::pair{kFirstWord, pin}, std::pair{kSecondWord, second.value_or(pin)}}) {
      eeprom[word] = static_cast<uint8_t>(value & 0xFF);
      eeprom[word + 1] = static_cast<uint8_t>(value >> 8);
    }
    args.insert(args.end(),
                {"--sim-pin", std::to_string(kFirstWord) + ":" + std::to_string(kSecondWord)});
    box_ = std::make_unique<kvtest::BoxLauncher>(kvtest::BoxConfig{
        .cpu = 644, .flash = kvfixture::flash_memory(code), .eeprom = eeprom, .args = args});
    ASSERT_TRUE(box_->start()) << box_->error();
    // The box answers every command; a busy machine may hold its process back past the
    // line's short time-outs, which are no subject of these tests.
    kv::modISP().receive_slack_ms = kvtest::kBoxReceiveSlackMs;
    ASSERT_EQ(kv::init_isp(), 1);
    ASSERT_EQ(kv::modBuffer().seriennummer, serial);
    kv::modBuffer().seriennummer = kSerial;  // the module in use
    kv::module_values().ispi = std::to_string(pin);
  }

  // Types the PIN, leaves the box and lets the handler run to its end.
  static void enter_pin(const QString& pin) {
    type_and_leave(edit("TxTspi"), pin);
    run_handler();
  }
  // Lets the handler, which runs after the focus change, run to its end. The offscreen
  // platform does not give the activation back to the main window after a message window,
  // as a desktop does.
  static void run_handler() {
    for (int k = 0; k < 3; ++k) QCoreApplication::processEvents();
    EXPECT_FALSE(kv::sim_pin().spi_busy);
    kv::frmMain().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&kv::frmMain()));
  }

  // The last programming-mode command the box got is the leave-programming command. The box
  // may be behind the program on a busy machine: its log is waited for, up to a deadline
  // that only a program that never sends the command reaches.
  static bool left_programming_mode_last(const kvtest::BoxLauncher& box) {
    QDeadlineTimer deadline(20000);
    for (;;) {
      const std::vector<std::string> log = box.commands();
      const auto last = std::find_if(log.rbegin(), log.rend(), [](const std::string& line) {
        return line.find("programming mode") != std::string::npos;
      });
      if (last != log.rend() && *last == "leave programming mode") return true;
      if (deadline.hasExpired()) return false;
      QThread::msleep(20);
    }
  }

  int word_in_box(size_t address) {
    EXPECT_TRUE(box_->stop());
    const std::vector<uint8_t> eeprom = box_->eeprom();
    return eeprom.at(address) | eeprom.at(address + 1) << 8;
  }
  int count(const std::string& sound) const {
    return static_cast<int>(std::count(sounds_.begin(), sounds_.end(), sound));
  }
  static std::vector<QString> messages() { return kv::scripted_answers().shown_messages; }
  static std::vector<QString> boxes() { return kv::scripted_answers().shown_boxes; }
  static QString problem(int first, int second) {
    return QStringLiteral("%1 old spi in KORVELINE =%2 new spi in KORVELINE =%3")
        .arg(kProblem)
        .arg(first)
        .arg(second);
  }
  static bool pending() { return kv::editor_vars().spi_pending.value_or(false); }

  // The editor as a failed change must leave it: the PIN words the module held before,
  // nothing pending.
  static void expect_editor_unchanged(const std::string& second = "4711") {
    EXPECT_EQ(edit("TxTspi")->text(), "4711");
    EXPECT_EQ(kv::editor_vars().s_TxTspi, EdValue("4711"));
    EXPECT_EQ(kv::editor_vars().s_nspi, EdValue(second));
    EXPECT_FALSE(pending());
    EXPECT_EQ(kv::module_values().ispi, "4711");
  }

  // How the window stands when the change's outcome comes up (its first message after the
  // question): the label and the status bar's panel show what they showed before the
  // change, the module is released and the pointer is normal.
  struct AtOutcome {
    bool seen = false, label_back = false, panel_back = false, released = false;
  };
  void watch_outcome(AtOutcome& at) {
    QLabel* panel = kv::frmMain().sbStatusBar()->findChild<QLabel*>("sbStatusBar.Panels(1)");
    ASSERT_NE(panel, nullptr);
    kv::scripted_answers().on_shown = [&at, panel, label = window_.caption("LB_KVInfo"),
                                       panel_text = panel->text()](const QString& text) {
      if (at.seen || text == "Neue SPI jetzt programmieren?") return;
      at.seen = true;
      at.label_back = kv::window().caption("LB_KVInfo") == label;
      at.panel_back = panel->text() == panel_text;
      at.released = !kv::module_busy() && QApplication::overrideCursor() == nullptr;
    };
  }
  static void expect_outcome_shown_after_the_change(const AtOutcome& at) {
    EXPECT_TRUE(at.seen);
    EXPECT_TRUE(at.label_back);
    EXPECT_TRUE(at.panel_back);
    EXPECT_TRUE(at.released);
  }

  std::unique_ptr<kvtest::BoxLauncher> box_;
  std::vector<int32_t> pauses_;
  std::function<void(size_t)> on_pause_;
};

TEST_F(SimPin, YesChangesThePinThroughTheModule) {
  start_module(4711);
  kv::editor_vars().spi_pending = true;  // an earlier PIN left pending
  kv::frmMain().spi_pending_value = "1111";
  kv::set_next_msg_answer(MsgAnswer::Left);
  kv::set_next_msg_answer(MsgAnswer::Ok);
  enter_pin("0815");

  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[0], "Neue SPI jetzt programmieren?");
  EXPECT_EQ(messages()[1], "perfect, sim-spi=815");
  EXPECT_TRUE(boxes().empty());
  EXPECT_EQ(kv::module_values().ispi, "815");
  EXPECT_EQ(edit("TxTspi")->text(), "0815");
  EXPECT_EQ(kv::editor_vars().s_TxTspi, EdValue("0815"));
  EXPECT_EQ(kv::editor_vars().s_nspi, EdValue("0815"));
  EXPECT_FALSE(pending());
  // 200 ms, a minute of 1 s pauses, a minute of 0.5 s pauses, each with its tick.
  ASSERT_EQ(pauses_.size(), 181u);
  EXPECT_EQ(pauses_.front(), 200);
  EXPECT_EQ(std::count(pauses_.begin(), pauses_.end(), 1000), 60);
  EXPECT_EQ(std::count(pauses_.begin(), pauses_.end(), 500), 120);
  EXPECT_EQ(count("tick.wav"), 180);
  EXPECT_EQ(count("complete.wav"), 1);
  EXPECT_EQ(count("error.wav"), 0);
  EXPECT_FALSE(kv::module_busy());
  EXPECT_EQ(word_in_box(kFirstWord), 815);
  EXPECT_EQ(word_in_box(kSecondWord), 815);
  // Only the second word was written, high byte first, at its own address above 1023.
  std::vector<std::string> writes;
  for (const std::string& line : box_->commands())
    if (line.find("write eeprom") != std::string::npos) writes.push_back(line);
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_NE(writes[0].find("C0 06 6E 03"), std::string::npos) << writes[0];
  EXPECT_NE(writes[1].find("C0 06 6D 2F"), std::string::npos) << writes[1];
}

// While the change runs for its two minutes, the module's status label counts the seconds
// left and the module and file buttons are disabled; afterwards the label and each button
// are as they were.
TEST_F(SimPin, TheChangeShowsTheSecondsLeftAndHoldsTheButtons) {
  start_module(4711);
  kv::main_texte_de();
  const std::string label = window_.caption("LB_KVInfo");
  ASSERT_FALSE(label.empty());
  const std::vector<std::string> buttons = {"CBut_EEPfromKV", "CBut_EEPtoKV",   "CBut_EEPfromFi",
                                            "CBut_EEPtoFi",   "CBut_ROMfromFi", "CBut_ROMtoKV"};
  for (const char* off : {"CBut_EEPtoFi", "CBut_ROMtoKV"}) window_.set_enabled(off, false);
  const std::vector<bool> before = {true, true, true, false, true, false};
  QLabel* panel = kv::frmMain().sbStatusBar()->findChild<QLabel*>("sbStatusBar.Panels(1)");
  ASSERT_NE(panel, nullptr);
  const QString panel_before = panel->text();
  std::map<size_t, std::string> shown;  // by pause: 1 the 200 ms, 2..61 the first run, then 2 a s
  std::map<size_t, QString> in_panel;   // the status bar, which the third tab shows too
  on_pause_ = [&](size_t n) {
    shown[n] = window_.caption("LB_KVInfo");
    in_panel[n] = panel->text();
    for (const std::string& button : buttons)
      EXPECT_FALSE(window_.enabled(button)) << button << " at pause " << n;
  };
  kv::set_next_msg_answer(MsgAnswer::Left);
  kv::set_next_msg_answer(MsgAnswer::Ok);
  enter_pin("0815");

  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1], "perfect, sim-spi=815");
  const auto left = [](int seconds) {
    return "spi der SIM-Karte wird ge\xE4ndert, noch " + std::to_string(seconds) + " Sekunden";
  };
  EXPECT_EQ(shown[1], left(120));
  EXPECT_EQ(shown[2], left(120));
  EXPECT_EQ(shown[3], left(119));
  EXPECT_EQ(shown[61], left(61));
  EXPECT_EQ(shown[62], left(60));
  EXPECT_EQ(shown[63], left(60));
  EXPECT_EQ(shown[181], left(1));
  EXPECT_EQ(in_panel[3], QString::fromUtf8("spi der SIM-Karte wird geändert, noch 119 Sekunden"));
  EXPECT_EQ(in_panel[181], QString::fromUtf8("spi der SIM-Karte wird geändert, noch 1 Sekunden"));
  EXPECT_EQ(window_.caption("LB_KVInfo"), label);
  EXPECT_EQ(panel->text(), panel_before);
  for (size_t k = 0; k < buttons.size(); ++k)
    EXPECT_EQ(window_.enabled(buttons[k]), before[k]) << buttons[k];
}

// The seconds left pass through the module's status label: they show whole in the label, the
// other status lines of its column (one left edge and width) keep the size that their own
// lines gave the column, and the label's own line comes back at that size.
TEST_F(SimPin, TheSecondsLeftLeaveTheStatusColumnsSize) {
  start_module(4711);
  kv::main_texte_de();
  kv::attach_window(&kv::main_window_port());
  kv::WindowPort& port = kv::window();
  port.set_caption("LB_EEPInfo", "File=Anlage1, v1-02j-27");
  port.set_caption("LB_KVInfo", "SN15123 an COM1:");
  port.set_caption("LB_ROMInfo", "File=v1-02j-27, v1-02j-27");
  const auto sizes = [] {
    std::vector<double> now;
    for (const char* name : {"LB_EEPInfo", "LB_ROMInfo", "LB_KVInfo"})
      now.push_back(kv::control<QLabel>(name)->font().pointSizeF());
    return now;
  };
  const std::vector<double> before = sizes();
  const std::vector<double> others(before.begin(), before.begin() + 2);
  std::vector<size_t> jumps, cut;  // the pauses at which the other lines changed, the text cut
  on_pause_ = [&](size_t n) {
    const std::vector<double> now = sizes();
    if (std::vector<double>(now.begin(), now.begin() + 2) != others) jumps.push_back(n);
    if (!kv::text_fits_control(kv::control<QLabel>("LB_KVInfo"))) cut.push_back(n);
  };
  kv::set_next_msg_answer(MsgAnswer::Left);
  kv::set_next_msg_answer(MsgAnswer::Ok);
  enter_pin("0815");

  EXPECT_EQ(port.caption("LB_KVInfo"), "SN15123 an COM1:");
  EXPECT_EQ(kv::control<QLabel>("LB_KVInfo")->text(), QString::fromUtf8("SN15123 an COM1:"));
  EXPECT_EQ(pauses_.size(), 181u);
  EXPECT_EQ(jumps, std::vector<size_t>{});
  EXPECT_EQ(cut, std::vector<size_t>{});
  EXPECT_EQ(sizes(), before);
}

// The end of the change is the user's activity: the inactivity time starts again from its
// limit, also when the count would have reached zero during the change.
TEST_F(SimPin, TheEndOfTheChangeStartsTheInactivityTimeAgain) {
  start_module(4711);
  kv::Inactivity& idle = kv::inactivity();
  idle.idle_limit = 120;  // two minutes, no longer than the change
  idle.idle_left = 120;
  int32_t waited = 0;
  on_pause_ = [&](size_t n) {
    waited += pauses_[n - 1];
    for (; waited >= 1000; waited -= 1000) kv::Timer1_Timer();  // the timer's second
  };
  kv::set_next_msg_answer(MsgAnswer::Left);
  kv::set_next_msg_answer(MsgAnswer::Ok);
  enter_pin("0815");

  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1], "perfect, sim-spi=815");
  EXPECT_TRUE(ends_.empty());
  for (int tick = 1; tick < 120; ++tick) {
    EXPECT_NO_THROW(kv::Timer1_Timer()) << "tick " << tick << " after the change";
    if (!ends_.empty()) break;
  }
  EXPECT_EQ(idle.idle_left, 1);
  EXPECT_TRUE(ends_.empty());
}

TEST_F(SimPin, NoAndTheClosedQuestionLeaveThePinPending) {
  start_module(4711);
  for (const auto& [answer, pin] :
       {std::pair{MsgAnswer::Right, "0815"}, std::pair{MsgAnswer::Close, "2222"}}) {
    SCOPED_TRACE(pin);
    kv::set_next_msg_answer(answer);
    enter_pin(pin);
    EXPECT_TRUE(pending());
    EXPECT_EQ(kv::frmMain().spi_pending_value, pin);
    EXPECT_EQ(kv::editor_vars().s_TxTspi, EdValue(pin));
    EXPECT_EQ(kv::editor_vars().s_nspi, EdValue(pin));
  }
  EXPECT_EQ(messages().size(), 2u);
  EXPECT_TRUE(pauses_.empty());
  EXPECT_EQ(kv::module_values().ispi, "4711");
  EXPECT_EQ(word_in_box(kSecondWord), 4711);
  EXPECT_EQ(word_in_box(kFirstWord), 4711);
}

// A byte of the second PIN word that never takes (the old byte stays): the low byte, or the
// high byte. The write-back of the first word then takes where the second word held the
// first word's value. Where the module held another second word (a change its SIM card
// refused before), the stuck byte keeps that word's byte: when the other byte was the first
// word's as well, the second word is what it was and the module is unchanged; when both
// bytes differed from the first word's, the second word is a PIN nobody typed, which the
// failure text says.
struct StuckByte {
  const char* name;
  size_t stuck;
  int second_before;  // the module's second word; its first word is 4711
  int second_after;
  const char* notice;  // after the failure text; "" when the word is the first or its old one
};
constexpr char kUntypedGerman[] =
    " Das zweite PIN-Wort im KORVELINE enthält eine PIN, die niemand eingegeben hat: bitte "
    "prüfen Sie die PIN der SIM-Karte (spi).";
const StuckByte kStuckBytes[] = {
    {"LowByte", kSecondWord, 4711, 4711, ""},
    {"HighByte", kSecondWord + 1, 4711, 4711, ""},
    // 4700 = 0x125C: the write-back's high byte 0x12 takes, its low byte 0x67 does not; the
    // second word is 4700 again, as before the change.
    {"LowByteOfAnotherPin", kSecondWord, 4700, 4700, ""},
    // 0x0567: the high byte 0x05 stays, the low byte 0x67 takes: 0x0567 again.
    {"HighByteOfAnotherPin", kSecondWord + 1, 0x0567, 0x0567, ""},
    // 1372 = 0x055C, neither byte the first word's: the low byte 0x5C stays beside the
    // write-back's high byte 0x12, 0x125C = 4700.
    {"LowByteOfAPinApartInBothBytes", kSecondWord, 1372, 4700, kUntypedGerman},
    // The high byte 0x05 stays beside the write-back's low byte 0x67: 0x0567 = 1383.
    {"HighByteOfAPinApartInBothBytes", kSecondWord + 1, 1372, 1383, kUntypedGerman},
};

void PrintTo(const StuckByte& c, std::ostream* os) {
  *os << c.name;
}

class SimPinStuckByte : public SimPin, public ::testing::WithParamInterface<StuckByte> {};

TEST_P(SimPinStuckByte, AWriteThatFailsLeavesTheModuleAndTheEditorAsTheyWere) {
  const StuckByte& c = GetParam();
  std::vector<std::string> args = {"--stuck-eeprom", std::to_string(c.stuck)};
  if (c.second_before != 4711) args.push_back("--sim-pin-refused");
  start_module(4711, args, kSerial, c.second_before);
  const std::string loaded_second = std::to_string(c.second_before);
  load_pins("4711", loaded_second);
  kv::main_texte_de();  // the failure texts as the user reads them
  kv::msg().msg_spi_frage = "Neue SPI jetzt programmieren?";
  AtOutcome at;
  watch_outcome(at);
  kv::set_next_msg_answer(MsgAnswer::Left);
  kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
  kv::set_next_msg_answer(MsgAnswer::Ok);
  enter_pin("0815");
  expect_outcome_shown_after_the_change(at);

  // The half-written second word has got the first word's value back, as far as the module
  // took it, before the failure text reads both words.
  const std::string text =
      "ein Problem trat auf, bitte prüfen Sie die SIM-Karte im KORVELINE sofort mit einem "
      "Handy. old spi in KORVELINE =4711 new spi in KORVELINE =" +
      std::to_string(c.second_after) + c.notice;
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0].toStdString(), text);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1].toStdString(), text);
  EXPECT_EQ(count("error.wav"), 1);
  EXPECT_EQ(count("complete.wav"), 0);
  EXPECT_EQ(pauses_.size(), 61u);  // no second run
  expect_editor_unchanged(loaded_second);
  EXPECT_EQ(word_in_box(kFirstWord), 4711);
  EXPECT_EQ(word_in_box(kSecondWord), c.second_after);
  // The new PIN's two bytes, then 4711 (0x1267) again, high byte first: 1646 = 0x66E.
  const std::vector<std::string> log = box_->commands();
  std::vector<std::string> writes;
  for (const std::string& line : log)
    if (line.find("write eeprom") != std::string::npos) writes.push_back(line);
  ASSERT_EQ(writes.size(), 4u);
  EXPECT_NE(writes[0].find("C0 06 6E 03"), std::string::npos) << writes[0];
  EXPECT_NE(writes[1].find("C0 06 6D 2F"), std::string::npos) << writes[1];
  EXPECT_NE(writes[2].find("C0 06 6E 12"), std::string::npos) << writes[2];
  EXPECT_NE(writes[3].find("C0 06 6D 67"), std::string::npos) << writes[3];
  // The module stays in programming mode: nothing after the failed write leaves it.
  const auto last_write = std::find_if(log.rbegin(), log.rend(), [](const std::string& line) {
    return line.find("write eeprom") != std::string::npos;
  });
  ASSERT_NE(last_write, log.rend());
  EXPECT_TRUE(std::none_of(log.rbegin(), last_write, [](const std::string& line) {
    return line.find("leave programming") != std::string::npos;
  }));
}

INSTANTIATE_TEST_SUITE_P(SecondWord, SimPinStuckByte, ::testing::ValuesIn(kStuckBytes),
                         [](const auto& info) { return std::string(info.param.name); });

// The English failure text of a second word left with a PIN nobody typed: the stuck low
// byte 0x5C of 1372 (0x055C) beside the write-back's high byte 0x12 of 4711 is 4700.
TEST_F(SimPin, TheUntypedSecondWordInEnglish) {
  start_module(4711, {"--stuck-eeprom", std::to_string(kSecondWord), "--sim-pin-refused"}, kSerial,
               1372);
  load_pins("4711", "1372");
  kv::settings_values().lang = 1;
  kv::main_texte_uk();
  const std::string label = window_.caption("LB_KVInfo");
  std::vector<std::string> shown;
  on_pause_ = [&](size_t) { shown.push_back(window_.caption("LB_KVInfo")); };
  kv::set_next_msg_answer(MsgAnswer::Left);
  kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
  kv::set_next_msg_answer(MsgAnswer::Ok);
  enter_pin("0815");
  ASSERT_EQ(shown.size(), 61u);
  EXPECT_EQ(shown[1], "changing the spi of the SIM-card, 120 seconds left");
  EXPECT_EQ(shown[60], "changing the spi of the SIM-card, 61 seconds left");
  EXPECT_EQ(window_.caption("LB_KVInfo"), label);  // also after a failure

  const QString text = QStringLiteral(
      "a problem occured, please check the SIM card in the KORVELINE with a mobil phone "
      "immediately. old spi in KORVELINE =4711 new spi in KORVELINE =4700 The second PIN word "
      "in the KORVELINE holds a PIN nobody typed: please check the PIN of the SIM card (spi).");
  ASSERT_EQ(boxes().size(), 1u);
  EXPECT_EQ(boxes()[0], text);
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1], text);
  expect_editor_unchanged("1372");
}

// The module behind the box is exchanged, or the box taken away, while the change runs: in
// its first minute, before anything is written, or in its second, before the result is read
// back. Only the run's module (ATmega644, serial 15123, v1-02j-27) is written, and only its
// words count as the result. The other module keeps every byte, no success is told, and one
// message, once the change is over, says what is behind the box; a module that the change
// put into programming mode runs again; the editor, ispi and the pending PIN stay as they
// were, and so does what the program knows of the run's EEPROM: another module's erased
// EEPROM does not make the next write send the image without the editor's values. In the
// first minute the refusal is the write check's, which every byte written into the module
// passes.
TEST_F(SimPin, OnlyTheRunsModuleIsWrittenAndRead) {
  const QString other = QString::fromUtf8(kvtest::kReasonAnotherModule);
  const QString none = QString::fromUtf8(kvtest::kReasonNoModule);
  const QString no_box = QString::fromUtf8(kvtest::kReasonNoBox);
  const QString firmware = QString::fromUtf8(
      "Einstellungen nicht geschrieben: sie gehören zur Version v1-02j-27, der KORVELINE hat die "
      "Version v1-02h-23");
  const QString not_read = QString::fromUtf8(
      "Die spi konnte nicht aus dem KORVELINE gelesen werden, ihre Änderung ist nicht bestätigt. ");
  // Another firmware found in the second minute: the words were written, the result is not
  // read from a module whose map puts them elsewhere.
  const QString firmware_read_back = QString::fromUtf8(
      "Der KORVELINE hat die Version v1-02h-23, die Einstellungen gehören zur Version "
      "v1-02j-27");
  struct Module {
    const char* what;
    int cpu;  // 0: the box taken away
    const char* version;
    const char* serial;  // nullptr: an erased flash
    std::vector<std::string> args;
    QString reason;
    QString read_back_reason = {};  // after the second minute, when not the reason
    bool eeprom_erased = false;
  };
  const Module modules[] = {
      {"another serial number", 644, kVersion, "15124", {}, other},
      {"another serial number, its EEPROM erased", 644, kVersion, "15124", {}, other, {}, true},
      {"another firmware", 644, "v1-02h-23", kSerial, {}, firmware, firmware_read_back},
      {"another processor", 32, "v1-02f-17", kSerial, {}, other},
      {"erased", 644, nullptr, nullptr, {}, other},
      {"no module 00", 644, kVersion, kSerial, {"--signature", "000000"}, none},
      {"no module FF", 644, kVersion, kSerial, {"--signature", "FFFFFF"}, none},
      {"an unknown processor", 644, kVersion, kSerial, {"--signature", "1E9901"}, other},
      {"a wrong vendor byte", 644, kVersion, kSerial, {"--signature", "1F9609"}, other},
      {"no box", 0, nullptr, nullptr, {}, no_box},
  };
  for (const bool second_minute : {false, true}) {
    for (const Module& m : modules) {
      SCOPED_TRACE(std::string(m.what) + (second_minute ? ", second minute" : ", first minute"));
      sounds_.clear();
      start_module(4711);
      kv::main_texte_de();
      kv::msg().msg_spi_frage = "Neue SPI jetzt programmieren?";
      kv::Bytes flash, eeprom(m.cpu == 32 ? 1024 : 2048, 0x5A);
      if (m.cpu != 0) {
        kvfixture::CodeFileOptions code;
        code.cpu = m.cpu == 32 ? kvfixture::Cpu::ATmega32 : kvfixture::Cpu::ATmega644;
        code.code_length = 8192;
        if (m.version != nullptr) code.calib.version = m.version;
        if (m.serial != nullptr) code.calib.serial = m.serial;
        flash = kvfixture::flash_memory(code);
        if (m.serial == nullptr) std::fill(flash.begin(), flash.end(), 0xFF);
        for (const size_t word : {kFirstWord % eeprom.size(), kSecondWord % eeprom.size()}) {
          eeprom[word] = 1234 & 0xFF;
          eeprom[word + 1] = 1234 >> 8;
        }
        if (m.eeprom_erased) std::fill(eeprom.begin(), eeprom.end(), 0xFF);
      }
      ASSERT_EQ(kv::module_values().eep_erased, std::optional<bool>(false));
      std::unique_ptr<kvtest::BoxLauncher> other_box;
      int run_module_second = -1;
      // Pause 1 is the 200 ms, 2 to 61 the first minute, 62 to 181 the second.
      on_pause_ = [&](size_t n) {
        if (n != (second_minute ? 100u : 30u)) return;
        run_module_second = word_in_box(kSecondWord);  // the box ends, saving its memories
        if (m.cpu == 0) return;
        other_box = std::make_unique<kvtest::BoxLauncher>(
            kvtest::BoxConfig{.cpu = m.cpu, .flash = flash, .eeprom = eeprom, .args = m.args});
        EXPECT_TRUE(other_box->start()) << other_box->error();
      };
      AtOutcome at;
      watch_outcome(at);
      kv::set_next_msg_answer(MsgAnswer::Left);
      kv::set_next_msg_answer(MsgAnswer::Ok);
      enter_pin("0815");

      ASSERT_EQ(messages().size(), 2u);
      const QString reason =
          second_minute && !m.read_back_reason.isEmpty() ? m.read_back_reason : m.reason;
      EXPECT_EQ(messages()[1], second_minute ? not_read + reason : reason);
      EXPECT_TRUE(boxes().empty());
      // Nothing else is shown: no refusal comes up while the change still holds the module.
      EXPECT_TRUE(window_.messages.empty());
      EXPECT_EQ(count("error.wav"), 1);
      EXPECT_EQ(count("complete.wav"), 0);
      expect_outcome_shown_after_the_change(at);
      expect_editor_unchanged();
      EXPECT_EQ(kv::module_values().eep_erased, std::optional<bool>(false));
      EXPECT_TRUE(ends_.empty());
      // The run's module got the new PIN's second word only when it was behind the box
      // after the first minute.
      EXPECT_EQ(run_module_second, second_minute ? 815 : 4711);
      // A module of a processor the link knows keeps the search's port open and is put into
      // programming mode by it: it must run again.
      if (other_box && m.args.empty()) {
        EXPECT_TRUE(left_programming_mode_last(*other_box));
      }
      if (other_box) {
        ASSERT_TRUE(other_box->stop());
        EXPECT_EQ(other_box->flash(), flash);
        EXPECT_EQ(other_box->eeprom(), eeprom);
        for (const std::string& line : other_box->commands())
          EXPECT_EQ(line.find("write eeprom"), std::string::npos) << line;
      }
      TearDown();
      SetUp();
    }
  }
}

// "Einstellungen aus File" has loaded the settings of another firmware (v1-02h-23) into the
// editor of the run's module (v1-02j-27): the editor's address map is that firmware's, and
// its second PIN word would land on another field of the module. Nothing is written, and
// the message names both firmwares.
TEST_F(SimPin, SettingsOfAnotherFirmwareChangeNothing) {
  kv::main_texte_de();
  kv::msg().msg_spi_frage = "Neue SPI jetzt programmieren?";
  start_module(4711);
  ASSERT_TRUE(box_->save());
  const std::vector<uint8_t> eeprom = box_->eeprom();
  allow_editing(kVersion, "v1-02h-23");
  kv::peev1_02_ini("v1-02h-23");
  load_pins("4711", "4711");
  kv::set_next_msg_answer(MsgAnswer::Left);
  kv::set_next_msg_answer(MsgAnswer::Ok);
  enter_pin("0815");

  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1], QString::fromUtf8("Einstellungen nicht geschrieben: sie gehören zur "
                                             "Version v1-02h-23, der KORVELINE hat die Version "
                                             "v1-02j-27"));
  EXPECT_EQ(count("error.wav"), 1);
  EXPECT_EQ(count("complete.wav"), 0);
  expect_editor_unchanged();
  ASSERT_TRUE(box_->stop());
  EXPECT_EQ(box_->eeprom(), eeprom);
}

// A change that lost the box in its second minute, or met an ATmega32 there, leaves what the
// program knows of the run's module as it was: its processor, firmware and serial number.
// The next command searches again and finds it once it is back, without a new start.
TEST_F(SimPin, TheRunsModuleIsFoundAgainAfterTheChange) {
  for (const bool atmega32 : {false, true}) {
    SCOPED_TRACE(atmega32 ? "an ATmega32 meanwhile" : "no box meanwhile");
    kv::main_texte_de();
    kv::msg().msg_spi_frage = "Neue SPI jetzt programmieren?";
    start_module(4711);
    const std::string status = window_.caption("LB_KVInfo");
    ASSERT_EQ(status, "SN15123 an COM1:");
    kvfixture::CodeFileOptions code;
    code.cpu = kvfixture::Cpu::ATmega32;
    code.code_length = 8192;
    code.calib.version = "v1-02f-17";
    code.calib.serial = kSerial;
    std::unique_ptr<kvtest::BoxLauncher> other;
    on_pause_ = [&](size_t n) {
      if (n != 100) return;
      EXPECT_TRUE(box_->stop());
      if (!atmega32) return;
      other = std::make_unique<kvtest::BoxLauncher>(
          kvtest::BoxConfig{.cpu = 32, .flash = kvfixture::flash_memory(code)});
      EXPECT_TRUE(other->start()) << other->error();
    };
    kv::set_next_msg_answer(MsgAnswer::Left);
    kv::set_next_msg_answer(MsgAnswer::Ok);
    enter_pin("0815");
    ASSERT_EQ(messages().size(), 2u);
    expect_editor_unchanged();

    kv::set_next_msg_answer(MsgAnswer::Ok);
    EXPECT_EQ(kv::init_isp(), atmega32 ? kv::kNotRunModule : 0);
    EXPECT_EQ(kv::modISP().cpu, 644);
    EXPECT_EQ(kv::modBuffer().romcalibstart, 56);
    EXPECT_EQ(kv::modBuffer().versionrom, kVersion);
    EXPECT_EQ(kv::modBuffer().seriennummer, kSerial);

    // The run's module back behind the box: where the port stayed open on the box, it is
    // opened on the box's new terminal, as the same box's port would be.
    const bool port_open = kv::mscomm().is_open();
    kv::mscomm().close();
    if (other) {
      EXPECT_TRUE(other->stop());
    }
    kvtest::BoxLauncher back(
        kvtest::BoxConfig{.cpu = 644, .flash = box_->flash(), .eeprom = box_->eeprom()});
    ASSERT_TRUE(back.start()) << back.error();
    if (port_open) {
      ASSERT_EQ(kv::mscomm().open(1), 0);
    }
    EXPECT_EQ(kv::init_isp(), 1);
    EXPECT_EQ(kv::modBuffer().versionrom, kVersion);
    EXPECT_EQ(kv::modBuffer().seriennummer, kSerial);
    EXPECT_EQ(window_.caption("LB_KVInfo"), status);
    EXPECT_TRUE(window_.lamp(kv::Lamp::Module));
    EXPECT_TRUE(window_.enabled("CBut_EEPfromKV"));
    kv::mscomm().close();
    back.stop();
    TearDown();
    SetUp();
  }
}

// The result of the change is shown once the module is released: it has left programming
// mode and the operation is over, so a result left open holds neither the module nor the
// inactivity end.
TEST_F(SimPin, TheResultIsShownWithTheModuleReleased) {
  start_module(4711);
  AtOutcome at;
  watch_outcome(at);
  bool left_programming = false;
  const auto outcome_watch = kv::scripted_answers().on_shown;
  kv::scripted_answers().on_shown = [&](const QString& text) {
    outcome_watch(text);
    if (!text.startsWith("perfect")) return;
    // The box may be behind the program on a busy machine: wait for the leave-programming
    // command after the result's last read, which the program has sent, or never will.
    QDeadlineTimer deadline(20000);
    while (!left_programming && !deadline.hasExpired()) {
      const auto log = box_->commands();
      const auto last_read = std::find_if(log.rbegin(), log.rend(), [](const std::string& l) {
        return l.find("read eeprom") != std::string::npos;
      });
      left_programming = std::any_of(log.rbegin(), last_read, [](const std::string& l) {
        return l.find("leave programming") != std::string::npos;
      });
      if (!left_programming) QThread::msleep(20);
    }
  };
  kv::set_next_msg_answer(MsgAnswer::Left);
  kv::set_next_msg_answer(MsgAnswer::Ok);
  enter_pin("0815");
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1], "perfect, sim-spi=815");
  expect_outcome_shown_after_the_change(at);
  EXPECT_TRUE(left_programming);
}

// A close asked for during the change, by the close box or an end signal (a logout), waits
// for its outcome, a failure too: the result stays open while the close keeps waiting for it
// (its check runs again and again), and the program ends once the user has confirmed it.
TEST_F(SimPin, AnEndDuringTheChangeShowsTheOutcomeUntilItIsConfirmed) {
  struct Case {
    const char* what;
    bool signal;
    bool sim_refuses;
    const char* outcome;
  };
  const Case cases[] = {
      {"close box, the PIN taken", false, false, "perfect, sim-spi=815"},
      {"SIGTERM, the PIN taken", true, false, "perfect, sim-spi=815"},
      {"SIGTERM, the SIM refuses", true, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    const kvtest::DefaultEndSignals default_signals;
    kv::close_on_end_signals([] { kv::frmMain().close(); });
    std::vector<bool> unloads;  // the module busy at each run of the unload procedure
    kv::frmMain().set_unload_procedure([&](int16_t&) { unloads.push_back(kv::module_busy()); });
    kv::frmMain().show();
    std::vector<std::string> args;
    if (c.sim_refuses) args.push_back("--sim-pin-refused");
    start_module(4711, args);
    on_pause_ = [&](size_t n) {
      if (n != 5) return;
      if (c.signal) {
        ASSERT_EQ(::raise(SIGTERM), 0);
        EXPECT_TRUE(QTest::qWaitFor([] { return kv::frmMain().close_waits(); }, 60000));
      } else {
        kv::frmMain().close();
      }
    };
    // The question by script; the outcome waits for its user, who confirms it only once the
    // close has looked at it three times.
    kv::scripted_answers().only_scripted = false;
    kv::set_next_msg_answer(MsgAnswer::Left);
    int checks = 0;
    bool unloaded_while_shown = true;
    kv::scripted_answers().on_shown = [&](const QString& text) {
      if (text == "Neue SPI jetzt programmieren?") return;
      auto* close_wait = kv::frmMain().findChild<QTimer*>(QStringLiteral("closeWait"));
      ASSERT_NE(close_wait, nullptr);
      QObject::connect(close_wait, &QTimer::timeout, [&] { ++checks; });
      QTimer::singleShot(0, [&] {
        EXPECT_TRUE(kv::frmMsg().isVisible());
        EXPECT_TRUE(QTest::qWaitFor([&] { return checks >= 3 || !unloads.empty(); }, 60000));
        unloaded_while_shown = !unloads.empty();
        kv::frmMsg().CB_ok->click();
      });
    };
    enter_pin("0815");

    ASSERT_EQ(messages().size(), 2u);
    if (c.outcome != nullptr)
      EXPECT_EQ(messages()[1], c.outcome);
    else
      EXPECT_EQ(messages()[1], problem(4711, 815));
    EXPECT_FALSE(unloaded_while_shown);
    EXPECT_GE(checks, 3);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !unloads.empty(); }, 60000));
    EXPECT_EQ(unloads, std::vector<bool>{false});
    kv::frmMain().set_unload_procedure(nullptr);
  }
}

TEST_F(SimPin, ASimThatRefusesThePinIsReported) {
  start_module(4711, {"--sim-pin-refused"});
  kv::set_next_msg_answer(MsgAnswer::Left);
  kv::set_next_msg_answer(MsgAnswer::Ok);
  enter_pin("0815");

  EXPECT_TRUE(boxes().empty());
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1], problem(4711, 815));
  EXPECT_EQ(count("error.wav"), 1);
  expect_editor_unchanged();
}

TEST_F(SimPin, EntriesThatAreNoPinAreRestored) {
  for (const char* text : {"12a4", "123", "12345", "-123", " 123", "", "12.4"}) {
    SCOPED_TRACE(text);
    enter_pin(QString::fromUtf8(text));
    EXPECT_EQ(edit("TxTspi")->text(), "4711");
  }
  EXPECT_TRUE(messages().empty());
  EXPECT_FALSE(pending());
}

// The loaded words differ: 4711 in the first, 42 in the second, a PIN the module is still to
// set. Typing the second word asks nothing; leaving the box as the load filled it asks.
// (Build 8 keeps such a second word at another address.)
TEST_F(SimPin, TheLoadedSecondWordAsksNothing) {
  for (const Build& b : {kBuilds[1], kBuilds[2]}) {
    SCOPED_TRACE(b.version);
    kv::scripted_answers().shown_messages.clear();
    load_image(b, 4711, 42);
    kv::editor_vars().spi_pending = true;
    kv::frmMain().spi_pending_value = "0042";
    enter_pin("0042");
    EXPECT_TRUE(messages().empty());
    EXPECT_TRUE(pending());
    EXPECT_EQ(kv::editor_vars().s_TxTspi, EdValue("0042"));

    load_image(b, 4711, 42);
    ASSERT_EQ(edit("TxTspi")->text(), "4711");
    kv::editor_vars().spi_pending.reset();
    kv::set_next_msg_answer(MsgAnswer::Right);
    focus(edit("TxTspi"));
    leave(edit("TxTspi"));
    run_handler();
    EXPECT_EQ(messages().size(), 1u);
    EXPECT_TRUE(pending());
    EXPECT_EQ(kv::frmMain().spi_pending_value, "4711");
  }
}

// A module whose two PIN words agree, read as the parameter read reads it: leaving the SIM
// PIN box as the load filled it asks nothing and leaves nothing pending, whatever form the
// load gives the second word, and an image built from the editor holds the same words.
TEST_F(SimPin, ALoadedPinLeftAsItIsAsksNothing) {
  struct Pin {
    int word;
    const char* shown;
  };
  const Pin pins[] = {{42, "0042"}, {999, "0999"}, {1000, "1000"}, {65535, "65535"}};
  auto& eep = kv::modBuffer().eep;
  for (const Build& b : kBuilds) {
    for (const Pin& p : pins) {
      SCOPED_TRACE(std::string(b.version) + " PIN " + p.shown);
      load_image(b, p.word, p.word);
      kv::editor_vars().spi_pending.reset();
      ASSERT_EQ(edit("TxTspi")->text(), p.shown);

      focus(edit("TxTspi"));
      leave(edit("TxTspi"));
      run_handler();
      EXPECT_TRUE(messages().empty());
      EXPECT_FALSE(pending());
      EXPECT_EQ(edit("TxTspi")->text(), p.shown);

      for (const size_t word : {b.first, b.second}) eep[word] = eep[word + 1] = 0;
      kv::console_nach_eepv1_02(b.version);
      EXPECT_EQ(eep[b.first], p.word & 0xFF);
      EXPECT_EQ(eep[b.first + 1], p.word >> 8);
      if (std::string(b.version) != "v1-02c-08") {  // below build 9 the word is not written
        EXPECT_EQ(eep[b.second], p.word & 0xFF);
        EXPECT_EQ(eep[b.second + 1], p.word >> 8);
      }
      kv::scripted_answers().shown_messages.clear();
    }
  }
}

TEST_F(SimPin, EnterAsksAndLeavingAfterwardsAsksNothingMore) {
  kv::set_next_msg_answer(MsgAnswer::Right);
  type(edit("TxTspi"), "1234");
  QTest::keyClick(edit("TxTspi"), Qt::Key_Return);
  run_handler();
  EXPECT_EQ(messages().size(), 1u);
  EXPECT_EQ(kv::frmMain().spi_pending_value, "1234");
  focus(edit("TxTspi"));
  leave(edit("TxTspi"));
  run_handler();
  EXPECT_EQ(messages().size(), 1u);
}

TEST_F(SimPin, WithoutASecondWordThePinIsPendingWithoutAQuestion) {
  kv::pee().pee_nspi.reset();
  enter_pin("0007");
  EXPECT_TRUE(messages().empty());
  EXPECT_TRUE(pending());
  EXPECT_EQ(kv::frmMain().spi_pending_value, "0007");
}

TEST_F(SimPin, TheEnglishQuestionAndAFocusLossDuringTheChange) {
  start_module(4711);
  kv::settings_values().lang = 1;
  on_pause_ = [](size_t n) {
    // A focus change while the change runs does not start another.
    if (n == 5) kv::TxTspi_LostFocus();
  };
  kv::set_next_msg_answer(MsgAnswer::Left);
  kv::set_next_msg_answer(MsgAnswer::Ok);
  enter_pin("0000");
  ASSERT_EQ(messages().size(), 2u);
  EXPECT_EQ(messages()[1], "perfect, sim-spi=0");
  EXPECT_EQ(kv::module_values().ispi, "0");
  EXPECT_EQ(edit("TxTspi")->text(), "0000");
  EXPECT_EQ(word_in_box(kFirstWord), 0);
}

// A PIN below 1000 comes back from the module as a number and shows with its leading zeros.
TEST_F(SimPin, AShortPinShowsWithFourDigits) {
  start_module(4711);
  kv::set_next_msg_answer(MsgAnswer::Left);
  kv::set_next_msg_answer(MsgAnswer::Ok);
  enter_pin("0042");
  EXPECT_EQ(messages().back(), "perfect, sim-spi=42");
  EXPECT_EQ(edit("TxTspi")->text(), "0042");
  EXPECT_EQ(kv::editor_vars().s_TxTspi, EdValue("0042"));
  EXPECT_EQ(kv::editor_vars().s_nspi, EdValue("0042"));
  EXPECT_EQ(word_in_box(kFirstWord), 42);
}

// The question's buttons read "Ja" and "Nein" in German, "yes" and "no" in English.
TEST_F(SimPin, TheQuestionButtonsFollowTheLanguage) {
  kv::scripted_answers().only_scripted = false;
  kvtest::QuestionAnswerer no(false);
  kv::settings_values().lang = 0;
  enter_pin("1111");
  kv::settings_values().lang = 1;
  enter_pin("2222");
  EXPECT_EQ(no.captions, (std::vector<std::pair<QString, QString>>{{"Ja", "Nein"}, {"yes", "no"}}));
  EXPECT_EQ(kv::frmMain().spi_pending_value, "2222");
}

TEST(UserPin, FourLettersOnly) {
  struct Case {
    QString text;
    bool accepted;
  };
  const Case cases[] = {{"AbCd", true},
                        {"abcd", true},
                        {"ZZZZ", true},
                        {"Ab1d", false},
                        {"abc", false},
                        {"abcde", false},
                        {QStringLiteral("\u00E4bcd"), false},
                        {"ab d", false},
                        {"", false}};
  kv::FrmMain& window = kv::frmMain();
  auto* upi = window.control<QLineEdit>("TxTupi");
  ASSERT_NE(upi, nullptr);
  for (const Case& c : cases) {
    kv::editor_vars().s_TxTupi = EdValue("wxyz");
    upi->setText(c.text);
    kv::TxTupi_LostFocus();
    EXPECT_EQ(upi->text(), c.accepted ? c.text : "wxyz") << c.text.toStdString();
    EXPECT_EQ(kv::editor_vars().s_TxTupi.text(), c.accepted ? c.text.toStdString() : "wxyz");
  }
  kv::unload_frmMain();
}

}  // namespace
