#pragma once
// The program keeps its texts as bytes in the Windows-1252 code page (module version texts,
// names read from the EEPROM, the text tables). Widgets show Unicode: these two convert
// between the two with a table of our own, only where a widget shows or returns a text.
#include <QString>
#include <string>

namespace kv {

// Every byte maps to one character; the five bytes that Windows-1252 leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same number.
QString from_cp1252(const std::string& bytes);

// Characters without a Windows-1252 byte become "?".
std::string to_cp1252(const QString& text);

}  // namespace kv
