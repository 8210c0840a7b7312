#include "dialogs/frm_info.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

#include "dialogs/artwork.h"
#include "dialogs/frm_splash.h"
#include "forms/form_instance.h"

namespace kv {
namespace {

using namespace rows;

std::vector<ControlDef> design(bool english) {
  ControlDef frame = place(Kind::Frame, "Frame1", -1, {}, 120, 0, 6225, english ? 9405 : 9375);
  ControlDef image =
      place(Kind::Picture, "Image1", -1, "Frame1", 120, 240, english ? 5985 : 6000, 9000);
  return {frame, image};
}

FormInstance<FrmInfo>& german() {
  static FormInstance<FrmInfo> form;
  return form;
}
FormInstance<FrmeInfo>& english() {
  static FormInstance<FrmeInfo> form;
  return form;
}

}  // namespace

FrmInfoBase::FrmInfoBase(bool english) : english_(english) {
  setObjectName(english ? QStringLiteral("frmeInfo") : QStringLiteral("frmInfo"));
  // Fixed border, no title bar, not in the task bar.
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(twips_rect(0, 0, 6420, english ? 9480 : 9465).size());

  ControlBuilder builder(this);
  builder.keys_to_window();  // key preview: Enter and Escape close it as every key does
  builder.build(design(english));
  keep_controls(builder);
  Image1 = control<QLabel>("Image1");
  Image1->setPixmap(hints_pixmap(english));
  Image1->setScaledContents(true);
  Image1->installEventFilter(this);
  control<QWidget>("Frame1")->installEventFilter(this);

  // Form_Load: shown without modality, centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void FrmInfoBase::paintEvent(QPaintEvent* event) {
  // The fixed border of a window without title bar (drawn here: a style sheet on the window
  // would take the window font from its controls).
  QDialog::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FrmInfoBase::hints_done() {
  if (closing_) return;
  closing_ = true;
  if (frmSplash_loaded()) frmSplash().hints_window_closed();
}

void FrmInfoBase::keyPressEvent(QKeyEvent* event) {
  // Key preview: every key closes the window.
  event->accept();
  close();
}

bool FrmInfoBase::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease) {
    close();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void FrmInfoBase::closeEvent(QCloseEvent* event) {
  // However the window goes (key, click, or the window system), the start dialog learns
  // that the hints were closed, so its OK never waits for a window that is gone.
  hints_done();
  QDialog::closeEvent(event);
}

FrmInfo& frmInfo() {
  return german().get();
}
FrmeInfo& frmeInfo() {
  return english().get();
}
bool frmeInfo_loaded() {
  return english().loaded();
}

void show_installation_hints(bool english_hints) {
  FrmInfoBase& window =
      english_hints ? static_cast<FrmInfoBase&>(frmeInfo()) : static_cast<FrmInfoBase&>(frmInfo());
  window.show();
  window.raise();
  window.repaint();
}

}  // namespace kv
