// The start-up calibration check: the module's calibration block (serial number, hardware
// state, checksum, filter values, firmware time stamp) is secured once per run, from the
// module's backup file when that belongs to the module and its current firmware, otherwise
// from the module itself, and then the backup file is written anew from the code file,
// unless the file of the module's name holds another module's serial number.
#include <QFileInfo>
#include <cstdint>
#include <string>

#include "files/code_file.h"
#include "files/kvb_file.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "link/modisp.h"
#include "platform/file_write.h"
#include "platform/folders.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "platform/vb.h"
#include "platform/window_port.h"
#include "startup/startup.h"

namespace kv {
namespace {

// A serial number that may name the module's backup file: five digits from 15000 to 20000.
bool plausible_serial(const std::string& serial) {
  if (!backup_file_name(serial)) return false;
  const double value = Val(serial);
  return value >= 15000 && value <= 20000;
}

void message(const std::string& text) {
  window().set_busy_pointer(false);
  window().show_message(text);
}

// What the program knew of the module's calibration block before it read the block anew.
struct CalibrationKnown {
  Bytes romcalib;
  bool romcalib_empty;
  int32_t romcaliblen;
  std::string versionrom;
};

// What the start makes of the module's backup file.
enum class Backup {
  Used,     // it belongs to the module and its firmware: its block is taken
  Remade,   // it is missing, unusable or of another firmware: it is written anew
  Foreign,  // it holds another module's serial number: neither used nor written over
};

// The module's own backup file (its serial number in the block); its block taken into
// romcalib when the file belongs to the module's current firmware.
Backup use_backup(const KvbFile& file) {
  ModBuffer& mb = modBuffer();
  const int64_t b = mb.calib_byte_address();
  // A backup that ends before the last byte a code update carries from it could never
  // serve an update: it counts as missing and is made anew from the module.
  if (!file.at(b + kCalCarriedEnd - 1)) return Backup::Remade;
  mb.rom = file.bytes;
  mb.versioncal.clear();
  for (int64_t i = b + 2; i <= b + 10; ++i) {
    const auto byte = file.at(i);
    if (!byte) break;
    mb.versioncal.push_back(static_cast<char>(*byte));
  }
  mb.versionrom = ReadRomString(mb.romcalibstart + 1, 5);
  mb.versionhw = ReadRomString(mb.romcalibstart + 9, 3);
  mb.hw = mb.versionhw == "QTR-61" ? "KV80p" : (mb.versionhw == "QTR-62" ? "KV80t" : "??");
  if (mb.versioncal != mb.versionrom) return Backup::Remade;  // the backup of another firmware

  // romcalib_empty stays as it is, so the code-file dialog takes the block from the backup
  // again.
  mb.romcalib.assign(static_cast<size_t>(b + mb.romcaliblen + 1), 0);
  for (int64_t k = 0; k <= mb.romcaliblen; ++k)
    if (const auto byte = file.at(b + k)) mb.romcalib[static_cast<size_t>(k)] = *byte;
  // A first byte 0 marks an unusable backup; so does a block without the valid tag, which
  // no code-file load would take.
  const bool usable = file.at(0).value_or(0) != 0 && file.at(b) == kRomcalibValidTag;
  return usable ? Backup::Used : Backup::Remade;
}

}  // namespace

int16_t read_calibwerte() {
  ModBuffer& mb = modBuffer();
  WindowPort& w = window();

  // Only a serial number of five digits in the range names a backup file.
  if (!plausible_serial(mb.seriennummer)) {
    message(msg().msg_codeprog_fehlgeschlagen);
    return 1;
  }
  settings_values().seriennum = mb.seriennummer;
  write_setting(Setting::Seriennum, mb.seriennummer);

  // Any other file in the backup's place (unusable, or no file at all) is made anew.
  const std::string backup = *backup_file_name(mb.seriennummer);
  const BackupInPlace place = judge_backup_place(mb.seriennummer);
  Backup found = Backup::Remade;
  if (place.place == BackupPlace::Own) {
    found = use_backup(*place.file);
    if (found == Backup::Used) return 0;
  } else if (place.place == BackupPlace::Foreign) {
    found = Backup::Foreign;
    message(foreign_backup_text(backup, place.serial) + msg().msg_fremde_kopie_start);
    // The message waited for the user: the block is read only from the run's module.
    if (!run_module_confirmed()) return kStartModuleChanged;
  }

  // The block from the module, then its EEPROM end marker over the link. They are the run's
  // module's only when it is still behind the box afterwards: otherwise the program keeps what
  // it knew and writes no backup.
  const CalibrationKnown known{mb.romcalib, mb.romcalib_empty, mb.romcaliblen, mb.versionrom};
  romread();
  const EepAddress marker = pee().pee_endmarke;
  const bool marker_ok = marker && EEPreadByte(*marker + 1) == 0xAB && EEPreadByte(*marker) == 0xCD;
  if (!run_module_confirmed()) {
    mb.romcalib = known.romcalib;
    mb.romcalib_empty = known.romcalib_empty;
    mb.romcaliblen = known.romcaliblen;
    mb.versionrom = known.versionrom;
    return kStartModuleChanged;
  }
  if (!marker_ok) {
    message(msg().msg_codeupdate_noetig);
    module_values().eep_erased = true;
    module_values().ispi = default_pin();
    w.set_enabled("CBut_EEPfromFi", false);
    w.set_enabled("CBut_EEPfromKV", false);
    return 1;
  }
  // The block is secured from the module; the other module's file stays as it is.
  if (found == Backup::Foreign) return 0;

  // The backup is the code file of the module's firmware with the module's own block.
  const auto code = code_file_name(mb.versionrom);
  if (!code || !QFileInfo(QString::fromStdString(in_working_folder(*code))).isFile()) {
    message("Internet-Codefile " + mb.versionrom + ".kvb" + msg().msg_nicht_gefunden);
    return 1;  // no code file, no backup: the check has failed
  }
  mb.filename = *code;
  if (romfromFi() <= 0) {
    message("Internet-Codefile " + *code + msg().msg_kein_codefile);
    return 1;
  }
  WriteFailure failure = WriteFailure::None;
  if (!write_backup_file(mb.seriennummer, &failure)) {
    message(msg().msg_sicherungskopie + backup + msg().msg_nicht_geschrieben_2 +
            write_failure_text(failure));
    return 1;
  }
  message(msg().msg_sicherungskopie + backup + msg().msg_angelegt);
  // The message waited for the user: the start reads on only from the run's module.
  if (!run_module_confirmed()) return kStartModuleChanged;
  return 0;
}

}  // namespace kv
