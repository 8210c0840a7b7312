#include "editor/field_enabling.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QWidget>
#include <array>
#include <initializer_list>

#include "editor/main_window.h"
#include "forms/control_table.h"
#include "images/modbuffer.h"
#include "images/version.h"

namespace kv {
namespace {

constexpr std::array<const char*, 6> kInputs = {"e1", "e2", "e3", "w1", "w2", "gp"};
constexpr std::array<const char*, 6> kSignals = {"e4", "ti", "te", "ak", "vs", "eq"};

using Names = std::vector<QString>;

// "CB" + input + "_" + function for each input: CBe1_oe, CBe2_oe, ...
Names per_input(const char* prefix, std::initializer_list<const char*> functions,
                const std::array<const char*, 6>& rows = kInputs) {
  Names names;
  for (const char* function : functions)
    for (const char* row : rows)
      names.push_back(
          QStringLiteral("%1%2_%3").arg(from_utf8(prefix), from_utf8(row), from_utf8(function)));
  return names;
}

Names elements(const char* array, int first, int last) {
  Names names;
  for (int i = first; i <= last; ++i) names.push_back(control_name(array, i));
  return names;
}

Names list(std::initializer_list<const char*> items) {
  Names names;
  for (const char* item : items) names.push_back(from_utf8(item));
  return names;
}

Names join(std::initializer_list<Names> parts) {
  Names names;
  for (const Names& part : parts) names.insert(names.end(), part.begin(), part.end());
  return names;
}

const Names kInputNames = list({"Txte1", "Txte2", "Txte3", "Txtw1", "Txtw2", "Txtgp"});
const Names kSignalNames = list({"Txte4", "Txtti", "Txtte", "Txtak", "Txtvs", "Txteq"});
const Names kOutputNames = list({"Txta1", "Txta2", "TxtAUS", "TxtAN", "TxtKORVELINE"});
const Names kCounters =
    list({"Txtprogstart", "Txtwarmstart", "Txtwshutdown", "Txtwpsteht", "Txtwempfangsprobleme",
          "Txtwnoint", "Txtmodemerror1", "Txtmodemerror2", "Txtmodemerror3", "Txtempfangsprobleme",
          "Txterr_sms_senden"});
const Names kImpulses = list({"Txtimp1", "Txtimp2", "Txtimp3"});
const Names kPhoneFlagsUser = join({elements("CB_r1", 0, 5), elements("CB_r2", 0, 5)});
const Names kPhoneFlagsShown = join({elements("CB_r3", 0, 5), elements("CB_r4", 0, 5)});

// The GPS row of tab 0: shown only for the module model with a GPS receiver.
const Names kGpsRow = list({"Label17(5)", "Txtgp", "CBgp_oe", "CBgp_al", "CBgp_a1", "CBgp_a2",
                            "CBgp_fr1", "CBgp_fr2", "CBgp_fr3", "CBgp_fl", "CBgp_za", "CBgp_bz",
                            "TxTgp_el", "TxTgp_er", "TxTgp_et", "TxTgp_etz"});

Condition always() {
  return {Gate::Always, 0};
}
Condition rom(int build) {
  return {Gate::RomBuild, build};
}
Condition eep(int build) {
  return {Gate::EepBuild, build};
}

bool holds(const Condition& c) {
  const ModBuffer& m = modBuffer();
  const int b = build_number(m.versionrom);
  switch (c.gate) {
    case Gate::Always:
      return true;
    case Gate::RomBuild:
      return b >= c.build;
    case Gate::EepBuild:
      return build_number(m.versioneep) >= c.build;
    case Gate::RomBuildExactly:
      return b == c.build;
    case Gate::RomBuildOnKV80p:
      return b >= c.build && m.hw == "KV80p";
  }
  return false;
}

QWidget* widget(const QString& name) {
  return frmMain().control<QWidget>(name);
}

// Text fields and the direct-SMS button carry a background colour; check boxes, the
// scroll bar and labels only an enabled state or a visibility.
bool coloured(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) != nullptr ||
         qobject_cast<const QPushButton*>(w) != nullptr;
}

QPalette::ColorRole colour_role(const QWidget* w) {
  return qobject_cast<const QPushButton*>(w) != nullptr ? QPalette::Button : QPalette::Base;
}

void set_colour(QWidget* w, FieldColour colour) {
  if (!coloured(w)) return;
  QPalette palette = w->palette();
  const QColor value = field_colour_value(colour);
  const QPalette::ColorRole role = colour_role(w);
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    palette.setColor(group, role, value);
  // A text field shows its colour as it is; a locked button is filled darker still, as
  // every disabled button of the program is, since it has no caption to grey.
  if (role == QPalette::Button)
    palette.setColor(QPalette::Disabled, role, disabled_fill(value, role));
  w->setPalette(palette);
}

void lock(const QString& name, FieldColour colour) {
  QWidget* w = widget(name);
  if (w == nullptr) return;
  w->setEnabled(false);
  set_colour(w, colour);
}

void unlock(const QString& name) {
  QWidget* w = widget(name);
  if (w == nullptr) return;
  w->setEnabled(true);
  set_colour(w, FieldColour::Window);
}

void show(const QString& name, bool visible) {
  if (QWidget* w = widget(name)) w->setHidden(!visible);
}

}  // namespace

