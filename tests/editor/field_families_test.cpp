// The field families driven as the user drives them: type into a field, leave it, and
// see the accepted or restored text and the editor variable; the check-box exclusions;
// the checks re-run on a tab change.
#include "editor/field_families.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QSignalBlocker>
#include <functional>
#include <map>
#include <set>

#include "editor/editor_vars.h"
#include "editor/field_enabling.h"
#include "editor_fixture.h"
#include "images/module_values.h"

namespace {

using kv::EdValue;
using Var = std::function<EdValue&()>;

Var var(EdValue kv::EditorVars::*m) {
  return [m]() -> EdValue& { return kv::editor_vars().*m; };
}
template <size_t N>
Var var(std::array<EdValue, N> kv::EditorVars::*a, size_t i) {
  return [a, i]() -> EdValue& { return (kv::editor_vars().*a)[i]; };
}

class FieldFamilies : public kvtest::EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    allow_editing("v1-02j-27", "v1-02j-27", "KV80p");
  }
  // A field and its variable as the last load left them.
  static void load(const QString& field, const Var& variable, const char* value) {
    variable() = EdValue(value);
    edit(field)->setText(QString::fromUtf8(value));
  }
};

using V = kv::EditorVars;

TEST_F(FieldFamilies, EntriesAreAcceptedOrRestoredOnLeavingTheField) {
  struct Case {
    const char* field;
    Var variable;
    const char* before;
    QString typed;
    const char* shown;  // the field afterwards; its variable holds the same text
  } cases[] = {
      // Event counts, clear and trigger times, time units of the inputs.
      {"TxTe1_el", var(&V::s_el, 0), "5", "255", "255"},
      {"TxTe1_el", var(&V::s_el, 0), "5", "1", "1"},
      {"TxTe1_el", var(&V::s_el, 0), "5", "0", "5"},
      {"TxTe1_el", var(&V::s_el, 0), "5", "256", "5"},
      {"TxTw2_er", var(&V::s_er, 4), "7", "65535", "65535"},
      {"TxTw2_er", var(&V::s_er, 4), "7", "65536", "7"},
      {"TxTgp_et", var(&V::s_et, 5), "7", " 60 ", "60"},
      {"TxTe3_etz", var(&V::s_etz, 2), "s", "m", "m"},
      {"TxTe3_etz", var(&V::s_etz, 2), "s", "M", "s"},
      {"TxTe3_etz", var(&V::s_etz, 2), "h", " s", "h"},
      {"TxTe3_etz", var(&V::s_etz, 2), "h", "sec", "h"},
      {"TxTe3_etz", var(&V::s_etz, 2), "h", "", "h"},
      // Other number fields with their own limits.
      {"Txtempfangsprobleme", var(&V::s_Txtempfangsprobleme), "60", "9", "60"},
      {"Txtempfangsprobleme", var(&V::s_Txtempfangsprobleme), "60", "10", "10"},
      {"Txtwempfangsprobleme", var(&V::s_Txtwempfangsprobleme), "3", "0", "0"},
      {"Txtti_offset", var(&V::s_Txtti_offset), "0", "-3", "-3"},
      {"Txtte_offset", var(&V::s_Txtte_offset), "0", "-6", "0"},
      {"Txtez", var(&V::s_Txtez), "1", "999", "999"},
      {"Txtsz", var(&V::s_Txtsz), "1", "-1", "1"},
      {"Txtimp2", var(&V::s_Txtimp2), "1000", "60000", "60000"},
      {"Txtimp3", var(&V::s_Txtimp3), "1000", "60001", "1000"},
      {"TxtDatenlogger", var(&V::s_TxtDatenlogger), "0", "36001", "0"},
      // Limits and scaling points: rewritten with a sign place.
      {"Txte4_ug", var(&V::s_Txte4_ug), "-999", "12", " 12"},
      {"Txteq_ma", var(&V::s_Txteq_ma), " 5", "-999", "-999"},
      {"Txtti_og", var(&V::s_Txtti_og), " 5", "1-2", " 5"},
      {"Txt_e4(2)", var(&V::s_Txt_e4, 2), " 8", "38", " 38"},
      {"Txt_e4(0)", var(&V::s_Txt_e4, 0), " 8", "12345", " 8"},
      // Names, direct commands, e-mail address.
      {"Txte1", var(&V::s_Txte1), "Scharf", "Tuer-1", "Tuer-1"},
      {"Txte1", var(&V::s_Txte1), "Scharf", "A", "Scharf"},
      {"Txte1", var(&V::s_Txte1), "Scharf", "Scharf", "Scharf"},
      {"Txtvs", var(&V::s_Txtvs), "Netz", QString::fromUtf8("Tür"), "Netz"},
      {"TxtKORVELINE", var(&V::s_TxtKORVELINE), "KV", "Garage 2", "KV"},
      {"Txtdb1", var(&V::s_Txtdb1), "a1=1", "a1=0;a2=1?", "a1=0;a2=1?"},
      {"Txtdb2", var(&V::s_Txtdb2), "a1=1", "go!", "a1=1"},
      {"Txtdb3", var(&V::s_Txtdb3), "a1=1", "", ""},
      {"Txtea", var(&V::s_Txtea), "a*b.de", "info*korveline.de", "info*korveline.de"},
      {"Txtea", var(&V::s_Txtea), "a*b.de", "info@korveline.de", "a*b.de"},
      // Ring-count limits: kept exactly as typed when the leading number is 1 to 15.
      {"Txtdbz", var(&V::s_Txtdbz), "2", "15", "15"},
      {"Txtdbz", var(&V::s_Txtdbz), "2", "0", "2"},
      {"Txtdbz", var(&V::s_Txtdbz), "2", "16", "2"},
      {"Txtdbz", var(&V::s_Txtdbz), "2", "abc", "2"},
      {"Txtdbz", var(&V::s_Txtdbz), "2", "", "2"},
      {"Txtdbz", var(&V::s_Txtdbz), "2", "3x", "3x"},
      {"Txtdbz1", var(&V::s_Txtdbz1), "5", "-1", "-1"},
      {"Txtdbz1", var(&V::s_Txtdbz1), "5", " 7", " 7"},
      {"Txtdbz1", var(&V::s_Txtdbz1), "5", "1e999", "5"},
      // A character the module's code page lacks is refused.
      {"Txtdbz1", var(&V::s_Txtdbz1), "5", QString::fromUtf8("3\u4e2d"), "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- \"" + c.typed.toStdString() + "\"");
    load(c.field, c.variable, c.before);
    type_and_leave(edit(c.field), c.typed);
    EXPECT_EQ(edit(c.field)->text().toStdString(), c.shown);
    EXPECT_EQ(c.variable().text(), c.shown);
  }
}

