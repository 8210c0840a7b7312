#pragma once
// frmROMfromFi, the code-file dialog: lists the maker's code files that fit the module, and
// loads one with a double click (the flash image, its default EEPROM image with the
// module's own values, the address map of its version), ready for the code update. Its
// second button discards what was loaded.
#include <QString>

#include "dialogs/file_dialog.h"

class QLabel;
class QPushButton;

namespace kv {

class FrmROMfromFi final : public FileDialog {
  Q_OBJECT

 public:
  FrmROMfromFi();

  void Filekvb_DblClick();
  void CBut_unload_Click();

  QLabel* Label1 = nullptr;
  QPushButton* CBut_unload = nullptr;

 protected:
  void take_answer(const FileAnswer& answer) override;
};

FrmROMfromFi& frmROMfromFi();
bool frmROMfromFi_loaded();

// The pattern of the code files that fit the module: by processor and firmware letter,
// every "v1-02" code file while no served firmware is known.
QString code_file_pattern();

// CBut_ROMfromFi: sets the pattern, reads the folder and shows the dialog modally.
void CBut_ROMfromFi_Click();

}  // namespace kv
