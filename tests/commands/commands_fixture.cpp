/*
 * Gives the command tests a running program: the main window attached to the window port, a
 * virtual programmer box as the module, and scripted answers for dialogs. SetUp prepares the
 * shared program state and starts a timer that answers value dialogs from a queue filled by
 * answer_value. start_module then composes flash from a code file and the module's own calibration
 * block, starts the box and runs the port search. swap_module needs the box_ that start_module
 * created, and TearDown closes the port before it drops that box.
 */
#include "commands_fixture.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

#include "commands/programmer_tab.h"
#include "dialogs/frm_values.h"
#include "dialogs/scripted_answers.h"
#include "editor/main_window.h"
#include "files/kvb_file.h"
#include "forms/text_fit.h"
#include "images/eeprom_map.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "link/modisp.h"
#include "platform/serial.h"
#include "startup/main_window_port.h"
#include "texts/texts.h"
#include "transfer/editor_controls.h"

namespace kvtest {

bool shows_its_text(const QLabel* label) {
  const QString shown = kv::shown_text(label);
  // A text that differs from the label's own passes only if it ends in an ellipsis (U+2026) and
  // the tooltip starts with the whole text.
  if (shown != label->text() &&
      (!shown.endsWith(QChar(0x2026)) || !kv::shown_tooltip(label).startsWith(label->text())))
    return false;
  const QRect area = label->contentsRect();
  // Measuring with the label's own alignment and wrapping puts the rectangle where the text is
  // drawn; text too large for the area gives a rectangle that sticks out of it.
  const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
  return area.contains(QFontMetrics(label->font()).boundingRect(area, flags, shown));
}

int box_cpu(kvfixture::Cpu cpu) {
  switch (cpu) {
    case kvfixture::Cpu::ATmega323:
      return 323;
    case kvfixture::Cpu::ATmega32:
      return 32;
    case kvfixture::Cpu::ATmega644:
      break;
  }
  return 644;
}

kvfixture::CodeFileOptions module_code(const ModuleSpec& mod) {
  kvfixture::CodeFileOptions options;
  options.cpu = mod.cpu;
  options.code_length = mod.code_length;
  options.calib.version = mod.version;
  options.calib.serial = mod.serial;
  options.calib.hardware = "QTR-61";
  options.calib.timestamp = "03.02.2025 11:22:33";
  return options;
}

kvfixture::CodeFileOptions maker_code(kvfixture::Cpu cpu, const std::string& version,
                                      int32_t code_length) {
  kvfixture::CodeFileOptions options;
  options.cpu = cpu;
  options.code_length = code_length;
  options.calib.version = version;
  options.calib.serial = "xxxxx";
  options.calib.hardware = "QTR-62";
  options.calib.timestamp = "17.12.2026 04:00:00";
  return options;
}

kv::Bytes module_calib_block(const ModuleSpec& mod) {
  kv::Bytes block = kvfixture::calib_block(module_code(mod).calib);
  // The module's own checksum and filter values, unlike any code file's.
  block[kv::kCalChecksumOffset] = 0x21;
  block[kv::kCalChecksumOffset + 1] = 0x43;
  // Sixteen consecutive filter bytes, 0xA0 up to 0xAF.
  for (int k = 0; k < 16; ++k) block[static_cast<size_t>(kv::kCalFilterOffset + k)] = 0xA0 + k;
  return block;
}

kv::Bytes valid_eeprom(const std::string& version, int32_t size, const std::string& e1_name) {
  // The address map is shared state read through a reference, so both addresses must be taken
  // before reset_pee below. They are dereferenced unchecked: the version must be one whose map has
  // them.
  kv::peev1_02_ini(version);
  const kv::Pee& map = kv::pee();
  kv::Bytes image = kvfixture::eeprom_image({size, *map.pee_endmarke, 7});
  const int32_t name = *map.pee_name_e1;
  // Runs one step past the name to write its terminating zero: "Pumpe" takes six bytes, so the
  // pattern behind it does not read as part of the name.
  for (size_t k = 0; k <= e1_name.size(); ++k)
    image[static_cast<size_t>(name) + k] = k < e1_name.size() ? e1_name[k] : 0;
  kv::reset_pee();
  return image;
}

void CommandsTest::SetUp() {
  KvTest::SetUp();
  kv::reset_modISP();
  kv::modISP().fatal_wait_ms = 50;
  kv::set_mscomm(nullptr);
  kv::frmMain();
  kv::attach_window(&kv::main_window_port());
  kv::connect_programmer_tab();
  kv::main_texte_de();
  kv::scripted_answers().only_scripted = true;
  // The value dialogs have no answer seam of their own: they are answered the way a user
  // answers them, once they are up. One that comes up without its answer next in line is
  // declined and fails the test, as the scripted windows are abandoned: waiting for a user
  // would hang the test (a failed search, for one, leads the code-file load to ask for the
  // serial number).
  // A test that runs its cases through TearDown and SetUp starts each with no answer left.
  value_answers_.clear();
  value_prefills_.clear();
  // A modal dialog blocks the command that opened it but keeps processing events, so this timer
  // still fires and can answer it from within.
  value_timer_ = new QTimer;
  value_timer_->setInterval(5);
  QObject::connect(value_timer_, &QTimer::timeout, [this] {
    // The cast gives null both when no modal window is up and when it is of another kind; such
    // windows are left alone.
    auto* dialog = qobject_cast<kv::ValueDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) return;
    if (value_answers_.empty() || dialog->objectName() != value_answers_.front().dialog) {
      ADD_FAILURE() << dialog->objectName().toStdString() << " came up without its answer";
      dialog->Cbut_abort->click();
      return;
    }
    // Copied and removed before `meanwhile` runs, since that may queue further answers or process
    // events in which this timer fires again.
    const ValueAnswer answer = value_answers_.front();
    value_answers_.pop_front();
    value_prefills_.push_back(dialog->Text1->text());
    if (answer.meanwhile) answer.meanwhile();
    // Without a text the prefilled one stays; an empty text would clear the field.
    if (answer.text) dialog->Text1->setText(*answer.text);
    (answer.ok ? dialog->CBut_ok : dialog->Cbut_abort)->click();
  });
  value_timer_->start();
}

