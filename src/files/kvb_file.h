#pragma once
// Every .kvb file (code, backup and parameter files) is stored scrambled as a whole: the
// byte at file offset i is kept as value XOR (i AND kScrambleMask). The same routine
// scrambles and descrambles. readFi and writeFi move whole files between disk and a byte
// array; they are the only file access of the file formats.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "images/modbuffer.h"
#include "platform/file_write.h"

namespace kv {

// The program's own scrambling mask. Files written with one value can be read only with
// the same value, so it never changes between builds.
constexpr uint8_t kScrambleMask = 0x5B;

// destination(i) := source(i) XOR (i AND kScrambleMask) for i = 0 .. n in this order.
// Nothing when n is below 0. When i passes the last index of either array the routine
// stops there and returns false; the elements before i have been changed. The two
// arrays may be the same one.
bool scramble(Bytes& destination, const Bytes& source, int32_t n);

// Reads the file into the buffer and descrambles it. When n is 0 or below, or the name is
// empty, nothing happens (the buffer keeps what it held) and the result is false.
// Otherwise the buffer becomes n + 1 zero bytes, receives the file's bytes from index 0
// (at most n + 1), and its elements 0 .. n are descrambled. Callers pass the file's length
// as n, so the buffer holds the file in clear at 0 .. n - 1. A bare name refers to the
// working folder. False when the file cannot be read.
bool readFi(const std::string& name, Bytes& buffer, int32_t n);

// Writes every element of the buffer as the file's whole content, elements 0 .. n
// scrambled and those above n as they are, then sets n to 0. The caller's array is not
// changed: the scrambling works on a copy. The file is replaced only when the whole new
// content has been written, so a failed write leaves an earlier file of the name whole.
// When n is 0 or below, or the name is empty, nothing is written and the result is false.
// False, with n unchanged and nothing written, when the buffer has no element n or the
// file cannot be written; then `failure`, when given, says why the file could not be
// written (None when nothing was tried). A name that is a symbolic link or no regular file
// is never written.
bool writeFi(const std::string& name, const Bytes& buffer, int32_t& n,
             WriteFailure* failure = nullptr);

// The largest file of each kind. A code file holds the code of at most the largest flash
// (64 KB), a default EEPROM image and the trailer, all within the reach of its 16-bit
// offsets, then filler: twice the largest flash leaves room for any filler. A backup file
// is a code file and one byte more. The parameter-file reader also takes code files and
// the older code files, so its largest file is a code file.
inline constexpr int32_t kMaxCodeFileBytes = 2 * 65536;
inline constexpr int32_t kMaxBackupFileBytes = kMaxCodeFileBytes + 1;
inline constexpr int32_t kMaxParameterFileBytes = kMaxCodeFileBytes;

// A file read whole the way every reader does it: its length L taken first (which fails
// for a missing file), then readFi with n = L. bytes holds L + 1 elements; only 0 .. L - 1
// belong to the file, and at() refuses every other index. A file longer than max_length
// is refused before anything of it is read: no file of its kind is that long.
struct KvbFile {
  Bytes bytes;
  int32_t length = 0;

  std::optional<uint8_t> at(int64_t index) const {
    if (index < 0 || index >= length) return std::nullopt;
    return bytes[static_cast<size_t>(index)];
  }
};
std::optional<KvbFile> read_kvb_file(const std::string& name, int32_t max_length);

// The trailer of a code file: R (code length) at P - 2, P - 1 and P at P, P + 1, each high
// byte first. P is the first i, searching from L - 2 down to 3, whose two bytes hold i
// itself; with no_ff_bytes neither of the two may be 0xFF. The filler bytes FF FF at 0xFFFF
// of a file longer than 64 KB + 1 are never taken for a trailer.
struct Trailer {
  int32_t code_length = 0;  // R
  int32_t offset = 0;       // P
};
std::optional<Trailer> find_trailer(const KvbFile& file, bool no_ff_bytes);

// Whether a code file may be taken by its trailer: its code part 0 .. R - 1 must hold the
// whole calibration block B .. B + 144 (the version and the module's own bytes are read
// there), and a default image of at least one byte must lie between the code and the
// trailer: B + 145 <= R <= P - 3. Any other code length names parts the file does not hold:
// such a file is damaged, and every reader of code files refuses it as no code file
// (result 0). This is the one place that decides it for romfromFi, eepini and eepfromFi.
bool trailer_can_be_taken(const Trailer& trailer, int64_t calib_address);

// Names of files built from data that comes from a module or a file. Only a version of the
// served form ("v1-02j-27") names a code file and only five digits name a backup file;
// anything else names no file at all.
std::optional<std::string> code_file_name(const std::string& version);
std::optional<std::string> backup_file_name(const std::string& serial);

// The result of a file reader's steps: empty when the reader stopped at a failure.
using ReadOutcome = std::optional<int32_t>;

// Runs the steps of a reader that loads into the EEPROM image. A file that is not taken
// (result 0 or -1, or a stop) leaves version (the version text the reader fills) empty, also
// when the reader found no trailer and returned 0 after reading the version: nothing was
// taken, so no version was either. Such a file must leave nothing of itself behind: its
// bytes in eep would go to the module with the next parameter write, and a code length or
// code image of it would shorten or replace the code that the next code update programs.
// eep, eeplen, rom and romlen go back to what they held on entry. Returns the result, 0
// after a stop.
int32_t read_into_eep(const std::function<ReadOutcome()>& steps, std::string& version);

}  // namespace kv
