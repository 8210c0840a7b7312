#include "startup/main_window_port.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include "dialogs/frm_msg.h"
#include "dialogs/message_box.h"
#include "editor/main_window.h"
#include "forms/text_fit.h"
#include "forms/win1252.h"

namespace kv {
namespace {

QWidget* widget(const std::string& name) {
  return frmMain().control<QWidget>(QString::fromStdString(name));
}

// Texts cross this port as Windows-1252 bytes; widgets show Unicode.
class MainWindowPort final : public WindowPort {
 public:
  void set_lamp(Lamp lamp, bool on) override { frmMain().set_lamp(lamp, on); }
  bool lamp(Lamp lamp) const override { return frmMain().lamp(lamp); }

  void set_caption(const std::string& control, const std::string& text, bool repaint) override {
    QWidget* w = widget(control);
    // No label or button of that name: the assignment is skipped.
    if (!set_control_text(w, from_cp1252(text))) return;
    // Shows the text at once, also inside an operation that handles no window messages.
    if (repaint) w->repaint();
  }

  void set_progress_caption(const std::string& control, const std::string& text) override {
    QWidget* w = widget(control);
    if (!set_stand_in_text(w, from_cp1252(text))) return;
    w->repaint();
  }

  std::string caption(const std::string& control) const override {
    QWidget* w = widget(control);
    if (auto* label = qobject_cast<QLabel*>(w)) return to_cp1252(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) return to_cp1252(button->text());
    return {};
  }

  void set_enabled(const std::string& control, bool on) override {
    if (QWidget* w = widget(control)) w->setEnabled(on);
  }
  bool enabled(const std::string& control) const override {
    QWidget* w = widget(control);
    return w != nullptr && w->isEnabled();
  }
  void set_tooltip(const std::string& control, const std::string& text) override {
    if (QWidget* w = widget(control)) w->setToolTip(from_cp1252(text));
  }

  void set_window_caption(const std::string& text) override {
    frmMain().setWindowTitle(from_cp1252(text));
  }
  std::string window_caption() const override { return to_cp1252(frmMain().windowTitle()); }

  int show_message(const std::string& text, const std::string& left, const std::string& right,
                   bool modal) override {
    // Module-level code shows its messages without an owner window.
    return show_msg(from_cp1252(text), from_cp1252(left), from_cp1252(right),
                    modal ? MsgModality::Modal : MsgModality::Modeless, nullptr);
  }

  MessageBoxAnswer message_box(const std::string& text, const std::string& title,
                               MessageBoxButtons buttons) override {
    return MsgBox(from_cp1252(text), from_cp1252(title), buttons, nullptr);
  }

  void set_busy_pointer(bool busy) override {
    if (busy == busy_) return;
    busy_ = busy;
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  }

  void unload() override {
    // The unload procedure of the start-up module, once it is installed on the window.
    if (!frmMain_loaded()) return;
    int16_t cancel = 0;
    frmMain().run_unload(cancel);
  }

 private:
  bool busy_ = false;
};

}  // namespace

WindowPort& main_window_port() {
  static MainWindowPort port;
  return port;
}

}  // namespace kv
