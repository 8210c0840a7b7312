#include "all_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <string>

#include "commands/code_file_dialog.h"
#include "commands/parameter_file_dialogs.h"
#include "commands/programmer_tab.h"
#include "dialogs/frm_info.h"
#include "dialogs/frm_msg.h"
#include "dialogs/frm_splash.h"
#include "dialogs/frm_timeout.h"
#include "dialogs/frm_values.h"
#include "editor/frm_direkt_sms.h"
#include "editor/main_window.h"
#include "forms/form_instance.h"
#include "forms/win1252.h"
#include "images/modbuffer.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "startup/main_window_port.h"
#include "support/test_env.h"
#include "texts/texts.h"

namespace kvtest {

std::vector<QWidget*> open_windows(const Language& language, int build) {
  kv::modBuffer().versionrom = build == 0 ? std::string() : "v1-02j-" + std::to_string(build);
  // The start dialog takes the stored settings when it is created; the language is then
  // the one of its box.
  kv::FrmSplash& splash = kv::frmSplash();
  kv::settings_values().lang = language.english ? 1 : 0;
  splash.CBenglish->setChecked(language.english);
  if (language.english)
    kv::splash_texte_uk();
  else
    kv::splash_texte_de();
  kv::apply_main_texts();

  kv::FrmMain& main = kv::frmMain();
  // Through the main window's port, as the program sets the status: while the window is
  // hidden, and again while it shows, with the longer text of a failed code update.
  kv::WindowPort& port = kv::main_window_port();
  port.set_caption("LB_KVInfo", kv::msg().msg_programmierfehler, false);
  std::vector<QWidget*> windows = {&main,
                                   &splash,
                                   &kv::frmInfo(),
                                   &kv::frmeInfo(),
                                   &kv::frmMsg(),
                                   &kv::frmserialnumber(),
                                   &kv::frmspi(),
                                   &kv::frmTimeout(),
                                   &kv::frmDirektSMS(),
                                   &kv::frmROMfromFi(),
                                   &kv::frmEEPfromFi(),
                                   &kv::frmEEPtoFi()};
  for (QWidget* w : windows) w->show();
  bring_up_every_tab(main.SSTab1());
  QApplication::processEvents();
  port.set_caption(
      "LB_KVInfo",
      kv::msg().msg_programmierfehler + " (error #6 at " + port.caption("CBut_ROMtoKV") + ")",
      true);
  QApplication::processEvents();
  return windows;
}

std::vector<QString> long_messages() {
  const kv::MsgStrings& m = kv::msg();
  std::vector<QString> texts;
  for (const std::string* s : {&m.msg_vor_codeupdate, &m.msg_spi_frage, &m.msg_sms_fehler,
                               &m.msg_sim_problem, &m.msg_codeprog_fehlgeschlagen})
    texts.push_back(kv::from_cp1252(*s));
  return texts;
}

QString yes_text(const Language& language) {
  return language.english ? QStringLiteral("yes") : QStringLiteral("Ja");
}
QString no_text(const Language& language) {
  return language.english ? QStringLiteral("no") : QStringLiteral("Nein");
}

void AllWindowsTest::SetUp() {
  KvTest::SetUp();
  kv::register_command_windows();
}

void AllWindowsTest::TearDown() {
  kv::unload_all_forms();
  KvTest::TearDown();
}

}  // namespace kvtest
