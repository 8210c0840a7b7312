// One module operation at a time: everything else that talks to the module, tried in the
// middle of a read, a parameter write, a code update's flash write and parameter write, and
// a SIM PIN change's two minutes, starts nothing. Each entry runs as a queued focus change or
// a key would run it, inside the operation: the handlers called directly, and the buttons
// clicked and pressed with the space bar. The box's log then shows the operation's own
// commands, whole and in order, and nothing of anything else.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/code_file_dialog.h"
#include "commands/module_commands.h"
#include "commands/parameter_file_dialogs.h"
#include "commands_fixture.h"
#include "dialogs/scripted_answers.h"
#include "editor/editor_vars.h"
#include "editor/main_window.h"
#include "editor/sim_pin.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "link/modisp.h"
#include "transfer/editor_controls.h"

namespace kvtest {
namespace {

using kv::Bytes;

// The module of these tests: ATmega644 with v1-02j-27 and its 2 KB EEPROM, whose PIN words
// lie at 1513 and 1645, both holding 4711.
constexpr char kVersion[] = "v1-02j-27";
constexpr int kFirstPinWord = 1513;
constexpr int kSecondPinWord = 1645;
constexpr int kEepromLast = 2047;
constexpr int kCodeLength = 8192;
constexpr int kPageWords = 64;  // a page is written after every 64th word

Bytes module_eeprom() {
  Bytes eeprom = valid_eeprom(kVersion, 2048, "Pumpe");
  for (const int word : {kFirstPinWord, kSecondPinWord}) {
    eeprom[static_cast<size_t>(word)] = 4711 & 0xFF;
    eeprom[static_cast<size_t>(word + 1)] = 4711 >> 8;
  }
  return eeprom;
}

// The commands' window, which at given progress captions (a button's percentage, the SIM PIN
// change's seconds) runs what a test tries in the middle of the operation, once each.
class MidOperation : public HeldButtonsWatch {
 public:
  struct Moment {
    std::string control, caption;
    bool reached = false;
  };
  MidOperation(std::vector<Moment> moments, std::function<void(const Moment&)> then)
      : HeldButtonsWatch({}, [] { return std::vector<std::string>{}; }),
        moments_(std::move(moments)),
        then_(std::move(then)) {}

  void set_progress_caption(const std::string& control, const std::string& text) override {
    HeldButtonsWatch::set_progress_caption(control, text);
    for (Moment& moment : moments_)
      if (!moment.reached && moment.control == control && moment.caption == text) {
        moment.reached = true;
        then_(moment);
      }
  }
  bool all_reached() const {
    return std::all_of(moments_.begin(), moments_.end(), [](const Moment& m) { return m.reached; });
  }

