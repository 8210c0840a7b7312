/*
 * Shows a blocking standard message box and translates the button that ended it into a
 * MessageBoxAnswer. MsgBox() logs the text and runs the hook, then builds the box and queues
 * zero-delay timers that act once exec() is running: one sets the focus, the other plays a
 * scripted answer by clicking the real button. A box that ends without a button gets a fixed
 * answer for its button set.
 */
#include "dialogs/message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include "dialogs/scripted_answers.h"
#include "forms/control_table.h"
#include "platform/program.h"

namespace kv {
namespace {

QMessageBox::StandardButton standard_button(MessageBoxAnswer answer) {
  switch (answer) {
    case MessageBoxAnswer::Ok:
      return QMessageBox::Ok;
    case MessageBoxAnswer::Cancel:
      return QMessageBox::Cancel;
    case MessageBoxAnswer::Yes:
      return QMessageBox::Yes;
    case MessageBoxAnswer::No:
      return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

// The answer of a box that is closed without a button: OK, Cancel, or for a Yes-No box
// (which cannot be closed) No.
MessageBoxAnswer closing_answer(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::Ok:
      return MessageBoxAnswer::Ok;
    case MessageBoxButtons::OkCancel:
      return MessageBoxAnswer::Cancel;
    case MessageBoxButtons::YesNo:
      return MessageBoxAnswer::No;
  }
  return MessageBoxAnswer::Ok;
}

class KvMessageBox final : public QMessageBox {
 public:
  KvMessageBox(MessageBoxButtons buttons, QWidget* owner) : QMessageBox(owner), buttons_(buttons) {}

  bool closed_without_button = false;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // QMessageBox would otherwise let Escape press the button it regards as the cancelling one,
    // such as Cancel or No.
    if (event->key() == Qt::Key_Escape) {
      event->accept();  // Escape does nothing
      return;
    }
    QMessageBox::keyPressEvent(event);
  }
  void closeEvent(QCloseEvent* event) override {
    // Refuses close requests that arrive even without a close button in the title bar, such as one
    // from the keyboard.
    if (buttons_ == MessageBoxButtons::YesNo) {
      event->ignore();
      return;
    }
    closed_without_button = true;
    // Ends exec() with no button clicked; the flag set above makes MsgBox() use closing_answer().
    done(0);
    event->accept();
  }

 private:
  MessageBoxButtons buttons_;
};

}  // namespace

MessageBoxAnswer MsgBox(const QString& text, const QString& title, MessageBoxButtons buttons,
                        QWidget* owner) {
  ScriptedAnswers& script = scripted_answers();
  script.shown_boxes.push_back(text);
  // Runs before the script is examined below, so the hook can still queue the answer for this very
  // box.
  tell_shown(text);

  KvMessageBox box(buttons, owner);
  apply_window_look(&box);
  box.setWindowTitle(title.isEmpty() ? QString::fromUtf8(kProgramName) : title);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setIcon(QMessageBox::NoIcon);
  switch (buttons) {
    case MessageBoxButtons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageBoxButtons::OkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MessageBoxButtons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
      break;
  }
  // The first button starts with the focus; none is marked as default.
  QAbstractButton* first =
      box.button(buttons == MessageBoxButtons::YesNo ? QMessageBox::Yes : QMessageBox::Ok);
  // Delayed until the box is up, because showing a QMessageBox can itself move the focus to a
  // default button.
  QTimer::singleShot(0, &box, [first] {
    if (first != nullptr) first->setFocus(Qt::OtherFocusReason);
  });

  bool abandoned = false;
  if (!script.box.empty() || script.only_scripted) {
    // The captured references to locals stay valid because exec() blocks this function until the
    // box has ended.
    QTimer::singleShot(0, &box, [&box, &script, &abandoned] {
      QAbstractButton* button = nullptr;
      if (!script.box.empty()) {
        // button() gives null for a choice the box lacks: a scripted Yes on an OK box is used up,
        // counted in unanswered, and MsgBox() returns Ok.
        button = box.button(standard_button(script.box.front()));
        script.box.pop_front();
      }
      if (button == nullptr) {
        // No answer scripted, or one the box does not offer: abandon it.
        ++script.unanswered;
        abandoned = true;
        box.done(0);
        return;
      }
      button->click();
    });
  }
  box.exec();

  if (abandoned || box.closed_without_button) return closing_answer(buttons);
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
      return MessageBoxAnswer::Ok;
    case QMessageBox::Cancel:
      return MessageBoxAnswer::Cancel;
    case QMessageBox::Yes:
      return MessageBoxAnswer::Yes;
    case QMessageBox::No:
      return MessageBoxAnswer::No;
    default:
      return closing_answer(buttons);
  }
}

}  // namespace kv
