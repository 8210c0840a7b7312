#include "editor/field_families.h"

#include <QCheckBox>
#include <QLineEdit>
#include <array>
#include <cmath>
#include <functional>
#include <map>

#include "editor/editor_vars.h"
#include "editor/field_checks.h"
#include "editor/main_window.h"
#include "editor/phone_list.h"
#include "forms/win1252.h"
#include "images/module_values.h"
#include "platform/vb.h"

namespace kv {
namespace {

constexpr std::array<const char*, 6> kInputs = {"e1", "e2", "e3", "w1", "w2", "gp"};
constexpr std::array<const char*, 6> kSignals = {"e4", "ti", "te", "ak", "vs", "eq"};

// The handler shapes: a number check, a text check, the time-unit letter, a ring count.
enum class Shape { Isnum, Isnum999, Isalphanum, IsalphaKommaDb, IsalphaEmail, Unit, Ring };

using Variable = std::function<EdValue&()>;

struct FieldRule {
  Shape shape;
  int32_t first = 0;   // isnum: lower limit; the others: maximum length
  int32_t second = 0;  // isnum: upper limit
  Variable variable;
  std::string ModuleValues::*module_value = nullptr;  // prepaid and data-logger fields
};

Variable member(EdValue EditorVars::*m) {
  return [m]() -> EdValue& { return editor_vars().*m; };
}
template <size_t N>
Variable element(std::array<EdValue, N> EditorVars::*array, size_t index) {
  return [array, index]() -> EdValue& { return (editor_vars().*array)[index]; };
}

const std::map<QString, FieldRule>& rules() {
  static const std::map<QString, FieldRule> table = [] {
    std::map<QString, FieldRule> t;
    using V = EditorVars;

    // Per input: event count, clear time, trigger time, time unit.
    for (size_t i = 0; i < kInputs.size(); ++i) {
      const QString row = from_utf8(kInputs[i]);
      t[QStringLiteral("TxT%1_el").arg(row)] = {Shape::Isnum, 1, 255, element(&V::s_el, i)};
      t[QStringLiteral("TxT%1_er").arg(row)] = {Shape::Isnum, 0, 65535, element(&V::s_er, i)};
      t[QStringLiteral("TxT%1_et").arg(row)] = {Shape::Isnum, 0, 65535, element(&V::s_et, i)};
      t[QStringLiteral("TxT%1_etz").arg(row)] = {Shape::Unit, 0, 0, element(&V::s_etz, i)};
    }

    struct Number {
      const char* name;
      EdValue V::*variable;
      int32_t lower, upper;
      std::string ModuleValues::*module_value;
    };
    const Number numbers[] = {
        {"Txtimp1", &V::s_Txtimp1, 0, 60000, nullptr},
        {"Txtimp2", &V::s_Txtimp2, 0, 60000, nullptr},
        {"Txtimp3", &V::s_Txtimp3, 0, 60000, nullptr},
        {"Txtti_offset", &V::s_Txtti_offset, -5, 5, nullptr},
        {"Txtte_offset", &V::s_Txtte_offset, -5, 5, nullptr},
        {"Txtez", &V::s_Txtez, 0, 999, nullptr},
        {"Txtsz", &V::s_Txtsz, 0, 999, nullptr},
        {"Txtprogstart", &V::s_Txtprogstart, 0, 65535, nullptr},
        {"Txtwarmstart", &V::s_Txtwarmstart, 0, 65535, nullptr},
        {"Txtwshutdown", &V::s_Txtwshutdown, 0, 65535, nullptr},
        {"Txtwpsteht", &V::s_Txtwpsteht, 0, 65535, nullptr},
        {"Txtwempfangsprobleme", &V::s_Txtwempfangsprobleme, 0, 65535, nullptr},
        {"Txtwnoint", &V::s_Txtwnoint, 0, 65535, nullptr},
        {"Txtmodemerror1", &V::s_Txtmodemerror1, 0, 65535, nullptr},
        {"Txtmodemerror2", &V::s_Txtmodemerror2, 0, 65535, nullptr},
        {"Txtmodemerror3", &V::s_Txtmodemerror3, 0, 65535, nullptr},
        {"Txterr_sms_senden", &V::s_Txterr_sms_senden, 0, 65535, nullptr},
        {"Txtempfangsprobleme", &V::s_Txtempfangsprobleme, 10, 65535, nullptr},
        {"Txtguthaben", &V::s_Txtguthaben, 0, 65535, &ModuleValues::iguthaben},
        {"Txtcent_pro_sms", &V::s_Txtcent_pro_sms, 0, 255, &ModuleValues::icent_pro_sms},
        {"Txtguthabenwarnung", &V::s_Txtguthabenwarnung, 0, 65535, &ModuleValues::iguthabenwarnung},
        {"TxtDatenlogger", &V::s_TxtDatenlogger, 0, 36000, &ModuleValues::idatenlogger},
    };
    for (const Number& n : numbers)
      t[from_utf8(n.name)] = {Shape::Isnum, n.lower, n.upper, member(n.variable), n.module_value};

    // The scaling points of e4 and the limits of the analog signals: at most 4 characters.
    for (size_t i = 0; i < 4; ++i)
      t[control_name("Txt_e4", i)] = {Shape::Isnum999, 4, 0, element(&V::s_Txt_e4, i)};
    const std::array<std::array<EdValue V::*, 4>, 6> limits = {{
        {&V::s_Txte4_ug, &V::s_Txte4_og, &V::s_Txte4_mi, &V::s_Txte4_ma},
        {&V::s_Txtti_ug, &V::s_Txtti_og, &V::s_Txtti_mi, &V::s_Txtti_ma},
        {&V::s_Txtte_ug, &V::s_Txtte_og, &V::s_Txtte_mi, &V::s_Txtte_ma},
        {&V::s_Txtak_ug, &V::s_Txtak_og, &V::s_Txtak_mi, &V::s_Txtak_ma},
        {&V::s_Txtvs_ug, &V::s_Txtvs_og, &V::s_Txtvs_mi, &V::s_Txtvs_ma},
        {&V::s_Txteq_ug, &V::s_Txteq_og, &V::s_Txteq_mi, &V::s_Txteq_ma},
    }};
    const std::array<const char*, 4> kinds = {"ug", "og", "mi", "ma"};
    for (size_t s = 0; s < kSignals.size(); ++s)
      for (size_t k = 0; k < kinds.size(); ++k)
        t[QStringLiteral("Txt%1_%2").arg(from_utf8(kSignals[s]), from_utf8(kinds[k]))] = {
            Shape::Isnum999, 4, 0, member(limits[s][k])};

    struct Text {
      const char* name;
      EdValue V::*variable;
      Shape shape;
      int32_t max_len;
    };
    const Text texts[] = {
        {"Txte1", &V::s_Txte1, Shape::Isalphanum, 10},
        {"Txte2", &V::s_Txte2, Shape::Isalphanum, 10},
        {"Txte3", &V::s_Txte3, Shape::Isalphanum, 10},
        {"Txtw1", &V::s_Txtw1, Shape::Isalphanum, 10},
        {"Txtw2", &V::s_Txtw2, Shape::Isalphanum, 10},
        {"Txtgp", &V::s_Txtgp, Shape::Isalphanum, 10},
        {"Txte4", &V::s_Txte4, Shape::Isalphanum, 10},
        {"Txtti", &V::s_Txtti, Shape::Isalphanum, 10},
        {"Txtte", &V::s_Txtte, Shape::Isalphanum, 10},
        {"Txtak", &V::s_Txtak, Shape::Isalphanum, 10},
        {"Txtvs", &V::s_Txtvs, Shape::Isalphanum, 10},
        {"Txteq", &V::s_Txteq, Shape::Isalphanum, 10},
        {"TxtKORVELINE", &V::s_TxtKORVELINE, Shape::Isalphanum, 10},
        {"Txta1", &V::s_Txta1, Shape::Isalphanum, 10},
        {"Txta2", &V::s_Txta2, Shape::Isalphanum, 10},
        {"TxtAUS", &V::s_TxtAUS, Shape::Isalphanum, 10},
        {"TxtAN", &V::s_TxtAN, Shape::Isalphanum, 10},
        {"Txtdb1", &V::s_Txtdb1, Shape::IsalphaKommaDb, 30},
        {"Txtdb2", &V::s_Txtdb2, Shape::IsalphaKommaDb, 30},
        {"Txtdb3", &V::s_Txtdb3, Shape::IsalphaKommaDb, 30},
        {"Txtea", &V::s_Txtea, Shape::IsalphaEmail, 30},
        {"Txtdbz", &V::s_Txtdbz, Shape::Ring, 0},
        {"Txtdbz1", &V::s_Txtdbz1, Shape::Ring, 0},
    };
    for (const Text& x : texts) t[from_utf8(x.name)] = {x.shape, x.max_len, 0, member(x.variable)};
    return t;
  }();
  return table;
}

// A ring-count limit is taken by the number it begins with and kept as typed: 0, numbers
// above 15 and numbers too large to hold are refused. Negative numbers pass; the image
// keeps its stored count for any value outside a byte.
bool ring_count_allowed(const std::string& text) {
  const double value = Val(text);
  return std::isfinite(value) && value != 0 && value <= 15;
}

bool text_check(Shape shape, const std::string& text, int32_t max_len) {
  switch (shape) {
    case Shape::Isalphanum:
      return isalphanum(text, max_len) == 1;
    case Shape::IsalphaKommaDb:
      return isalpha_komma_db(text, max_len) == 1;
    case Shape::IsalphaEmail:
      return isalpha_email(text, max_len) == 1;
    case Shape::Unit:
      return text == "s" || text == "m" || text == "h";
    case Shape::Ring:
      return ring_count_allowed(text);
    default:
      return false;
  }
}

void run_rule(QLineEdit* edit, const FieldRule& rule) {
  const std::optional<std::string> typed = field_text(edit);
  EdValue& variable = rule.variable();
  switch (rule.shape) {
    case Shape::Isnum:
    case Shape::Isnum999: {
      // A character outside the code page is refused like any other wrong character.
      const std::string shown = !typed ? variable.text()
                                : rule.shape == Shape::Isnum
                                    ? isnum(*typed, variable, rule.first, rule.second)
                                    : isnum999(*typed, rule.first, variable);
      set_field_text(edit, shown);
      if (rule.module_value != nullptr) module_values().*rule.module_value = shown;
      return;
    }
    default:
      if (typed && text_check(rule.shape, *typed, rule.first))
        variable = EdValue(*typed);
      else
        set_field_text(edit, variable.text());
      return;
  }
}

// Exclusions: checking the box on the left unchecks the boxes on the right, in this order.
struct Exclusion {
  QString box;
  std::vector<QString> unchecks;
};

const std::vector<Exclusion>& exclusions() {
  static const std::vector<Exclusion> table = [] {
    std::vector<Exclusion> t;
    // The function-select boxes by which other inputs arm each input.
    const std::map<QString, std::vector<const char*>> arming = {
        {"e1", {"fr2", "fr3"}}, {"e2", {"fr1", "fr3"}}, {"e3", {"fr1", "fr2"}},
        {"w1", {"fr1"}},        {"w2", {"fr1"}},        {"gp", {"fr1"}}};
    for (const char* name : kInputs) {
      const QString input = from_utf8(name);
      auto box = [&input](const char* function) {
        return QStringLiteral("CB%1_%2").arg(input, from_utf8(function));
      };
      const QString fl = box("fl"), za = box("za"), bz = box("bz");
      t.push_back({fl, {za, bz}});
      t.push_back({za, {bz, fl}});
      t.push_back({bz, {za, fl}});
      t.push_back({box("oe"), {fl}});
      for (const char* fr : arming.at(input)) t.push_back({box(fr), {fl}});
    }
    return t;
  }();
  return table;
}

}  // namespace

std::optional<std::string> field_text(const QLineEdit* edit) {
  const QString text = edit->text();
  std::string bytes = to_cp1252(text);
  if (from_cp1252(bytes) != text) return std::nullopt;
  return bytes;
}

void set_field_text(QLineEdit* edit, const std::string& bytes) {
  edit->setText(from_cp1252(bytes));
}

std::vector<QString> checked_fields() {
  std::vector<QString> names;
  for (const auto& [name, rule] : rules()) names.push_back(name);
  return names;
}

bool field_LostFocus(const QString& name) {
  const auto it = rules().find(name);
  if (it == rules().end()) return false;
  if (auto* edit = loaded_control<QLineEdit>(name)) run_rule(edit, it->second);
  return true;
}

std::vector<QString> exclusion_boxes() {
  std::vector<QString> names;
  for (const Exclusion& e : exclusions()) names.push_back(e.box);
  return names;
}

void exclusion_Click(const QString& box) {
  for (const Exclusion& e : exclusions()) {
    if (e.box != box) continue;
    auto* self = loaded_control<QCheckBox>(box);
    if (self == nullptr || !self->isChecked()) return;
    for (const QString& other : e.unchecks)
      if (auto* partner = loaded_control<QCheckBox>(other)) partner->setChecked(false);
    return;
  }
}

void SSTab1_Click(int PreviousTab) {
  switch (PreviousTab) {
    case 0:
      for (const char* name :
           {"Txte1", "Txte2", "Txte3", "Txtw1", "Txtw2", "Txtgp", "Txtdb1", "Txtdb2", "Txtdb3"})
        field_LostFocus(from_utf8(name));
      return;
    case 1:
      for (const char* name : {"Txte4", "Txtti", "Txtte", "Txtak", "Txtvs", "Txteq"})
        field_LostFocus(from_utf8(name));
      return;
    case 2:
      for (int i = 0; i < 6; ++i) Txtr_LostFocus(i);
      for (const char* name : {"Txta1", "Txta2", "TxtAUS", "TxtAN", "TxtKORVELINE"})
        field_LostFocus(from_utf8(name));
      return;
    default:
      return;
  }
}

}  // namespace kv
