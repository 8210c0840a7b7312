#include "commands/code_file_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "commands/image_values.h"
#include "dialogs/frm_values.h"
#include "editor/field_enabling.h"
#include "editor/main_window.h"
#include "files/code_file.h"
#include "files/kvb_file.h"
#include "forms/form_instance.h"
#include "forms/text_fit.h"
#include "forms/win1252.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/version_selection.h"
#include "link/modisp.h"
#include "platform/end_program.h"
#include "platform/msg_strings.h"
#include "platform/sound.h"
#include "platform/vb.h"
#include "platform/window_port.h"

namespace kv {

namespace {

using namespace rows;

// rtimestamp: the text of the calibration block's time-stamp words (B + 30 ..), which
// begins one byte into them: the 20 characters rom(B + 31 .. B + 50).
constexpr int32_t kTimestampOffset = kCalTimestampOffset + 1;
constexpr int32_t kTimestampChars = 20;
constexpr const char* kListTooltip = "mit Doppelklick auf Filenamen laden";

FormInstance<FrmROMfromFi>& instance() {
  static FormInstance<FrmROMfromFi> form;
  return form;
}

std::vector<ControlDef> design() {
  return {
      label("Label1", -1, {}, 0, 1800, 3255, 495, "nichts geladen", {}, kCentred),
      button("CBut_unload", -1, {}, 1080, 2280, 1095, 495, "unload",
             "entfernt Daten aus Editierspeicher"),
  };
}

std::string without_last_four(const std::string& name) {
  return Left(name, static_cast<int64_t>(name.size()) - 4);
}

void main_caption_with(const std::string& version, const std::string& stamp) {
  std::string caption = msg().title + ", " + version;
  // The field is filled with 0 bytes after the text; they are no part of the caption.
  if (Mid(stamp, 3, 1) == ".") caption += " from " + stamp.substr(0, stamp.find('\0'));
  window().set_window_caption(caption);
}

// romfromFi for the connected module: a code part longer than its processor's flash cannot
// be programmed into it, so such a file is refused as no code file and, like one, leaves
// nothing of itself behind (0). Without a known processor there is no flash to measure;
// the code update itself checks the code against the flash before it erases anything.
int32_t code_for_the_module() {
  auto& mb = modBuffer();
  const std::string versioneep_on_entry = mb.versioneep;
  const int32_t flash = flash_size(modISP().cpu);
  const int32_t length = read_into_eep(
      [flash]() -> ReadOutcome {
        const int32_t code = romfromFi();
        return flash > 0 && code > flash ? 0 : code;
      },
      mb.versionrom);
  if (length <= 0) mb.versioneep = versioneep_on_entry;
  return length;
}

}  // namespace

FrmROMfromFi::FrmROMfromFi() : FileDialog("frmROMfromFi", "lese Code von File", 3270, 2985) {
  build(design(), 720, 240, 1815, 1455, QString::fromUtf8(kListTooltip));
  Label1 = control<QLabel>("Label1");
  CBut_unload = control<QPushButton>("CBut_unload");
  Filekvb->set_pattern(QStringLiteral("v*.kvb"));
  setTabOrder(Filekvb, CBut_unload);
  connect(Filekvb, &FileListBox::DblClick, this, [this] { Filekvb_DblClick(); });
  connect(CBut_unload, &QPushButton::clicked, this, [this] { CBut_unload_Click(); });
}

void FrmROMfromFi::take_answer(const FileAnswer& answer) {
  if (!Filekvb->select(QString::fromStdString(answer.file))) return;
  Filekvb_DblClick();
}

void FrmROMfromFi::CBut_unload_Click() {
  WindowPort& w = kv::window();
  auto& mb = modBuffer();
  set_control_text(Label1, from_cp1252(msg().msg_nichts_geladen));
  w.set_lamp(Lamp::Code, false);
  w.set_caption("LB_ROMInfo", "");
  w.set_caption("LB_EEPInfo", "");
  mb.codefile.clear();
  peev1_02_Null();
  edit_not_allowed();
  w.set_window_caption(msg().title);
  for (const char* name : {"CBut_ROMfromFi", "CBut_EEPfromFi", "CBut_EEPfromKV"})
    w.set_enabled(name, true);
  for (const char* name : {"CBut_ROMtoKV", "CBut_EEPtoFi", "CBut_EEPtoKV"})
    w.set_enabled(name, false);
}

void FrmROMfromFi::Filekvb_DblClick() {
  WindowPort& w = kv::window();
  auto& mb = modBuffer();
  CBut_unload_Click();
  const QString chosen = Filekvb->file_name();
  if (chosen.isEmpty()) return;
  mb.filename = chosen.toStdString();
  mb.codefile = mb.filename;

  if (mb.seriennummer.size() != 5 || mb.seriennummer == "xxxxx")
    frmserialnumber().show_modal(&frmMain());

  bool damaged = false;
  if (mb.romcalib_empty) {
    // Without a calibration block read from the module, the code can only be programmed
    // with the one kept in the module's backup file. Only the module's own backup gives its
    // block: nothing is taken from any other file, so every load judges the file anew.
    mb.filename = mb.seriennummer + ".kvb";
    const BackupInPlace backup = judge_backup_place(mb.seriennummer);
    switch (backup.place) {
      case BackupPlace::Missing:
        w.message_box("Backup-file " + mb.filename + " with Kalibdatas not found!");
        end_program(0);
      case BackupPlace::NotAFile:
        w.message_box(backup_not_a_file_text(mb.filename));
        return;
      case BackupPlace::Foreign:
        w.message_box(foreign_backup_text(mb.filename, backup.serial) +
                      msg().msg_fremde_kopie_abgelehnt);
        return;
      case BackupPlace::Unusable:
        damaged = true;
        break;
      case BackupPlace::Own:
        CALfromFi();
        break;
    }
  }
  if (damaged || mb.romcalib.empty() || mb.romcalib[0] != kRomcalibValidTag) {
    w.message_box("file damaged", {}, MessageBoxButtons::OkCancel);
    return;
  }

  mb.filename = mb.codefile;
  const std::string shown = to_cp1252(chosen);
  if (code_for_the_module() <= 0) {
    set_control_text(Label1, chosen + from_cp1252(msg().msg_kein_codefile));
    play_wav("error.wav");
    w.set_lamp(Lamp::Code, false);
    w.set_enabled("CBut_ROMtoKV", false);
    w.set_caption("LB_ROMInfo", "");
    return;
  }
  peev1_02_ini(mb.versionrom);
  if (!pee().version_ok.value_or(false)) {
    w.set_busy_pointer(false);
    w.message_box(msg().msg_version_unbekannt);
    return;
  }

  put_module_values_into_code_image();
  w.set_lamp(Lamp::Parameters, true);
  w.set_caption("LB_EEPInfo", "version=" + mb.versioneep);
  set_control_text(Label1, chosen + QStringLiteral(" loaded"));
  play_wav("complete.wav");
  w.set_lamp(Lamp::Code, true);
  hide();
  w.set_caption("LB_ROMInfo", "File=" + without_last_four(shown) + ", " + mb.versionrom);
  for (const char* name : {"CBut_EEPfromFi", "CBut_EEPfromKV", "CBut_EEPtoFi", "CBut_EEPtoKV"})
    w.set_enabled(name, false);
  for (const char* name : {"CBut_ROMfromFi", "CBut_ROMtoKV"}) w.set_enabled(name, true);
  const int64_t b = mb.calib_byte_address();
  mb.rtimestamp.clear();
  for (int64_t k = b + kTimestampOffset; k < b + kTimestampOffset + kTimestampChars; ++k) {
    uint8_t byte = 0;
    if (byte_at(mb.rom, k, byte)) mb.rtimestamp.push_back(static_cast<char>(byte));
  }
  main_caption_with(mb.versionrom, mb.rtimestamp);
}

FrmROMfromFi& frmROMfromFi() {
  return instance().get();
}

bool frmROMfromFi_loaded() {
  return instance().loaded();
}

QString code_file_pattern() {
  const auto& mb = modBuffer();
  QString pattern = QStringLiteral("v1-02*.kvb");
  switch (modISP().cpu) {
    case 323:
      pattern = QStringLiteral("v1-02f-*.kvb");
      break;
    case 32:
      pattern = QStringLiteral("v1-02g-*.kvb");
      break;
    case 644:
      pattern = QStringLiteral("v1-02h-*.kvb");
      break;
    default:
      break;
  }
  const std::string letter = Mid(mb.versionrom, 6, 1);
  if (letter == "i") pattern = QStringLiteral("v1-02i-*.kvb");
  if (letter == "j") pattern = QStringLiteral("v1-02j-*.kvb");
  if (!pee().version_ok.value_or(false)) pattern = QStringLiteral("v1-02*.kvb");
  return pattern;
}

void CBut_ROMfromFi_Click() {
  if (module_busy()) return;
  FrmROMfromFi& dialog = frmROMfromFi();
  dialog.Filekvb->set_pattern(code_file_pattern());
  dialog.Filekvb->refresh();
  if (dialog.show_modal()) instance().unload();
}

}  // namespace kv
