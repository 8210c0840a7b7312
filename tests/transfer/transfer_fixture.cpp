#include "transfer_fixture.h"

#include <algorithm>
#include <optional>

#include "editor/main_window.h"
#include "fixture.h"
#include "images/eeprom_map.h"
#include "images/version.h"
#include "images/version_selection.h"

namespace kvtest {
namespace {

using kv::Bytes;
using kv::EepAddress;

class FieldList {
 public:
  std::vector<MovedField> fields;

  void bytes(const std::string& what, EepAddress address, Bytes value) {
    if (address) fields.push_back({what, *address, std::move(value)});
  }
  void byte(const std::string& what, EepAddress address, uint8_t value) {
    bytes(what, address, {value});
  }
  void word(const std::string& what, EepAddress address, int32_t value) {
    const auto w = static_cast<uint16_t>(value);
    bytes(what, address, {static_cast<uint8_t>(w & 0xFF), static_cast<uint8_t>(w >> 8)});
  }
  void text(const std::string& what, EepAddress address, const std::string& value) {
    Bytes b(value.begin(), value.end());
    b.push_back(0);
    bytes(what, address, std::move(b));
  }
};

EepAddress at(EepAddress a, int32_t offset) {
  if (!a) return std::nullopt;
  return *a + offset;
}

// A text of exactly n characters that a reader takes whole: the stem, then letters.
std::string filled(std::string stem, size_t n) {
  for (char c = 'a'; stem.size() < n; c = c == 'z' ? 'a' : static_cast<char>(c + 1))
    stem.push_back(c);
  return stem.substr(0, n);
}

// The stem followed by a number. Appended rather than written as "stem" + to_string(n):
// GCC 12 at -O2 and above misreads that form with a one-letter stem as an overlapping copy
// (a false -Wrestrict).
std::string numbered(std::string stem, long long n) {
  stem += std::to_string(n);
  return stem;
}

std::string digits(std::string stem, size_t n) {
  for (int d = 0; stem.size() < n; d = (d + 3) % 10) stem.push_back(static_cast<char>('0' + d));
  return stem.substr(0, n);
}

}  // namespace

std::vector<MovedField> moved_fields(const std::string& version) {
  kv::peev1_02_ini(version);
  const kv::Pee& p = kv::pee();
  const int build = kv::build_number(version);
  FieldList f;

  // Names: a full ten characters, signs, bytes above 0x7F.
  const EepAddress names[] = {p.pee_name_e1,      p.pee_name_e2, p.pee_name_e3, p.pee_name_w1,
                              p.pee_name_w2,      p.pee_name_gp, p.pee_name_e4, p.pee_name_ti,
                              p.pee_name_te,      p.pee_name_ak, p.pee_name_vs, p.pee_name_eq,
                              p.pee_name_station, p.pee_name_a1, p.pee_name_a2, p.pee_name_aus,
                              p.pee_name_an};
  for (size_t k = 0; k < std::size(names); ++k) {
    std::string name = numbered("N", k) + (k % 3 == 0 ? "-x+" : "\xC4\xFF");
    f.text("name " + std::to_string(k), names[k], filled(name, k % 2 ? 10 : 3 + k % 7));
  }

  const EepAddress fr[] = {p.pee_fr_e1, p.pee_fr_e2, p.pee_fr_e3, p.pee_fr_w1, p.pee_fr_w2};
  const uint8_t fr_values[] = {2, 0, 1, 3, 1};
  for (size_t k = 0; k < std::size(fr); ++k) f.byte("function select", fr[k], fr_values[k]);

  // Flag bytes that the editor's exclusion rules allow: one of fl, za, bz; never fl with oe.
  const EepAddress input_flags[] = {p.pee_flags_e1, p.pee_flags_e2, p.pee_flags_e3,
                                    p.pee_flags_w1, p.pee_flags_w2, p.pee_flags_gp};
  const uint8_t input_values[] = {0x47, 0x2F, 0x1E, 0x0D, 0x23, 0x14};
  for (size_t k = 0; k < 6; ++k) f.byte("input flags", input_flags[k], input_values[k]);
  const EepAddress analog_flags[] = {p.pee_flags_e4, p.pee_flags_ti, p.pee_flags_te,
                                     p.pee_flags_ak, p.pee_flags_vs, p.pee_flags_eq};
  const uint8_t analog_values[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0F};
  for (size_t k = 0; k < 6; ++k) f.byte("analog flags", analog_flags[k], analog_values[k]);

  const EepAddress limits[] = {
      p.pee_ug_e4,     p.pee_ug_ti,    p.pee_ug_te, p.pee_ug_ak, p.pee_ug_vs, p.pee_ug_eq,
      p.pee_og_e4,     p.pee_og_ti,    p.pee_og_te, p.pee_og_ak, p.pee_og_vs, p.pee_og_eq,
      p.pee_mi_e4,     p.pee_mi_ti,    p.pee_mi_te, p.pee_mi_ak, p.pee_mi_vs, p.pee_mi_eq,
      p.pee_ma_e4,     p.pee_ma_ti,    p.pee_ma_te, p.pee_ma_ak, p.pee_ma_vs, p.pee_ma_eq,
      p.pee_ti_offset, p.pee_te_offset};
  for (size_t k = 0; k < std::size(limits); ++k) {
    const int32_t value = k == 0 ? -32768 : k == 1 ? 32767 : -999 + 77 * static_cast<int32_t>(k);
    f.word("limit " + std::to_string(k), limits[k], value);
  }

  if (build < 23) {
    const EepAddress rows[] = {p.pee_r1, p.pee_r2, p.pee_r3, p.pee_r4, p.pee_r5, p.pee_r6};
    const size_t longest = build >= 16 ? 20 : 15;
    for (size_t i = 0; i < 6; ++i)
      f.text("phone row " + std::to_string(i), rows[i],
             digits(numbered("+49", i), i == 0 ? longest : 8 + i));
  } else {
    for (int n = 0; n < 53; ++n) {
      f.text("list entry " + std::to_string(n), at(p.pee_r1, 21 * n),
             digits(numbered("0", n), n % 4 == 0 ? 20 : 5 + n % 13));
      f.byte("list flags " + std::to_string(n), at(p.pee_rflags, n),
             static_cast<uint8_t>(n == 0 ? 0x53 : n * 29 + 1));
    }
  }

  f.byte("echo", p.pee_ec, 1);
  f.word("SIM PIN", p.pee_spi, 42);
  f.word("SMS received", p.pee_ez, 321);
  f.word("SMS sent", p.pee_sz, 654);
  f.word("counter display", p.pee_tsz, 1);
  f.text("user PIN", p.pee_upi, "AbCd");
  const EepAddress operating[] = {
      p.pee_progstart,         p.pee_warmstart,        p.pee_wshutdown,     p.pee_wpsteht,
      p.pee_wempfangsprobleme, p.pee_wnoint,           p.pee_modemerror1,   p.pee_modemerror2,
      p.pee_modemerror3,       p.pee_empfangsprobleme, p.pee_err_sms_senden};
  for (size_t k = 0; k < std::size(operating); ++k)
    f.word("operating data " + std::to_string(k), operating[k],
           k == 0 ? 65535 : 1000 + 111 * static_cast<int32_t>(k));
  f.bytes("end marker", p.pee_endmarke, {0xCD, 0xAB});

  if (build >= 9) {
    f.bytes("eight-byte block", p.pee_adc_ds, {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7});
    f.byte("SIM status", p.pee_simleer, 0x37);
    f.bytes("motion counts", p.pee_el, {1, 2, 3, 254, 255, 7});
    const int32_t resets[] = {0, 300, 65535, 1, 2, 3};
    for (int k = 0; k < 6; ++k) f.word("reset time", at(p.pee_er, 2 * k), resets[k]);
    f.word("second PIN word", p.pee_nspi, 4321);
    f.word("credit", p.pee_guthaben, 40000);
    f.byte("cost per SMS", p.pee_cent_pro_sms, 199);
    f.word("credit warning", p.pee_guthabenwarnung, 500);
  }
  if (build >= 10) {
    f.byte("power-up SMS", p.pee_pu, 1);
    f.byte("user PIN switch", p.pee_up, 0);
    f.byte("foreign numbers", p.pee_rf, 1);
  }
  if (build >= 11) {
    const int32_t triggers[] = {0, 1, 65535, 100, 200, 300};
    const int32_t units[] = {1, 60, 3600, 60, 1, 3600};
    for (int k = 0; k < 6; ++k) {
      f.word("trigger time", at(p.pee_et, 2 * k), triggers[k]);
      f.word("time unit", at(p.pee_etz, 2 * k), units[k]);
    }
  }
  if (build >= 12) {
    f.text("target 1", p.pee_r7, digits("+4915", 15));
    f.text("target 2", p.pee_r8, digits("+4916", 11));
    f.text("target 3", p.pee_r9, digits("0172", 9));
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 3; ++i)
        f.text(
            "direct SMS", at(s == 0 ? p.pee_ds0 : p.pee_ds1, 31 * i),
            filled("Tor " + std::to_string(s) + std::to_string(i) + " ist +-", i == 1 ? 30 : 20));
  }
  if (build >= 16) {
    f.text("direct command 1", p.pee_db1, filled("*100#, 1.2 ", 30));
    f.text("e-mail", p.pee_email_adr, "alarm*example.com");
  }
  if (build >= 17) {
    f.text("direct command 2", p.pee_db2, "A1 EIN");
    f.byte("ring count 1", p.pee_dbz, 3);
  }
  if (build >= 21) {
    f.text("direct command 3", p.pee_db3, "A2 AUS,#.*");
    f.byte("ring count 2", at(p.pee_dbz, 1), 12);
  }
  if (build >= 22) {
    const int32_t scaling[] = {0, 100, -500, 1000};
    const EepAddress e4x[] = {p.pee_e4x0, p.pee_e4x1, p.pee_e4x2, p.pee_e4x3};
    for (int j = 0; j < 4; ++j) f.word("e4 scaling", e4x[j], scaling[j]);
  }
  if (build >= 24) f.word("data logger", p.pee_datenlogger, 36000);
  if (build >= 25) {
    f.word("impulses 1", p.pee_imp1, 60000);
    f.word("impulses 2", p.pee_imp2, 1);
    f.word("impulses 3", p.pee_imp3, 1000);
  }
  return f.fields;
}

