#include "fixture.h"

#include <QSaveFile>
#include <QString>
#include <stdexcept>

#include "files/kvb_file.h"
#include "platform/folders.h"
#include "platform/vb.h"

namespace kvfixture {
namespace {

constexpr int32_t kVersionField = 10;
constexpr int32_t kSerialField = 6;
constexpr int32_t kHardwareField = 10;
// The time stamp's ten words at B + 30 begin with a byte below 33; the text (a date, a
// blank and a time) fills the other 19 bytes from B + 31.
constexpr int32_t kTimestampText = kv::kCalTimestampOffset + 1;
constexpr int32_t kTimestampField = 19;
constexpr int32_t kFilterField = 16;
constexpr int32_t kMaxTrailerValue = 65535;  // R and P are 16-bit numbers

[[noreturn]] void refuse(const std::string& why) {
  throw std::invalid_argument(why);
}

void put_text(Bytes& block, int32_t offset, const std::string& text, int32_t field,
              const char* what) {
  if (static_cast<int32_t>(text.size()) > field)
    refuse(std::string(what) + " longer than " + std::to_string(field) + " bytes");
  for (size_t i = 0; i < text.size(); ++i)
    block[static_cast<size_t>(offset) + i] = static_cast<uint8_t>(text[i]);
}

// A byte pattern that varies from byte to byte and repeats only after 256 bytes.
uint8_t pattern(int64_t index, uint8_t seed) {
  return static_cast<uint8_t>((index * 37 + (index >> 8) * 11 + 5 + seed) & 0xFF);
}

Bytes default_eeprom(const Bytes& eeprom) {
  return eeprom.empty() ? eeprom_image({}) : eeprom;
}

void put_be16(Bytes& bytes, int64_t at, int64_t value) {
  bytes[static_cast<size_t>(at)] = static_cast<uint8_t>(value / 256);
  bytes[static_cast<size_t>(at) + 1] = static_cast<uint8_t>(value % 256);
}

}  // namespace

int32_t romcalibstart(Cpu cpu) {
  switch (cpu) {
    case Cpu::ATmega323:
      return 40;
    case Cpu::ATmega32:
      return 42;
    case Cpu::ATmega644:
      return 56;
  }
  return 0;
}
int32_t calib_address(Cpu cpu) {
  return 2 * romcalibstart(cpu);
}
int32_t flash_size(Cpu cpu) {
  return cpu == Cpu::ATmega644 ? 65536 : 32768;
}
int32_t eeprom_size(Cpu cpu) {
  return cpu == Cpu::ATmega644 ? 2048 : 1024;
}

std::optional<Cpu> cpu_from_name(const std::string& name) {
  const std::string lower = kv::LCase(name);
  if (lower == "atmega323") return Cpu::ATmega323;
  if (lower == "atmega32") return Cpu::ATmega32;
  if (lower == "atmega644") return Cpu::ATmega644;
  return std::nullopt;
}

Bytes calib_block(const CalibOptions& o) {
  Bytes block(kv::kRomcalibSize);
  for (size_t k = 0; k < block.size(); ++k) block[k] = pattern(static_cast<int64_t>(k), 0x60);
  block[0] = o.tag;
  block[1] = 0;
  for (int32_t k = kv::kCalVersionOffset; k < kv::kCalChecksumOffset; ++k) block[k] = 0;
  // 0 from the words' first byte up to B + 50, the last of the 20 characters the code-file
  // dialog takes from B + 31.
  for (int32_t k = kv::kCalTimestampOffset; k <= kTimestampText + kTimestampField; ++k)
    block[k] = 0;
  put_text(block, kv::kCalVersionOffset, o.version, kVersionField, "version");
  put_text(block, kv::kCalSerialOffset, o.serial, kSerialField, "serial number");
  put_text(block, kv::kCalHardwareOffset, o.hardware, kHardwareField, "hardware id");
  block[kv::kCalChecksumOffset] = 0x5A;
  block[kv::kCalChecksumOffset + 1] = 0xC3;
  put_text(block, kTimestampText, o.timestamp, kTimestampField, "time stamp");
  for (int32_t k = 0; k < kFilterField; ++k)
    block[static_cast<size_t>(kv::kCalFilterOffset + k)] = static_cast<uint8_t>(0x10 + k);
  return block;
}

Bytes eeprom_image(const EepromOptions& o) {
  if (o.size < 2) refuse("EEPROM image shorter than 2 bytes");
  Bytes image(static_cast<size_t>(o.size));
  for (int32_t k = 0; k < o.size; ++k) image[static_cast<size_t>(k)] = pattern(k, o.seed);
  if (image[1] == 0xFF) image[1] = 0xFE;
  if (o.end_marker) {
    const int32_t at = *o.end_marker;
    if (at < 0 || at + 1 >= o.size) refuse("end marker outside the EEPROM image");
    image[static_cast<size_t>(at)] = 0xCD;
    image[static_cast<size_t>(at) + 1] = 0xAB;
  }
  return image;
}

Bytes flash_image(const CodeFileOptions& o) {
  const int32_t b = calib_address(o.cpu);
  if (o.code_length < b + kv::kRomcalibSize)
    refuse("code part too short for the calibration block");
  if (o.code_length > flash_size(o.cpu)) refuse("code part larger than the processor's flash");
  Bytes code(static_cast<size_t>(o.code_length));
  for (int32_t i = 0; i < o.code_length; ++i) code[static_cast<size_t>(i)] = pattern(i, 0x21);
  const Bytes block = calib_block(o.calib);
  std::copy(block.begin(), block.end(), code.begin() + b);
  return code;
}

int32_t trailer_offset(const CodeFileOptions& o) {
  return o.code_length + static_cast<int32_t>(default_eeprom(o.eeprom).size()) + 2;
}

Bytes code_file(const CodeFileOptions& o) {
  const Bytes eeprom = default_eeprom(o.eeprom);
  const int32_t r = o.code_length;
  const int32_t p = trailer_offset(o);
  if (r > kMaxTrailerValue || p > kMaxTrailerValue) refuse("code file too long for its trailer");
  if (p / 256 == 0xFF || p % 256 == 0xFF) refuse("a byte of the trailer offset is 0xFF");
  if (o.filler < 1) refuse("a code file needs at least one 0xFF filler byte");
  Bytes file = flash_image(o);
  file.insert(file.end(), eeprom.begin(), eeprom.end());
  file.resize(static_cast<size_t>(p) + 2);
  put_be16(file, p - 2, r);
  put_be16(file, p, p);
  file.insert(file.end(), static_cast<size_t>(o.filler), 0xFF);

  // The program must find this trailer and no other.
  const kv::KvbFile check{file, static_cast<int32_t>(file.size())};
  const auto found = kv::find_trailer(check, true);
  if (!found || found->offset != p || found->code_length != r)
    refuse("the filler or the trailer gives a second trailer; choose other lengths");
  return file;
}

Bytes backup_file(const CodeFileOptions& o) {
  const Bytes code = code_file(o);
  Bytes backup(code.size() + 1, 0);
  const auto p = static_cast<size_t>(trailer_offset(o));
  std::copy(code.begin(), code.begin() + static_cast<std::ptrdiff_t>(p) + 1, backup.begin());
  return backup;
}

Bytes flash_memory(const CodeFileOptions& o) {
  Bytes flash = flash_image(o);
  flash.resize(static_cast<size_t>(flash_size(o.cpu)), 0xFF);
  return flash;
}

Bytes parameter_file(const Bytes& eeprom, const std::string& version) {
  if (eeprom.size() != 1024 && eeprom.size() != 2048)
    refuse("a parameter file holds 1024 or 2048 EEPROM bytes");
  if (version.size() != 9) refuse("a parameter file holds a version of 9 characters");
  Bytes file = eeprom;
  file.insert(file.end(), version.begin(), version.end());
  file.push_back(0);
  return file;
}

Bytes old_layout_file(const OldLayoutOptions& o) {
  const Bytes eeprom = default_eeprom(o.eeprom);
  const int32_t b = calib_address(o.cpu);
  const int64_t s = o.image_offset;
  const int64_t x = s + static_cast<int64_t>(eeprom.size());
  if (s < b + 6 + kVersionField) refuse("the image would cover the version text");
  if (x > 32767) refuse("the image's end does not fit the header");
  if (o.length < x + 1) refuse("the file must reach beyond the image");
  Bytes file(static_cast<size_t>(o.length));
  for (int32_t k = 0; k < o.length; ++k) file[static_cast<size_t>(k)] = pattern(k, 0x44);
  put_be16(file, 0, s);
  put_be16(file, 2, x);
  for (int32_t m = 0; m < kVersionField; ++m)
    file[static_cast<size_t>(b + 6 + m)] =
        m < static_cast<int32_t>(o.version.size()) ? static_cast<uint8_t>(o.version[m]) : 0;
  std::copy(eeprom.begin(), eeprom.end(), file.begin() + s);
  file.back() = 0;  // never 0xFF, or it would read as a code file

  // Not to be taken for a parameter file, whose version text sits after the image.
  const size_t e = o.length == 1034 ? 1023 : 2047;
  if (file.size() > e + 10 && file[e + 1] == 'v' && file[e + 3] == '-' && file[e + 7] == '-' &&
      file[e + 10] == 0)
    refuse("these bytes read as a parameter file; choose another image offset");
  return file;
}

bool write_scrambled(const std::string& path, const Bytes& clear, int32_t last_index) {
  int32_t n = last_index < 0 ? static_cast<int32_t>(clear.size()) - 1 : last_index;
  return kv::writeFi(path, clear, n);
}

bool write_raw(const std::string& path, const Bytes& bytes) {
  QSaveFile file(QString::fromStdString(kv::in_working_folder(path)));
  if (!file.open(QIODevice::WriteOnly)) return false;
  const auto size = static_cast<qint64>(bytes.size());
  if (file.write(reinterpret_cast<const char*>(bytes.data()), size) != size || !file.flush()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace kvfixture