QColor field_colour_value(FieldColour colour) {
  switch (colour) {
    case FieldColour::Window:
      return QApplication::palette().color(QPalette::Active, QPalette::Base);
    case FieldColour::InactiveBorder:
      return QApplication::palette().color(QPalette::Active, QPalette::Window);
    case FieldColour::Grey:
      return QColor(192, 192, 192);
  }
  return {};
}

QColor field_colour(const QWidget* w) {
  return w->palette().color(QPalette::Active, colour_role(w));
}

const std::vector<QString>& editor_controls() {
  static const Names names = join({
      kInputNames,
      list({"Txtdb1", "Txtdb2", "Txtdb3", "Txtdbz", "Txtdbz1"}),
      kImpulses,
      per_input("CB", {"oe", "al", "a1", "a2", "fr1", "fr2", "fr3", "fl", "za", "bz"}),
      per_input("TxT", {"el", "er"}),
      list({"CBut_e1(0)"}),
      kSignalNames,
      per_input("Txt", {"ug", "og"}, kSignals),
      elements("Txt_e4", 0, 3),
      list({"Txtti_offset", "Txtte_offset"}),
      per_input("Txt", {"mi", "ma"}, kSignals),
      per_input("CB", {"al", "a1", "a2"}, kSignals),
      kOutputNames,
      elements("Txtr", 0, 5),
      elements("Txtri", 0, 5),
      kPhoneFlagsUser,
      kPhoneFlagsShown,
      list({"VScroll_rn", "Txtea", "Txtez", "Txtsz", "CBtsz", "CBec", "TxTupi", "TxTspi",
            "Txtguthaben", "Txtcent_pro_sms", "Txtguthabenwarnung", "CBpu", "CBup", "CBrf"}),
      kCounters,
      per_input("TxT", {"et", "etz"}),
      list({"TxtDatenlogger"}),
  });
  return names;
}

