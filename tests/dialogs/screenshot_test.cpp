// Pictures of every window in both languages (the main window tab by tab, the message
// window with a question), written as PNG files when KV_SCREENSHOT_DIR names a folder
// (tools/screenshots.sh sets it); skipped otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include "all_windows.h"
#include "commands/programmer_tab.h"
#include "dialogs/frm_msg.h"
#include "editor/main_window.h"
#include "forms/form_instance.h"
#include "support/test_env.h"

namespace kvtest {
namespace {

class Screenshots : public AllWindowsTest {};

TEST_F(Screenshots, EveryWindowInBothLanguages) {
  const QString folder = qEnvironmentVariable("KV_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(folder));
  auto save = [&folder](QWidget* window, const QString& name) {
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
  };
  for (const Language& language : kLanguages) {
    const QString prefix = QString::fromUtf8(language.name) + QLatin1Char('-');
    for (QWidget* window : open_windows(language, 27)) {
      const QString name = prefix + window->objectName();
      if (window == &kv::frmMain()) {
        for (int tab = 0; tab < 4; ++tab) {
          kv::frmMain().SSTab1()->setCurrentIndex(tab);
          save(window, name + QStringLiteral("-tab%1").arg(tab));
        }
      } else if (window == &kv::frmMsg()) {
        kv::frmMsg().set_text(long_messages().front());
        kv::frmMsg().ask(yes_text(language), no_text(language));
        save(window, name);
      } else {
        save(window, name);
      }
    }
    kv::unload_all_forms();
  }
}

}  // namespace
}  // namespace kvtest
