#pragma once
// frmTimeout, the count-down window of the last minute before the inactive program closes
// itself. The inactivity timer shows it without modality and writes the seconds left into
// its title; its button starts the inactivity time again.
#include <QDialog>

#include "forms/control_table.h"

class QPushButton;

namespace kv {

class FrmTimeout final : public QDialog, public FormControls {
  Q_OBJECT

 public:
  FrmTimeout();
  // Shows the window without modality, centred over owner or, without one, on the screen.
  void show_over(QWidget* owner);
  // Keeps the shown window in front and taking its clicks whatever other window is open.
  void stay_answerable();

  QPushButton* Command1 = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Command1_Click();
};

FrmTimeout& frmTimeout();
bool frmTimeout_loaded();

}  // namespace kv
