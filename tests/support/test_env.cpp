/*
 * Gives tests a known starting state and records what the code under test asks of its
 * surroundings. GlobalEnvironment acts once per program: it hooks Qt's message handler and moves
 * the settings store to a temporary folder. KvTest acts around each test: it resets the shared
 * state, then installs recorders for the window, the sounds and the program's end. The message
 * hook and KvTest share one flag, cleared in SetUp and checked in TearDown. RecordingWindow takes
 * its answers from the scripted queues, and PointerAtMessages chains itself into their on_shown
 * hook.
 */
#include "support/test_env.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>

#include "dialogs/frm_msg.h"
#include "dialogs/scripted_answers.h"
#include "forms/form_instance.h"
#include "platform/end_program.h"
#include "platform/end_signals.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/window_port.h"
#include "startup/shared_state.h"

namespace kvtest {

DefaultEndSignals::DefaultEndSignals() {
  for (size_t k = 0; k < kSignals.size(); ++k) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(kSignals[k], &action, &before_[k]);
  }
}

DefaultEndSignals::~DefaultEndSignals() {
  // Runs before the restore, so that the actions saved in before_ are the last ones set.
  kv::reset_end_signals();
  for (size_t k = 0; k < kSignals.size(); ++k) ::sigaction(kSignals[k], &before_[k], nullptr);
}

namespace {

// Whether Qt reported an exception that passed through its event dispatch.
bool& exception_through_qt() {
  static bool seen = false;
  return seen;
}

QtMessageHandler& previous_handler() {
  static QtMessageHandler handler = nullptr;
  return handler;
}

// Recognises the case by the wording of Qt's own warning, so the flag depends on that text.
// Messages still go on to the handler that was installed before.
void watch_messages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (text.contains(QStringLiteral("Qt has caught an exception thrown from an event handler")))
    exception_through_qt() = true;
  if (previous_handler() != nullptr) previous_handler()(type, context, text);
}

}  // namespace

void GlobalEnvironment::SetUp() {
  previous_handler() = qInstallMessageHandler(watch_messages);
  // Never touch the user's own settings store from a test.
  static QTemporaryDir settings_dir;
  // The folder is static so that it outlives this call: the store's path must stay usable for all
  // tests of the program.
  kv::set_settings_file(settings_dir.filePath(QStringLiteral("settings.ini")).toStdString());
}

// Returns 1 for the left button, 2 for the right one and 0 otherwise. With the steps Ok, Right on
// a question, Ok is dropped and Right returns 2; later steps stay queued for the next modal
// message.
int RecordingWindow::show_message(const std::string& text, const std::string& left,
                                  const std::string& right, bool modal) {
  messages.push_back({text, left, right, modal});
  // Returns before the queue is touched, so a non-modal message uses up no scripted step.
  if (!modal) return 0;
  // The scripted steps act as on the message window: a question is answered only by its
  // two buttons (Enter and the space bar press the left one, which has the focus), a plain
  // message by OK, Enter, the space bar or its close box; any other step changes nothing.
  // With no step left the window is closed without an answer.
  const bool question = !left.empty() || !right.empty();
  auto& steps = kv::scripted_answers().msg;
  while (!steps.empty()) {
    const kv::MsgAnswer step = steps.front();
    steps.pop_front();
    switch (step) {
      case kv::MsgAnswer::Left:
        if (question) return 1;
        break;
      case kv::MsgAnswer::Right:
        if (question) return 2;
        break;
      case kv::MsgAnswer::Enter:
      case kv::MsgAnswer::Space:
        return question ? 1 : 0;
      case kv::MsgAnswer::Ok:
      case kv::MsgAnswer::Close:
        if (!question) return 0;
        break;
      case kv::MsgAnswer::Escape:
        break;
    }
  }
  return 0;
}