TEST_F(FieldFamilies, RejectedEntryWithEmptyVariableEmptiesTheField) {
  type_and_leave(edit("TxTe2_el"), "0");
  EXPECT_EQ(edit("TxTe2_el")->text(), "");
  EXPECT_TRUE(kv::editor_vars().s_el[1].empty());
  type_and_leave(edit("Txtw1"), "x");
  EXPECT_EQ(edit("Txtw1")->text(), "");
}

TEST_F(FieldFamilies, NameInUseElsewhereIsRefusedButOtherCapitalsPass) {
  load("Txte1", var(&V::s_Txte1), "Kel");
  load("Txte2", var(&V::s_Txte2), "Gas");
  type_and_leave(edit("Txte1"), "Rauch");
  type_and_leave(edit("Txte2"), "Rauch");
  EXPECT_EQ(edit("Txte2")->text(), "Gas");
  type_and_leave(edit("Txte2"), "RAUCH");
  EXPECT_EQ(edit("Txte2")->text(), "RAUCH");
  EXPECT_EQ(kv::editor_vars().s_Txte2.text(), "RAUCH");
}

TEST_F(FieldFamilies, PrepaidAndDataLoggerFieldsCarryTheirTextIntoTheModuleValues) {
  auto& m = kv::module_values();
  load("Txtcent_pro_sms", var(&V::s_Txtcent_pro_sms), "9");
  type_and_leave(edit("Txtcent_pro_sms"), " 12 ");
  EXPECT_EQ(edit("Txtcent_pro_sms")->text(), "12");
  EXPECT_EQ(m.icent_pro_sms, "12");
  m.icent_pro_sms = "x";
  type_and_leave(edit("Txtcent_pro_sms"), "256");
  EXPECT_EQ(edit("Txtcent_pro_sms")->text(), "12");
  EXPECT_EQ(m.icent_pro_sms, "12");

  // Leaving a field unchanged still copies its text.
  struct Case {
    const char* field;
    Var variable;
    std::string kv::ModuleValues::*value;
  } cases[] = {
      {"Txtguthaben", var(&V::s_Txtguthaben), &kv::ModuleValues::iguthaben},
      {"Txtguthabenwarnung", var(&V::s_Txtguthabenwarnung), &kv::ModuleValues::iguthabenwarnung},
      {"TxtDatenlogger", var(&V::s_TxtDatenlogger), &kv::ModuleValues::idatenlogger}};
  for (const auto& c : cases) {
    load(c.field, c.variable, "150");
    m.*c.value = "0";
    focus(edit(c.field));
    leave(edit(c.field));
    EXPECT_EQ(m.*c.value, "150") << c.field;
  }
}

