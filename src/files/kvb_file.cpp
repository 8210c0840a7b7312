/*
 * Moves .kvb files between disk and memory, finds a code file's trailer and builds the file names.
 * Readers go through read_kvb_file, which checks the size and has readFi fetch and descramble the
 * bytes; find_trailer then searches the clear bytes. read_into_eep wraps a reader's steps and
 * restores the shared images when its result is not positive.
 */
#include "files/kvb_file.h"

#include <QFile>
#include <QFileInfo>
#include <cctype>

#include "images/version.h"
#include "platform/file_write.h"
#include "platform/folders.h"

namespace kv {

// Each byte depends only on its own value and index, so a second pass restores it: at i = 0x105
// the mask gives 0x01, 0xFF becomes 0xFE and then 0xFF again.
bool scramble(Bytes& destination, const Bytes& source, int32_t n) {
  for (int64_t i = 0; i <= n; ++i) {
    const auto index = static_cast<size_t>(i);
    if (index >= destination.size() || index >= source.size()) return false;
    destination[index] = static_cast<uint8_t>(source[index] ^ (i & kScrambleMask));
  }
  return true;
}

bool readFi(const std::string& name, Bytes& buffer, int32_t n) {
  if (n <= 0 || name.empty()) return false;
  buffer.assign(static_cast<size_t>(n) + 1, 0);
  QFile file(QString::fromStdString(in_working_folder(name)));
  if (!file.open(QIODevice::ReadOnly)) return false;
  // With n as the file's length one byte fewer than asked arrives, which is no failure. Element n
  // then holds n AND the mask, not file data: 0x0A for n = 1034.
  const qint64 got =
      file.read(reinterpret_cast<char*>(buffer.data()), static_cast<qint64>(buffer.size()));
  if (got < 0) return false;
  return scramble(buffer, buffer, n);
}

bool writeFi(const std::string& name, const Bytes& buffer, int32_t& n, WriteFailure* failure) {
  if (n <= 0 || name.empty()) return false;
  Bytes scrambled = buffer;
  if (!scramble(scrambled, buffer, n)) return false;
  const auto size = static_cast<qint64>(scrambled.size());
  const WriteFailure result =
      write_whole_file(QString::fromStdString(in_working_folder(name)), [&](QIODevice& file) {
        return file.write(reinterpret_cast<const char*>(scrambled.data()), size) == size;
      });
  if (failure != nullptr) *failure = result;
  if (result != WriteFailure::None) return false;
  n = 0;
  return true;
}

std::optional<KvbFile> read_kvb_file(const std::string& name, int32_t max_length) {
  if (name.empty()) return std::nullopt;
  const QFileInfo info(QString::fromStdString(in_working_folder(name)));
  if (!info.isFile() || info.size() > max_length) return std::nullopt;
  KvbFile file;
  file.length = static_cast<int32_t>(info.size());
  // readFi refuses n = 0, so an empty file counts as unreadable.
  if (!readFi(name, file.bytes, file.length)) return std::nullopt;
  return file;
}

std::optional<Trailer> find_trailer(const KvbFile& file, bool no_ff_bytes) {
  for (int64_t i = static_cast<int64_t>(file.length) - 2; i >= 3; --i) {
    const auto high = file.at(i);
    const auto low = file.at(i + 1);
    if (!high || !low) continue;
    // Offset 30722 matches the bytes 0x78 0x02, as 120 * 256 + 2 = 30722. From 65536 on the
    // quotient exceeds a byte, so nothing matches there.
    if (*high != i / 256 || *low != i % 256) continue;
    if (no_ff_bytes && (*high == 0xFF || *low == 0xFF)) continue;
    // FF FF at 0xFFFF names its own offset, but it is the filler of a code file longer
    // than 64 KB + 1, never a trailer: no trailer has a byte 0xFF.
    if (*high == 0xFF && *low == 0xFF) continue;
    const auto r_high = file.at(i - 2);
    const auto r_low = file.at(i - 1);
    if (!r_high || !r_low) return std::nullopt;
    return Trailer{256 * *r_high + *r_low, static_cast<int32_t>(i)};
  }
  return std::nullopt;
}

bool trailer_can_be_taken(const Trailer& trailer, int64_t calib_address) {
  return calib_address + kRomcalibSize <= trailer.code_length &&
         trailer.code_length <= trailer.offset - 3;
}

std::optional<std::string> code_file_name(const std::string& version) {
  if (!is_version_string(version)) return std::nullopt;
  return version + ".kvb";
}

std::optional<std::string> backup_file_name(const std::string& serial) {
  if (serial.size() != 5) return std::nullopt;
  // The cast is needed because isdigit is undefined for negative char values.
  for (const char c : serial)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  return serial + ".kvb";
}

int32_t read_into_eep(const std::function<ReadOutcome()>& steps, std::string& version) {
  auto& mb = modBuffer();
  // Copied before the steps run, since they write straight into these images. The version texts
  // and lese_eep are not restored; only the text passed as version is cleared.
  const auto eep_on_entry = mb.eep;
  const int32_t eeplen_on_entry = mb.eeplen;
  const Bytes rom_on_entry = mb.rom;
  const int32_t romlen_on_entry = mb.romlen;
  const ReadOutcome outcome = steps();
  const int32_t result = outcome.value_or(0);
  if (result <= 0) {
    version.clear();
    mb.eep = eep_on_entry;
    mb.eeplen = eeplen_on_entry;
    mb.rom = rom_on_entry;
    mb.romlen = romlen_on_entry;
  }
  return result;
}

}  // namespace kv
