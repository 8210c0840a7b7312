#pragma once
// frmSplash, the start dialog: the program's version, the language, the sounds, the slow
// programming mode and the inactivity minutes, stored as the program's settings on OK.
// While no plausible serial number has been stored, OK first shows the installation hints
// and waits until they are closed. Closing the dialog before the start procedure has
// closed it ends the program.
#include <QDialog>
#include <optional>

#include "forms/control_table.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

class FrmSplash final : public QDialog, public FormControls {
  Q_OBJECT

 public:
  FrmSplash();

  // Shows the dialog without modality and paints it at once, with the focus on OK.
  void show_now();
  // An installation-hints window has closed: hints_closed becomes true, and OK stops
  // waiting for the hints.
  void hints_window_closed();

  // The two flags of the dialog that other windows read and set.
  std::optional<bool> splash_ok;     // false while the start waits, true once OK was handled
  std::optional<bool> hints_closed;  // set when an installation-hints window closes

  QLabel* picLogo = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblProductName = nullptr;
  QPushButton* CB_Info = nullptr;
  QPushButton* CB_ok = nullptr;
  QCheckBox* CBsound = nullptr;
  QCheckBox* CBenglish = nullptr;
  QCheckBox* CB_slow_programming = nullptr;
  QLineEdit* Text1 = nullptr;
  QLineEdit* Text2 = nullptr;

 signals:
  // OK has been handled: the settings are saved and splash_ok is true.
  void ok_done();
  // An installation-hints window has closed (hints_closed is true).
  void hints_window_gone();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void CB_ok_Click();
  void CB_slow_programming_Click();
  void Text2_Change();
  // The minutes' editing has ended (the focus left them, Enter, OK): the whole minutes rule.
  void end_minutes_editing();
  void CB_Info_Click();
  void Form_Unload();
};

// The one start dialog, created (loaded, with the settings read) on first use.
FrmSplash& frmSplash();
bool frmSplash_loaded();
void unload_frmSplash();

// Shows the installation hints of the language that the start dialog's box shows, without
// modality (both windows, German frmInfo and English frmeInfo, as the hints button does).
void show_installation_hints(bool english);

}  // namespace kv
