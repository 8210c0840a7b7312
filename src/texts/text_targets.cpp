#include "texts/text_targets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStatusBar>

#include "dialogs/frm_values.h"
#include "editor/main_window.h"
#include "forms/win1252.h"
#include "images/modbuffer.h"
#include "images/version.h"
#include "platform/msg_strings.h"
#include "texts/texts.h"

namespace kv {

namespace {
std::function<void(const WriteDialogTexts&)>& write_target() {
  static std::function<void(const WriteDialogTexts&)> target;
  return target;
}
}  // namespace

WriteDialogTexts& frmEEPtoFi_texts() {
  static WriteDialogTexts texts;
  return texts;
}

void set_frmEEPtoFi_texts_target(std::function<void(const WriteDialogTexts&)> target) {
  write_target() = std::move(target);
}

namespace texts {

void caption(const char* name, int index, const QString& text) {
  QObject* object = frmMain().find_control(control_name(name, index));
  if (auto* label = qobject_cast<QLabel*>(object))
    label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(object))
    button->setText(text);
}

void tooltip(const char* name, int index, const QString& text) {
  if (auto* widget = frmMain().control<QWidget>(name, index)) widget->setToolTip(text);
}

QString tooltip_of(const char* name, int index) {
  auto* widget = frmMain().control<QWidget>(name, index);
  return widget != nullptr ? widget->toolTip() : QString();
}

void main_caption(const QString& text) {
  frmMain().setWindowTitle(text);
  msg().title = to_cp1252(frmMain().windowTitle());
}

void status_bar_tooltip(const QString& text) {
  frmMain().sbStatusBar()->setToolTip(text);
}

int texts_build() {
  return build_number(modBuffer().versionrom);
}

void value_prompts(const QString& serial_prompt, const QString& spi_prompt) {
  frmserialnumber().Label1->setText(serial_prompt);
  frmspi().Label1->setText(spi_prompt);
}

void write_dialog(const QString& caption_text, const QString& button, const QString& label) {
  WriteDialogTexts& t = frmEEPtoFi_texts();
  t = {caption_text.toStdString(), button.toStdString(), label.toStdString()};
  if (write_target()) write_target()(t);
}

std::string bytes(const QString& text) {
  return to_cp1252(text);
}

}  // namespace texts
}  // namespace kv
