#pragma once
// frmDirektSMS, the dialog of the direct SMS: for each of the inputs e1, e2, e3 the SMS
// text sent when the input reaches state 0, the one for state 1, and the number they go
// to. The dialog keeps nothing of its own: every opening fills it from the editor values
// and the phone-number list, each text reaches its editor value through its own check,
// and closing hands the numbers back. Below build 23 the numbers are the editor values of
// the rows r7, r8, r9; from build 23 they are entries 51 to 53 of the phone-number list.
#include <QDialog>
#include <cstdint>
#include <optional>
#include <string>

#include "forms/control_table.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

class FrmDirektSMS final : public QDialog, public FormControls {
  Q_OBJECT

 public:
  FrmDirektSMS();

  // Opens the dialog modally over owner, filled anew from the values as they are now;
  // returns when it has closed (it is hidden, not unloaded).
  void show_modal(QWidget* owner);

  QPushButton* CBut_ok = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void Form_Unload();
  void CBut_ok_Click();
  // The check of the field that is being left (a text or a number field).
  void field_LostFocus(QLineEdit* field);
  // The check of the field that holds the focus, so closing never takes an unchecked entry.
  void check_focused_field();
};

// The dialog's text check: 1 when every character is a digit, a letter A-Z or a-z, or one
// of blank # + , - . : = ? and the text has at most max_len characters; else 0.
int32_t isalpha_komma_ds(const std::string& text, int32_t max_len);

// The dialog's number check for an entry as typed: an empty entry, or 9 to 15 characters
// whose first, unless it is "+", gives way to the country prefix and whose others are
// digits. Returns the number as it is stored, or none when the entry is refused.
std::optional<std::string> direct_sms_number(const std::string& typed,
                                             const std::string& country_prefix);

// The build by which the dialog places its numbers: the last two characters of the loaded
// EEPROM image's version.
int direct_sms_build();

// The main window's button of the dialog (a control array of one element).
void CBut_e1_Click(int Index);

FrmDirektSMS& frmDirektSMS();

}  // namespace kv