kv::MessageBoxAnswer RecordingWindow::message_box(const std::string& text, const std::string&,
                                                  kv::MessageBoxButtons) {
  message_boxes.push_back(text);
  auto& answers = kv::scripted_answers().box;
  // Only a non-empty queue may be read with front(); an unscripted box counts as confirmed.
  if (answers.empty()) return kv::MessageBoxAnswer::Ok;
  const kv::MessageBoxAnswer answer = answers.front();
  answers.pop_front();
  return answer;
}

QuestionAnswerer::QuestionAnswerer(bool left) {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this, left] {
    if (!kv::frmMsg_loaded()) return;
    kv::FrmMsg& window = kv::frmMsg();
    // A hidden left button marks a plain message, which is left for others to close.
    if (!window.isVisible() || window.CB_links->isHidden()) return;
    captions.emplace_back(window.CB_links->text(), window.CB_rechts->text());
    (left ? window.CB_links : window.CB_rechts)->click();
  });
  timer_.start();
}

PointerAtMessages::PointerAtMessages() : earlier_(kv::scripted_answers().on_shown) {
  kv::scripted_answers().on_shown = [this](const QString& text) {
    // The earlier hook still runs, so watchers can be nested; they must then end in reverse order,
    // since each puts back the hook it found.
    if (earlier_) earlier_(text);
    const QCursor* pointer = QApplication::overrideCursor();
    shown.push_back({text, pointer != nullptr && pointer->shape() == Qt::WaitCursor});
  };
}

PointerAtMessages::~PointerAtMessages() {
  kv::scripted_answers().on_shown = earlier_;
}

QString write_outside_file(const QTemporaryDir& outside, const QString& name,
                           const QByteArray& content) {
  QFile file(outside.filePath(name));
  if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size()) return {};
  return file.fileName();
}

void KvTest::SetUp() {
  exception_through_qt() = false;
  kv::reset_shared_state();
  kv::settings_values().speaker = 1;
  dir_ = std::make_unique<QTemporaryDir>();
  ASSERT_TRUE(dir_->isValid());
  kv::set_working_folder(dir_->path().toStdString());
  kv::set_program_folder(dir_->path().toStdString());
  kv::attach_window(&window_);
  kv::set_sound_player([this](const std::string& file) { sounds_.push_back(file); });
  kv::set_program_ender([this](int code) {
    ends_.push_back(code);
    // Throwing keeps the caller from running on past its end. The code is recorded first, and the
    // inner braces initialise the base class.
    throw ProgramEnded{{code}};
  });
}

void KvTest::TearDown() {
  // An end, or any other exception, must never be thrown through Qt's event dispatch.
  EXPECT_FALSE(exception_through_qt()) << "an exception passed through Qt's event dispatch";
  EXPECT_FALSE(kv::program_end_pending()) << "an end from a window event was never thrown";
  // A test that built a window leaves none behind for the next, nor a replaced seam.
  kv::unload_all_forms();
  kv::reset_shared_state();
}

std::string KvTest::path(const std::string& name) const {
  return QDir(dir_->path()).filePath(QString::fromStdString(name)).toStdString();
}

void KvTest::write_file(const std::string& name, const std::vector<uint8_t>& bytes) const {
  QFile file(QString::fromStdString(path(name)));
  // A failed ASSERT leaves only this function; the calling test goes on with the failure recorded.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

std::vector<uint8_t> KvTest::read_file(const std::string& name) const {
  QFile file(QString::fromStdString(path(name)));
  // A file that cannot be opened reads like an empty one; file_exists tells them apart.
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return {data.begin(), data.end()};
}

bool KvTest::file_exists(const std::string& name) const {
  return QFile::exists(QString::fromStdString(path(name)));
}

void bring_up_every_tab(QTabWidget* tabs) {
  // Blocks only the tab widget's own signals; its pages still switch.
  const QSignalBlocker quiet(tabs);
  const int chosen = tabs->currentIndex();
  for (int tab = 0; tab < tabs->count(); ++tab) tabs->setCurrentIndex(tab);
  tabs->setCurrentIndex(chosen);
}

}  // namespace kvtest
