#include "dialogs/frm_timeout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "dialogs/inactivity.h"
#include "forms/form_instance.h"

namespace kv {
namespace {

using namespace rows;

FormInstance<FrmTimeout>& instance() {
  static FormInstance<FrmTimeout> form;
  return form;
}

}  // namespace

Inactivity& inactivity() {
  static Inactivity values;
  return values;
}

void reset_inactivity() {
  inactivity() = Inactivity{};
}

FrmTimeout::FrmTimeout() {
  setObjectName(QStringLiteral("frmTimeout"));
  setWindowTitle(QStringLiteral("Bitte beachten!"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);  // closed means unloaded
  setFixedSize(twips_rect(0, 0, 4545, 630).size());
  ControlBuilder builder(this);
  builder.build({button("Command1", -1, {}, 1560, 120, 1455, 375, "abort count down")});
  keep_controls(builder);
  Command1 = control<QPushButton>("Command1");
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  // Form_Load
  QApplication::beep();
}

void FrmTimeout::show_over(QWidget* owner) {
  const QRect area = owner != nullptr ? owner->frameGeometry()
                     : QGuiApplication::primaryScreen() != nullptr
                         ? QGuiApplication::primaryScreen()->availableGeometry()
                         : QRect();
  if (area.isValid()) move(area.center() - rect().center());
  setWindowModality(Qt::NonModal);
  show();
}

void FrmTimeout::stay_answerable() {
  if (!isVisible()) return;
  // A window shown while an application-modal window (a message, a value dialog) runs gets
  // no input unless it is modal itself and came up after it: then the count-down could be
  // neither seen behind the message nor stopped, and the program would end without a
  // warning the user could answer. So while another modal window is open the count-down is
  // modal too, above the last one that came up; without one it stays without modality, so
  // that the mouse over the main window still starts the time again.
  bool other_modal = false;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window != this && window->isVisible() && window->windowModality() != Qt::NonModal)
      other_modal = true;
  const Qt::WindowModality wanted = other_modal ? Qt::ApplicationModal : Qt::NonModal;
  const bool in_front = !other_modal || QApplication::activeModalWidget() == this;
  if (windowModality() == wanted && in_front) return;
  // The modality of a shown window does not change: it comes up anew.
  hide();
  setWindowModality(wanted);
  show();
  raise();
  activateWindow();
}

void FrmTimeout::Command1_Click() {
  inactivity().idle_left = inactivity().idle_limit;
  close();
}

void FrmTimeout::closeEvent(QCloseEvent* event) {
  // Form_Unload: the window goes; the count-down is not touched.
  QDialog::closeEvent(event);
}

FrmTimeout& frmTimeout() {
  return instance().get();
}
bool frmTimeout_loaded() {
  return instance().loaded();
}

}  // namespace kv
