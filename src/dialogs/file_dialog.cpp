/*
 * Runs a modal dialog around a file list and tells the caller whether to unload it afterwards. The
 * derived class fills the window through build; show_modal then blocks until the dialog is hidden
 * or closed. unload_ carries the verdict out of the handlers, and scripted answers are played
 * inside the modal loop.
 */
#include "dialogs/file_dialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

namespace kv {

FileDialog::FileDialog(const char* name, const char* title, int client_width, int client_height) {
  setObjectName(QString::fromUtf8(name));
  setWindowTitle(QString::fromUtf8(title));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(twips_rect(0, 0, client_width, client_height).size());
}

void FileDialog::build(const std::vector<ControlDef>& defs, int list_left, int list_top,
                       int list_width, int list_height, const QString& list_tooltip) {
  ControlBuilder builder(this);
  Filekvb = new FileListBox(this);
  Filekvb->setObjectName(QStringLiteral("Filekvb"));
  Filekvb->setGeometry(twips_rect(list_left, list_top, list_width, list_height));
  Filekvb->setToolTip(list_tooltip);
  builder.add(Filekvb);
  builder.build(defs);
  keep_controls(builder);
}

bool FileDialog::show_modal() {
  // A dialog that only hid itself can be shown again, so an earlier verdict must not carry over.
  unload_ = false;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  setWindowModality(Qt::ApplicationModal);
  const ScriptedAnswers& script = scripted_answers();
  // Queued before exec() because that call blocks; the timer fires once the modal loop runs.
  if (!script.file.empty() || script.only_scripted)
    QTimer::singleShot(0, this, &FileDialog::run_script);
  exec();
  return unload_;
}

void FileDialog::hide_and_unload() {
  unload_ = true;
  hide();
}

void FileDialog::run_script() {
  // take_answer may leave the dialog open; the next answer is then fetched.
  while (isVisible()) {
    const std::optional<FileAnswer> answer = next_file_answer(objectName());
    if (!answer) return;  // the user goes on
    if (answer->button == FileDialogButton::Cancel) {
      close();
      return;
    }
    take_answer(*answer);
  }
}

void FileDialog::closeEvent(QCloseEvent* event) {
  // Closed by the window system: the dialog is destroyed.
  unload_ = true;
  QDialog::closeEvent(event);
}

}  // namespace kv