 private:
  std::vector<Moment> moments_;
  std::function<void(const Moment&)> then_;
};

// An address in a box log line such as "c A0 00 05 FF read eeprom 0x005 -> ...", after the
// words that name the command; none when the line is no such command.
std::optional<int> address_after(const std::string& line, const std::string& command) {
  const size_t at = line.find(command + " 0x");
  if (at == std::string::npos) return std::nullopt;
  unsigned value = 0;
  if (std::sscanf(line.c_str() + at + command.size() + 3, "%x", &value) != 1) return std::nullopt;
  return static_cast<int>(value);
}

bool holds(const std::string& line, const char* text) {
  return line.find(text) != std::string::npos;
}

// The commands of the box's log, without the lines of its own (its memories saved after
// writes).
std::vector<std::string> commands_of(const BoxLauncher& box) {
  std::vector<std::string> lines = box.commands();
  std::erase_if(lines, [](const std::string& line) { return holds(line, "memories saved"); });
  return lines;
}

// The word address that a page write names: its instruction's second and third byte, as in
// "c 4C 00 3F 00 write page ...".
std::optional<int> page_written(const std::string& line) {
  unsigned high = 0, low = 0;
  if (!holds(line, "write page") || std::sscanf(line.c_str(), "c 4C %x %x", &high, &low) != 2)
    return std::nullopt;
  return static_cast<int>(high * 256 + low);
}

// Where the lines holding `text` begin and end in the log; the end is past the last one.
std::pair<size_t, size_t> span_of(const std::vector<std::string>& lines, const char* text,
                                  size_t from = 0) {
  size_t first = lines.size();
  size_t last = lines.size();
  for (size_t k = from; k < lines.size(); ++k)
    if (holds(lines[k], text)) {
      if (first == lines.size()) first = k;
      last = k + 1;
    }
  return {first, first == lines.size() ? first : last};
}

// Lines of an operation's span that are none of its own commands: none, or how many and the
// first.
void expect_only_its_own(const std::vector<std::string>& foreign) {
  EXPECT_TRUE(foreign.empty()) << foreign.size()
                               << " other commands inside, the first: " << foreign.front();
}

// The read: EEPROM bytes 0 .. 2047, each read once and in order, and nothing else in between.
void expect_whole_read(const std::vector<std::string>& lines) {
  const auto [first, end] = span_of(lines, "read eeprom");
  ASSERT_LT(first, end);
  std::vector<int> read;
  std::vector<std::string> foreign;
  for (size_t k = first; k < end; ++k) {
    const auto address = address_after(lines[k], "read eeprom");
    if (address) read.push_back(*address);
    if (!address || holds(lines[k], "programming mode")) foreign.push_back(lines[k]);
  }
  expect_only_its_own(foreign);
  std::vector<int> expected(kEepromLast + 1);
  for (int a = 0; a <= kEepromLast; ++a) expected[static_cast<size_t>(a)] = a;
  EXPECT_EQ(read, expected);
}

// A parameter write from line `from` on: bytes 1 .. 2046 written in order, each followed only
// by the reads that confirm it; no other command in between.
void expect_whole_write(const std::vector<std::string>& lines, size_t from = 0) {
  const auto [first, end] = span_of(lines, "write eeprom", from);
  ASSERT_LT(first, end);
  std::vector<int> written;
  std::vector<std::string> foreign;
  for (size_t k = first; k < end; ++k) {
    const auto address = address_after(lines[k], "write eeprom");
    if (address) written.push_back(*address);
    const auto read = address_after(lines[k], "read eeprom");
    const bool confirms = read && !written.empty() && *read == written.back();
    if ((!address && !confirms) || holds(lines[k], "programming mode")) foreign.push_back(lines[k]);
  }
  expect_only_its_own(foreign);
  std::vector<int> expected;
  for (int a = 1; a <= kEepromLast - 1; ++a) expected.push_back(a);
  EXPECT_EQ(written, expected);
}

class OneOperation : public CommandsTest {
 protected:
  void SetUp() override {
    CommandsTest::SetUp();
    // A parameter file that a load would take: another name for input e1.
    Bytes file = valid_eeprom(kVersion, 2048, "Garage");
    for (const char c : std::string(kVersion)) file.push_back(static_cast<uint8_t>(c));
    file.push_back(0);
    write_kvb("Garage.kvb", file);
  }

  // The module behind the box, found as the start finds it, its parameters read into the
  // editor.
  void start(std::vector<std::string> box_args = {}) {
    ASSERT_NO_FATAL_FAILURE(start_module({}, module_eeprom(), std::move(box_args)));
    kv::CBut_EEPfromKV_Click();
    ASSERT_EQ(kv::editor_text("Txte1"), "Pumpe");
    ASSERT_TRUE(kv::control<QWidget>("Txte1")->isEnabled());
  }

  // What could show that an entry started something.
  struct Seen {
    size_t sounds, messages, boxes, file_dialogs, prefills;
    int unanswered, busy_depth;
    std::vector<std::string> captions;
    Bytes eep;
    std::string load_label;
    bool operator==(const Seen&) const = default;
  };
  Seen seen() const {
    const auto& answers = kv::scripted_answers();
    Seen s{sounds_.size(),
           answers.shown_messages.size(),
           answers.shown_boxes.size(),
           answers.shown_file_dialogs.size(),
           value_prefills_.size(),
           answers.unanswered,
           kv::modISP().busy_depth,
           {},
           Bytes(kv::modBuffer().eep.begin(), kv::modBuffer().eep.end()),
           kv::frmEEPfromFi().Label1->text().toStdString()};
    for (const char* name : {"CBut_EEPfromKV", "CBut_EEPtoKV", "CBut_EEPfromFi", "CBut_EEPtoFi",
                             "CBut_ROMfromFi", "CBut_ROMtoKV", "LB_EEPInfo", "LB_KVInfo"})
      s.captions.push_back(caption(name));
    return s;
  }