void CommandsTest::TearDown() {
  // Stops the polling first, as its callback uses this fixture's queues.
  delete value_timer_;
  kv::mscomm().close();
  kv::reset_live_eeprom_reader();
  box_.reset();
  KvTest::TearDown();
}

void CommandsTest::start_module(const ModuleSpec& mod, const kv::Bytes& eeprom,
                                std::vector<std::string> box_args) {
  kvfixture::CodeFileOptions options = module_code(mod);
  kv::Bytes flash = kvfixture::flash_memory(options);
  const kv::Bytes block = module_calib_block(mod);
  std::copy(block.begin(), block.end(), flash.begin() + kvfixture::calib_address(mod.cpu));
  box_ = std::make_unique<BoxLauncher>(
      BoxConfig{.cpu = box_cpu(mod.cpu), .flash = flash, .eeprom = eeprom, .args = box_args});
  // A failed ASSERT leaves only this function; the calling test goes on unless it checks for the
  // failure itself.
  ASSERT_TRUE(box_->start()) << box_->error();
  // The box answers every command; a busy machine may hold its process back past the
  // line's short time-outs, which are no subject of these tests.
  kv::modISP().receive_slack_ms = kBoxReceiveSlackMs;
  // The search has to come first: the next line picks the address map by the version it left in
  // modBuffer.
  ASSERT_EQ(kv::init_isp(), 1);
  kv::peev1_02_ini(kv::modBuffer().versionrom);
  kv::romread();
  // The PIN that a write puts into the module's PIN words unless a test sets another or leaves one
  // pending.
  kv::module_values().ispi = "7261";
}

