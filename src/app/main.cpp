#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include "capture/capture.h"
#include "commands/programmer_tab.h"
#include "forms/window_font.h"
#include "platform/folders.h"
#include "platform/program.h"
#include "startup/shared_state.h"
#include "startup/startup.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QString::fromUtf8(kv::kProgramName));
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  // The windows' font also for what no window builds: tooltips, the menus of text boxes.
  QApplication::setFont(kv::window_font(QApplication::font()));
  kv::program_folder();
  // The reset first: it also forgets the windows that connecting the commands registers.
  kv::reset_shared_state();
  kv::connect_programmer_tab();
  kv::connect_capture();

  // The start-up runs to the start of the inactivity timer; from then on the program lives
  // in the event loop until one of its ends, all of which end the process themselves.
  kv::Main();
  return QApplication::exec();
}
