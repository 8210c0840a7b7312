#pragma once
// Fixtures of the transfer tests: the main window with its editor controls, a template
// code file in the working folder, and per firmware version a description of every field
// that the transfer moves, with a distinct value each.
#include <cstdint>
#include <string>
#include <vector>

#include "images/modbuffer.h"
#include "support/test_env.h"

namespace kvtest {

// One field as the transfer moves it: its bytes in the image. A text field holds its
// characters and the 0 byte; the bytes of its room after the 0 byte are not part of it.
struct MovedField {
  std::string what;
  int32_t address;
  kv::Bytes bytes;
};

// Every field that image-to-editor-to-image carries for this version, each with a value
// of its own that comes back unchanged. The list follows the build tests: a field whose
// block the version's build does not run is not in it, even where the map has an address.
std::vector<MovedField> moved_fields(const std::string& version);

// The supported firmware versions, one for each address map.
const std::vector<std::string>& one_version_per_map();

// Bytes that differ at every index: the image's pattern and the template's.
kv::Bytes image_pattern(int32_t size);
kv::Bytes template_pattern(int32_t size);

class TransferTest : public KvTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the code file `version`.kvb with this default EEPROM image to the working
  // folder, the template of the editor-to-image direction.
  void write_template(const std::string& version, const kv::Bytes& eeprom);

  // The EEPROM image as far as the map of the version in force uses it.
  kv::Bytes image(int32_t size) const;
  void set_image(const kv::Bytes& bytes);
  void put(int32_t address, const kv::Bytes& bytes);
  void put_text(int32_t address, const std::string& text);
};

}  // namespace kvtest