  // Every entry that talks to the module, tried once, in the middle of an operation: none
  // of them may start anything.
  void try_every_entry(const std::string& operation) {
    SCOPED_TRACE(operation);
    ASSERT_TRUE(kv::module_busy());
    const struct {
      const char* name;
      void (*handler)();
    } buttons[] = {
        {"CBut_EEPfromKV", kv::CBut_EEPfromKV_Click}, {"CBut_EEPtoKV", kv::CBut_EEPtoKV_Click},
        {"CBut_EEPfromFi", kv::CBut_EEPfromFi_Click}, {"CBut_EEPtoFi", kv::CBut_EEPtoFi_Click},
        {"CBut_ROMfromFi", kv::CBut_ROMfromFi_Click}, {"CBut_ROMtoKV", kv::CBut_ROMtoKV_Click},
    };
    std::vector<std::pair<std::string, std::function<void()>>> entries = {
        {"SIM PIN box left", [] { kv::TxTspi_LostFocus(); }},
        {"Enter in the SIM PIN box", [] { kv::TxTspi_KeyPress(13); }},
        {"parameter-file load",
         [] {
           kv::FrmEEPfromFi& dialog = kv::frmEEPfromFi();
           dialog.Filekvb->refresh();
           ASSERT_TRUE(dialog.Filekvb->select(QStringLiteral("Garage.kvb")));
           dialog.Filekvb_DblClick();
         }},
    };
    for (const auto& button : buttons) {
      auto* widget = kv::control<QPushButton>(button.name);
      entries.push_back({std::string(button.name) + " handler", button.handler});
      entries.push_back({std::string(button.name) + " click", [widget] { widget->click(); }});
      entries.push_back({std::string(button.name) + " space bar",
                         [widget] { QTest::keyClick(widget, Qt::Key_Space); }});
    }
    for (const auto& [name, run] : entries) {
      SCOPED_TRACE(name);
      // Each entry on its own: the SIM PIN box with a new PIN that nothing has taken.
      kv::control<QLineEdit>("TxTspi")->setText(QStringLiteral("0815"));
      kv::editor_vars().s_TxTspi = kv::EdValue("4711");
      kv::editor_vars().s_nspi = kv::EdValue("4711");
      kv::editor_vars().spi_pending = false;
      const Seen before = seen();
      run();
      EXPECT_TRUE(seen() == before) << "the entry started something";
    }
    ++tried_;
  }

  // The editor takes nothing typed while a read or write runs.
  static void expect_editor_held() {
    auto* name = kv::control<QLineEdit>("Txte1");
    const QString shown = name->text();
    QTest::keyClicks(name, QStringLiteral("Garage"));
    EXPECT_EQ(name->text(), shown);
    EXPECT_FALSE(name->isEnabled());
  }

  int tried_ = 0;
};

TEST_F(OneOperation, NothingEntersTheRead) {
  ASSERT_NO_FATAL_FAILURE(start());
  MidOperation watch({{"CBut_EEPfromKV", "50%"}}, [this](const MidOperation::Moment&) {
    try_every_entry("read");
    expect_editor_held();
  });

  kv::CBut_EEPfromKV_Click();

  EXPECT_EQ(tried_, 1);
  EXPECT_EQ(sounds_.back(), "complete.wav");
  EXPECT_EQ(kv::editor_text("Txte1"), "Pumpe");
  EXPECT_TRUE(kv::control<QWidget>("Txte1")->isEnabled());
  ASSERT_TRUE(box_->stop());
  // The second read's commands: from its first EEPROM byte on.
  const std::vector<std::string> lines = commands_of(*box_);
  size_t second = 0;
  for (size_t k = 0; k < lines.size(); ++k)
    if (holds(lines[k], "read eeprom 0x000")) second = k;
  expect_whole_read(
      std::vector<std::string>(lines.begin() + static_cast<long>(second), lines.end()));
}

TEST_F(OneOperation, NothingEntersTheParameterWrite) {
  ASSERT_NO_FATAL_FAILURE(start());
  Bytes sent;
  MidOperation watch({{"CBut_EEPtoKV", "50%"}}, [&](const MidOperation::Moment&) {
    sent.assign(kv::modBuffer().eep.begin(), kv::modBuffer().eep.begin() + kEepromLast + 1);
    try_every_entry("parameter write");
    expect_editor_held();
  });

  kv::CBut_EEPtoKV_Click();

  EXPECT_EQ(tried_, 1);
  EXPECT_EQ(sounds_.back(), "complete.wav");
  EXPECT_EQ(kv::editor_text("Txte1"), "Pumpe");
  EXPECT_TRUE(kv::control<QWidget>("Txte1")->isEnabled());
  ASSERT_TRUE(box_->stop());
  const Bytes eeprom = box_->eeprom();
  ASSERT_EQ(sent.size(), eeprom.size());
  EXPECT_TRUE(std::equal(sent.begin() + 1, sent.end() - 1, eeprom.begin() + 1));
  expect_whole_write(commands_of(*box_));
}

TEST_F(OneOperation, NothingEntersTheCodeUpdate) {
  ASSERT_NO_FATAL_FAILURE(start());
  const ModuleSpec module{.code_length = kCodeLength};
  kvfixture::CodeFileOptions code = maker_code(kvfixture::Cpu::ATmega644, kVersion, kCodeLength);
  code.eeprom = valid_eeprom(kVersion, 2048, "Default");
  write_kvb("v1-02j-27.kvb", kvfixture::code_file(code));
  write_module_backup(module);
  kv::set_next_file_answer("v1-02j-27.kvb");
  kv::CBut_ROMfromFi_Click();
  ASSERT_TRUE(enabled("CBut_ROMtoKV"));
  answer_value("frmserialnumber", std::nullopt);
  answer_value("frmspi", QStringLiteral("4321"));
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  kv::set_next_msg_answer(kv::MsgAnswer::Left);
  kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
  MidOperation watch(
      {{"CBut_ROMtoKV", "50%"}, {"CBut_EEPtoKV", "50%"}}, [this](const MidOperation::Moment& at) {
        try_every_entry(at.control == "CBut_ROMtoKV" ? "flash write"
                                                     : "the update's parameter write");
      });

  EXPECT_THROW(kv::CBut_ROMtoKV_Click(), ProgramEnded);

  EXPECT_TRUE(watch.all_reached());
  EXPECT_EQ(tried_, 2);
  EXPECT_EQ(kv::scripted_answers().shown_boxes.back(),
            "update erfolgreich, das Programm wird nun beendet");
  ASSERT_TRUE(box_->stop());
  // The maker's code with the module's own serial number, hardware id, checksum and filter
  // values.
  const int32_t b = kvfixture::calib_address(module.cpu);
  const Bytes own = module_calib_block(module);
  Bytes expected = kvfixture::flash_image(code);
  for (const auto& [first, count] : {std::pair{12, 5}, {18, 10}, {28, 2}, {112, 16}})
    for (int k = first; k < first + count; ++k) expected[static_cast<size_t>(b + k)] = own[k];
  const Bytes flash = box_->flash();
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), flash.begin()));
  // After the erase: every page in order, each loaded, written and read back, and nothing
  // else from its first word loaded to its last page written; then the parameters.
  const std::vector<std::string> lines = commands_of(*box_);
  const auto [erase, erase_end] = span_of(lines, "chip erase");
  ASSERT_LT(erase, erase_end);
  const size_t loads = span_of(lines, "load page", erase).first;
  const size_t pages_end = span_of(lines, "write page", erase).second;
  std::vector<int> pages;
  std::vector<std::string> foreign;
  for (size_t k = loads; k < pages_end; ++k) {
    if (const auto page = page_written(lines[k])) pages.push_back(*page);
    if (!holds(lines[k], "load page") && !holds(lines[k], "write page") &&
        !holds(lines[k], "read flash"))
      foreign.push_back(lines[k]);
  }
  expect_only_its_own(foreign);
  std::vector<int> expected_pages;
  for (int word = kPageWords - 1; word < kCodeLength / 2; word += kPageWords)
    expected_pages.push_back(word);
  EXPECT_EQ(pages, expected_pages);
  expect_whole_write(lines, pages_end);
}

