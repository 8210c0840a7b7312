#pragma once
// Shared test fixtures: a fresh state for every test, a temporary working folder,
// a recording stand-in for the main window, and a recorder for sounds and the end.
#include <gtest/gtest.h>
#include <signal.h>

#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/end_program.h"
#include "platform/window_port.h"

class QTabWidget;

namespace kvtest {

// Thrown by the recorder that replaces the program's end. An end inside a window event's
// handler is held there and thrown again once the program's event loop has returned
// (kv::in_window_event), so it never passes through the window system's event dispatch.
struct ProgramEnded : kv::ProgramEndUnwinding {};

class GlobalEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
};

// Records what the lower layers asked of the window, on top of what the silent window keeps
// (lamps, captions, disabled controls, the window caption). Modal messages and message boxes
// take their answers from the scripted answers (dialogs/scripted_answers.h), as the real
// windows do: the test sets the next answer, then triggers the action.
class RecordingWindow final : public kv::SilentWindow {
 public:
  struct Message {
    std::string text, left, right;
    bool modal;
  };
  std::vector<Message> messages;
  std::vector<std::string> message_boxes;
  std::map<std::string, std::vector<std::string>> caption_history;
  std::map<std::string, std::string> tooltips;
  int repaints = 0;
  bool busy = false;
  int unloads = 0;

  void set_caption(const std::string& control, const std::string& text, bool repaint) override {
    SilentWindow::set_caption(control, text, repaint);
    caption_history[control].push_back(text);
    if (repaint) ++repaints;
  }
  void set_tooltip(const std::string& control, const std::string& text) override {
    tooltips[control] = text;
  }
  int show_message(const std::string& text, const std::string& left, const std::string& right,
                   bool modal) override;
  kv::MessageBoxAnswer message_box(const std::string& text, const std::string& title,
                                   kv::MessageBoxButtons buttons) override;
  void set_busy_pointer(bool on) override { busy = on; }
  void unload() override { ++unloads; }
};

// Answers every question of the message window (frmMsg with its two answer buttons) as a
// user does, with the left or the right button, after noting the captions of both. Scripted
// answers must be off (only_scripted false, no steps), or they answer first.
class QuestionAnswerer {
 public:
  explicit QuestionAnswerer(bool left);
  std::vector<std::pair<QString, QString>> captions;  // left and right, per question

 private:
  QTimer timer_;
};

// Notes, as each message window (frmMsg) or message box comes up, its text and whether the
// mouse pointer is then the hourglass: a message must never be shown under a busy pointer,
// which tells the user to wait instead of answering it. Watches while it exists.
class PointerAtMessages {
 public:
  struct Shown {
    QString text;
    bool busy;
  };
  PointerAtMessages();
  ~PointerAtMessages();
  PointerAtMessages(const PointerAtMessages&) = delete;
  PointerAtMessages& operator=(const PointerAtMessages&) = delete;
  std::vector<Shown> shown;

 private:
  std::function<void(const QString&)> earlier_;
};

// Writes a file into a folder outside the working folder and returns its path (empty when it
// could not): the target of a link through which no write may reach.
QString write_outside_file(const QTemporaryDir& outside, const QString& name,
                           const QByteArray& content);

// The three end signals (SIGTERM, SIGINT, SIGHUP) with the default action they have in a
// program started from a terminal, for the length of a test; the test program itself may have
// been started with one ignored (a background job of a script). At its end the program's own
// handling of them goes, and they get back what they had.
class DefaultEndSignals {
 public:
  DefaultEndSignals();
  ~DefaultEndSignals();
  DefaultEndSignals(const DefaultEndSignals&) = delete;
  DefaultEndSignals& operator=(const DefaultEndSignals&) = delete;

 private:
  static constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};
  std::array<struct sigaction, 3> before_{};
};

// Base fixture: every shared value reset, a temporary working and program folder,
// a recording window attached, sounds recorded (speaker on), the end recorded.
class KvTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Path of a file in the temporary working folder.
  std::string path(const std::string& name) const;
  void write_file(const std::string& name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> read_file(const std::string& name) const;
  bool file_exists(const std::string& name) const;

  std::unique_ptr<QTemporaryDir> dir_;
  RecordingWindow window_;
  std::vector<std::string> sounds_;
  std::vector<int> ends_;
};

// Brings up every tab of a shown tab widget once, as the user does to see them all (a tab
// page fits its texts when its tab is chosen), then the tab chosen before. The handlers of a
// tab change (the editor's checks on leaving a tab) do not run.
void bring_up_every_tab(QTabWidget* tabs);

}  // namespace kvtest