TEST_F(FieldFamilies, FocusLostToAnotherWindowOrAPopupChecksNothing) {
  load("TxTe1_el", var(&V::s_el, 0), "5");
  type(edit("TxTe1_el"), "0");
  QFocusEvent to_window(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(edit("TxTe1_el"), &to_window);
  QFocusEvent to_popup(QEvent::FocusOut, Qt::PopupFocusReason);
  QApplication::sendEvent(edit("TxTe1_el"), &to_popup);
  EXPECT_EQ(edit("TxTe1_el")->text(), "0");
  leave(edit("TxTe1_el"));
  EXPECT_EQ(edit("TxTe1_el")->text(), "5");
}

// ---------------------------------------------------------------------------------------
// Check-box exclusions.

constexpr const char* kInputs[] = {"e1", "e2", "e3", "w1", "w2", "gp"};
constexpr const char* kFunctions[] = {"oe",  "al",  "a1", "a2", "fr1",
                                      "fr2", "fr3", "fl", "za", "bz"};

QString cb(const char* input, const char* function) {
  return QStringLiteral("CB%1_%2").arg(input, function);
}

// Every box of the input checked, without running any handler.
void check_all(const char* input) {
  for (const char* f : kFunctions) {
    QCheckBox* b = kv::control<QCheckBox>(cb(input, f));
    const QSignalBlocker quiet(b);
    b->setChecked(true);
  }
}

TEST_F(FieldFamilies, CheckingABoxUnchecksExactlyItsPartnersAlsoWhenSetByTheProgram) {
  // The boxes each rule unchecks, per input.
  auto partners = [](const std::string& input, const std::string& f) -> std::set<std::string> {
    if (f == "fl") return {"za", "bz"};
    if (f == "za") return {"bz", "fl"};
    if (f == "bz") return {"za", "fl"};
    if (f == "oe") return {"fl"};
    const std::map<std::string, std::set<std::string>> arming = {
        {"e1", {"fr2", "fr3"}}, {"e2", {"fr1", "fr3"}}, {"e3", {"fr1", "fr2"}},
        {"w1", {"fr1"}},        {"w2", {"fr1"}},        {"gp", {"fr1"}}};
    if (arming.at(input).count(f)) return {"fl"};
    return {};
  };
  for (const char* input : kInputs) {
    for (const char* f : kFunctions) {
      SCOPED_TRACE(cb(input, f).toStdString());
      check_all(input);
      {
        const QSignalBlocker quiet(box(cb(input, f)));
        box(cb(input, f))->setChecked(false);
      }
      box(cb(input, f))->setChecked(true);
      const auto unchecked = partners(input, f);
      for (const char* other : kFunctions)
        EXPECT_EQ(box(cb(input, other))->isChecked(), unchecked.count(other) == 0) << other;
      // Unchecking a box changes no other box.
      check_all(input);
      box(cb(input, f))->setChecked(false);
      for (const char* other : kFunctions)
        if (std::string(other) != f) {
          EXPECT_TRUE(box(cb(input, other))->isChecked()) << other;
        }
    }
  }
}

TEST_F(FieldFamilies, ClickingThroughTheCountingBoxesOfAnInput) {
  click(box("CBe1_fl"));
  click(box("CBe1_za"));
  EXPECT_FALSE(box("CBe1_fl")->isChecked());
  click(box("CBe1_bz"));
  EXPECT_FALSE(box("CBe1_za")->isChecked());
  EXPECT_TRUE(box("CBe1_bz")->isChecked());
  click(box("CBe1_fl"));
  EXPECT_FALSE(box("CBe1_bz")->isChecked());
  click(box("CBe1_oe"));
  EXPECT_FALSE(box("CBe1_fl")->isChecked());
  click(box("CBe1_fl"));
  EXPECT_TRUE(box("CBe1_oe")->isChecked());
  EXPECT_TRUE(box("CBe1_fl")->isChecked());
}

// ---------------------------------------------------------------------------------------
// Tab changes.

TEST_F(FieldFamilies, LeavingATabChecksItsNamesAndCommandsOnly) {
  load("Txte2", var(&V::s_Txte2), "Gas");
  load("Txtdb3", var(&V::s_Txtdb3), "a1=1");
  load("TxTe1_el", var(&V::s_el, 0), "5");
  load("Txtdbz", var(&V::s_Txtdbz), "2");
  load("Txtti", var(&V::s_Txtti), "Innen");
  load("Txta2", var(&V::s_Txta2), "Pumpe");
  load("Txtea", var(&V::s_Txtea), "a*b.de");
  click_tab(0);
  // Texts that never passed a focus loss: the program puts them there.
  edit("Txte2")->setText("bad name");
  edit("Txtdb3")->setText("!");
  edit("TxTe1_el")->setText("999");
  edit("Txtdbz")->setText("99");
  edit("Txtti")->setText("x");
  edit("Txta2")->setText("y");
  edit("Txtea")->setText("@");

  click_tab(1);
  EXPECT_EQ(edit("Txte2")->text(), "Gas");
  EXPECT_EQ(edit("Txtdb3")->text(), "a1=1");
  EXPECT_EQ(edit("TxTe1_el")->text(), "999");  // number fields are not checked again
  EXPECT_EQ(edit("Txtdbz")->text(), "99");     // nor the ring-count limits
  EXPECT_EQ(edit("Txtti")->text(), "x");       // tab 1 not left yet

  click_tab(2);
  EXPECT_EQ(edit("Txtti")->text(), "Innen");
  click_tab(3);
  EXPECT_EQ(edit("Txta2")->text(), "Pumpe");
  EXPECT_EQ(edit("Txtea")->text(), "@");  // nor the e-mail address

  // Leaving the Programmer tab checks nothing.
  edit("Txte1")->setText("?");
  click_tab(0);
  EXPECT_EQ(edit("Txte1")->text(), "?");
}

TEST_F(FieldFamilies, TypedNameIsCheckedWhenTheUserClicksAnotherTab) {
  load("Txte2", var(&V::s_Txte2), "Gas");
  type(edit("Txte2"), "no good");
  click_tab(1);
  EXPECT_EQ(edit("Txte2")->text(), "Gas");
  EXPECT_EQ(kv::editor_vars().s_Txte2.text(), "Gas");
}

TEST_F(FieldFamilies, TabChangeBeforeLoadingChecksTheLockedNames) {
  kv::edit_not_allowed();
  click_tab(0);
  edit("Txte1")->setText("Garage");
  edit("Txte3")->setText("x y");
  click_tab(1);
  EXPECT_EQ(kv::editor_vars().s_Txte1.text(), "Garage");
  EXPECT_EQ(edit("Txte3")->text(), "");
}

TEST_F(FieldFamilies, ClosingTheWindowWithAFocusedFieldIsSafe) {
  type(edit("Txte1"), "half");
  kv::unload_frmMain();
  EXPECT_FALSE(kv::frmMain_loaded());
}

}  // namespace
