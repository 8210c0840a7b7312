#include "transfer/editor_controls.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>

#include "editor/main_window.h"
#include "forms/win1252.h"

namespace kv {
std::optional<std::string> editor_text(const char* name, int index) {
  auto* box = loaded_control<QLineEdit>(name, index);
  if (box == nullptr) return std::nullopt;
  return to_cp1252(box->text());
}

bool set_editor_text(const char* name, const std::string& text, int index) {
  auto* box = loaded_control<QLineEdit>(name, index);
  if (box == nullptr) return false;
  box->setText(from_cp1252(text));
  return true;
}

bool forget_typed_text(const char* name, int index) {
  auto* box = loaded_control<QLineEdit>(name, index);
  if (box == nullptr) return false;
  box->setModified(false);
  return true;
}

std::optional<int> editor_value(const char* name, int index) {
  auto* box = loaded_control<QCheckBox>(name, index);
  if (box == nullptr) return std::nullopt;
  switch (box->checkState()) {
    case Qt::Checked:
      return 1;
    case Qt::PartiallyChecked:
      return 2;
    default:
      return 0;
  }
}

bool set_editor_value(const char* name, int value, int index) {
  auto* box = loaded_control<QCheckBox>(name, index);
  if (box == nullptr) return false;
  box->setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
  return true;
}

bool enable_editor_control(const char* name, bool on, int index) {
  auto* widget = loaded_control<QWidget>(name, index);
  if (widget == nullptr) return false;
  widget->setEnabled(on);
  return true;
}

bool set_scroll_max(const char* name, int maximum) {
  auto* bar = loaded_control<QScrollBar>(name, -1);
  if (bar == nullptr) return false;
  bar->setMaximum(maximum);
  return true;
}

bool set_scroll_value(const char* name, int value) {
  auto* bar = loaded_control<QScrollBar>(name, -1);
  if (bar == nullptr) return false;
  bar->setValue(value);
  return true;
}

}  // namespace kv
