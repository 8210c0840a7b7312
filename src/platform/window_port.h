#pragma once
// What the lower layers (images, files, link) need of the main window, without knowing
// any widget: the three lamp pairs, captions and enabling of labels and buttons by their
// system names, the window caption, the message window and the standard message box.
// The main window implements it; tests use a recording fake.
#include <initializer_list>
#include <map>
#include <set>
#include <string>

namespace kv {

enum class Lamp { Module, Code, Parameters };  // LED_KV..., LED_ROM..., LED_EEP...

// The buttons of the standard message box, as the system's message box offers them.
enum class MessageBoxButtons { Ok, OkCancel, YesNo };
enum class MessageBoxAnswer { Ok, Cancel, Yes, No };

class WindowPort {
 public:
  virtual ~WindowPort() = default;

  // Lights one lamp of a pair and hides the other.
  virtual void set_lamp(Lamp lamp, bool on) = 0;
  virtual bool lamp(Lamp lamp) const = 0;

  // Caption and enabling of a label or a button by its system name ("LB_KVInfo",
  // "CBut_EEPfromKV"). set_caption with repaint shows the text at once, even inside
  // a long operation that handles no window messages.
  virtual void set_caption(const std::string& control, const std::string& text,
                           bool repaint = false) = 0;
  virtual std::string caption(const std::string& control) const = 0;
  // A text that passes through a button's or label's caption while an operation runs (a
  // button's percentage, a status label's seconds left or notice), shown at once in place of
  // its caption until a caption is set again. The window keeps the control's column at the
  // size that the caption gave it.
  virtual void set_progress_caption(const std::string& control, const std::string& text) {
    set_caption(control, text, true);
  }
  virtual void set_enabled(const std::string& control, bool enabled) = 0;
  virtual bool enabled(const std::string& control) const = 0;
  virtual void set_tooltip(const std::string& control, const std::string& text) = 0;

  // The main window's own caption.
  virtual void set_window_caption(const std::string& text) = 0;
  virtual std::string window_caption() const = 0;

  // The message window: a text with OK, or a question with a left and a right button.
  // Returns msg_result: 0 = OK or closed, 1 = left, 2 = right. A message shown without
  // modality returns 0 at once.
  virtual int show_message(const std::string& text, const std::string& left = {},
                           const std::string& right = {}, bool modal = true) = 0;

  // The system's standard message box.
  virtual MessageBoxAnswer message_box(const std::string& text, const std::string& title = {},
                                       MessageBoxButtons buttons = MessageBoxButtons::Ok) = 0;

  // Hourglass pointer during module operations.
  virtual void set_busy_pointer(bool busy) = 0;

  // The main window's unload procedure: takes the module out of programming mode and
  // closes the port. unload_main_window() then ends the program.
  virtual void unload() = 0;
};

// A window that keeps what was set, so that reads give back what was written, and shows
// nothing: every message counts as OK, a yes/no question as yes. It answers before a window
// is attached; the tests' recording window builds on it.
class SilentWindow : public WindowPort {
 public:
  std::map<Lamp, bool> lamps;
  std::map<std::string, std::string> captions;
  std::set<std::string> disabled;
  std::string window_title;

  void set_lamp(Lamp lamp, bool on) override;
  bool lamp(Lamp lamp) const override;
  void set_caption(const std::string& control, const std::string& text, bool repaint) override;
  std::string caption(const std::string& control) const override;
  void set_enabled(const std::string& control, bool on) override;
  bool enabled(const std::string& control) const override;
  void set_tooltip(const std::string& control, const std::string& text) override;
  void set_window_caption(const std::string& text) override;
  std::string window_caption() const override;
  int show_message(const std::string& text, const std::string& left, const std::string& right,
                   bool modal) override;
  MessageBoxAnswer message_box(const std::string& text, const std::string& title,
                               MessageBoxButtons buttons) override;
  void set_busy_pointer(bool busy) override;
  void unload() override;
};

// The window the lower layers talk to. Before a window is attached, a silent stand-in
// answers.
WindowPort& window();
void attach_window(WindowPort* port);

// Enables or disables several controls of the attached window at once.
void set_enabled_all(std::initializer_list<const char*> controls, bool enabled);

// Runs the main window's unload procedure and ends the program with the exit status (see
// end_program.h); never returns.
[[noreturn]] void unload_main_window(int exit_code);

}  // namespace kv