// The SIM PIN change: the entries tried in each of its two minutes, while the module runs on
// its own after the change let it go. Each minute then ends with the change's next search,
// right after the command that let the module run.
TEST_F(OneOperation, NothingEntersTheSimPinChange) {
  ASSERT_NO_FATAL_FAILURE(
      start({"--sim-pin", std::to_string(kFirstPinWord) + ":" + std::to_string(kSecondPinWord)}));
  // The change's pauses pass at once: its first run is the pauses 2 to 61, its second run the
  // pauses 62 to 181. In each, once the box has logged the command that let the module run,
  // the entries are tried.
  std::vector<size_t> minutes;  // the log line that let the module run, for each minute
  int pauses = 0;
  kv::sim_pin().pause = [&](int32_t) {
    ++pauses;
    if (pauses != 30 && pauses != 120) return;
    size_t logged = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          const std::vector<std::string> lines = commands_of(*box_);
          logged = lines.size();
          return !lines.empty() && lines.back() == "leave programming mode";
        },
        20000));
    minutes.push_back(logged - 1);
    try_every_entry(pauses == 30 ? "the SIM PIN change's first minute"
                                 : "the SIM PIN change's second minute");
  };
  kv::control<QLineEdit>("TxTspi")->setText(QStringLiteral("0815"));
  kv::set_next_msg_answer(kv::MsgAnswer::Left);
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);

  kv::TxTspi_LostFocus();

  EXPECT_EQ(tried_, 2);
  EXPECT_EQ(kv::scripted_answers().shown_messages.back(), "perfect, sim-spi=815");
  ASSERT_TRUE(box_->stop());
  const Bytes eeprom = box_->eeprom();
  for (const int word : {kFirstPinWord, kSecondPinWord})
    EXPECT_EQ(eeprom[static_cast<size_t>(word)] + 256 * eeprom[static_cast<size_t>(word + 1)], 815);
  const std::vector<std::string> lines = commands_of(*box_);
  ASSERT_EQ(minutes.size(), 2u);
  for (const size_t let_run : minutes) {
    ASSERT_LT(let_run + 1, lines.size());
    EXPECT_EQ(lines[let_run + 1].find("identification"), 0u) << lines[let_run + 1];
  }
}
}  // namespace
}  // namespace kvtest
