#include "support/test_env.h"

#include <QDir>
#include <QFile>

#include "forms/form_instance.h"
#include "platform/end_program.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/window_port.h"
#include "startup/shared_state.h"

namespace kvtest {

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
  kv::set_settings_file(settings_dir.filePath(QStringLiteral("settings.ini")).toStdString());
}

int RecordingWindow::show_message(const std::string& text, const std::string& left,
                                  const std::string& right, bool modal) {
  messages.push_back({text, left, right, modal});
  if (!modal || next_answers.empty()) return 0;
  const int answer = next_answers.front();
  next_answers.erase(next_answers.begin());
  return answer;
}

kv::MessageBoxAnswer RecordingWindow::message_box(const std::string& text, const std::string&,
                                                  kv::MessageBoxButtons) {
  message_boxes.push_back(text);
  if (next_box_answers.empty()) return kv::MessageBoxAnswer::Ok;
  const auto answer = next_box_answers.front();
  next_box_answers.erase(next_box_answers.begin());
  return answer;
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
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

std::vector<uint8_t> KvTest::read_file(const std::string& name) const {
  QFile file(QString::fromStdString(path(name)));
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return {data.begin(), data.end()};
}

bool KvTest::file_exists(const std::string& name) const {
  return QFile::exists(QString::fromStdString(path(name)));
}

}  // namespace kvtest
