// Pictures of the message window, a message and a question, written as PNG files when
// KV_SCREENSHOT_DIR names a folder (tools/screenshots.sh sets it); skipped otherwise.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>

#include "dialogs/frm_msg.h"

namespace {

TEST(Screenshots, MessageWindow) {
  const QString folder = qEnvironmentVariable("KV_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(folder));
  struct Shot {
    const char* file;
    const char* text;
    const char* left;
    const char* right;
  };
  const Shot shots[] = {
      {"frmMsg-message.png",
       "COM1: kein Programmer\rCOM2: belegt\rCOM3: nicht vorhanden\rCOM4: Fehler 8015", "", ""},
      {"frmMsg-question.png",
       "Wenn Sie wirklich den Programmcode updaten (neu programmieren) wollen, dann schliessen "
       "Sie bitte vorher alle anderen Hintergrundprogramme (Internet-Browser,Musicplayer, "
       "Bildschirmschoner und powersafe-Einstellungen < 5 Minuten, usw.), und klicken dann auf "
       "<ok>",
       "ok", "cancel"},
  };
  for (const Shot& shot : shots) {
    kv::FrmMsg& window = kv::frmMsg();
    window.set_text(QString::fromUtf8(shot.text));
    if (*shot.left != '\0') window.ask(QString::fromUtf8(shot.left), QString::fromUtf8(shot.right));
    window.show();
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(QString::fromUtf8(shot.file));
    EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
    kv::unload_frmMsg();
  }
}

}  // namespace
