#pragma once
// Shared test fixtures: a fresh state for every test, a temporary working folder,
// a recording stand-in for the main window, and a recorder for sounds and the end.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/end_program.h"
#include "platform/window_port.h"

namespace kvtest {

// Thrown by the recorder that replaces the program's end. An end inside a window event's
// handler is held there and thrown again once the program's event loop has returned
// (kv::in_window_event), so it never passes through the window system's event dispatch.
struct ProgramEnded : kv::ProgramEndUnwinding {};

class GlobalEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
};

// Records what the lower layers asked of the window. Modal messages take their answers
// from a queue that a test fills before the action ("the next answer is 1").
class RecordingWindow final : public kv::WindowPort {
 public:
  struct Message {
    std::string text, left, right;
    bool modal;
  };
  std::vector<Message> messages;
  std::vector<std::string> message_boxes;
  std::vector<int> next_answers;
  std::vector<kv::MessageBoxAnswer> next_box_answers;
  std::map<kv::Lamp, bool> lamps;
  std::map<std::string, std::string> captions;
  std::map<std::string, std::vector<std::string>> caption_history;
  std::set<std::string> disabled;
  std::map<std::string, std::string> tooltips;
  std::string window_title;
  int repaints = 0;
  bool busy = false;

  void set_lamp(kv::Lamp lamp, bool on) override { lamps[lamp] = on; }
  bool lamp(kv::Lamp lamp) const override {
    auto it = lamps.find(lamp);
    return it != lamps.end() && it->second;
  }
  void set_caption(const std::string& control, const std::string& text, bool repaint) override {
    captions[control] = text;
    caption_history[control].push_back(text);
    if (repaint) ++repaints;
  }
  std::string caption(const std::string& control) const override {
    auto it = captions.find(control);
    return it == captions.end() ? std::string{} : it->second;
  }
  void set_enabled(const std::string& control, bool on) override {
    if (on)
      disabled.erase(control);
    else
      disabled.insert(control);
  }
  bool enabled(const std::string& control) const override { return !disabled.count(control); }
  void set_tooltip(const std::string& control, const std::string& text) override {
    tooltips[control] = text;
  }
  void set_window_caption(const std::string& text) override { window_title = text; }
  std::string window_caption() const override { return window_title; }
  int show_message(const std::string& text, const std::string& left, const std::string& right,
                   bool modal) override;
  kv::MessageBoxAnswer message_box(const std::string& text, const std::string& title,
                                   kv::MessageBoxButtons buttons) override;
  void set_busy_pointer(bool on) override { busy = on; }
  void unload() override { ++unloads; }
  int unloads = 0;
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

}  // namespace kvtest
