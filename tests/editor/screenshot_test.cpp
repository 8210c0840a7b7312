// Pictures of the main window's four tabs, written as PNG files when KV_SCREENSHOT_DIR
// names a folder (tools/screenshots.sh sets it); skipped otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTabWidget>

#include "editor/main_window.h"

namespace {

TEST(Screenshots, MainWindowTabs) {
  const QString folder = qEnvironmentVariable("KV_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(folder));
  kv::FrmMain& window = kv::frmMain();
  window.show();
  for (int tab = 0; tab < 4; ++tab) {
    window.SSTab1()->setCurrentIndex(tab);
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(QStringLiteral("frmMain-tab%1.png").arg(tab));
    EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
  }
  kv::unload_frmMain();
}

}  // namespace
