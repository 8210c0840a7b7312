#include "files/parameter_file.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "files/kvb_file.h"
#include "images/modbuffer.h"
#include "images/version.h"
#include "platform/sound.h"

namespace kv {
namespace {

using Outcome = ReadOutcome;

constexpr int32_t kShortFileLength = 1034;
constexpr int32_t kShortImageLast = 1023;
constexpr int32_t kLongImageLast = 2047;
constexpr int32_t kVersionChars = 9;
constexpr int32_t kVersionTextBytes = 10;
constexpr int64_t kOldVersionOffset = 6;  // version text at B + 6 .. B + 15 in the old layout

// A code file given as parameter file: its default image and its ten version bytes after
// the image. No version comparison: the caller takes it whatever the loaded code is.
Outcome take_code_file(const KvbFile& file, int32_t last_index) {
  auto& mb = modBuffer();
  const int64_t b = mb.calib_byte_address();
  // Only the default image is taken: the code length and code of a code file loaded as
  // code stay for the next code update.
  if (const auto trailer = find_trailer(file, false)) {
    if (!trailer_can_be_taken(*trailer, b)) return 0;  // a damaged code file
    mb.eeplen = trailer->offset;
    for (int64_t k = trailer->code_length; k <= static_cast<int64_t>(mb.eeplen) - 3; ++k) {
      const auto value = file.at(k);
      if (!value || !eep_put(k - trailer->code_length, *value)) return std::nullopt;
    }
  }
  for (int64_t m = 0; m < kVersionTextBytes; ++m) {
    const auto value = file.at(b + kCalVersionOffset + m);
    if (!value || !eep_put(last_index + 1 + m, *value)) return std::nullopt;
    mb.versioneep += static_cast<char>(*value);
  }
  mb.versioneep = first_chars(mb.versioneep, kVersionChars);
  return mb.eeplen;
}

// The older kind of code file: S and X (high byte first) at offsets 0 .. 3, the image at
// S .. X - 1, the version text at B + 6 .. B + 15. False when the read stops.
bool take_old_layout(const KvbFile& file, int32_t last_index) {
  auto& mb = modBuffer();
  const auto s_high = file.at(0), s_low = file.at(1), x_high = file.at(2), x_low = file.at(3);
  if (!s_high || !s_low || !x_high || !x_low) return false;
  if (*s_high >= 128 || *x_high >= 128) return false;  // beyond a signed 16-bit number
  const int64_t s = 256 * *s_high + *s_low;
  const int64_t x = 256 * *x_high + *x_low;
  mb.eeplen = static_cast<int32_t>(x - s - 1);
  const int64_t b = mb.calib_byte_address();
  int64_t j = 0;
  for (int64_t k = 0; k < file.length; ++k) {
    const uint8_t value = *file.at(k);
    if (k >= b + kOldVersionOffset && k < b + kOldVersionOffset + kVersionTextBytes)
      mb.versioneep += static_cast<char>(value);
    if (s <= k && k <= s + mb.eeplen && j <= last_index) {
      eep_put(j++, value);
    } else if (s <= k && k <= s + last_index && j <= last_index) {
      eep_put(j++, 0xFF);
    }
  }
  mb.versioneep = first_chars(mb.versioneep, kVersionChars);
  return true;
}

Outcome eepfromFi_steps() {
  auto& mb = modBuffer();
  mb.versioneep.clear();
  mb.eeplen = 0;
  const auto file = read_kvb_file(mb.filename, kMaxParameterFileBytes);
  if (!file) return std::nullopt;
  const int32_t last_index = file->length == kShortFileLength ? kShortImageLast : kLongImageLast;
  const auto last_byte = file->at(static_cast<int64_t>(file->length) - 1);
  if (!last_byte) return std::nullopt;
  if (*last_byte == 0xFF) return take_code_file(*file, last_index);

  const int64_t e = last_index;
  const auto v = file->at(e + 1), dash1 = file->at(e + 3), dash2 = file->at(e + 7),
             end = file->at(e + 10);
  if (!v || !dash1 || !dash2 || !end) return std::nullopt;
  if (*v == 'v' && *dash1 == '-' && *dash2 == '-' && *end == 0) {
    for (int64_t k = e + 1; k <= e + kVersionChars; ++k)
      mb.versioneep += static_cast<char>(*file->at(k));
    for (int64_t k = 0; k <= e; ++k) eep_put(k, *file->at(k));
    mb.eeplen = last_index + 1;
  } else {
    play_wav("a-jodel.wav");
    if (!take_old_layout(*file, last_index)) return std::nullopt;
    // Taken only under its own version's name; a name chosen with its folder counts by
    // the file's own name.
    const std::string own_name =
        QFileInfo(QString::fromStdString(mb.filename)).fileName().toStdString();
    if (own_name != mb.versioneep + ".kvb") {
      mb.versioneep.clear();
      return 0;
    }
    // A header whose image ends before it begins would give a negative count that the
    // dialog would take for a version conflict: the file is broken, not of another version.
    if (mb.eeplen < 0) {
      mb.versioneep.clear();
      return 0;
    }
  }
  if (!mb.versionrom.empty() && mb.versionrom != mb.versioneep) {
    mb.versioneep.clear();
    return -1;
  }
  return mb.eeplen;
}

}  // namespace

int32_t eepfromFi() {
  return read_into_eep(eepfromFi_steps, modBuffer().versioneep);
}

std::string parameter_file_name(const std::string& name) {
  const QString text = QString::fromStdString(name);
  return text.endsWith(QStringLiteral(".kvb"), Qt::CaseInsensitive) ? name : name + ".kvb";
}

bool write_parameter_file(const std::string& name, WriteFailure* failure) {
  if (failure != nullptr) *failure = WriteFailure::None;
  const auto& mb = modBuffer();
  const int32_t last = mb.eeplen;
  if (name.empty() || (last != kShortImageLast && last != kLongImageLast)) return false;
  if (mb.versioneep.size() < static_cast<size_t>(kVersionChars)) return false;
  Bytes buffer(static_cast<size_t>(last) + 1 + kVersionChars + 1, 0);
  std::copy(mb.eep.begin(), mb.eep.begin() + last + 1, buffer.begin());
  for (int32_t m = 1; m <= kVersionChars; ++m)
    buffer[static_cast<size_t>(last + m)] = static_cast<uint8_t>(mb.versioneep[m - 1]);
  int32_t n = last + kVersionChars + 1;
  return writeFi(parameter_file_name(name), buffer, n, failure);
}

}  // namespace kv
