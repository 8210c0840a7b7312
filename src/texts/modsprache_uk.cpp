// ModSprache_uk: the English texts. main_texte_uk applies the common set (caption, status
// bar, build-dependent texts, phone rows, message strings, value prompts); the English
// labels of the rest of the main window and its dialogs join it with their windows.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dialogs/frm_splash.h"
#include "images/module_values.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "texts/text_targets.h"
#include "texts/texts.h"

namespace kv {

using namespace texts;

void splash_texte_uk() {
  FrmSplash& f = frmSplash();
  const QString info = QStringLiteral("Installation Tipps");
  if (f.CB_Info->text() != info) f.CB_Info->setText(info);
  f.Label2->setText(QStringLiteral("Programmer for KV80t Codeversions: v1-02x-xx"));
  f.Label3->setText(QStringLiteral("remote monitoring and switching by SMS"));
  f.Label5->setText(QStringLiteral("mobile number KV80t"));
  f.CB_slow_programming->setToolTip(QStringLiteral(
      "slow programming mode for older laptops, needs about 60 minutes for a code-update"));
  const QString slow = QStringLiteral("slow programming mode");
  if (f.CB_slow_programming->text() != slow) f.CB_slow_programming->setText(slow);
  f.Text2->setToolTip(
      QStringLiteral("0-59 minutes, 0= inactiv, if the programm is too long "
                     "inactiv it will be closed and  the KV80 begin to work"));
  write_dialog(QStringLiteral("write Parameters to File"), QStringLiteral("write File"),
               QStringLiteral("File name: "));
}

namespace {

void build_block_uk() {
  const bool b = texts_build() >= 21;
  caption("Label17", 23, QStringLiteral("direct command1"));
  caption("Label17", 24, QStringLiteral("direct command2"));
  tooltip("Txtdb1", QStringLiteral("if KORVELINE receives a call (ring) from a mobile-number in "
                                   "r1-r6, this commandline will executed directly, for example: "
                                   "a1=1=50. Note: the phone number of the caller must be allowed "
                                   "to be displayed"));
  tooltip("Txtdb2", tooltip_of("Txtdb1", -1));
  if (b) {
    tooltip("Txtdbz", QStringLiteral("<= number of rings direct command1 is executed, > number "
                                     "of rings direct command2 or 3, value 2-15, default 2"));
    caption("Label17", 25,
            QStringLiteral("<= number of rings to execute direct command1, > direct comand2 or 3"));
    caption("Label17", 26, QStringLiteral("direct command3"));
    tooltip("Txtdb3", tooltip_of("Txtdb1", -1));
    tooltip("Txtdbz1", QStringLiteral("<= number of rings direct command2 is executed, > number "
                                      "of rings direct command3, value 2-15, default 5"));
    caption("Label17", 27,
            QStringLiteral("<= number of rings direct command2 is executed, > direct command3"));
    tooltip("Txtimp1", QStringLiteral("resolution of the connected S0-Counter, f.e. 1000 for "
                                      "1000impulses/kWh, used for datalogger, value 0-60000, 0 "
                                      "inactive, default 0"));
    tooltip("Txtimp2", tooltip_of("Txtimp1", -1));
    tooltip("Txtimp3", tooltip_of("Txtimp1", -1));
    caption("Label17", 28, QStringLiteral("resolution of S0-Counter at e1"));
    caption("Label17", 29, QStringLiteral("resolution of S0-Counter at e2"));
    caption("Label17", 30, QStringLiteral("resolution of S0-Counter at e3"));
  } else {
    tooltip("Txtdbz", QStringLiteral("<= number of rings direct command1 is executed, > number "
                                     "of rings direct command2 is executed, value 2-15, default "
                                     "2"));
    caption("Label17", 25,
            QStringLiteral("<= number of rings to execute direct command1, > direct comand2"));
  }
}

void phone_rows_uk() {
  caption("Label1", 2, QStringLiteral("mobile numbers"));
  tooltip("Label1", 2, QStringLiteral("4-20 digits inclusive leading +, f.e. +4912345678910"));
  for (int i = 0; i <= 5; ++i) {
    tooltip("Txtr", i, tooltip_of("Label1", 2));
    tooltip("CB_r1", i, QStringLiteral("mobile number is not allowed to change any settings"));
    tooltip("CB_r2", i, QStringLiteral("to this mobile number no SMS will be send"));
  }
  for (int i = 2; i <= 7; ++i) {
    caption("Label4", i, QStringLiteral("mobile number r"));
    tooltip("Label4", i, QStringLiteral("to this phone numbers will the ALARM-SMS be sent"));
  }
}

}  // namespace

void main_texte_uk() {
  main_caption(QStringLiteral("KORVELINE"));
  status_bar_tooltip(
      QStringLiteral("with a doubleclick all visible Parameters will be saved as screenshots"));
  build_block_uk();
  phone_rows_uk();

  MsgStrings& m = msg();
  const QString pin = QString::fromStdString(default_pin());
  m.msg_an_com = " at COM";
  m.msg_unbekannte_version = "unknown Version";
  m.msg_lesefehler = "read failure";
  m.msg_programmierfehler = "Programming failure, please exit KV-Programmer";
  m.msg_nichts_geladen = "nothing loaded";
  m.msg_kein_codefile = " isn't a Code-File";
  m.msg_version_passt_nicht = "wrong Version for loaded Parameters";
  m.msg_sicherungskopie = "Backup Copy ";
  m.msg_angelegt = " generated, please make a backup copy from this file.";
  m.msg_nicht_gefunden = " not found";
  m.msg_vor_codeupdate =
      "If you really want to update the Programmcode, then please click <ok> after all other "
      "user Applikations are closed, like Internet-Browser,Musicplayer,screensaver and "
      "powersafe-options < 5 minutes, aso.";
  m.msg_systemfile_1 = "Do you want really overwrite the Systemfile ";
  m.msg_systemfile_2 = " ?";
  m.msg_sms_fehler =
      "send SMS error, please check the the SIM-card (cell phone-card) in a mobile phone";
  m.msg_codeupdate_noetig = "something is wrong, please make a code update";
  m.msg_spi_frage =
      bytes(QStringLiteral("click \"Yes\" and the new PIN (spi) on the SIM-card will be programmed "
                           "automatically in the KORVELINE (needs 2 minutes) or click \"No\" and "
                           "programm the new PIN on the SIM-Card manually in a mobil phone. If the "
                           "SIM-card is new, please programm the default PIN \"%1\" manually.")
                .arg(pin));
  m.msg_codeprog_fehlgeschlagen = "code programming failed, please try it again";
  m.msg_sim_problem =
      "a problem occured, please check the SIM card in the KORVELINE with a mobil phone "
      "immediately.";

  value_prompts(
      QStringLiteral("please confirm the serial number of your KORVELINE, "
                     "f.e.\"15042\" (printed on the front label of the module): "),
      QStringLiteral("please confirm the PIN of the SIM-card (spi), f.e. \"%1\":").arg(pin));

  m.msg_version_unbekannt = "unsupported version:";
  m.msg_download =
      ", please download newest KV-Programmer.exe and code-file (v*.kvb) from " + m.web_site;
  m.msg_spi_programmiert = "spi of KORVELINE will be programmed to the PIN of the SIM-card: ";
}

void apply_main_texts() {
  if (settings_values().lang == 1)
    main_texte_uk();
  else
    main_texte_de();
}

}  // namespace kv
