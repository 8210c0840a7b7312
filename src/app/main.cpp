#include <QApplication>
#include <QFont>
#include <QMainWindow>
#include <QStyleFactory>

#include "platform/folders.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("KV-Programmer"));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QFont font = QApplication::font();
  font.setPointSize(8);
  QApplication::setFont(font);
  kv::program_folder();

  QMainWindow main_window;
  main_window.setWindowTitle(QStringLiteral("KV-Programmer"));
  main_window.resize(800, 600);
  main_window.show();
  return QApplication::exec();
}
