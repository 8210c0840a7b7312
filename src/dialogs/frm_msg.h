#pragma once
// frmMsg, the message window: a text with an OK button, or a question with a left and a
// right answer button whose captions the caller chooses. The answer lands in msg_result
// (0 = OK or closed, 1 = left, 2 = right), which keeps it until the window is loaded again.
//
// The caller's protocol:
//   1. frmMsg().set_text(...)        first touch creates the window: msg_result = 0
//   2. frmMsg().ask(left, right)     a question only: both answer buttons, no OK
//   3. frmMsg().show_modal(owner)    returns when the window has closed; it is unloaded
//      or frmMsg().show_modeless()   the fatal time-out only: returns at once
//   4. read msg_result()
// show_msg() runs the whole protocol.
//
// The message text is plain text, never markup. A question offers no close button and
// ignores close requests, so only its two buttons answer it. No button is a default
// button: Enter and the space bar act on the focused button; Escape does nothing.
#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstdint>

#include "forms/control_table.h"

class QLabel;
class QPushButton;

namespace kv {

// The module-level value of the message window.
struct FrmMsgValues {
  int32_t msg_result = 0;
};
FrmMsgValues& frmMsg_values();
inline int32_t& msg_result() {
  return frmMsg_values().msg_result;
}
void reset_frmMsg_values();

class FrmMsg final : public QDialog, public FormControls {
  Q_OBJECT

 public:
  FrmMsg();

  void set_text(const QString& text);
  QString text() const;
  // Makes the window a question: both answer buttons with these captions, no OK button.
  void ask(const QString& left, const QString& right);

  // Shows the window modally over owner (nullptr: over the screen) and returns msg_result
  // when it has closed. The window is unloaded afterwards.
  int32_t show_modal(QWidget* owner);
  // Shows the window without modality and without owner; returns 0 at once. Its OK button
  // only closes (and unloads) it.
  int32_t show_modeless();

  QLabel* LB = nullptr;
  QPushButton* CB_links = nullptr;
  QPushButton* CB_ok = nullptr;
  QPushButton* CB_rechts = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void answer(int32_t result);
  void Form_Unload();
  void run_script();

  bool question_ = false;
  bool closing_ = false;  // closed by one of its own buttons or abandoned by the script
  bool scripted_ = false;
};

// The one message window, created (loaded) on first touch.
FrmMsg& frmMsg();
bool frmMsg_loaded();
void unload_frmMsg();

enum class MsgModality { Modal, Modeless };

// The whole protocol: a message (left and right empty) or a question. Returns msg_result.
int32_t show_msg(const QString& text, const QString& left = {}, const QString& right = {},
                 MsgModality modality = MsgModality::Modal, QWidget* owner = nullptr);

}  // namespace kv
