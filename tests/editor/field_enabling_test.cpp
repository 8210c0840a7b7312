// Locking and unlocking the editor by firmware build, on the real main window.
#include "editor/field_enabling.h"

#include <gtest/gtest.h>

#include "editor/field_families.h"
#include "editor_fixture.h"
#include "images/modbuffer.h"

namespace {

using kv::FieldColour;
using kvtest::version_of_build;

class FieldEnabling : public kvtest::EditorWindowTest {
 protected:
  static QColor colour(const QString& name) { return kv::field_colour(widget(name)); }
  static QColor value(FieldColour c) { return kv::field_colour_value(c); }
};

TEST_F(FieldEnabling, EveryRuleNamesAControlOfTheWindow) {
  std::vector<QString> names = kv::editor_controls();
  for (const auto& rule : kv::enable_rules())
    names.insert(names.end(), rule.controls.begin(), rule.controls.end());
  for (const auto& rule : kv::show_rules())
    names.insert(names.end(), rule.controls.begin(), rule.controls.end());
  for (const QString& name : kv::checked_fields()) names.push_back(name);
  for (const QString& name : kv::exclusion_boxes()) names.push_back(name);
  for (const QString& name : names)
    EXPECT_NE(kv::frmMain().find_control(name), nullptr) << name.toStdString();
}

TEST_F(FieldEnabling, LockingDisablesEveryEditorControlAndEmptiesTheImageExtent) {
  allow_editing("v1-02j-27", "v1-02j-27");
  kv::modBuffer().eeplen = 2047;
  kv::edit_not_allowed();
  EXPECT_EQ(kv::modBuffer().eeplen, 0);
  for (const QString& name : kv::editor_controls())
    EXPECT_FALSE(widget(name)->isEnabled()) << name.toStdString();
  for (const char* name : {"Txte1", "Txtdb3", "Txtimp1", "Txtr(0)", "Txtri(5)", "TxTupi",
                           "TxtDatenlogger", "CBut_e1(0)"})
    EXPECT_EQ(colour(name), value(FieldColour::InactiveBorder)) << name;
  // Locking hides nothing: the GPS row shown for build 27 stays in view.
  EXPECT_FALSE(widget("Txtgp")->isHidden());
}

TEST_F(FieldEnabling, UnlockingEmptiesTheImageExtentToo) {
  kv::modBuffer().eeplen = 1023;
  allow_editing("v1-02j-27", "v1-02j-27");
  EXPECT_EQ(kv::modBuffer().eeplen, 0);
}

// Each control that a build brings, checked one build below its threshold and at it.
TEST_F(FieldEnabling, EachThresholdEnablesFromItsBuildOn) {
  struct Case {
    const char* control;
    int build;
    bool grey_below;
  } cases[] = {
      {"CBe1_fl", 9, false},
      {"CBgp_fl", 9, false},
      {"TxTe1_el", 9, false},
      {"TxTw2_er", 9, false},
      {"Txtguthaben", 9, false},
      {"Txtcent_pro_sms", 9, false},
      {"Txtguthabenwarnung", 9, false},
      {"CBpu", 10, false},
      {"CBup", 10, false},
      {"CBrf", 10, false},
      {"TxTe3_et", 11, false},
      {"TxTgp_etz", 11, false},
      {"CBut_e1(0)", 12, false},
      {"CBw1_fr1", 14, false},
      {"CBw2_fr1", 14, false},
      {"CBgp_fr1", 14, false},
      {"Txtdb1", 16, true},
      {"Txtdb2", 17, true},
      {"Txtdbz", 17, true},
      {"Txtdb3", 21, true},
      {"Txtdbz1", 21, true},
      {"Txt_e4(0)", 22, false},
      {"Txt_e4(3)", 22, false},
      {"TxtDatenlogger", 24, false},
      {"Txtimp1", 25, true},
      {"Txtimp3", 25, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    allow_editing(version_of_build(c.build - 1), version_of_build(27));
    const bool text_field = qobject_cast<QLineEdit*>(widget(c.control)) != nullptr;
    EXPECT_FALSE(widget(c.control)->isEnabled());
    if (text_field) {
      EXPECT_EQ(colour(c.control),
                value(c.grey_below ? FieldColour::Grey : FieldColour::InactiveBorder));
    }
    allow_editing(version_of_build(c.build), version_of_build(27));
    EXPECT_TRUE(widget(c.control)->isEnabled());
    if (text_field) {
      EXPECT_EQ(colour(c.control), value(FieldColour::Window));
    }
  }
}

TEST_F(FieldEnabling, PhoneFlagsAndPagingFollowTheImagesBuildNotTheModules) {
  const char* controls[] = {"CB_r1(0)", "CB_r2(5)", "VScroll_rn"};
  struct Case {
    int rom, eep;
    bool enabled;
  } cases[] = {{27, 22, false}, {27, 23, true}, {22, 23, true}, {0, 27, true}};
  for (const auto& c : cases) {
    allow_editing(version_of_build(c.rom), version_of_build(c.eep));
    for (const char* name : controls)
      EXPECT_EQ(widget(name)->isEnabled(), c.enabled)
          << name << " rom " << c.rom << " eep " << c.eep;
  }
}

TEST_F(FieldEnabling, AlwaysEnabledAndNeverEnabledControls) {
  const char* always[] = {"Txte1",
                          "Txtgp",
                          "CBe1_oe",
                          "CBgp_a2",
                          "CBe2_fr1",
                          "CBe3_fr1",
                          "CBe1_fr2",
                          "CBe3_fr2",
                          "CBe1_fr3",
                          "CBe2_fr3",
                          "CBe1_za",
                          "CBw2_bz",
                          "Txte4",
                          "Txteq_ug",
                          "Txtti_og",
                          "Txtte_mi",
                          "Txtak_ma",
                          "Txtti_offset",
                          "CBvs_al",
                          "Txta1",
                          "TxtKORVELINE",
                          "Txtr(0)",
                          "Txtr(5)",
                          "Txtea",
                          "Txtez",
                          "Txtsz",
                          "CBtsz",
                          "CBec",
                          "TxTspi",
                          "Txtprogstart",
                          "Txterr_sms_senden",
                          "TxTupi"};
  const char* never[] = {"CBe1_fr1", "CBe2_fr2", "CBe3_fr3", "CBw1_fr2", "CBw1_fr3",
                         "CBw2_fr2", "CBw2_fr3", "CBgp_fr2", "CBgp_fr3", "CB_r3(0)",
                         "CB_r3(5)", "CB_r4(0)", "CB_r4(5)", "Txtri(0)", "Txtri(5)"};
  for (const int build : {0, 27}) {
    allow_editing(version_of_build(build), version_of_build(build));
    for (const char* name : always)
      EXPECT_TRUE(widget(name)->isEnabled()) << name << " build " << build;
    for (const char* name : never)
      EXPECT_FALSE(widget(name)->isEnabled()) << name << " build " << build;
  }
}

TEST_F(FieldEnabling, UserPinFollowsItsSwitchFromBuild10) {
  struct Case {
    int build;
    bool up_checked, upi_enabled;
  } cases[] = {{9, false, true}, {9, true, true}, {10, true, true}, {10, false, false}};
  for (const auto& c : cases) {
    kv::modBuffer().versionrom = version_of_build(c.build);
    box("CBup")->setChecked(c.up_checked);
    allow_editing(version_of_build(c.build), version_of_build(c.build));
    EXPECT_EQ(widget("TxTupi")->isEnabled(), c.upi_enabled) << c.build << " " << c.up_checked;
  }
  // The switch set afterwards, as the transfer does, moves the user PIN along from build 10.
  box("CBup")->setChecked(true);
  EXPECT_TRUE(widget("TxTupi")->isEnabled());
  box("CBup")->setChecked(false);
  EXPECT_FALSE(widget("TxTupi")->isEnabled());
  // Below build 10 the switch leaves the user PIN as the enabling left it.
  allow_editing(version_of_build(9), version_of_build(9));
  box("CBup")->setChecked(true);
  box("CBup")->setChecked(false);
  EXPECT_TRUE(widget("TxTupi")->isEnabled());
}

TEST_F(FieldEnabling, RowsShownAndHiddenByBuildAndModel) {
  const char* gps[] = {"Label17(5)", "Txtgp",    "CBgp_oe",  "CBgp_fr3",
                       "CBgp_bz",    "TxTgp_el", "TxTgp_etz"};
  struct Case {
    int build;
    const char* hw;
    bool gps_shown, db3_rows, imp_labels;
  } cases[] = {
      {0, "KV80p", false, false, false}, {13, "KV80p", false, false, false},
      {14, "KV80p", true, false, false}, {20, "KV80p", true, false, false},
      {21, "KV80p", true, true, false},  {24, "KV80t", false, true, false},
      {25, "KV80p", true, true, true},   {27, "KV80t", false, true, true},
      {27, "??", false, true, true},     {27, "", false, true, true},
      {27, "kv80p", false, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.build) + " " + c.hw);
    allow_editing(version_of_build(c.build), version_of_build(c.build), c.hw);
    for (const char* name : gps) EXPECT_EQ(!widget(name)->isHidden(), c.gps_shown) << name;
    for (const char* name : {"Label17(26)", "Label17(27)"})
      EXPECT_EQ(!widget(name)->isHidden(), c.db3_rows) << name;
    for (const char* name : {"Label17(28)", "Label17(29)", "Label17(30)"})
      EXPECT_EQ(!widget(name)->isHidden(), c.imp_labels) << name;
    // The boxes of builds that lack them stay in view, grey and locked.
    for (const char* name : {"Txtdb3", "Txtdbz1", "Txtimp1", "Txtimp2", "Txtimp3"})
      EXPECT_FALSE(widget(name)->isHidden()) << name;
    // Rows that only ever get shown are never hidden.
    for (const char* name :
         {"Label17(23)", "Txtdb1", "Label17(24)", "Txtdb2", "Label17(25)", "Txtdbz", "Label4(24)"})
      EXPECT_FALSE(widget(name)->isHidden()) << name;
  }
}

}  // namespace
