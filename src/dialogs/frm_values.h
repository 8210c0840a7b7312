#pragma once
// The two value dialogs: frmserialnumber asks for the module's serial number, frmspi for
// the SIM card's PIN, before a code update or a code-file load. The caller puts a starting
// text into Text1 (or leaves the text of the last use) and shows the dialog modally; the
// user confirms with OK or with Enter in the text box, or declines with abort. The dialog
// is only hidden afterwards, so its prompt and text survive until the next use.
//
// OK writes the result variable (`seriennummer` or `ispi`). Abort leaves the result
// variable as it was: the module value the dialog asked for is never wiped by a refusal,
// so a later write cannot program a PIN the SIM does not have. show_modal() tells the
// caller which of the two happened.
#include <QDialog>

#include "forms/control_table.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

class ValueDialog : public QDialog, public FormControls {
  Q_OBJECT

 public:
  // Shows the dialog modally over owner (nullptr: centred on the screen); true when the
  // value was confirmed and written, false when the user declined.
  bool show_modal(QWidget* owner);
  // The answer of the last use: true when it was declined (abort).
  bool declined() const { return declined_; }

  QLabel* Label1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QPushButton* CBut_ok = nullptr;
  QPushButton* Cbut_abort = nullptr;

 protected:
  ValueDialog(const char* name, const char* title, int client_width, int client_height,
              int text_left, int text_width, const QString& text);
  // Writes the result variable from the confirmed text.
  virtual void take(const QString& text) = 0;
  void closeEvent(QCloseEvent* event) override;

 public:
  // Taken away without an answer (the program ends while it is open): declined.
  void reject() override;

 private:
  void CBut_ok_Click();
  void Cbut_abort_Click();
  bool declined_ = false;
};

class FrmSerialnumber final : public ValueDialog {
 public:
  FrmSerialnumber();

 protected:
  void take(const QString& text) override;
};

class FrmSpi final : public ValueDialog {
 public:
  FrmSpi();

 protected:
  void take(const QString& text) override;
};

// The confirmed values as the dialogs write them.
// Serial number: the plain decimal text of the leading number (0 when there is none).
std::string serialnumber_answer(const std::string& text);
// PIN: the plain decimal text of the leading number when it is from 0 to below 10000,
// otherwise the default PIN.
std::string spi_answer(const std::string& text);

FrmSerialnumber& frmserialnumber();
FrmSpi& frmspi();

}  // namespace kv
