// The transfer's rules beyond the plain round trip: build tests, the phone-number list,
// the values that come back normalised, the shortened texts and the module's PIN.
#include "transfer/transfer.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <functional>

#include "editor/editor_vars.h"
#include "editor/main_window.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "images/version.h"
#include "images/version_selection.h"
#include "transfer/editor_controls.h"
#include "transfer/eep_fields.h"
#include "transfer_fixture.h"

namespace kvtest {
namespace {

using kv::Bytes;
using kv::EepAddress;

kv::EditorVars& vars() {
  return kv::editor_vars();
}
const kv::Pee& map() {
  return kv::pee();
}

EepAddress plus(EepAddress a, int32_t offset) {
  return a ? EepAddress(*a + offset) : a;
}

class Transfer : public TransferTest {
 protected:
  // An image with a value in every field of the version, shown in the editor.
  void load(const std::string& version) {
    const auto fields = moved_fields(version);
    set_image(image_pattern(kv::kEepBytesMax));
    for (const MovedField& f : fields) put(f.address, f.bytes);
    kv::modBuffer().versioneep = version;
    kv::eepv1_02_nach_console(version);
  }
  uint8_t at(EepAddress a) const { return kv::modBuffer().eep[static_cast<size_t>(*a)]; }
  Bytes bytes_at(EepAddress a, size_t n) const {
    const auto& eep = kv::modBuffer().eep;
    return Bytes(eep.begin() + *a, eep.begin() + *a + static_cast<int32_t>(n));
  }
  std::string text(const char* box, int index = -1) { return kv::editor_text(box, index).value(); }
  int value(const char* box, int index = -1) { return kv::editor_value(box, index).value(); }
};

// ---------------------------------------------------------------------------------------
// Build tests.

struct Probe {
  const char* what;
  int threshold;
  bool below;  // moves below the threshold instead of from it
  std::function<bool()> moved;
};

TEST_F(Transfer, EachBlockMovesFromItsBuildOnly) {
  const kv::EdValue sentinel("sentinel");
  auto var_moved = [sentinel](kv::EdValue kv::EditorVars::*v) {
    return [v, sentinel] { return !(vars().*v == sentinel); };
  };
  const Probe probes[] = {
      {"motion count", 9, false, [&] { return !(vars().s_el[0] == sentinel); }},
      {"credit", 9, false, var_moved(&kv::EditorVars::s_Txtguthaben)},
      {"second PIN word as a number", 9, false, [] { return vars().s_nspi.is_number(); }},
      {"power-up SMS", 10, false, [this] { return value("CBpu") != 2; }},
      {"user PIN switch", 10, false, [this] { return value("CBup") != 2; }},
      {"trigger time", 11, false, [&] { return !(vars().s_et[0] == sentinel); }},
      {"time unit", 11, false, [&] { return !(vars().s_etz[5] == sentinel); }},
      {"direct-SMS target", 12, false, [&] { return !(vars().s_Txtr[6] == sentinel); }},
      {"direct-SMS text", 12, false, var_moved(&kv::EditorVars::s_TxTe3_ds1)},
      {"direct command 1", 16, false, var_moved(&kv::EditorVars::s_Txtdb1)},
      {"e-mail", 16, false, var_moved(&kv::EditorVars::s_Txtea)},
      {"direct command 2", 17, false, var_moved(&kv::EditorVars::s_Txtdb2)},
      {"ring count 1", 17, false, var_moved(&kv::EditorVars::s_Txtdbz)},
      {"direct command 3", 21, false, var_moved(&kv::EditorVars::s_Txtdb3)},
      {"ring count 2", 21, false, var_moved(&kv::EditorVars::s_Txtdbz1)},
      {"e4 scaling", 22, false, [&] { return !(vars().s_Txt_e4[3] == sentinel); }},
      {"phone list", 23, false, [] { return vars().rn_nummer[0] != "sentinel"; }},
      {"phone rows", 23, true, [&] { return !(vars().s_Txtr[0] == sentinel); }},
      {"data logger", 24, false, var_moved(&kv::EditorVars::s_TxtDatenlogger)},
      {"impulses", 25, false, var_moved(&kv::EditorVars::s_Txtimp3)},
  };
  // Builds at and below each threshold, also builds that share an older build's map.
  const char* versions[] = {"v1-02c-08", "v1-02f-09", "v1-02f-10", "v1-02f-11", "v1-02f-12",
                            "v1-02f-13", "v1-02f-15", "v1-02f-16", "v1-02f-17", "v1-02h-20",
                            "v1-02h-21", "v1-02h-22", "v1-02i-23", "v1-02i-24", "v1-02i-25",
                            "v1-02i-26", "v1-02j-27"};
  for (const char* version : versions) {
    kv::reset_editor_vars();
    kv::EditorVars& v = vars();
    for (kv::EdValue* e :
         {&v.s_Txtguthaben, &v.s_TxTe3_ds1, &v.s_Txtdb1, &v.s_Txtea, &v.s_Txtdb2, &v.s_Txtdbz,
          &v.s_Txtdb3, &v.s_Txtdbz1, &v.s_TxtDatenlogger, &v.s_Txtimp3, &v.s_nspi, &v.s_el[0],
          &v.s_et[0], &v.s_etz[5], &v.s_Txtr[6], &v.s_Txt_e4[3], &v.s_Txtr[0]})
      *e = sentinel;
    v.rn_nummer[0] = "sentinel";
    kv::set_editor_value("CBpu", 2);
    kv::set_editor_value("CBup", 2);
    load(version);
    const int build = kv::build_number(version);
    for (const Probe& p : probes) {
      const bool expected = p.below ? build < p.threshold : build >= p.threshold;
      EXPECT_EQ(p.moved(), expected) << version << ": " << p.what;
    }
  }
}

// Write side of the build tests for builds that share an older build's map.
TEST_F(Transfer, SharedMapsWriteWhatTheirBuildHas) {
  for (const char* version : {"v1-02f-13", "v1-02f-15", "v1-02h-20", "v1-02i-26"}) {
    const auto fields = moved_fields(version);
    const int32_t size = kv::eeplen_for_map() + 1;
    Bytes original = image_pattern(size);
    for (const MovedField& f : fields)
      std::copy(f.bytes.begin(), f.bytes.end(), original.begin() + f.address);
    set_image(original);
    write_template(version, template_pattern(size));
    kv::modBuffer().versioneep = version;
    kv::eepv1_02_nach_console(version);
    kv::console_nach_eepv1_02(version);
    Bytes expected = template_pattern(size);
    for (const MovedField& f : fields)
      for (size_t i = 0; i < f.bytes.size(); ++i)
        expected[static_cast<size_t>(f.address) + i] = original[static_cast<size_t>(f.address) + i];
    EXPECT_EQ(image(size), expected) << version;
  }
}

// ---------------------------------------------------------------------------------------
// The phone-number list.

TEST_F(Transfer, ListShowsItsFirstSixEntriesWithTheirFlags) {
  auto* scroll = kv::control<QScrollBar>("VScroll_rn");
  scroll->setMaximum(45);
  scroll->setValue(30);
  load("v1-02i-23");

  EXPECT_EQ(scroll->value(), 1);
  EXPECT_EQ(scroll->maximum(), 45);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(text("Txtri", i), std::to_string(i + 1));
    EXPECT_EQ(text("Txtr", i), vars().rn_nummer[static_cast<size_t>(i)]);
    EXPECT_FALSE(kv::control<QWidget>("CB_r3", i)->isEnabled());
    EXPECT_FALSE(kv::control<QWidget>("CB_r4", i)->isEnabled());
  }
  // Entry 1 carries the flags 0x53: the first two boxes set, the other two clear.
  EXPECT_EQ(vars().rn_flags[0], 0x53);
  EXPECT_EQ(value("CB_r1", 0), 1);
  EXPECT_EQ(value("CB_r2", 0), 1);
  EXPECT_EQ(value("CB_r3", 0), 0);
  EXPECT_EQ(value("CB_r4", 0), 0);
  const auto fields = moved_fields("v1-02i-23");
  for (const MovedField& f : fields)
    if (f.what.rfind("list", 0) == 0) {
      EXPECT_EQ(bytes_at(f.address, f.bytes.size()), f.bytes) << f.what;
    }

