#pragma once
// What the three file dialogs of the commands (code file, parameter file load and write)
// share: a window built from its design table around a file list of the working folder,
// shown modally and centred on the screen, no default or cancel button (Escape does
// nothing), and the scripted answers of the file-dialog seam, which it carries out through
// its own list and buttons. A dialog that its handlers unload, or that the user closes, is
// unloaded when its modal showing returns; one that hides itself stays loaded with its
// contents. It needs nothing of the commands, so it sits with the other general windows.
#include <QDialog>

#include "dialogs/file_list.h"
#include "dialogs/scripted_answers.h"
#include "forms/control_table.h"

namespace kv {

class FileDialog : public QDialog, public FormControls {
  Q_OBJECT

 public:
  // Shows the dialog modally; returns when it is hidden or closed. True when it is to be
  // unloaded now (closed by the user or by a handler that unloads it).
  bool show_modal();

  FileListBox* Filekvb = nullptr;

 protected:
  // name: the system name; client size in twips; the file list's place and tab index
  // come with the design table.
  FileDialog(const char* name, const char* title, int client_width, int client_height);
  // Builds the controls of the table and the file list at its place.
  void build(const std::vector<ControlDef>& defs, int list_left, int list_top, int list_width,
             int list_height, const QString& list_tooltip = {});

  // A handler hides the dialog and has it unloaded when the modal showing returns.
  void hide_and_unload();

  // Carries out one scripted answer with the dialog's own controls (the answer's button
  // is OK; Cancel closes the dialog before this is called).
  virtual void take_answer(const FileAnswer& answer) = 0;

  void closeEvent(QCloseEvent* event) override;

 private:
  void run_script();
  bool unload_ = false;
};

}  // namespace kv
