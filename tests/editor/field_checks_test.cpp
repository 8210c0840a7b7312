// The five entry checks, case by case, with the editor variables they compare and keep.
#include "editor/field_checks.h"

#include <gtest/gtest.h>

#include "platform/vb.h"
#include "support/test_env.h"

namespace {

using kv::EdValue;

class FieldChecks : public kvtest::KvTest {};

TEST_F(FieldChecks, NamesAreLettersDigitsAndHyphenOfTwoToMaxLength) {
  struct Case {
    std::string text;
    int32_t expected;
  } cases[] = {
      {"AB-12", 1},      {"ab", 1},          {"Scharf-1", 1}, {"A", 0},      {"", 0},
      {"ABCDEFGHIJ", 1}, {"ABCDEFGHIJK", 0}, {"e 1", 0},      {"e_1", 0},    {"T\xFCr", 0},
      {"caf\xE9", 0},    {" ab", 0},         {"ab.", 0},      {"\x80xy", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(kv::isalphanum(c.text, 10), c.expected) << c.text;
}

TEST_F(FieldChecks, NameMustDifferFromTheComparedVariablesWithCase) {
  auto& v = kv::editor_vars();
  v.s_Txte1 = "Scharf";
  v.s_Txtdbz = 15;         // a number compares by its decimal text
  v.s_Txtea = "ab*cd.de";  // not a name, but compared all the same
  v.s_Txtdb3 = "db3cmd";   // the third direct command is not compared
  v.s_TxtAUS = "AUS";
  v.s_Txtdbz1 = "zz";  // nor is the second ring-count limit
  struct Case {
    std::string text;
    int32_t expected;
  } cases[] = {
      {"Scharf", 0}, {"scharf", 1}, {"SCHARF", 1}, {"15", 0},
      {"db3cmd", 1}, {"AUS", 0},    {"Aus", 1},    {"zz", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(kv::isalphanum(c.text, 10), c.expected) << c.text;
  // The e-mail address holds characters a name cannot have; one that can is compared.
  v.s_Txtea = "Post";
  EXPECT_EQ(kv::isalphanum("Post", 10), 0);
}

TEST_F(FieldChecks, DirectCommandsAndEmailAddress) {
  const std::string thirty(30, 'a');
  struct Case {
    std::string text;
    int32_t command, email;
  } cases[] = {
      {"", 1, 1},
      {"a", 0, 0},
      {"ab", 1, 1},
      {"a1=on;b?", 1, 0},
      {"#+,-. ;=?", 1, 0},
      {"x[1", 0, 0},
      {"go!", 0, 0},
      {thirty, 1, 1},
      {thirty + "a", 0, 0},
      {"name*host.de", 0, 1},
      {"na-me*host.de", 0, 1},
      {"name@host.de", 0, 0},
      {"name_x*host.de", 0, 0},
      {"\xE4\xF6", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kv::isalpha_komma_db(c.text, 30), c.command) << c.text;
    EXPECT_EQ(kv::isalpha_email(c.text, 30), c.email) << c.text;
  }
}

// The first and last character of each range the checks take, and the characters right
// beside them: "/" and ":" around the digits, "@" and "[" around the capitals, "`" and "{"
// around the small letters. A check written with a range one off shows here.
TEST_F(FieldChecks, CharactersAtAndJustOutsideEachRange) {
  struct Case {
    char c;
    bool inside;
  } cases[] = {{'/', false}, {'0', true},  {'9', true},  {':', false}, {'@', false}, {'A', true},
               {'Z', true},  {'[', false}, {'`', false}, {'a', true},  {'z', true},  {'{', false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.c));
    const std::string text = std::string("x") + c.c + "y";
    const int32_t expected = c.inside ? 1 : 0;
    EXPECT_EQ(kv::isalphanum(text, 10), expected);
    EXPECT_EQ(kv::isalpha_komma_db(text, 30), expected);
    EXPECT_EQ(kv::isalpha_email(text, 30), expected);
    // A number takes digits only.
    const bool digit = c.inside && c.c <= '9';
    EdValue fallback("old");
    EXPECT_EQ(kv::isnum999(std::string("1") + c.c, 4, fallback),
              digit ? " 1" + std::string(1, c.c) : "old");
    EdValue kept("old");
    EXPECT_EQ(kv::isnum(std::string("1") + c.c, kept, 0, 99),
              digit ? "1" + std::string(1, c.c) : "old");
  }
}

TEST(FieldCheckNumbers, Isnum999RewritesWithSignPlaceOrFallsBack) {
  struct Case {
    std::string text;
    std::string shown;
    bool accepted;
  } cases[] = {
      {"  12  ", " 12", true}, {"007", " 7", true},   {"-15", "-15", true},
      {"-999", "-999", true},  {"0", " 0", true},     {"-0", " 0", true},
      {"-", "old", false},     {"1-2", "old", false}, {"12-", "old", false},
      {"12345", "old", false}, {"", "old", false},    {"   ", "old", false},
      {"+5", "old", false},    {"1.5", "old", false}, {"1e2", "old", false},
      {"\t12", "old", false},
  };
  for (const auto& c : cases) {
    EdValue fallback("old");
    EXPECT_EQ(kv::isnum999(c.text, 4, fallback), c.shown) << c.text;
    EXPECT_EQ(fallback, EdValue(c.accepted ? c.shown : "old")) << c.text;
  }
  EdValue empty;
  EXPECT_EQ(kv::isnum999("x", 4, empty), "");
  EXPECT_TRUE(empty.empty());
  EdValue number(27);
  EXPECT_EQ(kv::isnum999("x", 4, number), "27");
}

TEST(FieldCheckNumbers, IsnumKeepsTheTrimmedTextWithinLimitsAndLengths) {
  struct Case {
    int32_t lower, upper;
    std::string text;
    bool accepted;
  } cases[] = {
      {1, 255, "255", true},    {1, 255, "256", false},     {1, 255, "0", false},
      {1, 255, "0255", false},  {1, 255, "007", true},      {1, 255, "1", true},
      {1, 255, "-1", false},    {1, 255, "", false},        {1, 255, "+5", false},
      {-5, 5, "-3", true},      {-5, 5, "-6", false},       {-5, 5, "-05", false},
      {-5, 5, "-0", false},     {-5, 5, "5", true},         {-5, 5, "6", false},
      {-5, 5, "-", false},      {-5, 5, "0", true},         {-5, 5, "3-", false},
      {0, 65535, " 42 ", true}, {0, 65535, "65535", true},  {0, 65535, "65536", false},
      {0, 65535, "4.5", false}, {0, 65535, "1e3", false},   {0, 65535, "-1", false},
      {0, 65535, "0", true},    {0, 65535, "4 2", false},   {10, 65535, "9", false},
      {10, 65535, "10", true},  {0, 36000, "36001", false}, {0, 60000, "60000", true},
  };
  for (const auto& c : cases) {
    EdValue fallback("old");
    const std::string trimmed = kv::Trim(c.text);
    const std::string expected = c.accepted ? trimmed : "old";
    EXPECT_EQ(kv::isnum(c.text, fallback, c.lower, c.upper), expected)
        << c.text << " in " << c.lower << ".." << c.upper;
    EXPECT_EQ(fallback, EdValue(expected)) << c.text;
  }
  EdValue empty;
  EXPECT_EQ(kv::isnum("256", empty, 1, 255), "");
  EXPECT_TRUE(empty.empty());
}

}  // namespace