  // Written back without a click, every entry and flag byte is the same; clicking CB_r2
  // of the row showing entry 7 changes only that bit.
  const EepAddress flags = map().pee_rflags;
  scroll->setValue(2);
  kv::set_editor_value("CB_r2", 1 - value("CB_r2", 5), 5);
  const uint8_t entry7 = at(plus(flags, 6)) ^ 0x02;
  kv::console_nach_eepv1_02("v1-02i-23");
  EXPECT_EQ(at(flags), 0x53);
  EXPECT_EQ(at(plus(flags, 6)), entry7);
  EXPECT_EQ(at(plus(flags, 52)), static_cast<uint8_t>(52 * 29 + 1));
}

TEST_F(Transfer, OlderImageAfterAListShowsItsSixRows) {
  load("v1-02i-23");
  auto* scroll = kv::control<QScrollBar>("VScroll_rn");
  scroll->setValue(5);
  const auto list = vars().rn_nummer;

  load("v1-02h-22");
  EXPECT_FALSE(scroll->isEnabled());
  EXPECT_EQ(scroll->value(), 5);
  EXPECT_EQ(vars().rn_nummer, list);
  const EepAddress rows[] = {map().pee_r1, map().pee_r2, map().pee_r3,
                             map().pee_r4, map().pee_r5, map().pee_r6};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(text("Txtri", i), std::to_string(5 + i)) << "entry numbers stay";
    EXPECT_EQ(text("Txtr", i), *kv::read_eep_text(rows[i], 20));
    EXPECT_EQ(vars().s_Txtr[static_cast<size_t>(i)].text(), text("Txtr", i));
    for (const char* box : {"CB_r1", "CB_r2", "CB_r3", "CB_r4"})
      EXPECT_FALSE(kv::control<QWidget>(box, i)->isEnabled());
  }
}

