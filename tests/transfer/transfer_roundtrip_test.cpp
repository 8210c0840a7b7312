// Image to editor to image, for the map of every supported firmware build: an image with
// a value of its own in every field goes into the editor and comes back over a template
// whose bytes differ from the image's everywhere. Every field must come back, and every
// other byte must be the template's.
#include <gtest/gtest.h>

#include <map>

#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "transfer/transfer.h"
#include "transfer_fixture.h"

namespace kvtest {
namespace {

class RoundTrip : public TransferTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RoundTrip, EveryFieldComesBackAndEveryOtherByteIsTheTemplates) {
  const std::string version = GetParam();
  const auto fields = moved_fields(version);
  const int32_t size = kv::eeplen_for_map() + 1;

  // Which field each byte belongs to; the fields must not overlap.
  std::map<int32_t, std::string> owner;
  kv::Bytes original = image_pattern(size);
  for (const MovedField& f : fields) {
    for (size_t i = 0; i < f.bytes.size(); ++i) {
      const int32_t a = f.address + static_cast<int32_t>(i);
      ASSERT_LT(a, size) << f.what;
      ASSERT_TRUE(owner.emplace(a, f.what).second) << f.what << " overlaps " << owner[a];
      original[static_cast<size_t>(a)] = f.bytes[i];
    }
  }
  set_image(original);
  write_template(version, template_pattern(size));

  kv::modBuffer().versioneep = version;
  kv::eepv1_02_nach_console(version);
  ASSERT_EQ(image(size), original) << "reading changed the image";

  kv::console_nach_eepv1_02(version);
  EXPECT_EQ(kv::modBuffer().versioneep, version);

  kv::Bytes expected = template_pattern(size);
  for (const auto& [a, what] : owner)
    expected[static_cast<size_t>(a)] = original[static_cast<size_t>(a)];
  const kv::Bytes back = image(size);
  int differences = 0;
  for (int32_t a = 0; a < size && differences < 20; ++a) {
    if (back[static_cast<size_t>(a)] == expected[static_cast<size_t>(a)]) continue;
    ++differences;
    const auto it = owner.find(a);
    ADD_FAILURE() << "address " << a << " (" << (it == owner.end() ? "no field" : it->second)
                  << "): " << int{back[static_cast<size_t>(a)]} << ", expected "
                  << int{expected[static_cast<size_t>(a)]};
  }
}

INSTANTIATE_TEST_SUITE_P(EveryMap, RoundTrip, ::testing::ValuesIn(one_version_per_map()),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace kvtest
