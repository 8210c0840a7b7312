/*
 * Loads code and backup files into the shared images of modBuffer() and writes a module's
 * calibration block out as a backup file. romfromFi and eepini run their steps inside
 * read_into_eep, which puts the images back when nothing is taken; CALfromFi runs its steps
 * directly. romfromFi has to come first: CALfromFi compares with the versionrom it sets, and
 * write_backup_file needs its rom and romlen.
 */
#include "files/code_file.h"

#include <QFileInfo>
#include <optional>

#include "files/kvb_file.h"
#include "images/modbuffer.h"
#include "images/version.h"
#include "platform/folders.h"
#include "platform/msg_strings.h"

namespace kv {
namespace {

// Each reader stops at its first failure (nullopt below); the public procedures then
// empty the version string they fill and return 0.
using Outcome = ReadOutcome;

constexpr int32_t kVersionChars = 9;
constexpr int32_t kVersionTextBytes = 10;
constexpr int32_t kVersionCompareChars = 7;  // "v1-02", the letter and "-"
constexpr int32_t kSerialDigits = 5;

bool in_version_text(int64_t j, int64_t b) {
  return j >= b + kCalVersionOffset && j < b + kCalVersionOffset + kVersionTextBytes;
}

Outcome romfromFi_steps() {
  auto& mb = modBuffer();
  mb.versionrom.clear();
  const auto file = read_kvb_file(mb.filename, kMaxCodeFileBytes);
  if (!file) return std::nullopt;
  const int32_t length = file->length;
  mb.romlen = 0;
  // Noted before the trailer sets eeplen below, because eeplen 0 is the only sign that the file's
  // default image is wanted.
  const bool lese_eep = mb.eeplen == 0;
  mb.lese_eep = lese_eep;
  if (const auto trailer = find_trailer(*file, true)) {
    if (!trailer_can_be_taken(*trailer, mb.calib_byte_address())) return std::nullopt;
    if (mb.eeplen == 0) mb.eeplen = trailer->offset;
    mb.romlen = trailer->code_length;
  }
  const int32_t code_length = mb.romlen;
  // An EEPROM image loaded earlier keeps its own eeplen, so the copy then ends there and not at
  // this file's trailer.
  const int32_t last = mb.eeplen;
  const int64_t b = mb.calib_byte_address();
  mb.rom.assign(static_cast<size_t>(length) + 1, 0);
  // Copies up to and including offset last; the rest of rom stays 0. With R = 28672 and P = 30722
  // the bytes 28672 .. 30719 also go to eep 0 .. 2047, ending at P - 3 because P - 2 and P - 1
  // hold R.
  for (int64_t j = 0; j <= last; ++j) {
    if (j < length)
      mb.rom[static_cast<size_t>(j)] = *file->at(j);
    else if (j == length)
      mb.rom[static_cast<size_t>(j)] = 0xFF;
    else
      return std::nullopt;  // rom ends at index L
    const uint8_t value = mb.rom[static_cast<size_t>(j)];
    if (in_version_text(j, b)) mb.versionrom += static_cast<char>(value);
    if (lese_eep && code_length <= j && j <= static_cast<int64_t>(last) - 3 &&
        !eep_put(j - code_length, value))
      return std::nullopt;
  }
  mb.versionrom = first_chars(mb.versionrom, kVersionChars);
  if (lese_eep) mb.versioneep = mb.versionrom;
  if (!mb.versioneep.empty() && mb.versioneep != mb.versionrom) {
    mb.versionrom.clear();
    return -1;
  }
  return mb.romlen;
}

Outcome eepini_steps(const std::string& version) {
  auto& mb = modBuffer();
  mb.versioneep.clear();
  mb.eeplen = 0;
  const auto name = code_file_name(version);
  if (!name) return std::nullopt;
  const auto file = read_kvb_file(*name, kMaxCodeFileBytes);
  if (!file) return std::nullopt;
  const auto last_byte = file->at(static_cast<int64_t>(file->length) - 1);
  if (!last_byte) return std::nullopt;
  if (*last_byte != 0xFF) return 0;  // no code file: a parameter file, say
  const int64_t b = mb.calib_byte_address();
  // The template gives the image only: the code length and code of the loaded code file stay
  // for the next code update.
  if (const auto trailer = find_trailer(*file, false)) {
    if (!trailer_can_be_taken(*trailer, b)) return 0;  // a damaged code file
    mb.eeplen = trailer->offset;
    for (int64_t k = trailer->code_length; k <= static_cast<int64_t>(mb.eeplen) - 3; ++k) {
      const auto value = file->at(k);
      if (!value || !eep_put(k - trailer->code_length, *value)) return std::nullopt;
    }
  }
  // The version bytes go behind the largest EEPROM image. Without a trailer eeplen is still 0
  // here, so the result 0 makes read_into_eep undo them.
  for (int64_t m = 0; m < kVersionTextBytes; ++m) {
    const auto value = file->at(b + kCalVersionOffset + m);
    if (!value || !eep_put(kEepBytesMax + m, *value)) return std::nullopt;
    mb.versioneep += static_cast<char>(*value);
  }
  mb.versioneep = first_chars(mb.versioneep, kVersionChars);
  return mb.eeplen;
}

Outcome CALfromFi_steps() {
  auto& mb = modBuffer();
  mb.versioncal.clear();
  const auto file = read_kvb_file(mb.filename, kMaxBackupFileBytes);
  if (!file) return std::nullopt;
  // Filled in place with no copy kept: after -1, or a stop midway, romcalib holds what this file
  // gave, so callers must go by the result.
  mb.romcalib.assign(kRomcalibSize, 0);
  mb.romcalib_empty = false;
  const int64_t b = mb.calib_byte_address();
  for (int64_t j = b; j <= b + mb.romcaliblen; ++j) {
    const auto value = file->at(j);
    if (!value || j - b >= kRomcalibSize) return std::nullopt;
    mb.romcalib[static_cast<size_t>(j - b)] = *value;
    if (in_version_text(j, b)) mb.versioncal += static_cast<char>(*value);
  }
  mb.versioncal = first_chars(mb.versioncal, kVersionChars);
  // v1-02j-27 and v1-02j-31 fit each other, v1-02k-27 fits neither. An empty versionrom fits no
  // version text, which is why the code file must be loaded first.
  if (first_chars(mb.versioncal, kVersionCompareChars) !=
      first_chars(mb.versionrom, kVersionCompareChars)) {
    mb.versioncal.clear();
    return -1;
  }
  return mb.romcaliblen;
}

}  // namespace

int32_t romfromFi() {
  return read_into_eep(romfromFi_steps, modBuffer().versionrom);
}

// The version is taken by value because the steps clear versioneep before they build the file
// name: a reference to that very string would arrive there empty.
int32_t eepini(std::string version) {
  return read_into_eep([&] { return eepini_steps(version); }, modBuffer().versioneep);
}

int32_t CALfromFi() {
  const Outcome outcome = CALfromFi_steps();
  if (!outcome) modBuffer().versioncal.clear();
  return outcome.value_or(0);
}

BackupInPlace judge_backup_place(const std::string& serial) {
  BackupInPlace found;
  const auto name = backup_file_name(serial);
  if (!name) return found;
  const QFileInfo info(QString::fromStdString(in_working_folder(*name)));
  // A link that leads nowhere is something in the place all the same.
  if (!info.exists() && !info.isSymLink()) return found;
  if (!info.isFile()) {
    found.place = BackupPlace::NotAFile;
    return found;
  }
  found.place = BackupPlace::Unusable;
  // Only the bytes up to the serial number are read for the judgement: a file of any length
  // is judged by them.
  const int64_t b = modBuffer().calib_byte_address();
  // One past the last digit: the digits lie at B + 12 .. B + 16, so this is B + 17, and readFi
  // below gets the last index B + 16 to fetch that many bytes.
  const int64_t serial_end = b + kCalSerialOffset + kSerialDigits;
  if (info.size() < serial_end) return found;
  Bytes head;
  if (!readFi(*name, head, static_cast<int32_t>(serial_end - 1))) return found;
  const std::string held(head.begin() + b + kCalSerialOffset, head.begin() + serial_end);
  if (!backup_file_name(held)) return found;
  if (held != serial) {
    found.place = BackupPlace::Foreign;
    found.serial = held;
    return found;
  }
  found.file = read_kvb_file(*name, kMaxBackupFileBytes);
  if (found.file) found.place = BackupPlace::Own;
  return found;
}

std::string foreign_backup_text(const std::string& name, const std::string& serial) {
  return msg().msg_sicherungskopie + name + msg().msg_fremde_kopie + serial;
}

std::string backup_not_a_file_text(const std::string& name) {
  return msg().msg_sicherungskopie + name + msg().msg_nicht_lesbar +
         msg().msg_kein_gewoehnliches_file;
}

bool write_backup_file(const std::string& serial, WriteFailure* failure) {
  // Cleared first, because writeFi sets it only once a write was tried.
  if (failure != nullptr) *failure = WriteFailure::None;
  const auto name = backup_file_name(serial);
  if (!name) return false;
  auto& mb = modBuffer();
  const int64_t b = mb.calib_byte_address();
  if (mb.romlen <= 0 || mb.romcalib.size() < static_cast<size_t>(kRomcalibSize) ||
      b + kRomcalibSize > static_cast<int64_t>(mb.rom.size()))
    return false;
  // Changes the loaded code image itself; the block stays in rom even when the write fails.
  for (int32_t k = 0; k < kRomcalibSize; ++k)
    mb.rom[static_cast<size_t>(b + k)] = mb.romcalib[static_cast<size_t>(k)];
  // A successful write sets romlen to 0, so another backup is refused until romlen is set again,
  // as romfromFi does.
  return writeFi(*name, mb.rom, mb.romlen, failure);
}

}  // namespace kv
