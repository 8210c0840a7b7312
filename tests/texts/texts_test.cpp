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
#include "forms/win1252.h"
#include "forms/window_registry.h"
#include "images/modbuffer.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "support/test_env.h"

namespace kvtest {
namespace {

// Shared readers for the tests below. Both turn Qt text into UTF-8 with toStdString, so expected
// values can be written as plain literals with umlauts, unlike the message strings, which are kept
// as Windows-1252 bytes. The index picks one control among several of the same name, and stays at
// -1 for names used without one.
class Texts : public KvTest {
 protected:
  // The forms go first and the base fixture's teardown runs last, so the forms are unloaded while
  // whatever the base set up for the test is still there. The order matters to anyone adding
  // cleanup here.
  void TearDown() override {
    kv::unload_all_forms();
    KvTest::TearDown();
  }
  // The control is dereferenced at once, so the name and index must belong to a QLabel on a form.
  static std::string caption(const char* name, int index = -1) {
    return kv::control<QLabel>(name, index)->text().toStdString();
  }
  // Asks for a plain QWidget, since tool tips are read from text boxes, check boxes and labels
  // alike, and toolTip belongs to their common base class.
  static std::string tip(const char* name, int index = -1) {
    return kv::control<QWidget>(name, index)->toolTip().toStdString();
  }
};

// The two checks before main_texte_de need a message set that no earlier test has left filled, so
// the strings must not survive from one test to the next.
TEST_F(Texts, MessageStringsAreEmptyUntilTheMainTextsAreApplied) {
  EXPECT_EQ(kv::msg().title, "");
  EXPECT_EQ(kv::msg().msg_codeupdate_noetig, "");
  kv::main_texte_de();
  // Held by reference, not copied: the English checks at the end read through the same m after
  // main_texte_uk and see the new texts without calling msg() again.
  const kv::MsgStrings& m = kv::msg();
  EXPECT_EQ(m.title, "KORVELINE");
  EXPECT_EQ(kv::frmMain().windowTitle(), QStringLiteral("KORVELINE"));
  EXPECT_EQ(m.msg_an_com, " an COM");
  // The literal is split after \xFC because a hex escape takes every hex digit that follows.
  // Joined, the b and e of "berschreiben" would be read as part of the escape instead of as
  // letters.
  EXPECT_EQ(m.msg_systemfile_2,
            " \xFC"
            "berschreiben?");  // Windows-1252 bytes
  EXPECT_EQ(m.msg_download,
            ", bitte downloaden Sie die neueste KV-Programmer.exe und das neueste Code-File "
            "(v*.kvb) von www.korveline.de");
  // Goes through pointers so that no string is copied. It only asks that main_texte_de left none
  // of these strings empty; their wording is compared one by one in the next test.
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
  // The status bar's tip is set by the same call as the messages, and has to be checked here,
  // before the English texts are applied.
  EXPECT_EQ(kv::frmMain().sbStatusBar()->toolTip().toStdString(),
            "mit einem Doppelklick werden alle sichtbaren Einstellungen in den Foldern als "
            "screenshot gespeichert");

  // Applied on top of the German texts with no reset in between, so a string the English set
  // failed to replace would show up as German.
  kv::main_texte_uk();
  EXPECT_EQ(m.msg_an_com, " at COM");
  EXPECT_EQ(m.msg_codeupdate_noetig, "something is wrong, please make a code update");
  // The message is put together from two strings around a file name, so the blanks at the joints
  // belong to the strings: "Backup Copy " ends with one and " generated" starts with one.
  EXPECT_EQ(m.msg_sicherungskopie + "15042.kvb" + m.msg_angelegt,
            "Backup Copy 15042.kvb generated, please make a backup copy from this file.");
}

// Every German message string by its text (the default PIN 7261 in the SIM PIN question);
// the program keeps them as Windows-1252 bytes.
TEST_F(Texts, EveryMessageStringInGerman) {
  // Must come before main_texte_de, because the PIN is worked into msg_spi_frage while the texts
  // are applied. The expected question below therefore contains "(7261)".
  kv::SaveSetting("Startup", "defaultpin", "7261");
  kv::main_texte_de();
  const kv::MsgStrings& m = kv::msg();
  // Each entry pairs the address of a string in m with its UTF-8 text. A new message string needs
  // its own row here, as nothing else ties the table to the members of MsgStrings.
  const std::pair<const std::string*, const char*> strings[] = {
      {&m.msg_an_com, " an COM"},
      {&m.msg_unbekannte_version, "unbekannte Version"},
      {&m.msg_lesefehler, "Lesefehler"},
      {&m.msg_programmierfehler, "Programmierfehler, bitte beenden Sie das Programm"},
      {&m.msg_nichts_geladen, "nichts geladen"},
      {&m.msg_kein_codefile, " ist kein Code-File"},
      {&m.msg_version_passt_nicht, "Version passt nicht zu geladenen Einstellungen"},
      {&m.msg_sicherungskopie, "Sicherungskopie "},
      {&m.msg_angelegt,
       " angelegt, bitte nicht löschen, diese Datei enthält gerätespezifische Kalibrierdaten, die "
       "bei der Code-Programmierung benötigt werden."},
      {&m.msg_nicht_gefunden, " nicht gefunden"},
      {&m.msg_vor_codeupdate,
       "Wenn Sie wirklich den Programmcode updaten (neu programmieren) wollen, dann schliessen Sie "
       "bitte vorher alle anderen Hintergrundprogramme (Internet-Browser,Musicplayer, "
       "Bildschirmschoner und powersafe-Einstellungen < 5 Minuten, usw.), und klicken dann auf "
       "<ok>"},
      {&m.msg_systemfile_1, "Wollen Sie wirklich das Systemfile "},
      {&m.msg_systemfile_2, " überschreiben?"},
      {&m.msg_sms_fehler,
       "Es konnte keine SMS versendet werden, bitte schalten Sie die SIM-Karte ftei (evt. "
       "Kartenguthaben) und prüfen Sie das Versenden einer SMS mit dieser SIM-Karte in einem "
       "Handy"},
      {&m.msg_codeupdate_noetig, "bitte programmieren Sie ein Code update"},
      {&m.msg_spi_frage,
       "Klicken Sie auf \"Ja\" und der PC programmiert jetzt die neue spi in die SIM-Karte im "
       "KORVELINE (dauert 2 Minuten) oder klicken Sie auf \"Nein\" und Sie programmieren die "
       "SIM-Karte später aus dem KORVELINE mit einem Handy auf die neue spi. Bitte beachten Sie: "
       "ist auf der SIM-Karte eine andere spi als im KORVELINE voreingestellt (7261), dann geben "
       "Sie bitte die spi der SIM-Karte ein und drücken auf \"Nein\". Danach schreiben Sie die "
       "Parameter in den KORVELINE und verlassen dann den KV-Programmer, legen die "
       "Spannungsversorgung am KORVELINE neu an und prüfen das ordentliche Hochlaufen."},
      {&m.msg_codeprog_fehlgeschlagen,
       "Codeprogrammierung fehlgeschlagen, bitte versuchen Sie es erneut"},
      {&m.msg_sim_problem,
       "ein Problem trat auf, bitte prüfen Sie die SIM-Karte im KORVELINE sofort mit einem Handy."},
      {&m.msg_spi_ungetippt,
       "Das zweite PIN-Wort im KORVELINE enthält eine PIN, die niemand eingegeben hat: bitte "
       "prüfen Sie die PIN der SIM-Karte (spi)."},
      {&m.msg_andere_version_1, "Einstellungen nicht geschrieben: sie gehören zur Version "},
      {&m.msg_andere_version_2, ", der KORVELINE hat die Version "},
      {&m.msg_andere_version_gelesen_1, "Der KORVELINE hat die Version "},
      {&m.msg_andere_version_gelesen_2, ", die Einstellungen gehören zur Version "},
      {&m.msg_spi_wird_geaendert, "spi der SIM-Karte wird geändert, noch "},
      {&m.msg_sekunden_uebrig, " Sekunden"},
      {&m.msg_ende_nach_vorgang,
       "das Programm wird beendet, sobald der laufende Vorgang fertig ist"},
      {&m.msg_anderes_modul,
       "Am Programmer steckt ein anderer KORVELINE als beim Programmstart. Bitte starten Sie das "
       "Programm mit diesem KORVELINE neu: beim Start wird seine Sicherungskopie angelegt, und "
       "seine Werte werden gelesen."},
      {&m.msg_fremde_kopie, " gehört zum KORVELINE mit der Seriennummer "},
      {&m.msg_fremde_kopie_start,
       ". Sie wird weder benutzt noch überschrieben, die Kalibrierdaten werden aus diesem "
       "KORVELINE gelesen. Bitte bewahren Sie das File unter einem anderen Namen auf und starten "
       "Sie das Programm neu, damit die Sicherungskopie dieses KORVELINE angelegt wird."},
      {&m.msg_fremde_kopie_abgelehnt, ", es werden keine Kalibrierdaten daraus übernommen."},
      {&m.msg_nicht_lesbar, " konnte nicht gelesen werden: "},
      {&m.msg_version_unbekannt, "unbekannte Version:"},
      {&m.msg_download,
       ", bitte downloaden Sie die neueste KV-Programmer.exe und das neueste Code-File (v*.kvb) "
       "von www.korveline.de"},
      {&m.msg_spi_programmiert, "spi im KORVELINE wird programmiert auf die PIN der SIM-Karte: "},
  };
  // Both sides are brought to UTF-8 before comparing: the single byte 0xFC of a stored "ü" becomes
  // the two bytes 0xC3 0xBC of the literal. The comparison is by content, since one side is a
  // std::string.
  for (const auto& [value, text] : strings) EXPECT_EQ(kv::from_cp1252(*value).toStdString(), text);
}

// The steps share one set of controls and build on each other. A text that a build's branch does
// not set keeps what an earlier call gave it, so reordering the steps changes the expected values.
TEST_F(Texts, BuildDependentTextsFollowTheModulesBuild) {
  auto& mb = kv::modBuffer();
  mb.versionrom = "";
  kv::main_texte_de();
  // The wording for two direct commands. The same caption is expected again for build 17 further
  // down.
  EXPECT_EQ(caption("Label17", 25),
            "<= Anzahl klingeln Direktbefehl1 wird ausgeführt, > Direktbefehl2");
  EXPECT_EQ(tip("Txtimp1"), "wird überschrieben");  // branch A leaves the S0 texts alone

  mb.versionrom = "v1-02j-27";
  kv::main_texte_de();
  // Build 27 knows a third direct command, so caption 25 now speaks of "Direktbefehl2 oder 3" and
  // caption 27 tells the second from the third.
  EXPECT_EQ(caption("Label17", 25),
            "<= Anzahl klingeln lassen für Direktbefehl1, > Direktbefehl2 oder 3");
  EXPECT_EQ(caption("Label17", 27), "<= Anzahl klingeln lassen für Direktbefehl2, > Direktbefehl3");
  // Compared with its sibling instead of a literal: the third field has to carry the same tip as
  // the first, whatever its wording.
  EXPECT_EQ(tip("Txtdb3"), tip("Txtdb1"));
  EXPECT_EQ(tip("Txtimp3"), tip("Txtimp1"));
  // A copy of the text, so that it can still be compared after the next call has run over the
  // controls.
  const std::string s0 = tip("Txtimp1");

  // Back to build 17: branch A's own texts again, the third command and S0 texts stay.
  mb.versionrom = "v1-02f-17";
  kv::main_texte_de();
  EXPECT_EQ(caption("Label17", 25),
            "<= Anzahl klingeln Direktbefehl1 wird ausgeführt, > Direktbefehl2");
  // Left over from build 27, not set for build 17. Started directly with build 17, this check
  // would have nothing to rely on.
  EXPECT_EQ(caption("Label17", 27), "<= Anzahl klingeln lassen für Direktbefehl2, > Direktbefehl3");
  EXPECT_EQ(tip("Txtimp1"), s0);

  // Build 21 in English: the S0 counter captions appear here too, so they do not depend on build
  // 27.
  mb.versionrom = "v1-02h-21";
  kv::main_texte_uk();
  EXPECT_EQ(caption("Label17", 28), "resolution of S0-Counter at e1");
  EXPECT_EQ(caption("Label17", 30), "resolution of S0-Counter at e3");
  EXPECT_EQ(tip("Txtdbz1"),
            "<= number of rings direct command2 is executed, > number of rings "
            "direct command3, value 2-15, default 5");
}

TEST_F(Texts, PhoneRowsAndPromptsWithTheDefaultPin) {
  // Kept as text, so the leading zero survives: the prompts must show "0815" and not 815.
  kv::SaveSetting("Startup", "defaultpin", "0815");
  kv::register_command_windows();  // the write dialog, found by its name
  kv::main_texte_de();
  // Rows 0 to 5 share one text each for the number field and its check box.
  for (int i = 0; i <= 5; ++i) {
    EXPECT_EQ(tip("Txtr", i), "4-20 Ziffern, inkl. anführendem + für Ländervorwahl +49");
    EXPECT_EQ(tip("CB_r2", i), "an Rufnummer wird keine SMS gesendet");
  }
  EXPECT_EQ(caption("Label1", 2), "Rufnummern");
  EXPECT_EQ(caption("Label4", 7), "Rufnummer r");
  EXPECT_EQ(kv::frmspi().Label1->text().toStdString(),
            "Bitte bestätigen Sie die PIN auf der SIM-Karte (spi), z.B. \"0815\":");
  // Setting the label of the PIN window, and reading it here, must not bring the window onto the
  // screen.
  EXPECT_TRUE(kv::frmspi().isHidden());
  const kv::NamedWindow write = kv::window_by_name("frmEEPtoFi");
  // An ASSERT, because the lines below dereference the window and its controls; with EXPECT the
  // test would run on into a null pointer.
  ASSERT_NE(write.window, nullptr);
  EXPECT_EQ(write.window->windowTitle().toStdString(), "schreibe Einstellungen nach File");
  // Looked up through the dialog's own controls, not with the caption helper: "Label1" is a name
  // that other forms use as well.
  EXPECT_EQ(write.controls->control<QPushButton>("CBut_schreibFi")->text().toStdString(),
            "schreibe File");
  EXPECT_EQ(write.controls->control<QLabel>("Label1")->text().toStdString(), "Filename: ");

  kv::main_texte_uk();
  EXPECT_EQ(caption("Label4", 2), "mobile number r");
  EXPECT_EQ(tip("Label4", 2), "to this phone numbers will the ALARM-SMS be sent");
  EXPECT_EQ(kv::frmserialnumber().Label1->text().toStdString(),
            "please confirm the serial number of your KORVELINE, f.e.\"15042\" (printed on the "
            "front label of the module): ");
  // Searches for the one fragment that holds the PIN. This shows that the English question takes
  // the PIN from the setting too, without repeating the long text.
  EXPECT_NE(kv::msg().msg_spi_frage.find("default PIN \"0815\" manually."), std::string::npos);
}

}  // namespace
}  // namespace kvtest
