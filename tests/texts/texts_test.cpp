// The language modules' common set: caption and title, the message strings, the texts
// that follow the module's build, the phone rows and the value windows' prompts.
#include "texts/texts.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>

#include "commands/programmer_tab.h"
#include "dialogs/frm_values.h"
#include "editor/main_window.h"
#include "forms/form_instance.h"
#include "forms/window_registry.h"
#include "images/modbuffer.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "support/test_env.h"

namespace kvtest {
namespace {

class Texts : public KvTest {
 protected:
  void TearDown() override {
    kv::unload_all_forms();
    KvTest::TearDown();
  }
  static std::string caption(const char* name, int index = -1) {
    return kv::control<QLabel>(name, index)->text().toStdString();
  }
  static std::string tip(const char* name, int index = -1) {
    return kv::control<QWidget>(name, index)->toolTip().toStdString();
  }
};

TEST_F(Texts, MessageStringsAreEmptyUntilTheMainTextsAreApplied) {
  EXPECT_EQ(kv::msg().title, "");
  EXPECT_EQ(kv::msg().msg_codeupdate_noetig, "");
  kv::main_texte_de();
  const kv::MsgStrings& m = kv::msg();
  EXPECT_EQ(m.title, "KORVELINE");
  EXPECT_EQ(kv::frmMain().windowTitle(), QStringLiteral("KORVELINE"));
  EXPECT_EQ(m.msg_an_com, " an COM");
  EXPECT_EQ(m.msg_systemfile_2,
            " \xFC"
            "berschreiben?");  // Windows-1252 bytes
  EXPECT_EQ(m.msg_download,
            ", bitte downloaden Sie die neueste KV-Programmer.exe und das neueste Code-File "
            "(v*.kvb) von www.korveline.de");
  for (const std::string* s : {&m.msg_an_com,
                               &m.msg_unbekannte_version,
                               &m.msg_lesefehler,
                               &m.msg_programmierfehler,
                               &m.msg_nichts_geladen,
                               &m.msg_kein_codefile,
                               &m.msg_version_passt_nicht,
                               &m.msg_sicherungskopie,
                               &m.msg_angelegt,
                               &m.msg_nicht_gefunden,
                               &m.msg_vor_codeupdate,
                               &m.msg_systemfile_1,
                               &m.msg_systemfile_2,
                               &m.msg_sms_fehler,
                               &m.msg_codeupdate_noetig,
                               &m.msg_spi_frage,
                               &m.msg_codeprog_fehlgeschlagen,
                               &m.msg_sim_problem,
                               &m.msg_version_unbekannt,
                               &m.msg_download,
                               &m.msg_spi_programmiert})
    EXPECT_FALSE(s->empty());
  EXPECT_EQ(kv::frmMain().sbStatusBar()->toolTip().toStdString(),
            "mit einem Doppelklick werden alle sichtbaren Einstellungen in den Foldern als "
            "screenshot gespeichert");

  kv::main_texte_uk();
  EXPECT_EQ(m.msg_an_com, " at COM");
  EXPECT_EQ(m.msg_codeupdate_noetig, "something is wrong, please make a code update");
  EXPECT_EQ(m.msg_sicherungskopie + "15042.kvb" + m.msg_angelegt,
            "Backup Copy 15042.kvb generated, please make a backup copy from this file.");
}

TEST_F(Texts, BuildDependentTextsFollowTheModulesBuild) {
  auto& mb = kv::modBuffer();
  mb.versionrom = "";
  kv::main_texte_de();
  EXPECT_EQ(caption("Label17", 25),
            "<= Anzahl klingeln Direktbefehl1 wird ausgeführt, > Direktbefehl2");
  EXPECT_EQ(tip("Txtimp1"), "wird überschrieben");  // branch A leaves the S0 texts alone

  mb.versionrom = "v1-02j-27";
  kv::main_texte_de();
  EXPECT_EQ(caption("Label17", 25),
            "<= Anzahl klingeln lassen für Direktbefehl1, > Direktbefehl2 oder 3");
  EXPECT_EQ(caption("Label17", 27), "<= Anzahl klingeln lassen für Direktbefehl2, > Direktbefehl3");
  EXPECT_EQ(tip("Txtdb3"), tip("Txtdb1"));
  EXPECT_EQ(tip("Txtimp3"), tip("Txtimp1"));
  const std::string s0 = tip("Txtimp1");

  // Back to build 17: branch A's own texts again, the third command and S0 texts stay.
  mb.versionrom = "v1-02f-17";
  kv::main_texte_de();
  EXPECT_EQ(caption("Label17", 25),
            "<= Anzahl klingeln Direktbefehl1 wird ausgeführt, > Direktbefehl2");
  EXPECT_EQ(caption("Label17", 27), "<= Anzahl klingeln lassen für Direktbefehl2, > Direktbefehl3");
  EXPECT_EQ(tip("Txtimp1"), s0);

  mb.versionrom = "v1-02h-21";
  kv::main_texte_uk();
  EXPECT_EQ(caption("Label17", 28), "resolution of S0-Counter at e1");
  EXPECT_EQ(caption("Label17", 30), "resolution of S0-Counter at e3");
  EXPECT_EQ(tip("Txtdbz1"),
            "<= number of rings direct command2 is executed, > number of rings "
            "direct command3, value 2-15, default 5");
}

TEST_F(Texts, PhoneRowsAndPromptsWithTheDefaultPin) {
  kv::SaveSetting("Startup", "defaultpin", "0815");
  kv::register_command_windows();  // the write dialog, found by its name
  kv::main_texte_de();
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(tip("Txtr", i), "4-20 Ziffern, inkl. anführendem + für Ländervorwahl +49");
    EXPECT_EQ(tip("CB_r2", i), "an Rufnummer wird keine SMS gesendet");
  }
  EXPECT_EQ(caption("Label1", 2), "Rufnummern");
  EXPECT_EQ(caption("Label4", 7), "Rufnummer r");
  EXPECT_EQ(kv::frmspi().Label1->text().toStdString(),
            "Bitte bestätigen Sie die PIN auf der SIM-Karte (spi), z.B. \"0815\":");
  EXPECT_TRUE(kv::frmspi().isHidden());
  const kv::NamedWindow write = kv::window_by_name("frmEEPtoFi");
  ASSERT_NE(write.window, nullptr);
  EXPECT_EQ(write.window->windowTitle().toStdString(), "schreibe Einstellungen nach File");
  EXPECT_EQ(write.controls->control<QPushButton>("CBut_schreibFi")->text().toStdString(),
            "schreibe File");
  EXPECT_EQ(write.controls->control<QLabel>("Label1")->text().toStdString(), "Filename: ");

  kv::main_texte_uk();
  EXPECT_EQ(caption("Label4", 2), "mobile number r");
  EXPECT_EQ(tip("Label4", 2), "to this phone numbers will the ALARM-SMS be sent");
  EXPECT_EQ(kv::frmserialnumber().Label1->text().toStdString(),
            "please confirm the serial number of your KORVELINE, f.e.\"15042\" (printed on the "
            "front label of the module): ");
  EXPECT_NE(kv::msg().msg_spi_frage.find("default PIN \"0815\" manually."), std::string::npos);
}

}  // namespace
}  // namespace kvtest
