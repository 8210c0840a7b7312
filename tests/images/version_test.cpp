#include "images/version.h"

#include <gtest/gtest.h>

namespace {

TEST(BuildNumber, ComesFromCharactersEightAndNine) {
  struct Case {
    const char* version;
    int build;
  } cases[] = {
      {"v1-02i-24", 24}, {"v1-02j-27", 27}, {"v1-02f-09", 9}, {"v1-02", 0},    {"v1-02x-1a", 1},
      {"v1-02x- 5", 5},  {"v1-02x-ab", 0},  {"v1-02x-", 0},   {"v1-02x-3", 3}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(kv::build_number(c.version), c.build) << c.version;
}

}  // namespace
