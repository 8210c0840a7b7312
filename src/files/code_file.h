#pragma once
// Code files (the maker's firmware: flash image, default EEPROM image and a trailer) and
// backup files (a code file with the module's own calibration block, named after the
// module's serial number). The readers work on the shared images of modBuffer().
#include <cstdint>
#include <optional>
#include <string>

#include "files/kvb_file.h"
#include "platform/file_write.h"

namespace kv {

// Loads the code file named by `filename` into `rom`; when no EEPROM image is loaded
// (`eeplen` 0 on entry) it also takes the file's default EEPROM image into `eep`, sets
// `eeplen` to the trailer offset P and `versioneep` to the file's version, and `lese_eep`
// says so. Result: the code length R when the code was taken; 0 when the file has no
// trailer, its trailer names a code length that cannot hold the calibration block or leaves
// no default image before the trailer (trailer_can_be_taken), or the read failed; -1 when the
// file's version differs from `versioneep`. After 0 or -1 `versionrom` is empty and `rom`,
// `romlen`, `eep` and `eeplen` hold what they held on entry.
// Length and bytes are both taken from the file in the working folder.
int32_t romfromFi();

// Loads the default EEPROM image of the code file `version` + ".kvb" as the template of
// the editor-to-image transfer: `eep` from the default image and `eep`(2048 .. 2057) from
// the file's ten version bytes; sets `eeplen` to P and `versioneep` to the file's version.
// `rom` and `romlen` stay: they belong to the code loaded for the next code update, not to
// the template. Result P, else 0. A version of another form than "v1-02j-27" names no
// file: the result is 0 as for a missing file. After 0 `eep` and `eeplen` hold what they
// held on entry and `versioneep` is empty; a damaged trailer (trailer_can_be_taken) gives 0.
int32_t eepini(std::string version);

// Takes the calibration block of the backup file named by `filename` into `romcalib`
// (145 elements, 0 .. `romcaliblen` from the file) and its version into `versioncal`.
// Result `romcaliblen` when its version fits `versionrom` in the first 7 characters;
// -1 when it does not (then `versioncal` is empty); 0 when the read failed.
int32_t CALfromFi();

// What lies in the place of a module's backup file, the file named by the module's serial
// number. Every file there is judged first by the five bytes B + 12 .. B + 16, where a
// backup holds its module's serial number, whatever its length: a file that holds another
// serial number there may be the only copy of that module's calibration, so nothing is
// taken from it and nothing written over it.
enum class BackupPlace {
  Missing,   // nothing of that name, or a serial number that names no backup file
  NotAFile,  // a folder, a device, a FIFO, a link that leads to no file: nothing to read
  Foreign,   // five digits of another serial number: another module's backup
  Unusable,  // no five digits there (another kind of file, too short or unreadable), or
             // the module's serial number in a file longer than any backup
  Own,       // the module's serial number; the file read whole
};
struct BackupInPlace {
  BackupPlace place = BackupPlace::Missing;
  std::string serial;           // Foreign: the serial number the file holds
  std::optional<KvbFile> file;  // Own: the file in clear
};
BackupInPlace judge_backup_place(const std::string& serial);

// The message's start for the backup file `name` that holds the serial number `serial` of
// another module; the start and the code update each end it in their own words.
std::string foreign_backup_text(const std::string& name, const std::string& serial);
// The message for a backup file `name` that is no file to read (BackupPlace::NotAFile).
std::string backup_not_a_file_text(const std::string& name);

// The format step of the backup file: the module's calibration block `romcalib`(0 .. 144)
// into `rom`(B .. B + 144), then `rom` written under the serial number's backup name,
// scrambled up to `romlen`, which is 0 afterwards. `rom` must hold the code file of the
// module's version (romfromFi). Writes nothing and returns false when the serial number
// is not five digits, when there is no code part or no whole block, or the write fails;
// `failure`, when given, then says why the file could not be written (None when nothing
// was tried).
bool write_backup_file(const std::string& serial, WriteFailure* failure = nullptr);

}  // namespace kv
