// The transfer's rules beyond the plain round trip: build tests, the phone-number list,
// the values that come back normalised, the shortened texts and the module's PIN.
#include "transfer/transfer.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>
#include <functional>

#include "editor/main_window.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "images/version.h"
#include "images/version_selection.h"
#include "transfer/editor_controls.h"
#include "transfer/editor_vars.h"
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

}  // namespace
}  // namespace kvtest
