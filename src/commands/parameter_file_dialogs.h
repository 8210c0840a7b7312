#pragma once
// The two parameter-file dialogs: frmEEPfromFi loads a parameter file (or a code file's
// default parameters) into the editor, with the module's own values carried into it;
// frmEEPtoFi writes the editor's parameters to a parameter file of the working folder.
#include <QString>
#include <optional>
#include <string>

#include "dialogs/file_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

class FrmEEPfromFi final : public FileDialog {
  Q_OBJECT

 public:
  FrmEEPfromFi();

  void Filekvb_DblClick();
  void CBut_unload_Click();

  QLabel* Label1 = nullptr;
  QPushButton* CBut_unload = nullptr;

 protected:
  void take_answer(const FileAnswer& answer) override;
  void showEvent(QShowEvent* event) override;
};

class FrmEEPtoFi final : public FileDialog {
  Q_OBJECT

 public:
  FrmEEPtoFi();

  void Filekvb_Click();
  void Filekvb_DblClick();
  void CBut_schreibFi_Click();
  void Txtfilename_DblClick();

  QLineEdit* Txtfilename = nullptr;
  QPushButton* CBut_schreibFi = nullptr;
  QLabel* Label1 = nullptr;

 protected:
  // A scripted answer is the name typed into Txtfilename, written with CBut_schreibFi.
  void take_answer(const FileAnswer& answer) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

FrmEEPfromFi& frmEEPfromFi();
FrmEEPtoFi& frmEEPtoFi();
bool frmEEPfromFi_loaded();
bool frmEEPtoFi_loaded();

// The name a typed parameter-file name is written under: a bare name of the working folder
// with ".kvb" (in any letter case) at its end, appended when missing. None for an empty
// name, a name of one to three characters (code points), a name that begins with a dot (a
// hidden file, also ".kvb" itself), or a name with a folder separator.
std::optional<std::string> parameter_file_target(const std::string& typed);

// Whether a typed name would replace one of the program's own files: a module's backup file
// (five digits, the connected module's serial number or any other) or a maker's code file
// ("v1-02" and a 13-character name), compared by the name it is written under and without
// regard to letter case.
bool is_system_file_name(const std::string& typed);

// The question before a system file is replaced; true when writing may go on (the user
// answered with the left button). A name that is no system file asks nothing.
bool system_file_question(const std::string& typed);

// Writes the editor's parameters to the parameter file `name` (UTF-8, as typed); on
// success `name` becomes the name written. False (with "error.wav") when nothing was
// written.
bool schreibeEEPtoFi(std::string& name);

// CBut_EEPfromFi and CBut_EEPtoFi of the main window.
void CBut_EEPfromFi_Click();
void CBut_EEPtoFi_Click();

}  // namespace kv