const std::vector<std::string>& one_version_per_map() {
  static const std::vector<std::string> versions = {
      "v1-02c-08", "v1-02f-09", "v1-02f-10", "v1-02f-11", "v1-02f-12", "v1-02f-14", "v1-02f-16",
      "v1-02f-17", "v1-02h-21", "v1-02h-22", "v1-02i-23", "v1-02i-24", "v1-02i-25", "v1-02j-27"};
  return versions;
}

Bytes image_pattern(int32_t size) {
  Bytes b(static_cast<size_t>(size));
  for (int32_t i = 0; i < size; ++i)
    b[static_cast<size_t>(i)] = static_cast<uint8_t>(i * 37 + (i >> 8) + 11);
  return b;
}

Bytes template_pattern(int32_t size) {
  Bytes b = image_pattern(size);
  for (auto& x : b) x ^= 0xA5;
  return b;
}

void TransferTest::SetUp() {
  KvTest::SetUp();
  kv::frmMain();
  kv::modBuffer().romcalibstart = kvfixture::romcalibstart(kvfixture::Cpu::ATmega32);
}

void TransferTest::TearDown() {
  kv::unload_frmMain();
  KvTest::TearDown();
}

void TransferTest::write_template(const std::string& version, const Bytes& eeprom) {
  kvfixture::CodeFileOptions options;
  options.cpu = kvfixture::Cpu::ATmega32;
  options.calib.version = version;
  options.eeprom = eeprom;
  ASSERT_TRUE(kvfixture::write_scrambled(path(version + ".kvb"), kvfixture::code_file(options)));
}

Bytes TransferTest::image(int32_t size) const {
  const auto& eep = kv::modBuffer().eep;
  return Bytes(eep.begin(), eep.begin() + size);
}

void TransferTest::set_image(const Bytes& bytes) {
  auto& eep = kv::modBuffer().eep;
  std::copy(bytes.begin(), bytes.end(), eep.begin());
}

void TransferTest::put(int32_t address, const Bytes& bytes) {
  auto& eep = kv::modBuffer().eep;
  std::copy(bytes.begin(), bytes.end(), eep.begin() + address);
}

void TransferTest::put_text(int32_t address, const std::string& text) {
  Bytes b(text.begin(), text.end());
  b.push_back(0);
  put(address, b);
}

}  // namespace kvtest
