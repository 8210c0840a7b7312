#pragma once
// Shared by the address-map and version-selection tests: every field of the map with its
// name, its block and its room in the EEPROM, and the map routine of every layout.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "images/eeprom_map.h"
#include "support/test_env.h"

namespace maptest {

using Field = kv::EepAddress kv::PeeAddresses::*;

enum class Block { Names, Inputs, Phone, Status };

// Room of a field whose size is not fixed.
enum class Room { Fixed, PhoneEntry, PhoneTable, RingCount };

struct FieldInfo {
  Field field;
  const char* name;
  Block block;
  int32_t bytes;  // for Room::Fixed
  Room room = Room::Fixed;
};

// Every field of kv::PeeAddresses; a field missing here fails the size check below.
const std::vector<FieldInfo>& all_fields();

// The bytes the field covers in the layout of a build.
int32_t field_bytes(const FieldInfo& info, int build);

struct Layout {
  int build;
  void (*routine)();
};
// Every map routine, oldest first.
const std::vector<Layout>& all_layouts();

// The map that a routine alone leaves after an empty map.
kv::PeeAddresses map_of(void (*routine)());
kv::PeeAddresses map_of_build(int build);

std::optional<int32_t> address_of(const kv::PeeAddresses& map, const std::string& name);

// Names of the fields in which two maps differ.
std::vector<std::string> differing_fields(const kv::PeeAddresses& a, const kv::PeeAddresses& b);

// A fresh, empty map and no live EEPROM reader for every test.
class MapTest : public kvtest::KvTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace maptest
