/*
 * Builds the two small modal input dialogs on one shared base class and turns the typed text into
 * the stored value. show_modal() runs an event loop until OK, abort or a close hides the window;
 * OK first passes the text to the subclass's take(), which writes the normalised number into
 * shared module data. declined_ carries the outcome back to the caller. Both dialogs live in
 * static holders and are hidden, not destroyed.
 */
#include "dialogs/frm_values.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "forms/form_instance.h"
#include "forms/win1252.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "platform/vb.h"

namespace kv {
namespace {

using namespace rows;

std::vector<ControlDef> design(int text_left, int text_width, const QString& text) {
  ControlDef text1 =
      text_box("Text1", -1, {}, text_left, 1080, text_width, 0, {}, text.toStdString());
  return {
      label("Label1", -1, {}, 120, 360, 3135, 615, "Label1"),
      text1,
      button("CBut_ok", -1, {}, 2760, 1200, 615, 375, "ok"),
      button("Cbut_abort", -1, {}, 120, 1200, 615, 375, "abort"),
  };
}

// The leading number of a text as plain decimal text without fraction ("" gives "0").
std::string plain_number(double value) {
  // The fraction is cut off, not rounded: 15.9 gives "15". Format 'f' keeps large numbers free of
  // an exponent.
  return QString::number(std::trunc(value), 'f', 0).toStdString();
}

FormInstance<FrmSerialnumber>& serial_instance() {
  static FormInstance<FrmSerialnumber> form;
  return form;
}
FormInstance<FrmSpi>& spi_instance() {
  static FormInstance<FrmSpi> form;
  return form;
}

}  // namespace

std::string serialnumber_answer(const std::string& text) {
  return plain_number(Val(text));
}

std::string spi_answer(const std::string& text) {
  const double value = Val(text);
  // The range is tested before the fraction is dropped, so 9999.7 passes and becomes "9999", while
  // 10000 and -1 give the default PIN. Negating the whole test also sends a NaN there.
  if (!(value >= 0 && value < 10000)) return default_pin();
  return plain_number(value);
}

ValueDialog::ValueDialog(const char* name, const char* title, int client_width, int client_height,
                         int text_left, int text_width, const QString& text) {
  setObjectName(QString::fromUtf8(name));
  setWindowTitle(QString::fromUtf8(title));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(twips_rect(0, 0, client_width, client_height).size());
  ControlBuilder builder(this);
  builder.build(design(text_left, text_width, text));
  keep_controls(builder);
  Label1 = control<QLabel>("Label1");
  Text1 = control<QLineEdit>("Text1");
  CBut_ok = control<QPushButton>("CBut_ok");
  Cbut_abort = control<QPushButton>("Cbut_abort");
  setTabOrder(Text1, CBut_ok);
  setTabOrder(CBut_ok, Cbut_abort);
  builder.enter_clicks(Text1, CBut_ok);
  // take() is still pure virtual while this constructor runs, so it is reached only from the click
  // handler, once the subclass exists.
  connect(CBut_ok, &QPushButton::clicked, this, [this] { CBut_ok_Click(); });
  connect(Cbut_abort, &QPushButton::clicked, this, [this] { Cbut_abort_Click(); });
}

bool ValueDialog::show_modal(QWidget* owner) {
  declined_ = false;
  if (owner != nullptr) {
    // Passing the current flags keeps the dialog a top-level window; setParent() with the parent
    // alone would clear them and embed it in owner.
    setParent(owner, windowFlags());
  } else if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  setWindowModality(Qt::ApplicationModal);
  Text1->setFocus(Qt::OtherFocusReason);
  exec();
  return !declined_;
}

void ValueDialog::CBut_ok_Click() {
  take(Text1->text());
  declined_ = false;
  // Ends the loop of exec(), so show_modal() returns; the object and its text stay.
  hide();
}

void ValueDialog::Cbut_abort_Click() {
  declined_ = true;
  hide();
}

void ValueDialog::closeEvent(QCloseEvent* event) {
  // Closed by the window system: neither value was confirmed, so it counts as declined.
  declined_ = true;
  QDialog::closeEvent(event);
}

// QDialog also calls this for Escape, so that key counts as abort and take() is not run.
void ValueDialog::reject() {
  declined_ = true;
  QDialog::reject();
}

FrmSerialnumber::FrmSerialnumber()
    : ValueDialog("frmserialnumber", "serialnumber", 3450, 1650, 1320, 615, QStringLiteral("15")) {}

void FrmSerialnumber::take(const QString& text) {
  modBuffer().seriennummer = serialnumber_answer(to_cp1252(text));
}

FrmSpi::FrmSpi()
    : ValueDialog("frmspi", "spi der SIM-Karte", 3480, 1665, 1440, 495,
                  QString::fromStdString(default_pin())) {
  // Form_Load: the whole text selected, so typing replaces it.
  Text1->selectAll();
}

void FrmSpi::take(const QString& text) {
  module_values().ispi = spi_answer(to_cp1252(text));
}

FrmSerialnumber& frmserialnumber() {
  return serial_instance().get();
}
FrmSpi& frmspi() {
  return spi_instance().get();
}

}  // namespace kv
