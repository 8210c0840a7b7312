/*
 * Shows a message or a question in one shared window and hands back the number of the chosen
 * button. show_msg sets the text, makes the window a question when a caption is given, and shows
 * it. The buttons end in answer, which stores the number and closes the window; show_modal copies
 * that number before unloading. Scripted answers are played by run_script, one per timer turn, and
 * closing_ stops it once the window is on its way out.
 */
#include "dialogs/frm_msg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "dialogs/scripted_answers.h"
#include "forms/control_table.h"
#include "forms/form_instance.h"
#include "platform/program.h"

namespace kv {
namespace {

constexpr int kClientWidth = 6840, kClientHeight = 4050;  // twips

using namespace rows;

// The design of the window, in tab order: LB, CB_ok, CB_links, CB_rechts.
std::vector<ControlDef> design() {
  return {
      label("LB", -1, {}, 0, 120, 6735, 3255, "", {}, kCentred | kMiddle),
      button("CB_ok", -1, {}, 3000, 3600, 735, 375, "ok"),
      hidden(button("CB_links", -1, {}, 2040, 3600, 735, 375, "links")),
      hidden(button("CB_rechts", -1, {}, 3960, 3600, 735, 375, "rechts")),
  };
}

FormInstance<FrmMsg>& instance() {
  static FormInstance<FrmMsg> form;
  return form;
}

// The key press may delete the widget, so the pointer is checked before the release is sent.
void send_key(QWidget* widget, int key, const QString& text) {
  const QPointer<QWidget> target(widget);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  if (target.isNull()) return;
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

}  // namespace

// Kept apart from the window object, so the answer can still be read after the window is unloaded.
FrmMsgValues& frmMsg_values() {
  static FrmMsgValues values;
  return values;
}

void reset_frmMsg_values() {
  frmMsg_values() = FrmMsgValues{};
}

FrmMsg::FrmMsg() {
  setObjectName(QStringLiteral("frmMsg"));
  setWindowTitle(QString::fromUtf8(kProgramName));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  const QRect client = twips_rect(0, 0, kClientWidth, kClientHeight);
  setFixedSize(client.size());

  ControlBuilder builder(this);
  builder.build(design());
  builder.finish();
  keep_controls(builder);
  LB = control<QLabel>("LB");
  CB_ok = control<QPushButton>("CB_ok");
  CB_links = control<QPushButton>("CB_links");
  CB_rechts = control<QPushButton>("CB_rechts");
  setTabOrder(CB_ok, CB_links);
  setTabOrder(CB_links, CB_rechts);

  connect(CB_ok, &QPushButton::clicked, this, [this] { answer(0); });
  connect(CB_links, &QPushButton::clicked, this, [this] { answer(1); });
  connect(CB_rechts, &QPushButton::clicked, this, [this] { answer(2); });

  // Form_Load
  msg_result() = 0;
}

void FrmMsg::set_text(const QString& text) {
  // A carriage return starts a new line, alone or before a line feed.
  QString lines = text;
  // Pairs go first: in the other order "a\r\nb" would become "a\n\nb", with an empty line between.
  lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  LB->setText(lines);
}

QString FrmMsg::text() const {
  return LB->text();
}

// Call this before showing the window, because changing a window flag hides a visible one.
void FrmMsg::ask(const QString& left, const QString& right) {
  CB_links->setText(left);
  CB_rechts->setText(right);
  CB_links->setHidden(false);
  CB_rechts->setHidden(false);
  CB_ok->setHidden(true);
  question_ = true;
  // Only the two answer buttons answer a question: no close button of the window's own.
  setWindowFlag(Qt::WindowCloseButtonHint, false);
}

int32_t FrmMsg::show_modal(QWidget* owner) {
  // The flags are passed along because setParent without them would make the dialog a plain child
  // widget inside its owner.
  if (owner != nullptr) setParent(owner, windowFlags());  // opens centred over its owner
  setWindowModality(Qt::ApplicationModal);
  ScriptedAnswers& script = scripted_answers();
  script.shown_messages.push_back(text());
  tell_shown(text());
  // With only_scripted set and no answer queued the script still starts; run_script then counts
  // the window as unanswered and closes it, so exec() does not wait for a user.
  scripted_ = !script.msg.empty() || script.only_scripted;
  if (scripted_) QTimer::singleShot(0, this, &FrmMsg::run_script);
  exec();
  // Copied first, so nothing of the window is needed once it is unloaded.
  const int32_t result = msg_result();
  unload_frmMsg();
  return result;
}

int32_t FrmMsg::show_modeless() {
  scripted_answers().shown_messages.push_back(text());
  tell_shown(text());
  setWindowModality(Qt::NonModal);
  show();
  return 0;
}

void FrmMsg::answer(int32_t result) {
  if (result != 0) msg_result() = result;
  // Set before closing, so closeEvent no longer refuses a question and a pending run_script
  // returns at once.
  closing_ = true;
  Form_Unload();
  done(QDialog::Accepted);
  // No show_modal is waiting to unload a modeless window, so it deletes itself, deferred because
  // the button's click is still being handled.
  if (!isModal()) deleteLater();
}

void FrmMsg::Form_Unload() {
  // Back to the single-OK state; the window is unloaded right after.
  CB_ok->setHidden(false);
  CB_links->setHidden(true);
  CB_rechts->setHidden(true);
}

void FrmMsg::closeEvent(QCloseEvent* event) {
  if (question_ && !closing_) {
    event->ignore();  // a question is answered only by its buttons
    return;
  }
  closing_ = true;
  Form_Unload();
  QDialog::closeEvent(event);  // closes; msg_result stays as it is
  if (event->isAccepted() && !isModal()) deleteLater();
}

void FrmMsg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The focus starts on the first shown button in tab order.
  (question_ ? CB_links : CB_ok)->setFocus(Qt::OtherFocusReason);
}

void FrmMsg::run_script() {
  // The window may have been closed between queuing this turn and running it.
  if (!isVisible() || closing_) return;
  ScriptedAnswers& script = scripted_answers();
  if (script.msg.empty()) {
    // No answer left for a window that is still open: abandon it without an answer.
    ++script.unanswered;
    closing_ = true;
    Form_Unload();
    done(QDialog::Rejected);
    return;
  }
  const MsgAnswer step = script.msg.front();
  // The step is used up even if it has no effect. Left on a plain message finds CB_links hidden
  // and does nothing; if the queue is then empty, the next turn counts the window as unanswered.
  script.msg.pop_front();
  auto press = [](QPushButton* button) {
    if (!button->isHidden()) button->click();  // a hidden button cannot be pressed
  };
  QWidget* focus = focusWidget() != nullptr ? focusWidget() : this;
  switch (step) {
    case MsgAnswer::Ok:
      press(CB_ok);
      break;
    case MsgAnswer::Left:
      press(CB_links);
      break;
    case MsgAnswer::Right:
      press(CB_rechts);
      break;
    case MsgAnswer::Close:
      close();
      break;
    case MsgAnswer::Enter:
      send_key(focus, Qt::Key_Return, QStringLiteral("\r"));
      break;
    case MsgAnswer::Space:
      send_key(focus, Qt::Key_Space, QStringLiteral(" "));
      break;
    case MsgAnswer::Escape:
      send_key(focus, Qt::Key_Escape, QString(QChar(27)));
      break;
  }
  // A step can leave the window open, as Close does on a question; the next one waits for a new
  // turn of the event loop.
  if (isVisible() && !closing_) QTimer::singleShot(0, this, &FrmMsg::run_script);
}

FrmMsg& frmMsg() {
  return instance().get();
}

bool frmMsg_loaded() {
  return instance().loaded();
}

void unload_frmMsg() {
  instance().unload();
}

int32_t show_msg(const QString& text, const QString& left, const QString& right,
                 MsgModality modality, QWidget* owner) {
  FrmMsg& window = frmMsg();
  window.set_text(text);
  // One caption is enough to make a question; the other button then has an empty caption.
  if (!left.isEmpty() || !right.isEmpty()) window.ask(left, right);
  return modality == MsgModality::Modal ? window.show_modal(owner) : window.show_modeless();
}

}  // namespace kv