void CommandsTest::write_kvb(const std::string& name, const kv::Bytes& clear, int32_t last_index) {
  ASSERT_TRUE(kvfixture::write_scrambled(path(name), clear, last_index));
}

void CommandsTest::write_module_backup(const ModuleSpec& mod) {
  kv::Bytes backup = kvfixture::backup_file(module_code(mod));
  const kv::Bytes block = module_calib_block(mod);
  std::copy(block.begin(), block.end(), backup.begin() + kvfixture::calib_address(mod.cpu));
  write_kvb(mod.serial + ".kvb", backup, mod.code_length);
}

// Gives an empty result when the file cannot be read, and otherwise only the first `length` bytes
// of the buffer.
kv::Bytes CommandsTest::read_kvb(const std::string& name) const {
  const auto file = kv::read_kvb_file(name, kv::kMaxBackupFileBytes);
  if (!file) return {};
  return kv::Bytes(file->bytes.begin(), file->bytes.begin() + file->length);
}

void CommandsTest::answer_value(const char* dialog, std::optional<QString> text, bool ok,
                                std::function<void()> meanwhile) {
  value_answers_.push_back({QString::fromUtf8(dialog), std::move(text), ok, std::move(meanwhile)});
}

void CommandsTest::swap_module(int cpu, const kv::Bytes& flash, const kv::Bytes& eeprom,
                               std::vector<std::string> args) {
  kv::mscomm().close();
  if (box_->running()) {
    ASSERT_TRUE(box_->stop());
  }
  // box_ stays set but stopped, so a later swap_module can still ask whether it is running.
  if (cpu == 0) return;
  swap_module(BoxConfig{.cpu = cpu, .flash = flash, .eeprom = eeprom, .args = std::move(args)});
}

void CommandsTest::swap_module(BoxConfig config) {
  kv::mscomm().close();
  if (box_->running()) {
    ASSERT_TRUE(box_->stop());
  }
  box_ = std::make_unique<BoxLauncher>(std::move(config));
  ASSERT_TRUE(box_->start()) << box_->error();
  ASSERT_EQ(kv::mscomm().open(1), 0);
}

kv::Bytes CommandsTest::module_flash(const ModuleSpec& mod, const kv::Bytes& block) {
  kv::Bytes flash = kvfixture::flash_memory(module_code(mod));
  std::copy(block.begin(), block.end(), flash.begin() + kvfixture::calib_address(mod.cpu));
  return flash;
}

std::string CommandsTest::caption(const char* control) const {
  return kv::window().caption(control);
}

bool CommandsTest::enabled(const char* control) const {
  return kv::window().enabled(control);
}

std::vector<std::string> CommandsTest::enabled_commands() const {
  std::vector<std::string> names;
  for (const char* name : {"CBut_EEPfromKV", "CBut_EEPfromFi", "CBut_ROMfromFi", "CBut_EEPtoKV",
                           "CBut_EEPtoFi", "CBut_ROMtoKV"})
    if (enabled(name)) names.push_back(name);
  return names;
}

HeldButtonsWatch::HeldButtonsWatch(std::string button,
                                   std::function<std::vector<std::string>()> enabled)
    : inner_(kv::window()), button_(std::move(button)), enabled_(std::move(enabled)) {
  // inner_ was bound to the previous window in the initializer list; bound after this call it
  // would refer to the watch itself, and every forwarded call would recurse.
  kv::attach_window(this);
}

HeldButtonsWatch::~HeldButtonsWatch() {
  // Puts back the window found at construction, so nested watches must end in reverse order.
  kv::attach_window(&inner_);
}

void HeldButtonsWatch::set_progress_caption(const std::string& control, const std::string& text) {
  inner_.set_progress_caption(control, text);
  if (control != button_) return;
  const std::vector<std::string> now = enabled_();
  // Only changes are recorded: ten percentages with the same buttons enabled give one entry, while
  // states A, B, A give three.
  if (seen.empty() || seen.back() != now) seen.push_back(now);
}

}  // namespace kvtest
