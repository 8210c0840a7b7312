/*
 * Checks how text, words and single bytes are read from and written to the EEPROM image that
 * modBuffer() holds for the whole process. Each test lays raw bytes into the image, calls one
 * reader or writer, and compares the result or the bytes left behind. Filler bytes around the
 * target show what a call left untouched. Missing addresses and the end of the image, kEepSize,
 * are tried as well, and the answer to them differs between the functions.
 */
#include "transfer/eep_fields.h"

#include <gtest/gtest.h>

#include "images/modbuffer.h"
#include "support/test_env.h"

namespace {

using kv::EepAddress;

class EepFields : public kvtest::KvTest {
 protected:
  // Writes exactly the given bytes, with no terminator, and does no range check: address plus
  // length must stay within the image.
  void put(int32_t address, const std::string& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
      kv::modBuffer().eep[static_cast<size_t>(address) + i] = static_cast<uint8_t>(bytes[i]);
  }
  std::string bytes(int32_t address, int32_t count) const {
    const auto& eep = kv::modBuffer().eep;
    return std::string(eep.begin() + address, eep.begin() + address + count);
  }
};

// The readers share one signature, so a table of function pointers covers them. Images with a zero
// byte are built with an explicit length, since a plain literal would end at it. A count of 0
// gives "0" from the text reader but an empty string from the command reader.
TEST_F(EepFields, TextReadersStopAtTheFirstByteTheyDoNotAdmit) {
  using Read = std::optional<std::string> (*)(EepAddress, int32_t);
  struct Case {
    const char* what;
    Read read;
    std::string image;
    int32_t n;
    std::optional<std::string> expected;
  } cases[] = {
      {"number", kv::read_eep_text, std::string("+49170\0", 7), 20, "+49170"},
      {"number cut at n", kv::read_eep_text, std::string("+49170\0", 7), 3, "+49"},
      {"slash ends a name", kv::read_eep_text, "ABC/", 20, "ABC"},
      {"blank ends a name", kv::read_eep_text, "AB CD", 10, "AB"},
      {"sign characters", kv::read_eep_text, std::string("-A+B\0", 5), 10, "-A+B"},
      {"high bytes", kv::read_eep_text, "\xFF\xFF\xFF", 2, "\xFF\xFF"},
      {"text n = 0", kv::read_eep_text, "ABC", 0, "0"},
      {"text n < 0", kv::read_eep_text, "ABC", -1, ""},
      {"sms keeps blanks", kv::read_eep_sms, std::string("Tor auf!", 8), 30, "Tor auf"},
      {"e-mail", kv::read_eep_email, "a*b.c d", 30, "a*b.c"},
      {"e-mail ends at a control byte", kv::read_eep_email, "ab\x1F", 30, "ab"},
      {"command", kv::read_eep_db, "12#*,. 5!x", 30, "12#*,. 5"},
      {"command n = 0", kv::read_eep_db, "12", 0, ""},
  };
  // The image is reset for each case, so no bytes of a longer earlier image remain behind a
  // shorter one.
  for (const auto& c : cases) {
    kv::reset_modBuffer();
    put(100, c.image);
    EXPECT_EQ(c.read(100, c.n), c.expected) << c.what;
  }
}

TEST_F(EepFields, TextReadersWithoutAnAddressOrBeyondTheImage) {
  EXPECT_EQ(kv::read_eep_text(std::nullopt, 10), "0");
  EXPECT_EQ(kv::read_eep_sms(std::nullopt, 30), "0");
  EXPECT_EQ(kv::read_eep_db(std::nullopt, 30), std::nullopt);
  EXPECT_EQ(kv::read_eep_email(std::nullopt, 30), std::nullopt);
  // With a count of 0 the missing address no longer matters: the result is empty text, not
  // nullopt.
  EXPECT_EQ(kv::read_eep_email(std::nullopt, 0), "");

  put(kv::kEepSize - 3, "ABC");
  EXPECT_EQ(kv::read_eep_text(kv::kEepSize - 3, 3), "ABC");
  // One byte too many for the image gives nullopt, not the three characters that are there.
  EXPECT_EQ(kv::read_eep_text(kv::kEepSize - 3, 4), std::nullopt);
  EXPECT_EQ(kv::read_eep_text(-1, 4), std::nullopt);
}

TEST_F(EepFields, WriteTextEndsWithItsZeroByteInsideTheField) {
  put(100, "xxxxxxxxxxxxxxxx");
  EXPECT_TRUE(kv::write_eep_text(100, "abc", 10));
  EXPECT_EQ(bytes(100, 5), std::string("abc\0x", 5));

  EXPECT_TRUE(kv::write_eep_text(100, "", 10));
  // Only the zero byte is written: the "b" of the earlier "abc" stays behind it.
  EXPECT_EQ(bytes(100, 2), std::string("\0b", 2));

  // Longer than the field: cut, and the byte after the field stays.
  put(200, "yyyyyyyyyyyyyyyy");
  EXPECT_TRUE(kv::write_eep_text(200, "Alarmanlage1", 10));
  // The 10 counts characters. "Alarmanlage1" is cut to ten, the zero byte follows at offset 10,
  // and the y at offset 11 stays, so a field takes n + 1 bytes.
  EXPECT_EQ(bytes(200, 12), std::string("Alarmanlag\0y", 12));

  EXPECT_FALSE(kv::write_eep_text(std::nullopt, "abc", 10));

  // At the image's end: the bytes before stay, no 0 byte.
  put(kv::kEepSize - 2, "zz");
  // False does not mean unchanged here: "ab" is already in the image when the end is reached.
  EXPECT_FALSE(kv::write_eep_text(kv::kEepSize - 2, "abc", 10));
  EXPECT_EQ(bytes(kv::kEepSize - 2, 2), "ab");
}

// The low byte comes first: -999 is 65536 - 999 = 64537 = 0xFC19, stored as 19 FC. Fractions go
// down, so "2.7" gives 2 and "-2.5" gives -3. "65536" wraps to 0, while "99999999999" is refused.
TEST_F(EepFields, WordsAreSixteenBitTwosComplement) {
  struct Case {
    const char* text;
    std::optional<std::pair<uint8_t, uint8_t>> low_high;
  } cases[] = {
      {"-1", {{0xFF, 0xFF}}},    {"1000", {{0xE8, 0x03}}}, {"-999", {{0x19, 0xFC}}},
      {"999", {{0xE7, 0x03}}},   {" 12", {{0x0C, 0x00}}},  {"65535", {{0xFF, 0xFF}}},
      {"65536", {{0x00, 0x00}}}, {"-5", {{0xFB, 0xFF}}},   {"2.7", {{0x02, 0x00}}},
      {"-2.5", {{0xFD, 0xFF}}},  {"abc", std::nullopt},    {"", std::nullopt},
      {"12abc", std::nullopt},   {"1e999", std::nullopt},  {"99999999999", std::nullopt},
  };
  for (const auto& c : cases) {
    // Known bytes, so that a refused text can be seen to leave both in place.
    put(300, "\x55\x66");
    EXPECT_EQ(kv::write_eep_word(300, c.text), c.low_high.has_value()) << c.text;
    const auto expected = c.low_high.value_or(std::make_pair(uint8_t{0x55}, uint8_t{0x66}));
    EXPECT_EQ(kv::modBuffer().eep[300], expected.first) << c.text;
    EXPECT_EQ(kv::modBuffer().eep[301], expected.second) << c.text;
  }
  // Nothing is written when the high byte would lie beyond the image.
  put(kv::kEepSize - 1, "\x55");
  EXPECT_FALSE(kv::write_eep_word(kv::kEepSize - 1, "1"));
  EXPECT_EQ(kv::modBuffer().eep[kv::kEepSize - 1], 0x55);
  EXPECT_FALSE(kv::write_eep_word(std::nullopt, "1"));
}

// 19 FC reads as 25 + 256 * 252 = 64537; the signed reader takes 65536 off from 32768 upwards,
// which gives -999.
TEST_F(EepFields, WordsReadUnsignedAndSigned) {
  struct Case {
    std::string bytes;
    int32_t unsigned_value, signed_value;
  } cases[] = {
      {"\x19\xFC", 64537, -999},
      {"\xE7\x03", 999, 999},
      {std::string("\x00\x80", 2), 32768, -32768},
      {"\xFF\x7F", 32767, 32767},
      {"\xFF\xFF", 65535, -1},
      {std::string("\0\0", 2), 0, 0},
  };
  for (const auto& c : cases) {
    put(400, c.bytes);
    EXPECT_EQ(kv::eep_word(400), c.unsigned_value);
    EXPECT_EQ(kv::eep_signed_word(400), c.signed_value);
    // Read and written back, a signed value gives the same bytes.
    put(400, "..");
    // The dots overwrite the case's bytes first, so a match can only come from this write.
    ASSERT_TRUE(kv::write_eep_word(400, std::to_string(c.signed_value)));
    EXPECT_EQ(bytes(400, 2), c.bytes);
  }
  EXPECT_EQ(kv::eep_word(kv::kEepSize - 1), std::nullopt);
  EXPECT_EQ(kv::eep_word(std::nullopt), std::nullopt);
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. A word wraps, 65539 to 3, but a
// byte refuses 256. -1 is refused by both, although write_eep_word takes the text "-1".
TEST_F(EepFields, EditorValuesStoredAsWordsAndBytes) {
  struct Case {
    kv::EdValue value;
    std::optional<std::pair<uint8_t, uint8_t>> word;
    std::optional<uint8_t> byte;
  } cases[] = {
      {kv::EdValue(36000), {{0xA0, 0x8C}}, std::nullopt},
      {kv::EdValue(32768), {{0x00, 0x80}}, std::nullopt},
      {kv::EdValue("1000"), {{0xE8, 0x03}}, std::nullopt},
      {kv::EdValue(65536 + 3), {{0x03, 0x00}}, std::nullopt},
      {kv::EdValue(), {{0x00, 0x00}}, 0},
      {kv::EdValue(2.5), {{0x02, 0x00}}, 2},
      {kv::EdValue(3.5), {{0x04, 0x00}}, 4},
      {kv::EdValue(255), {{0xFF, 0x00}}, 255},
      {kv::EdValue(256), {{0x00, 0x01}}, std::nullopt},
      {kv::EdValue(-1), std::nullopt, std::nullopt},
      {kv::EdValue("x"), std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    // The word goes to 500 and 501, the byte to 502, so each has its own filler to keep when
    // refused.
    put(500, "\x55\x66\x77");
    EXPECT_EQ(kv::put_eep_word_value(500, c.value), c.word.has_value()) << c.value.text();
    const auto word = c.word.value_or(std::make_pair(uint8_t{0x55}, uint8_t{0x66}));
    EXPECT_EQ(bytes(500, 2),
              std::string({static_cast<char>(word.first), static_cast<char>(word.second)}))
        << c.value.text();
    EXPECT_EQ(kv::put_eep_byte_value(502, c.value), c.byte.has_value()) << c.value.text();
    EXPECT_EQ(kv::modBuffer().eep[502], c.byte.value_or(0x77)) << c.value.text();
  }
}

// Four is a minimum width: 42 is padded, while 65535, the largest word, keeps its five digits.
TEST(FormatPin, FourDigitsAtLeast) {
  EXPECT_EQ(kv::format_0000(42), "0042");
  EXPECT_EQ(kv::format_0000(1234), "1234");
  EXPECT_EQ(kv::format_0000(65535), "65535");
  EXPECT_EQ(kv::format_0000(0), "0000");
}

}  // namespace
