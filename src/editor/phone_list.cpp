#include "editor/phone_list.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <optional>

#include "editor/editor_vars.h"
#include "editor/field_families.h"
#include "editor/main_window.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/version.h"
#include "platform/vb.h"

namespace kv {
namespace {

constexpr int kRows = 6;
constexpr size_t kShortestNumber = 3;

template <class T>
T* row_control(const char* name, int index) {
  if (index < 0 || index >= kRows) return nullptr;
  return loaded_control<T>(name, index);
}

bool list_form() {
  return build_number(modBuffer().versioneep) >= kFirstPhoneListBuild;
}

// The list index (entry number - 1) of the entry that row Index shows, from the row's
// entry number; none when the row or its number is missing or outside the list.
std::optional<size_t> entry_index(int Index) {
  auto* ri = row_control<QLineEdit>("Txtri", Index);
  if (ri == nullptr) return std::nullopt;
  const double n = Val(ri->text().toStdString());
  if (!(n >= 1 && n <= kPhoneListEntries)) return std::nullopt;
  return static_cast<size_t>(n) - 1;
}

void flag_click(const char* box, uint8_t bit, int Index) {
  auto* cb = row_control<QCheckBox>(box, Index);
  const std::optional<size_t> k = entry_index(Index);
  if (cb == nullptr || !k) return;
  uint8_t& flags = editor_vars().rn_flags[*k];
  if (cb->isChecked())
    flags = static_cast<uint8_t>(flags | bit);
  else
    flags = static_cast<uint8_t>(flags & ~bit);
}

bool digits_only(const std::string& text) {
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

void VScroll_rn_Change() {
  auto* scroll = loaded_control<QScrollBar>("VScroll_rn");
  if (scroll == nullptr) return;
  // A click or a key on the scroll bar takes the focus from the row, whose check then runs
  // first; the mouse wheel pages while the row the user is typing in keeps the focus:
  // check what was typed before the row shows another entry. A list load moves the scroll
  // bar from a command button, with no row in the focus.
  for (int i = 0; i < kRows; ++i)
    if (auto* r = row_control<QLineEdit>("Txtr", i);
        r != nullptr && r->hasFocus() && r->isModified())
      Txtr_LostFocus(i);

  int entry = scroll->value();
  for (int i = 0; i < kRows; ++i, ++entry) {
    auto* ri = row_control<QLineEdit>("Txtri", i);
    auto* r = row_control<QLineEdit>("Txtr", i);
    if (ri == nullptr || r == nullptr) continue;
    if (entry < 1 || entry > kPhoneListEntries) continue;
    const auto k = static_cast<size_t>(entry - 1);
    ri->setText(QString::number(entry));
    set_field_text(r, editor_vars().rn_nummer[k]);
    // Each box's handler writes its bit back into the entry just shown: no change.
    const uint8_t flags = editor_vars().rn_flags[k];
    const std::pair<const char*, uint8_t> boxes[] = {
        {"CB_r4", 8}, {"CB_r3", 4}, {"CB_r2", 2}, {"CB_r1", 1}};
    for (const auto& [name, bit] : boxes)
      if (auto* cb = row_control<QCheckBox>(name, i)) cb->setChecked((flags & bit) != 0);
  }
}

void CB_r1_Click(int Index) {
  flag_click("CB_r1", 1, Index);
}
void CB_r2_Click(int Index) {
  flag_click("CB_r2", 2, Index);
}
void CB_r3_Click(int Index) {
  flag_click("CB_r3", 4, Index);
}
void CB_r4_Click(int Index) {
  flag_click("CB_r4", 8, Index);
}

void Txtr_LostFocus(int Index) {
  auto* r = row_control<QLineEdit>("Txtr", Index);
  if (r == nullptr) return;
  EditorVars& v = editor_vars();

  // What the row holds now: the list entry it shows, or below build 23 its own value.
  std::string* entry = nullptr;
  if (list_form()) {
    const std::optional<size_t> k = entry_index(Index);
    if (!k) return;
    entry = &v.rn_nummer[*k];
  }
  auto restore = [&] {
    set_field_text(r, entry != nullptr ? *entry : v.s_Txtr[static_cast<size_t>(Index)].text());
  };
  auto accept = [&](const std::string& number) {
    if (entry != nullptr)
      *entry = number;
    else
      v.s_Txtr[static_cast<size_t>(Index)] = EdValue(number);
  };

  const std::optional<std::string> typed = field_text(r);
  if (!typed) return restore();
  if (typed->empty()) {
    accept({});
    r->setModified(false);
    return;
  }
  const std::string number = Trim(*typed);
  set_field_text(r, number);
  // The longest number is the one a list entry holds.
  if (number.size() >= kShortestNumber && number.size() <= static_cast<size_t>(kPhoneNumberChars) &&
      digits_only(number.substr(1)))
    accept(number);
  else
    restore();
}

}  // namespace kv
