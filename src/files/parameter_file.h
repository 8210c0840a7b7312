#pragma once
// Parameter files: an EEPROM image with the firmware version it belongs to, either
// eep(0 .. 1023) or eep(0 .. 2047), then the 9 version characters and one 0 byte
// (1034 or 2058 bytes), scrambled as a whole. The reader also takes a code file's default
// image and the older kind of code file with a four-byte header.
#include <cstdint>
#include <string>

#include "platform/file_write.h"

namespace kv {

// Reads the file named by `filename` into `eep` and `versioneep`. Result: the number of
// EEPROM bytes taken (1024 or 2048) for a parameter file, the trailer offset P for a code
// file, the image's last index for the old layout; 0 when the file is of no accepted kind
// or the read failed; -1 when its version differs from the loaded code's `versionrom`.
// `eeplen` equals a positive result. Of a code file only the default image is taken: `rom`
// and `romlen` stay as the code-file dialog loaded them. After 0 or -1 `versioneep` is empty
// and `eep`, `eeplen`, `rom` and `romlen` hold what they held on entry. A code file whose
// trailer cannot be taken (trailer_can_be_taken) is damaged: 0. A file that is neither
// parameter file nor code file plays "a-jodel.wav" and is read as the old layout, which is
// taken only under its own version's name.
int32_t eepfromFi();

// The name a parameter file is written under: ".kvb" appended unless the name already ends
// with it (in any case). The dialogs list only ".kvb" files, and a name such as "notes.txt"
// must not replace another file of the folder with parameters.
std::string parameter_file_name(const std::string& name);

// Writes the parameter file of the current image: `eep`(0 .. `eeplen`), the first 9
// characters of `versioneep` and a 0 byte, scrambled as a whole, under
// parameter_file_name(name). The caller sets `eeplen` to 1023 or 2047 first. Writes
// nothing and returns false for an empty name, another `eeplen`, a `versioneep` shorter
// than 9 characters, or a failed write; `failure`, when given, then says why the file
// could not be written (None when nothing was tried).
bool write_parameter_file(const std::string& name, WriteFailure* failure = nullptr);

}  // namespace kv
