// ModSprache_de: the German texts. In German every control keeps its design text except
// the common set below; the start dialog's texts follow its own box "English".
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/frm_splash.h"
#include "forms/text_fit.h"
#include "images/module_values.h"
#include "platform/msg_strings.h"
#include "texts/text_targets.h"
#include "texts/texts.h"

namespace kv {

using namespace texts;

// Runs once before the start dialog waits and again at each switch of its box back from English,
// so it has to give the same result however often it is called. The write dialog is not touched
// here: after a switch from English to German it keeps the English texts until main_texte_de runs.
void splash_texte_de() {
  FrmSplash& f = frmSplash();
  const QString info = QStringLiteral("Installationshinweise");
  // The button is written only when its text differs, so a repeated call in the same language
  // leaves it alone.
  if (f.CB_Info->text() != info) f.CB_Info->setText(info);
  // The labels are written even though German is the design language: splash_texte_uk may have
  // replaced their texts a moment ago, and nothing else brings them back.
  f.Label2->setText(QStringLiteral("Programmer für KV80t Codeversionen: v1-02x-xx"));
  f.Label3->setText(QStringLiteral("Fernüberwachen und Schalten per SMS"));
  f.Label5->setText(QStringLiteral("Rufnummer KV80t"));
  f.CB_slow_programming->setToolTip(
      QStringLiteral("langsamer Programmiermodus für ältere Laptops, benötigt etwa 60 mMinuten "
                     "für ein Code-update"));
  const QString slow = QStringLiteral("langsamer Programmiermodus");
  if (f.CB_slow_programming->text() != slow) f.CB_slow_programming->setText(slow);
  f.Text2->setToolTip(
      QStringLiteral("0-59 Minuten, 0=inaktiv, ansonsten wird das inaktive Programm nach dieser "
                     "Zeit beendet und der KV80 freigegeben"));
  // Comes last because the fitting has to see the final texts; a text set after it would keep the
  // size worked out for the old one.
  fit_texts_of_all_windows();
}

// Called by apply_main_texts for any language value other than 1. Unlike main_texte_uk it does not
// walk through the tabs: controls it does not name keep the text they have, which is the design
// text as long as the English set has not been applied in this run.
void main_texte_de() {
  main_caption(QStringLiteral("KORVELINE"));
  status_bar_tooltip(
      QStringLiteral("mit einem Doppelklick werden alle sichtbaren Einstellungen in den Foldern "
                     "als screenshot gespeichert"));

  // The direct commands and the S0 counters, by the build of the module's firmware.
  const bool b = texts_build() >= 21;
  // Label17 is a group of labels told apart by index. Entries 23 and 24 have the same wording for
  // both kinds of build, 25 gets one of two wordings in the branch below, and 26 and 27 are
  // written only for build 21 and higher.
  caption("Label17", 23, QStringLiteral("Direktbefehl1"));
  caption("Label17", 24, QStringLiteral("Direktbefehl2"));
  tooltip("Txtdb1",
          QStringLiteral("wird KORVELINE direkt von einer der Rufnummern r1-6 angerufen "
                         "(angewählt), so wird diese Befehlszeile (z.B. a1=1=50) abgearbeitet "
                         "ohne den Ruf anzunehmen (abzuheben), es entstehen somit keine Gebühren. "
                         "Dazu muss am Handy die Übertragung der Rufnummer eingeschaltet sein."));
  // The tooltip is read back from Txtdb1, where -1 stands for a control without an index. The line
  // above must therefore have run first, or the copy would carry the earlier tooltip.
  tooltip("Txtdb2", tooltip_of("Txtdb1", -1));
  // Build 21 takes this branch, build 20 the other one. In the other branch the fields of the
  // third command and of the S0 counters are not written at all and keep their texts.
  if (b) {
    // The two limits work as a chain. With the defaults 2 and 5 from the tooltips, one or two
    // rings run command 1, three to five rings run command 2, and six or more run command 3.
    tooltip("Txtdbz", QStringLiteral("bis <= klingeln wird Direktbefehl1 ausgeführt und danach "
                                     "Direktbefehl2, Wertebereich 1-15, default 2"));
    caption("Label17", 25,
            QStringLiteral("<= Anzahl klingeln lassen für Direktbefehl1, > Direktbefehl2 oder 3"));
    caption("Label17", 26, QStringLiteral("Direktbefehl3"));
    tooltip("Txtdb3", tooltip_of("Txtdb1", -1));
    tooltip("Txtdbz1", QStringLiteral("bis <= klingeln wird Direktbefehl2 ausgeführt und danach "
                                      "Direktbefehl3, Wertebereich 1-15, default 5"));
    caption("Label17", 27,
            QStringLiteral("<= Anzahl klingeln lassen für Direktbefehl2, > Direktbefehl3"));
    // The captions beside the three counter fields are not set here: German leaves them at their
    // design text, while build_block_uk writes them as Label17 entries 28 to 30.
    tooltip("Txtimp1",
            QStringLiteral("Impulsauflösung eines angeschlossenen S0-Verbrauchszählers, z.B. 1000 "
                           "für 1000Imp./kWh, wird als Datenlogger genutzt, Wertebereich 0-60000, "
                           "0 inaktiv, default 0"));
    tooltip("Txtimp2", tooltip_of("Txtimp1", -1));
    tooltip("Txtimp3", tooltip_of("Txtimp1", -1));
  } else {
    // With only two commands there is one limit: at the value 2, two rings still run command 1 and
    // the third ring leads to command 2.
    tooltip("Txtdbz", QStringLiteral("<= Anzahl klingeln Direktbefehl1 wird ausgeführt, > Anzahl "
                                     "klingeln Direktbefehl2 wird ausgeführt, value 2-15, "
                                     "Voreinstellung 2."));
    caption("Label17", 25,
            QStringLiteral("<= Anzahl klingeln Direktbefehl1 wird ausgeführt, > Direktbefehl2"));
  }

  // The six rows of phone numbers.
  for (int i = 2; i <= 7; ++i) caption("Label4", i, QStringLiteral("Rufnummer r"));
  caption("Label1", 2, QStringLiteral("Rufnummern"));
  // This tooltip is the source for the six number fields below, so it must be set before the loop
  // reads it.
  tooltip("Label1", 2, QStringLiteral("4-20 Ziffern, inkl. anführendem + für Ländervorwahl +49"));
  // Indexes 0 to 5 count the number fields and their two boxes; the row labels captioned above are
  // entries 2 to 7 of Label4, a group that also holds labels of other settings.
  for (int i = 0; i <= 5; ++i) {
    tooltip("Txtr", i, tooltip_of("Label1", 2));
    tooltip("CB_r1", i, QStringLiteral("Rufnummer darf keine Einstellungen ändern"));
    tooltip("CB_r2", i, QStringLiteral("an Rufnummer wird keine SMS gesendet"));
  }

  // The strings go into the shared set returned by msg(). Code that shows a message reads them
  // from there at that moment, so a message shown before this function has run does not have these
  // texts.
  MsgStrings& m = msg();
  const QString pin = QString::fromStdString(default_pin());
  // The texts are QString literals because of their umlauts, and bytes() turns them into the byte
  // strings that the fields hold. A plain char literal would take its umlauts in the compiler's
  // encoding instead. The leading blank matters: this is a piece to be joined to other text.
  m.msg_an_com = bytes(QStringLiteral(" an COM"));
  m.msg_unbekannte_version = bytes(QStringLiteral("unbekannte Version"));
  m.msg_lesefehler = bytes(QStringLiteral("Lesefehler"));
  m.msg_programmierfehler =
      bytes(QStringLiteral("Programmierfehler, bitte beenden Sie das Programm"));
  m.msg_nichts_geladen = bytes(QStringLiteral("nichts geladen"));
  m.msg_kein_codefile = bytes(QStringLiteral(" ist kein Code-File"));
  m.msg_version_passt_nicht =
      bytes(QStringLiteral("Version passt nicht zu geladenen Einstellungen"));
  m.msg_sicherungskopie = bytes(QStringLiteral("Sicherungskopie "));
  m.msg_angelegt =
      bytes(QStringLiteral(" angelegt, bitte nicht löschen, diese Datei enthält gerätespezifische "
                           "Kalibrierdaten, die bei der Code-Programmierung benötigt werden."));
  m.msg_nicht_gefunden = bytes(QStringLiteral(" nicht gefunden"));
  m.msg_vor_codeupdate = bytes(QStringLiteral(
      "Wenn Sie wirklich den Programmcode updaten (neu programmieren) wollen, dann schliessen Sie "
      "bitte vorher alle anderen Hintergrundprogramme (Internet-Browser,Musicplayer, "
      "Bildschirmschoner und powersafe-Einstellungen < 5 Minuten, usw.), und klicken dann auf "
      "<ok>"));
  // Both halves form one sentence around a file name, with the blanks at the joints included: for
  // a file x.kvb it reads "Wollen Sie wirklich das Systemfile x.kvb überschreiben?".
  m.msg_systemfile_1 = bytes(QStringLiteral("Wollen Sie wirklich das Systemfile "));
  m.msg_systemfile_2 = bytes(QStringLiteral(" überschreiben?"));
  // After the name and the colon follows a reason. The texts from msg_kein_gewoehnliches_file to
  // msg_punkt_am_anfang are worded for that place, which is why they start without a capital where
  // German allows it and end without a full stop.
  m.msg_nicht_geschrieben_1 = bytes(QStringLiteral("Das File "));
  m.msg_nicht_geschrieben_2 = bytes(QStringLiteral(" wurde nicht geschrieben: "));
  m.msg_kein_gewoehnliches_file = bytes(
      QStringLiteral("der Name gehört zu einer Verknüpfung oder zu keinem gewöhnlichen File"));
  m.msg_schreibgeschuetzt = bytes(QStringLiteral("das File ist schreibgeschützt"));
  m.msg_name_zu_lang = bytes(QStringLiteral("der Name ist für das Dateisystem zu lang"));
  m.msg_nicht_anlegbar =
      bytes(QStringLiteral("der Ordner nimmt kein neues File an (schreibgeschützt?)"));
  m.msg_schreibfehler = bytes(QStringLiteral("Schreibfehler (Datenträger voll?)"));
  m.msg_dateisystem_voll = bytes(QStringLiteral("das Dateisystem ist voll"));
  m.msg_nur_eigentuemer =
      bytes(QStringLiteral("der Ordner lässt nur den Eigentümer das File ersetzen"));
  m.msg_ungueltiger_name =
      bytes(QStringLiteral("kein gültiger Filename (mindestens vier Zeichen, ohne Ordner)"));
  m.msg_punkt_am_anfang = bytes(
      QStringLiteral("kein gültiger Filename (ein Filename darf nicht mit einem Punkt beginnen)"));
  // Shown during the start when the first reading of the SIM status byte is not 0 and the second
  // is not 255. The program then waits for the user and checks the module again before it reads
  // on.
  m.msg_sms_fehler = bytes(QStringLiteral(
      "Es konnte keine SMS versendet werden, bitte schalten Sie die SIM-Karte ftei (evt. "
      "Kartenguthaben) und prüfen Sie das Versenden einer SMS mit dieser SIM-Karte in einem "
      "Handy"));
  // Shown during the start when byte 1 of the module's EEPROM reads 0xFF, the state of an erased
  // cell; both buttons that load parameters are then switched off.
  m.msg_codeupdate_noetig = bytes(QStringLiteral("bitte programmieren Sie ein Code update"));
  // The default PIN is put in for %1 now, not when the question is shown, so a default that
  // changes later appears only after the texts have been applied again.
  m.msg_spi_frage = bytes(
      QStringLiteral(
          "Klicken Sie auf \"Ja\" und der PC programmiert jetzt die neue spi in die SIM-Karte im "
          "KORVELINE (dauert 2 Minuten) oder klicken Sie auf \"Nein\" und Sie programmieren die "
          "SIM-Karte später aus dem KORVELINE mit einem Handy auf die neue spi. Bitte beachten "
          "Sie: ist auf der SIM-Karte eine andere spi als im KORVELINE voreingestellt (%1), dann "
          "geben Sie bitte die spi der SIM-Karte ein und drücken auf \"Nein\". Danach schreiben "
          "Sie die Parameter in den KORVELINE und verlassen dann den KV-Programmer, legen die "
          "Spannungsversorgung am KORVELINE neu an und prüfen das ordentliche Hochlaufen.")
          .arg(pin));
  m.msg_codeprog_fehlgeschlagen =
      bytes(QStringLiteral("Codeprogrammierung fehlgeschlagen, bitte versuchen Sie es erneut"));
  m.msg_sim_problem = bytes(QStringLiteral(
      "ein Problem trat auf, bitte prüfen Sie die SIM-Karte im KORVELINE sofort mit einem "
      "Handy."));
  m.msg_spi_ungetippt = bytes(
      QStringLiteral("Das zweite PIN-Wort im KORVELINE enthält eine PIN, die niemand eingegeben "
                     "hat: bitte prüfen Sie die PIN der SIM-Karte (spi)."));
  // The order of the two versions is part of the wording. Here the settings' version comes first
  // and the module's second; in the pair with "gelesen" below it is the other way round.
  m.msg_andere_version_1 =
      bytes(QStringLiteral("Einstellungen nicht geschrieben: sie gehören zur Version "));
  m.msg_andere_version_2 = bytes(QStringLiteral(", der KORVELINE hat die Version "));
  m.msg_andere_version_gelesen_1 = bytes(QStringLiteral("Der KORVELINE hat die Version "));
  m.msg_andere_version_gelesen_2 =
      bytes(QStringLiteral(", die Einstellungen gehören zur Version "));
  // The remaining seconds stand between this text and the next, as in "noch 90 Sekunden".
  m.msg_spi_wird_geaendert = bytes(QStringLiteral("spi der SIM-Karte wird geändert, noch "));
  m.msg_sekunden_uebrig = bytes(QStringLiteral(" Sekunden"));
  m.msg_ende_nach_vorgang =
      bytes(QStringLiteral("das Programm wird beendet, sobald der laufende Vorgang fertig ist"));
  m.msg_anderes_modul = bytes(
      QStringLiteral("Am Programmer steckt ein anderer KORVELINE als beim Programmstart. Bitte "
                     "starten Sie das Programm mit diesem KORVELINE neu: beim Start wird seine "
                     "Sicherungskopie angelegt, und seine Werte werden gelesen."));
  m.msg_kein_modul = bytes(
      QStringLiteral("Am Programmer antwortet kein KORVELINE. Bitte stecken Sie den KORVELINE an, "
                     "mit dem das Programm gestartet wurde."));
  m.msg_kein_programmer = bytes(
      QStringLiteral("Der Programmer wurde an keinem COM-Port gefunden. Bitte schließen Sie ihn "
                     "mit dem KORVELINE an, mit dem das Programm gestartet wurde."));
  m.msg_spi_nicht_gelesen =
      bytes(QStringLiteral("Die spi konnte nicht aus dem KORVELINE gelesen werden, ihre Änderung "
                           "ist nicht bestätigt. "));
  // One beginning with two endings: after the serial number comes either msg_fremde_kopie_start,
  // which opens with a full stop, or msg_fremde_kopie_abgelehnt, which opens with a comma. Neither
  // ending needs a blank before it.
  m.msg_fremde_kopie = bytes(QStringLiteral(" gehört zum KORVELINE mit der Seriennummer "));
  m.msg_fremde_kopie_start = bytes(QStringLiteral(
      ". Sie wird weder benutzt noch überschrieben, die Kalibrierdaten werden aus diesem "
      "KORVELINE gelesen. Bitte bewahren Sie das File unter einem anderen Namen auf und starten "
      "Sie das Programm neu, damit die Sicherungskopie dieses KORVELINE angelegt wird."));
  m.msg_fremde_kopie_abgelehnt =
      bytes(QStringLiteral(", es werden keine Kalibrierdaten daraus übernommen."));
  m.msg_eigene_seriennummer_1 =
      bytes(QStringLiteral("Der KORVELINE am Programmer hat die Seriennummer "));
  m.msg_eigene_seriennummer_2 = bytes(QStringLiteral(
      ". Das Code update übernimmt nur seine eigenen Kalibrierdaten: bitte bestätigen Sie diese "
      "Seriennummer. Es wurde nichts programmiert."));
  m.msg_nicht_lesbar = bytes(QStringLiteral(" konnte nicht gelesen werden: "));

  // The serial number's prompt is the first argument and the PIN's the second; both are strings,
  // so a swap would compile without complaint.
  value_prompts(
      QStringLiteral("Bitte bestätigen Sie Seriennummer Ihres KORVELINE, z.B. \"15042\"( gedruckt "
                     "auf dem Frontaufkleber des Modules):"),
      QStringLiteral("Bitte bestätigen Sie die PIN auf der SIM-Karte (spi), z.B. \"%1\":")
          .arg(pin));
  // The English counterpart of this call sits in splash_texte_uk. Setting the German texts here
  // also replaces English ones left behind when the box was switched on and off again.
  write_dialog(QStringLiteral("schreibe Einstellungen nach File"), QStringLiteral("schreibe File"),
               QStringLiteral("Filename: "));

  m.msg_version_unbekannt = bytes(QStringLiteral("unbekannte Version:"));
  // The web site is only read here and becomes part of the string, so it must have its value
  // before the texts are applied.
  m.msg_download = bytes(QStringLiteral(", bitte downloaden Sie die neueste KV-Programmer.exe und "
                                        "das neueste Code-File (v*.kvb) von ")) +
                   m.web_site;
  m.msg_spi_programmiert =
      bytes(QStringLiteral("spi im KORVELINE wird programmiert auf die PIN der SIM-Karte: "));
  // The new texts fit their controls.
  fit_texts_of_all_windows();
}

}  // namespace kv
