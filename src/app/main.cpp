#include <QApplication>
#include <QFont>
#include <QStyleFactory>
#include <QTabWidget>

#include "editor/main_window.h"
#include "platform/folders.h"
#include "platform/program.h"
#include "platform/window_port.h"
#include "startup/main_window_port.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kv::kProgramName));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QFont font = QApplication::font();
  font.setPointSize(8);
  QApplication::setFont(font);
  kv::program_folder();

  // The lower layers reach the main window through the window port from here on.
  kv::FrmMain& main_window = kv::frmMain();
  kv::attach_window(&kv::main_window_port());

  // The main window opens on its fourth tab, "Programmer". The start-up sequence (start
  // dialog, programmer search, timer start) takes its place here in a later step.
  main_window.SSTab1()->setCurrentIndex(3);
  main_window.show();
  const int code = QApplication::exec();
  kv::attach_window(nullptr);
  kv::unload_frmMain();
  return code;
}