const std::vector<EnableRule>& enable_rules() {
  // The first two direct commands and the first ring-count limit exist from builds 16 and
  // 17 on; below, an entry there would never reach the module, so they stay locked and
  // grey like the third command and the S0 resolutions of builds that lack those.
  static const std::vector<EnableRule> rules = {
      {kInputNames, always()},
      {list({"Txtdb1"}), rom(16), true},
      {list({"Txtdb2", "Txtdbz"}), rom(17), true},
      {list({"Txtdb3", "Txtdbz1"}), rom(21), true},
      {join({per_input("CB", {"oe", "al", "a1", "a2"}), list({"CBe2_fr1", "CBe3_fr1"})}), always()},
      {list({"CBw1_fr1", "CBw2_fr1", "CBgp_fr1"}), rom(14)},
      {list({"CBe1_fr2", "CBe3_fr2", "CBe1_fr3", "CBe2_fr3"}), always()},
      {per_input("CB", {"fl"}), rom(9)},
      {per_input("CB", {"za", "bz"}), always()},
      {per_input("TxT", {"el", "er"}), rom(9)},
      {list({"CBut_e1(0)"}), rom(12)},
      {join({kSignalNames, per_input("Txt", {"ug", "og"}, kSignals)}), always()},
      {elements("Txt_e4", 0, 3), rom(22)},
      {join({list({"Txtti_offset", "Txtte_offset"}), per_input("Txt", {"mi", "ma"}, kSignals),
             per_input("CB", {"al", "a1", "a2"}, kSignals), kOutputNames, elements("Txtr", 0, 5)}),
       always()},
      {join({kPhoneFlagsUser, list({"VScroll_rn"})}), eep(23)},
      {list({"Txtea", "Txtez", "Txtsz", "CBtsz", "CBec", "TxTupi", "TxTspi"}), always()},
      {list({"Txtguthaben", "Txtcent_pro_sms", "Txtguthabenwarnung"}), rom(9)},
      {list({"CBpu", "CBup", "CBrf"}), rom(10)},
      {kCounters, always()},
      {per_input("TxT", {"et", "etz"}), rom(11)},
      {list({"TxtDatenlogger"}), rom(24)},
      {kImpulses, rom(25), true},
  };
  return rules;
}

const std::vector<ShowRule>& show_rules() {
  static const std::vector<ShowRule> rules = {
      {list({"Label17(26)", "Label17(27)"}), rom(21), true},
      {kGpsRow, {Gate::RomBuildOnKV80p, 14}, true},
      {list({"Label17(23)", "Txtdb1"}), {Gate::RomBuildExactly, 16}},
      {list({"Label17(23)", "Txtdb1", "Label17(24)", "Txtdb2", "Label17(25)", "Txtdbz"}), rom(17)},
      {list({"Label17(26)", "Txtdb3", "Label17(27)", "Txtdbz1"}), rom(21)},
      {list({"Label4(24)"}), rom(24)},
      {list({"Label17(28)", "Label17(29)", "Label17(30)"}), rom(25), true},
  };
  return rules;
}

void edit_not_allowed() {
  modBuffer().eeplen = 0;
  for (const QString& name : editor_controls()) lock(name, FieldColour::InactiveBorder);
  // The rows of the third direct command and the S0 resolutions come back into view for
  // a build that has them; locking never hides anything.
  if (holds(rom(21)))
    for (const char* name : {"Txtdb3", "Txtdbz1", "Label17(26)", "Label17(27)", "Txtimp1",
                             "Txtimp2", "Txtimp3", "Label17(28)", "Label17(29)", "Label17(30)"})
      show(from_utf8(name), true);
}

void edit_allowed() {
  edit_not_allowed();
  for (const EnableRule& rule : enable_rules()) {
    const bool on = holds(rule.when);
    for (const QString& name : rule.controls) {
      if (on)
        unlock(name);
      else if (rule.grey_without)
        lock(name, FieldColour::Grey);
    }
  }
  // The user PIN follows its switch from the build that has the switch.
  CBup_Click();
  for (const ShowRule& rule : show_rules()) {
    const bool on = holds(rule.when);
    if (!on && !rule.hide_without) continue;
    for (const QString& name : rule.controls) show(name, on);
  }
}

void CBup_Click() {
  if (build_number(modBuffer().versionrom) < 10) return;
  auto* up = frmMain().control<QCheckBox>("CBup");
  QWidget* upi = widget(QStringLiteral("TxTupi"));
  if (up == nullptr || upi == nullptr) return;
  upi->setEnabled(up->isChecked());
}

}  // namespace kv