// ---------------------------------------------------------------------------------------
// Values that come back normalised.

using FieldOf = std::function<EepAddress(const kv::Pee&)>;

struct Normalised {
  const char* what;
  FieldOf field;
  Bytes stored;
  const char* control;  // a text box shows the text, a check box "0" or "1"; none: nullptr
  int index;
  std::string shown;
  Bytes written;
};

TEST_F(Transfer, ValuesThatComeBackNormalised) {
  using P = const kv::Pee&;
  const Normalised cases[] = {
      {"motion count 0", [](P p) { return p.pee_el; }, {0}, "TxTe1_el", -1, "1", {1}},
      {"motion count 255",
       [](P p) { return plus(p.pee_el, 4); },
       {255},
       "TxTw2_el",
       -1,
       "255",
       {255}},
      {"reset time",
       [](P p) { return p.pee_er; },
       {0x2C, 0x01},
       "TxTe1_er",
       -1,
       "300",
       {0x2C, 0x01}},
      {"switch byte 2", [](P p) { return p.pee_pu; }, {2}, "CBpu", -1, "1", {1}},
      {"switch byte 0", [](P p) { return p.pee_rf; }, {0}, "CBrf", -1, "0", {0}},
      {"time unit 0", [](P p) { return p.pee_etz; }, {0, 0}, "TxTe1_etz", -1, "s", {1, 0}},
      {"time unit 120",
       [](P p) { return plus(p.pee_etz, 2); },
       {120, 0},
       "TxTe2_etz",
       -1,
       "s",
       {1, 0}},
      {"time unit 60",
       [](P p) { return plus(p.pee_etz, 4); },
       {60, 0},
       "TxTe3_etz",
       -1,
       "m",
       {60, 0}},
      {"time unit 3600",
       [](P p) { return plus(p.pee_etz, 10); },
       {0x10, 0x0E},
       "TxTgp_etz",
       -1,
       "h",
       {0x10, 0x0E}},
      {"ring count 0", [](P p) { return p.pee_dbz; }, {0}, "Txtdbz", -1, "2", {2}},
      {"ring count 16", [](P p) { return p.pee_dbz; }, {16}, "Txtdbz", -1, "2", {2}},
      {"ring count 255", [](P p) { return p.pee_dbz; }, {255}, "Txtdbz", -1, "2", {2}},
      {"ring count 15", [](P p) { return p.pee_dbz; }, {15}, "Txtdbz", -1, "15", {15}},
      {"ring count 2 of 0", [](P p) { return plus(p.pee_dbz, 1); }, {0}, "Txtdbz1", -1, "5", {5}},
      {"echo byte 2", [](P p) { return p.pee_ec; }, {2}, "CBec", -1, "1", {1}},
      {"counter display 0x0100", [](P p) { return p.pee_tsz; }, {0, 1}, "CBtsz", -1, "1", {1, 0}},
      {"limit -999",
       [](P p) { return p.pee_ug_e4; },
       {0x19, 0xFC},
       "Txte4_ug",
       -1,
       "-999",
       {0x19, 0xFC}},
      {"limit -32768",
       [](P p) { return p.pee_ma_eq; },
       {0x00, 0x80},
       "Txteq_ma",
       -1,
       "-32768",
       {0x00, 0x80}},
      {"correction 100",
       [](P p) { return p.pee_ti_offset; },
       {100, 0},
       "Txtti_offset",
       -1,
       "100",
       {100, 0}},
      {"SIM PIN 42", [](P p) { return p.pee_spi; }, {0x2A, 0}, "TxTspi", -1, "0042", {0x2A, 0}},
      {"SIM PIN erased",
       [](P p) { return p.pee_spi; },
       {0xFF, 0xFF},
       "TxTspi",
       -1,
       "65535",
       {0xFF, 0xFF}},
      {"e4 scaling -1",
       [](P p) { return p.pee_e4x0; },
       {0xFF, 0xFF},
       "Txt_e4",
       0,
       "-1",
       {0xFF, 0xFF}},
      {"e4 scaling 10000",
       [](P p) { return p.pee_e4x3; },
       {0x10, 0x27},
       "Txt_e4",
       3,
       "10000",
       {0x10, 0x27}},
      {"data logger",
       [](P p) { return p.pee_datenlogger; },
       {0xA0, 0x8C},
       "TxtDatenlogger",
       -1,
       "36000",
       {0xA0, 0x8C}},
      {"impulses",
       [](P p) { return p.pee_imp1; },
       {0x60, 0xEA},
       "Txtimp1",
       -1,
       "60000",
       {0x60, 0xEA}},
      {"end marker 0 0", [](P p) { return p.pee_endmarke; }, {0, 0}, nullptr, -1, "", {0, 0}},
      {"analog flags 0xFF", [](P p) { return p.pee_flags_e4; }, {0xFF}, "CBe4_a1", -1, "1", {0x0F}},
      {"analog flags 0", [](P p) { return p.pee_flags_eq; }, {0x00}, "CBeq_al", -1, "0", {0x08}},
      {"input flags 0xC5", [](P p) { return p.pee_flags_e1; }, {0xC5}, "CBe1_fl", -1, "1", {0x45}},
      {"name with a blank",
       [](P p) { return p.pee_name_e1; },
       {'A', 'B', ' ', 'C', 0},
       "Txte1",
       -1,
       "AB",
       {'A', 'B', 0}},
      {"name of eleven letters",
       [](P p) { return p.pee_name_e2; },
       {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K'},
       "Txte2",
       -1,
       "ABCDEFGHIJ",
       {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 0}},
  };
  const std::string version = "v1-02j-27";
  for (const Normalised& c : cases) {
    load(version);
    const int32_t size = kv::eeplen_for_map() + 1;
    const EepAddress a = c.field(map());
    put(*a, c.stored);
    kv::eepv1_02_nach_console(version);
    if (c.control != nullptr) {
      const auto shown = kv::editor_text(c.control, c.index);
      EXPECT_EQ(shown ? *shown : std::to_string(value(c.control, c.index)), c.shown) << c.what;
    }
    write_template(version, template_pattern(size));
    kv::console_nach_eepv1_02(version);
    EXPECT_EQ(bytes_at(a, c.written.size()), c.written) << c.what;
  }
}

TEST_F(Transfer, MotionCountZeroIsRepairedInTheImageItself) {
  load("v1-02j-27");
  put(*plus(map().pee_el, 2), {0});
  kv::eepv1_02_nach_console("v1-02j-27");
  EXPECT_EQ(at(plus(map().pee_el, 2)), 1);
  EXPECT_EQ(vars().s_el[2], kv::EdValue(1));
}

std::string checked_boxes(const char* input) {
  std::string shown;
  for (const char* suffix : {"_fl", "_bz", "_za", "_oe", "_a2", "_a1", "_al"}) {
    const std::string box = std::string("CB") + input + suffix;
    if (kv::editor_value(box.c_str()) == 1)
      shown += std::string(shown.empty() ? "" : " ") + (suffix + 1);
  }
  return shown;
}

// A flag byte with bits that the editor does not allow together shows the boxes that the
// exclusion rules leave, whatever the row showed before; the write stores what is shown.
TEST_F(Transfer, InputFlagRowsFollowTheExclusionRulesTheSameWayEveryTime) {
  struct Case {
    uint8_t stored;
    const char* shown;
    uint8_t written;
  } cases[] = {{0xC5, "fl a2 al", 0x45}, {0x50, "za", 0x10}, {0x60, "bz", 0x20},
               {0x30, "za", 0x10},       {0x70, "za", 0x10}, {0x48, "oe", 0x08},
               {0x58, "za oe", 0x18},    {0x00, "", 0x00},   {0x7F, "za oe a2 a1 al", 0x1F}};
  const std::string version = "v1-02j-27";
  for (const Case& c : cases) {
    for (bool row_checked_before : {false, true}) {
      load(version);
      if (row_checked_before)
        for (const char* suffix : {"_al", "_a1", "_a2", "_oe", "_za", "_bz", "_fl"})
          kv::set_editor_value((std::string("CBw1") + suffix).c_str(), 1);
      put(*map().pee_flags_w1, {c.stored});
      kv::eepv1_02_nach_console(version);
      EXPECT_EQ(checked_boxes("w1"), c.shown)
          << int{c.stored} << (row_checked_before ? " after a full row" : "");
      kv::console_nach_eepv1_02(version);
      EXPECT_EQ(at(map().pee_flags_w1), c.written) << int{c.stored};
    }
  }
}

TEST_F(Transfer, FunctionSelectRows) {
  const std::string version = "v1-02j-27";
  struct Case {
    uint8_t stored;
    std::array<int, 3> before, shown;
  } cases[] = {{2, {1, 0, 1}, {0, 1, 0}}, {0, {1, 1, 1}, {0, 0, 0}}, {1, {0, 0, 0}, {1, 0, 0}},
               {3, {0, 1, 0}, {0, 0, 1}}, {7, {1, 0, 1}, {1, 0, 1}}, {255, {0, 1, 0}, {0, 1, 0}}};
  for (const Case& c : cases) {
    load(version);
    for (int k = 0; k < 3; ++k)
      kv::set_editor_value(("CBe2_fr" + std::to_string(k + 1)).c_str(),
                           c.before[static_cast<size_t>(k)]);
    put(*map().pee_fr_e2, {c.stored});
    kv::eepv1_02_nach_console(version);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(value(("CBe2_fr" + std::to_string(k + 1)).c_str()), c.shown[static_cast<size_t>(k)])
          << int{c.stored} << " box " << k + 1;
  }
  // Several boxes checked: the last one in the order fr1, fr2, fr3 counts.
  struct Write {
    std::array<int, 3> boxes;
    uint8_t written;
  } writes[] = {{{1, 0, 1}, 3}, {{1, 1, 0}, 2}, {{0, 0, 0}, 0}, {{1, 0, 0}, 1}};
  for (const Write& w : writes) {
    for (int k = 0; k < 3; ++k)
      kv::set_editor_value(("CBw2_fr" + std::to_string(k + 1)).c_str(),
                           w.boxes[static_cast<size_t>(k)]);
    kv::console_nach_eepv1_02(version);
    EXPECT_EQ(at(map().pee_fr_w2), w.written);
  }
}

// Editor values that the write rounds or refuses.
TEST_F(Transfer, EditorValuesAreRoundedOrRefusedWhenWritten) {
  const std::string version = "v1-02j-27";
  struct Case {
    const char* what;
    std::function<void(kv::EditorVars&)> set;
    FieldOf field;
    size_t width;
    std::optional<Bytes> written;  // none: the template's bytes stay
  } cases[] = {
      {"ring count 2.5", [](auto& v) { v.s_Txtdbz = 2.5; },
       [](const kv::Pee& p) { return p.pee_dbz; }, 1, Bytes{2}},
      {"ring count 3.5", [](auto& v) { v.s_Txtdbz = 3.5; },
       [](const kv::Pee& p) { return p.pee_dbz; }, 1, Bytes{4}},
      {"ring count typed 3x", [](auto& v) { v.s_Txtdbz = "3x"; },
       [](const kv::Pee& p) { return p.pee_dbz; }, 1, Bytes{3}},
      {"ring count -1", [](auto& v) { v.s_Txtdbz1 = "-1"; },
       [](const kv::Pee& p) { return plus(p.pee_dbz, 1); }, 1, std::nullopt},
      {"data logger 2.5", [](auto& v) { v.s_TxtDatenlogger = 2.5; },
       [](const kv::Pee& p) { return p.pee_datenlogger; }, 2, Bytes{2, 0}},
      {"data logger 32768", [](auto& v) { v.s_TxtDatenlogger = 32768; },
       [](const kv::Pee& p) { return p.pee_datenlogger; }, 2, Bytes{0x00, 0x80}},
      {"impulses as text", [](auto& v) { v.s_Txtimp2 = "1000"; },
       [](const kv::Pee& p) { return p.pee_imp2; }, 2, Bytes{0xE8, 0x03}},
      {"impulses no number", [](auto& v) { v.s_Txtimp3 = "x"; },
       [](const kv::Pee& p) { return p.pee_imp3; }, 2, std::nullopt},
      {"reset time typed", [](auto& v) { v.s_er[3] = "300"; },
       [](const kv::Pee& p) { return plus(p.pee_er, 6); }, 2, Bytes{0x2C, 0x01}},
      {"credit 65535", [](auto& v) { v.s_Txtguthaben = "65535"; },
       [](const kv::Pee& p) { return p.pee_guthaben; }, 2, Bytes{0xFF, 0xFF}},
      {"cost 256", [](auto& v) { v.s_Txtcent_pro_sms = "256"; },
       [](const kv::Pee& p) { return p.pee_cent_pro_sms; }, 1, std::nullopt},
      {"time unit M", [](auto& v) { v.s_etz[1] = "M"; },
       [](const kv::Pee& p) { return plus(p.pee_etz, 2); }, 2, Bytes{1, 0}},
      {"second PIN word text", [](auto& v) { v.s_nspi = "0042"; },
       [](const kv::Pee& p) { return p.pee_nspi; }, 2, Bytes{0x2A, 0}},
  };
  for (const Case& c : cases) {
    load(version);
    const int32_t size = kv::eeplen_for_map() + 1;
    const Bytes templ = template_pattern(size);
    write_template(version, templ);
    c.set(vars());
    kv::console_nach_eepv1_02(version);
    const EepAddress a = c.field(map());
    const Bytes kept(templ.begin() + *a, templ.begin() + *a + static_cast<int32_t>(c.width));
    const Bytes expected = c.written.value_or(kept);
    EXPECT_EQ(bytes_at(a, expected.size()), expected) << c.what;
  }
}

// ---------------------------------------------------------------------------------------
// Texts longer than their field are cut so that their 0 byte stays inside it.

TEST_F(Transfer, LongTextsAreCutToTheirField) {
  struct Case {
    const char* what;
    const char* version;
    std::function<void(const std::string&)> set;
    size_t longer, field_chars;
  } cases[] = {
      {"name", "v1-02j-27", [](const std::string& t) { kv::set_editor_text("Txte1", t); }, 12, 10},
      {"station name", "v1-02j-27",
       [](const std::string& t) { kv::set_editor_text("TxtKORVELINE", t); }, 15, 10},
      {"phone row of 16 bytes", "v1-02f-14",
       [](const std::string& t) { kv::set_editor_text("Txtr", t, 2); }, 20, 15},
      {"phone row of 21 bytes", "v1-02h-22",
       [](const std::string& t) { kv::set_editor_text("Txtr", t, 5); }, 25, 20},
      {"list entry", "v1-02j-27", [](const std::string& t) { vars().rn_nummer[3] = t; }, 25, 20},
      {"direct-SMS target", "v1-02h-22", [](const std::string& t) { vars().s_Txtr[7] = t; }, 20,
       15},
      {"direct-SMS text", "v1-02j-27", [](const std::string& t) { vars().s_TxTe2_ds1 = t; }, 40,
       30},
      {"direct command", "v1-02j-27", [](const std::string& t) { vars().s_Txtdb3 = t; }, 35, 30},
      {"e-mail address", "v1-02j-27", [](const std::string& t) { vars().s_Txtea = t; }, 40, 30},
      {"user PIN", "v1-02j-27", [](const std::string& t) { kv::set_editor_text("TxTupi", t); }, 6,
       4},
  };
  for (const Case& c : cases) {
    std::string long_text;
    for (size_t i = 0; i < c.longer; ++i) long_text.push_back(static_cast<char>('1' + i % 9));
    // The image with the long text must be the image with the text cut to the field.
    load(c.version);
    c.set(long_text);
    kv::console_nach_eepv1_02(c.version);
    const Bytes with_long_text = image(kv::kEepBytesMax);
    load(c.version);
    c.set(long_text.substr(0, c.field_chars));
    kv::console_nach_eepv1_02(c.version);
    EXPECT_EQ(image(kv::kEepBytesMax), with_long_text) << c.what;
  }
}

// ---------------------------------------------------------------------------------------
// The SIM PIN words and the module's PIN.

TEST_F(Transfer, ModulePinComesFromAValidSecondPinWordOnly) {
  struct Case {
    Bytes word;
    std::string ispi, s_nspi_before_build_9;
  } cases[] = {{{0x2A, 0x00}, "0042", "0042"},
               {{0xD2, 0x04}, "1234", "1234"},
               {{0x0F, 0x27}, "9999", "9999"},
               {{0x10, 0x27}, "7777", "10000"},
               {{0xFF, 0xFF}, "7777", "65535"}};
  for (const Case& c : cases) {
    for (const char* version : {"v1-02c-08", "v1-02j-27"}) {
      load(version);
      kv::module_values().ispi = "7777";
      put(*map().pee_nspi, c.word);
      kv::eepv1_02_nach_console(version);
      EXPECT_EQ(kv::module_values().ispi, c.ispi) << version;
      EXPECT_TRUE(kv::is_valid_pin(kv::module_values().ispi));
      if (kv::build_number(version) < 9)
        EXPECT_EQ(vars().s_nspi, kv::EdValue(c.s_nspi_before_build_9));
      else
        EXPECT_EQ(vars().s_nspi, kv::EdValue(256 * c.word[1] + c.word[0]));
    }
  }
}

TEST_F(Transfer, FirstPinWordShowsInTheBoxAndItsVariable) {
  load("v1-02j-27");
  put(*map().pee_spi, {0x2A, 0x00});
  put(*map().pee_nspi, {0xD2, 0x04});
  kv::eepv1_02_nach_console("v1-02j-27");
  EXPECT_EQ(text("TxTspi"), "0042");
  EXPECT_EQ(vars().s_TxTspi, kv::EdValue("0042"));
  EXPECT_EQ(kv::module_values().ispi, "1234");
}

TEST_F(Transfer, BelowBuild9TheSecondPinWordIsTheTemplates) {
  load("v1-02c-08");
  const int32_t size = kv::eeplen_for_map() + 1;
  const Bytes templ = template_pattern(size);
  write_template("v1-02c-08", templ);
  kv::console_nach_eepv1_02("v1-02c-08");
  const EepAddress nspi = map().pee_nspi;
  EXPECT_EQ(bytes_at(nspi, 2), Bytes(templ.begin() + *nspi, templ.begin() + *nspi + 2));
}

// ---------------------------------------------------------------------------------------
// Bytes without a control before any image was shown, templates and entry points.

TEST_F(Transfer, BytesWithoutAControlKeepTheTemplateUntilAnImageWasShown) {
  const std::string version = "v1-02j-27";
  kv::peev1_02_ini(version);
  const int32_t size = kv::eeplen_for_map() + 1;
  const Bytes templ = template_pattern(size);
  write_template(version, templ);
  kv::console_nach_eepv1_02(version);
  for (const auto& [field, width] :
       {std::pair{map().pee_endmarke, 2}, std::pair{map().pee_adc_ds, 8},
        std::pair{map().pee_simleer, 1}})
    EXPECT_EQ(bytes_at(field, static_cast<size_t>(width)),
              Bytes(templ.begin() + *field, templ.begin() + *field + width));
}

TEST_F(Transfer, WithoutATemplateTheImageComesBackAsItWas) {
  load("v1-02j-27");
  const Bytes shown = image(kv::kEepBytesMax);
  kv::console_nach_eepv1_02("v1-02j-27");
  EXPECT_EQ(image(kv::kEepBytesMax), shown);
}

// Without a map every field is skipped alone: numbers keep their values, the text readers
// give "0", and a byte test that cannot read its byte takes its first branch.
TEST_F(Transfer, AnUnsupportedVersionRunsEveryFieldWithoutAnAddress) {
  load("v1-02j-27");
  const Bytes shown = image(kv::kEepBytesMax);
  const std::string limit = text("Txte4_ug");
  const auto credit = vars().s_Txtguthaben;
  const auto command = vars().s_Txtdb1;

  kv::eepv1_02_nach_console("v1-02z-99");
  EXPECT_FALSE(window_.messages.empty());
  EXPECT_EQ(text("Txte4_ug"), limit);
  EXPECT_EQ(vars().s_Txtguthaben, credit);
  EXPECT_EQ(vars().s_Txtdb1, command);
  EXPECT_EQ(text("Txtdb1"), command.text());
  EXPECT_EQ(text("Txte1"), "0");
  EXPECT_EQ(vars().s_Txte1, kv::EdValue("0"));
  EXPECT_EQ(text("Txtr", 0), "0");
  EXPECT_EQ(value("CBe1_fr1") * 100 + value("CBe1_fr2") * 10 + value("CBe1_fr3"), 1);
  EXPECT_EQ(checked_boxes("e1"), "");
  EXPECT_EQ(value("CBec"), 0);
  EXPECT_EQ(value("CBpu"), 0);
  EXPECT_EQ(image(kv::kEepBytesMax), shown);

  kv::console_nach_eepv1_02("v1-02z-99");
  EXPECT_EQ(image(kv::kEepBytesMax), shown);
  EXPECT_EQ(kv::modBuffer().versioneep, "v1-02z-99");
}

TEST_F(Transfer, LoadUsesTheCodesVersionWhileTheImageHasNone) {
  const std::string version = "v1-02j-27";
  load(version);
  const auto fields = moved_fields(version);
  kv::reset_editor_vars();
  kv::modBuffer().versioneep.clear();
  kv::modBuffer().versionrom = version;
  kv::load_console_with_eep();
  // The map of build 27 and its blocks up to build 25; the phone numbers as six rows,
  // because the image's own version is empty.
  EXPECT_EQ(vars().s_Txtimp1, kv::EdValue(60000));
  EXPECT_EQ(vars().s_Txtr[0], kv::EdValue(*kv::read_eep_text(map().pee_r1, 20)));
  EXPECT_EQ(text("Txtr", 1), "0");
  EXPECT_EQ(vars().rn_nummer[0], "");
}

TEST_F(Transfer, WriteUsesTheImagesVersion) {
  load("v1-02h-21");
  const int32_t size = kv::eeplen_for_map() + 1;
  write_template("v1-02h-21", template_pattern(size));
  kv::modBuffer().versionrom = "v1-02j-27";
  kv::write_console_to_eep();
  EXPECT_TRUE(map().pee_db3.has_value());
  EXPECT_FALSE(map().pee_e4x0.has_value());
  EXPECT_EQ(kv::modBuffer().versioneep, "v1-02h-21");
}

// A number typed into a phone row and not yet checked does not reach a list being loaded.
TEST_F(Transfer, TypedRowTextStaysOutOfALoadedList) {
  load("v1-02i-23");
  auto* scroll = kv::control<QScrollBar>("VScroll_rn");
  scroll->setValue(20);
  const auto list = vars().rn_nummer;
  // The user types into a row and starts the load without leaving it (by a key).
  kv::frmMain().show();
  kv::frmMain().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&kv::frmMain()));
  kv::frmMain().SSTab1()->setCurrentIndex(2);
  auto* row = kv::control<QLineEdit>("Txtr", 2);
  row->setEnabled(true);
  row->setFocus(Qt::TabFocusReason);
  row->setText("+49999");
  row->setModified(true);
  ASSERT_TRUE(row->hasFocus());
  kv::eepv1_02_nach_console("v1-02i-23");
  EXPECT_EQ(vars().rn_nummer, list);
  EXPECT_EQ(text("Txtr", 2), list[2]);
}

}  // namespace
}  // namespace kvtest
