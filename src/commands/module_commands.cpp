#include "commands/module_commands.h"

#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "commands/image_values.h"
#include "dialogs/frm_msg.h"
#include "dialogs/frm_values.h"
#include "editor/editor_vars.h"
#include "editor/field_enabling.h"
#include "editor/held_buttons.h"
#include "editor/main_window.h"
#include "files/code_file.h"
#include "files/kvb_file.h"
#include "forms/win1252.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "link/modisp.h"
#include "platform/end_program.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/vb.h"
#include "platform/wait.h"
#include "platform/window_port.h"
#include "texts/texts.h"
#include "transfer/transfer.h"

namespace kv {

namespace {

constexpr int32_t kReadFailureShownMs = 10000;
constexpr int32_t kBeforeFlashMs = 3000;
constexpr int32_t kFailureBlinkMs = 4000;
constexpr int32_t kFailureBlinkGapMs = 500;
constexpr int32_t kSerialLow = 15000;
constexpr int32_t kSerialHigh = 20000;

// The bytes of the module's own calibration that a code update carries from the module's
// backup file into the code image, as offsets from the calibration block's start.
struct CarriedRange {
  int32_t first, count;
};
constexpr CarriedRange kCarriedRanges[] = {
    {kCalSerialOffset, 5},     // serial-number digits
    {kCalHardwareOffset, 10},  // hardware identification and the four bytes after it
    {kCalChecksumOffset, 2},   // checksum
    {kCalFilterOffset, 16},    // filter values
};

// ---- read ---------------------------------------------------------------------------------

enum class ModuleRead { Valid, Failed, Refused };

// Steps up to the validity test: valid when the image is valid for a served generation;
// refused, after the message that says what is behind the box, when the run's module is not
// behind it at the read's start or at its end: another module, none, or no box at all. Nothing
// of it is taken then, so nothing read before is lost.
ModuleRead read_from_module() {
  WindowPort& w = window();
  auto& mb = modBuffer();
  if (init_isp() != 1) return ModuleRead::Refused;
  peev1_02_ini(mb.versionrom);
  EEPread();
  w.set_caption("CBut_EEPfromKV", frmMain().saved_caption);
  // Another module, or none, behind the box at the read's end: nothing of it was taken.
  if (modISP().read_refused) return ModuleRead::Refused;
  mb.versioneep = Trim(ReadRomString(mb.romcalibstart + 1, 5));
  w.set_busy_pointer(false);
  return Left(mb.versioneep, 5) == "v1-02" && modISP().eep_valid ? ModuleRead::Valid
                                                                 : ModuleRead::Failed;
}

// ---- code update --------------------------------------------------------------------------

std::string four_digits(int64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%04lld", static_cast<long long>(value));
  return text;
}

bool five_digits(const std::string& text) {
  return text.size() == 5 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The serial-number dialog; 0 when a serial number in range was confirmed, else the error.
// `seriennummer` holds what init_isp has just read: the serial number in the module's flash,
// or, once an update of this run has erased the flash, the number confirmed for that update
// (the flash held it before the erase; a module that held none was given it then, and the
// pages written before the failure carry it). Where that is five digits it is the module's
// own, and the update takes no other: the number names the backup whose calibration goes
// into the flash, and one mistyped digit would give the module another module's calibration.
// Only a module whose flash holds no serial number (erased, or the maker's "xxxxx") takes
// the number typed.
int32_t confirm_serial_number() {
  WindowPort& w = window();
  auto& mb = modBuffer();
  const std::string own = five_digits(mb.seriennummer) ? mb.seriennummer : std::string();
  const double current = Val(mb.seriennummer);
  FrmSerialnumber& dialog = frmserialnumber();
  dialog.Text1->setText(
      current >= kSerialLow && current < kSerialHigh ? from_cp1252(mb.seriennummer) : QString());
  // An abort leaves the serial number as it was; it fails the run as an empty answer would.
  if (!dialog.show_modal(&frmMain())) return kNotConfirmed;
  if (mb.seriennummer.size() != 5) return kNotConfirmed;
  const double value = Val(mb.seriennummer);
  if (value < kSerialLow || value > kSerialHigh) {
    w.show_message("value out of range");
    return kSerialOutOfRange;
  }
  if (!own.empty() && mb.seriennummer != own) {
    // Nothing of the other number stays: the module keeps its own in the program too.
    mb.seriennummer = own;
    w.show_message(msg().msg_eigene_seriennummer_1 + own + msg().msg_eigene_seriennummer_2);
    return kSerialOutOfRange;
  }
  return 0;
}

// The module's own calibration bytes from its backup file into `rom`. Only a backup that
// holds the confirmed serial number, whose calibration block is valid and holds every
// carried byte is used, so no byte that was not read from the file, nor another module's,
// can reach the code image. 0, or the error.
int32_t carry_calibration() {
  WindowPort& w = window();
  auto& mb = modBuffer();
  const std::string name = mb.seriennummer + ".kvb";
  w.set_busy_pointer(true);
  const BackupInPlace backup = judge_backup_place(mb.seriennummer);
  w.set_busy_pointer(false);
  if (backup.place == BackupPlace::Missing || backup.place == BackupPlace::NotAFile) {
    w.show_message(backup.place == BackupPlace::Missing ? "file " + name + " not found"
                                                        : backup_not_a_file_text(name));
    return kBackupFile;
  }
  if (backup.place == BackupPlace::Foreign) {
    w.show_message(foreign_backup_text(name, backup.serial) + msg().msg_fremde_kopie_abgelehnt);
    return kBackupFile;
  }
  const std::optional<KvbFile>& file = backup.file;
  const int64_t b = mb.calib_byte_address();
  const auto tag = file ? file->at(b) : std::nullopt;
  if (!tag || *tag != kRomcalibValidTag || !file->at(b + kCalCarriedEnd - 1)) {
    w.message_box("file damaged");
    return kBackupFile;
  }
  for (const CarriedRange& range : kCarriedRanges)
    for (int32_t k = range.first; k < range.first + range.count; ++k) {
      const int64_t index = b + k;
      if (index < static_cast<int64_t>(mb.rom.size()))
        mb.rom[static_cast<size_t>(index)] = *file->at(index);
    }
  return 0;
}

// The PIN dialog; 0 when a PIN was confirmed, else the error.
int32_t confirm_pin() {
  ModuleValues& v = module_values();
  FrmSpi& dialog = frmspi();
  dialog.Text1->setText(from_cp1252(is_valid_pin(v.ispi) ? v.ispi : default_pin()));
  // An abort leaves the PIN as it was; it fails the run as an empty answer would.
  if (!dialog.show_modal(&frmMain())) return kNotConfirmed;
  const auto value = value_of(v.ispi);
  if (!value) return kNotConfirmed;
  v.ispi = four_digits(*value);
  if (v.ispi.size() != 4) return kNotConfirmed;
  return 0;
}

void code_update_failed(int32_t error) {
  WindowPort& w = window();
  FrmMain& main = frmMain();
  const std::string where =
      " (error #" + std::to_string(error) + " at " + w.caption("CBut_ROMtoKV") + ")";
  w.show_message(msg().msg_codeprog_fehlgeschlagen + where);
  w.set_caption("LB_KVInfo", msg().msg_programmierfehler + where);
  w.set_caption("CBut_ROMtoKV", main.saved_caption);
  play_wav("error.wav");
  w.set_enabled("CBut_ROMtoKV", false);
  w.set_lamp(Lamp::Module, false);
  w.set_enabled("CBut_EEPfromKV", false);
  w.set_busy_pointer(false);
  WaitMs(kFailureBlinkMs);
  w.set_caption("LB_KVInfo", "");
  play_wav("error.wav");
  WaitMs(kFailureBlinkGapMs);
  w.set_caption("LB_KVInfo", msg().msg_programmierfehler);
  w.set_window_caption(msg().title + ", v??");
  set_enabled_all(
      {"CBut_EEPfromFi", "CBut_EEPfromKV", "CBut_EEPtoFi", "CBut_EEPtoKV", "CBut_ROMtoKV"}, false);
  w.set_enabled("CBut_ROMfromFi", true);
}

[[noreturn]] void code_update_succeeded() {
  WindowPort& w = window();
  const auto& mb = modBuffer();
  const std::string& stamp = modISP().isp_timestamp;
  std::string caption = msg().title + ", " + mb.versionrom;
  if (Mid(stamp, 3, 1) == ".") caption += " from " + Mid(stamp, 1, 10) + " " + Mid(stamp, 11, 8);
  w.set_window_caption(caption);
  play_wav("complete.wav");
  QuitProgramming();
  w.message_box(settings_values().lang == 1 ? "update was successfully, I will exit now"
                                            : "update erfolgreich, das Programm wird nun beendet");
  end_program(0);
}

// An end asked for (the close box, an end signal, the inactivity end) while the update has
// not erased anything yet: the update stops, and the program ends as asked once it has.
bool end_requested() {
  return frmMain().close_waits();
}
int32_t unless_end_requested(int32_t error) {
  return end_requested() ? 0 : error;
}

// What an end asked for while the update waits for its user does: the open dialog goes
// without an answer.
void take_dialogs_away() {
  for (ValueDialog* dialog :
       {static_cast<ValueDialog*>(&frmserialnumber()), static_cast<ValueDialog*>(&frmspi())})
    if (dialog->isVisible()) dialog->reject();
  if (frmMsg_loaded() && frmMsg().isVisible()) frmMsg().reject();
}

// The run up to the flash write's outcome: 0 when the user cancelled or an end was asked
// for before the erase, else the error number; the success path does not return.
int32_t code_update() {
  WindowPort& w = window();
  if (end_requested()) return 0;
  // The dialogs hold the module while they wait for the user, who may be gone: they count
  // for the inactivity end as every other open message, and an end asked for meanwhile
  // stops the update before anything is erased.
  std::optional<WaitsForUser> waits(std::in_place, take_dialogs_away);
  // init_isp identifies the module behind the box again: the start checked the run's
  // module's backup and read its values, and both go into what the update writes.
  const int32_t found = init_isp();
  if (found == kNotRunModule) return unless_end_requested(kOtherModule);
  if (found != 1) return unless_end_requested(kNoProgrammer);
  if (const int32_t error = confirm_serial_number()) return unless_end_requested(error);
  if (const int32_t error = carry_calibration()) return unless_end_requested(error);
  w.set_enabled("CBut_EEPfromKV", false);
  if (const int32_t error = confirm_pin()) return unless_end_requested(error);
  w.show_message(msg().msg_spi_programmiert + module_values().ispi);
  if (end_requested()) return 0;

  const bool pending_used = put_pin_words();
  // Only the left button starts the update; a PIN typed in the editor stays pending for
  // the module until the update has passed the write check right before the erase.
  if (w.show_message(msg().msg_vor_codeupdate, "ok", "cancel") != 1 || end_requested()) return 0;
  waits.reset();

  w.set_busy_pointer(true);
  set_enabled_all(
      {"CBut_EEPfromFi", "CBut_EEPfromKV", "CBut_EEPtoFi", "CBut_EEPtoKV", "CBut_ROMfromFi"},
      false);
  w.set_enabled("CBut_ROMtoKV", true);
  WaitMs(kBeforeFlashMs);
  if (end_requested()) {
    w.set_busy_pointer(false);
    return 0;
  }
  const int32_t written = romwrite();
  // The module behind the box was exchanged during the dialogs or the wait (nothing erased),
  // or after the erase or during the flash write: a PIN typed in the editor is still to reach
  // the run's module.
  if (written == kWriteRefused) return kOtherModule;
  if (pending_used) editor_vars().spi_pending = false;
  // From the erase on, the module's flash holds no serial number but the one confirmed now.
  if (modISP().flash_erased) modISP().module_serial = modBuffer().seriennummer;
  if (written != 0) {
    play_wav("error.wav");
    w.set_busy_pointer(false);
    return kFlashTimeout - 1 + written;
  }

  w.set_caption("CBut_ROMtoKV", frmMain().saved_caption);
  set_enabled_all({"CBut_EEPfromFi", "CBut_EEPfromKV", "CBut_ROMfromFi"}, true);
  set_enabled_all({"CBut_EEPtoFi", "CBut_EEPtoKV", "CBut_ROMtoKV"}, false);
  module_values().eep_erased = true;
  // The new code runs only with its parameters: an update whose parameter write failed
  // is not reported as a success.
  if (parameter_write() != 1) return kParameterWrite;
  code_update_succeeded();
}

}  // namespace

void CBut_EEPfromKV_Click() {
  ModuleOperation operation;
  if (operation.refused()) return;
  WindowPort& w = window();
  FrmMain& main = frmMain();
  ModuleRead outcome = ModuleRead::Failed;
  {
    HeldEditor editor;
    HeldButtons held("CBut_EEPfromKV");
    w.set_busy_pointer(true);
    main.saved_caption = w.caption("CBut_EEPfromKV");
    outcome = read_from_module();
    held.release();
    if (outcome == ModuleRead::Refused) {
      // Another module, or none, behind the box: nothing of the run's module changes.
      play_wav("error.wav");
      w.set_busy_pointer(false);
      return;
    }
    if (outcome == ModuleRead::Valid) {
      edit_allowed();
      eepv1_02_nach_console(modBuffer().versioneep);
      w.set_lamp(Lamp::Parameters, true);
      w.set_enabled("CBut_EEPtoFi", true);
      w.set_enabled("CBut_EEPtoKV", true);
      play_wav("complete.wav");
      w.set_caption("LB_EEPInfo", "version=" + modBuffer().versioneep);
    } else {
      edit_not_allowed();
      w.set_lamp(Lamp::Parameters, false);
      w.set_enabled("CBut_EEPtoFi", false);
      w.set_enabled("CBut_EEPtoKV", false);
      play_wav("error.wav");
      w.set_caption("LB_EEPInfo",
                    modISP().eep_valid ? msg().msg_unbekannte_version : msg().msg_lesefehler);
    }
  }
  operation.end();
  if (outcome != ModuleRead::Valid) {
    // The module is free again while the failure text is shown.
    WaitMs(kReadFailureShownMs);
    w.set_caption("LB_EEPInfo", "");
    w.set_busy_pointer(false);
  }
  apply_main_texts();
}

int32_t parameter_write() {
  ModuleBusy busy;
  HeldEditor editor;
  WindowPort& w = window();
  FrmMain& main = frmMain();
  auto& mb = modBuffer();
  ModuleValues& v = module_values();
  w.set_busy_pointer(true);
  main.saved_caption = w.caption("CBut_EEPtoKV");
  int32_t written = kWriteRefused;
  if (init_isp() != 1) {
    play_wav("error.wav");
  } else {
    // After init_isp, which enables the read as the module's identity was read.
    HeldButtons held("CBut_EEPtoKV");
    // A write that the module write check refuses leaves the image as it was loaded.
    const auto loaded = mb.eep;
    if (!v.eep_erased.value_or(false)) console_nach_eepv1_02(mb.versioneep);
    const bool pending_used = put_pin_words();
    written = EEPwrite();
    if (written == kWriteRefused) {
      mb.eep = loaded;
      play_wav("error.wav");
    } else if (written == 0) {
      // The typed PIN did not reach the module: it stays pending for the next write.
      play_wav("error.wav");
    } else {
      if (pending_used) editor_vars().spi_pending = false;
      play_wav("complete.wav");
      // The module's EEPROM now holds this image, which the editor shows: the next write
      // takes the editor's values again.
      v.eep_erased = false;
      load_console_with_eep();
    }
  }
  w.set_caption("CBut_EEPtoKV", main.saved_caption);
  w.set_busy_pointer(false);
  if (written == 1) {
    if (const EepAddress spi = pee().pee_spi) v.ispi = std::to_string(read_live_word(*spi));
  }
  return written;
}

void CBut_EEPtoKV_Click() {
  const ModuleOperation operation;
  if (operation.refused()) return;
  parameter_write();
}

void CBut_ROMtoKV_Click() {
  WindowPort& w = window();
  // While the flash is written the button shows its percentage, which is shorter than
  // every caption of its own.
  if (w.caption("CBut_ROMtoKV").size() < 5) return;
  const ModuleOperation operation;
  if (operation.refused()) return;
  const std::string own_caption = w.caption("CBut_ROMtoKV");
  frmMain().saved_caption = own_caption;
  if (const int32_t error = code_update()) {
    // The parameter write after the flash write keeps its own button's caption in the
    // same place; the failure puts this button's caption back.
    frmMain().saved_caption = own_caption;
    // The failure's message waits for the user as the dialogs do; nothing is written.
    const WaitsForUser waits(take_dialogs_away);
    code_update_failed(error);
  }
}

}  // namespace kv
