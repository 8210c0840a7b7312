#pragma once
// The language-dependent message strings that the text tables set and the rest of the
// program shows, and the few fixed texts that the lower layers show themselves. Pure data
// of the text tables that every layer reads, so it lives at the bottom.
#include <string>

namespace kv {

enum class WriteFailure;  // platform/file_write.h

// The maker's web address: the window's design caption, the status bar, and the messages
// that send the user to the maker's site for the newest program and code files.
inline constexpr const char* kMakerWebAddress = "www.korveline.de";

// Empty until the text tables are applied for the first time; then in the chosen language.
// Windows-1252 bytes, as every text of the program.
struct MsgStrings {
  std::string title;  // the main window's base caption, "KORVELINE"
  std::string msg_an_com;
  std::string msg_unbekannte_version;
  std::string msg_lesefehler;
  std::string msg_programmierfehler;
  std::string msg_nichts_geladen;
  std::string msg_kein_codefile;
  std::string msg_version_passt_nicht;
  std::string msg_sicherungskopie;
  std::string msg_angelegt;
  std::string msg_nicht_gefunden;
  std::string msg_vor_codeupdate;
  std::string msg_systemfile_1;
  std::string msg_systemfile_2;
  std::string msg_sms_fehler;
  std::string msg_codeupdate_noetig;
  std::string msg_spi_frage;
  std::string msg_codeprog_fehlgeschlagen;
  std::string msg_sim_problem;
  // Added to the SIM PIN change's failure text when a half-written second PIN word could not
  // be given the first word's value back: the module holds a PIN nobody typed.
  std::string msg_spi_ungetippt;
  // A parameter write that sends nothing because its image belongs to another firmware than
  // the module runs: msg_andere_version_1 & the image's version & msg_andere_version_2 &
  // the module's version.
  std::string msg_andere_version_1;
  std::string msg_andere_version_2;
  // A read-back that the program does not take for the same reason (the SIM PIN change's
  // result): msg_andere_version_gelesen_1 & the module's version & msg_andere_version_gelesen_2
  // & the image's version.
  std::string msg_andere_version_gelesen_1;
  std::string msg_andere_version_gelesen_2;
  // The module's status label while the SIM PIN change runs: msg_spi_wird_geaendert & the
  // seconds left & msg_sekunden_uebrig.
  std::string msg_spi_wird_geaendert;
  std::string msg_sekunden_uebrig;
  // The module's status label when the main window is closed during a module operation,
  // which the close waits for.
  std::string msg_ende_nach_vorgang;
  // The module behind the box is not the run's: another module (msg_anderes_modul), a box
  // whose module does not answer (msg_kein_modul), or no box found at all (msg_kein_programmer).
  std::string msg_anderes_modul;
  std::string msg_kein_modul;
  std::string msg_kein_programmer;
  // The SIM PIN change could not read its result back from the run's module:
  // msg_spi_nicht_gelesen & the reason.
  std::string msg_spi_nicht_gelesen;
  // A backup file that holds another module's serial number: msg_sicherungskopie & name &
  // msg_fremde_kopie & the serial number in the file & msg_fremde_kopie_start (at the start)
  // or msg_fremde_kopie_abgelehnt (the code update and the code-file load refuse it).
  std::string msg_fremde_kopie;
  std::string msg_fremde_kopie_start;
  std::string msg_fremde_kopie_abgelehnt;
  // The code update's serial-number dialog answered with another number than the one in the
  // module's flash: msg_eigene_seriennummer_1 & the module's own number &
  // msg_eigene_seriennummer_2.
  std::string msg_eigene_seriennummer_1;
  std::string msg_eigene_seriennummer_2;
  // A backup file that is no file to read (a folder, a device): msg_sicherungskopie & name &
  // msg_nicht_lesbar & msg_kein_gewoehnliches_file.
  std::string msg_nicht_lesbar;
  std::string msg_version_unbekannt;
  std::string msg_download;
  std::string msg_spi_programmiert;
  // A file the program could not write: msg_nicht_geschrieben_1 & name &
  // msg_nicht_geschrieben_2 & one of the reasons after them (the backup file:
  // msg_sicherungskopie & name & msg_nicht_geschrieben_2 & the reason).
  std::string msg_nicht_geschrieben_1;
  std::string msg_nicht_geschrieben_2;
  std::string msg_kein_gewoehnliches_file;  // a link, a folder or a device
  std::string msg_schreibgeschuetzt;        // the file exists without write permission
  std::string msg_name_zu_lang;             // the file system refuses the name
  std::string msg_nicht_anlegbar;           // the folder takes no new file
  std::string msg_schreibfehler;            // the content was not written whole
  std::string msg_dateisystem_voll;         // the file system takes no new file (no inode)
  std::string msg_nur_eigentuemer;          // the folder lets only the file's owner replace it
  std::string msg_ungueltiger_name;         // the name names no file of the folder
  std::string msg_punkt_am_anfang;          // the name would make a hidden file
  // The address of the maker's web site where the newest program and code files are.
  std::string web_site = kMakerWebAddress;
};

// The GPS row of the older module model (KV80p), German in either language: the map of
// builds 14 and 15 relabels the row with these; the English text table puts its own texts
// back when it is applied. Windows-1252 bytes, as every text of the program.
struct GpsRowTexts {
  const char* caption;          // Label17(5)
  const char* caption_tooltip;  // Label17(5)
  const char* name_tooltip;     // Txtgp
  const char* flag_tooltip;     // CBgp_oe
};
inline constexpr GpsRowTexts kGpsRowTexts = {
    "GPS gp", "internes Signal GPS-Wert aktiv, sofern GPS angeschlossen", "Name des Signals",
    "Haken gesetzt: Signal gp=1 wenn KORVELINE au\xDF"
    "erhalb Sektor or/ul. Haken nicht gesetzt: Signal gp=1 wenn KORVELINE "
    "innerhalb Sektor or/ul."};

MsgStrings& msg();
void reset_msg_strings();

// Why a file was not written, in the chosen language: the reason after
// msg_nicht_geschrieben_2 in the messages of every file the program writes. Nothing was
// tried (None) when there was nothing to write.
std::string write_failure_text(WriteFailure failure);

}  // namespace kv
