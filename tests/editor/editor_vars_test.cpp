#include "editor/editor_vars.h"

#include <gtest/gtest.h>

namespace {

TEST(EdValue, ShowsAndReadsNumbersAndTexts) {
  EXPECT_TRUE(kv::EdValue().empty());
  EXPECT_EQ(kv::EdValue().text(), "");
  EXPECT_EQ(kv::EdValue().number(), 0.0);
  EXPECT_EQ(kv::EdValue(27).text(), "27");
  EXPECT_EQ(kv::EdValue(-3.0).text(), "-3");
  EXPECT_EQ(kv::EdValue(2.5).text(), "2.5");

  struct Case {
    const char* text;
    std::optional<double> number;
  } cases[] = {{"12", 12},          {" 12", 12},          {"-5", -5},
               {"+7", 7},           {"1.5", 1.5},         {"12 ", 12},
               {"", std::nullopt},  {"1a", std::nullopt}, {"abc", std::nullopt},
               {"-", std::nullopt}, {"1 2", std::nullopt}};
  for (const auto& c : cases) {
    const kv::EdValue v(c.text);
    EXPECT_TRUE(v.is_text());
    EXPECT_EQ(v.text(), c.text);
    EXPECT_EQ(v.number(), c.number) << c.text;
  }
}

}  // namespace
