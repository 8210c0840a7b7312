#include "texts/text_targets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStatusBar>
#include <QTabWidget>

#include "dialogs/frm_values.h"
#include "editor/frm_direkt_sms.h"
#include "editor/main_window.h"
#include "forms/win1252.h"
#include "forms/window_registry.h"
#include "images/modbuffer.h"
#include "images/version.h"
#include "platform/msg_strings.h"
#include "texts/texts.h"

namespace kv {

namespace texts {

namespace {

MissedTarget& recorder() {
  static MissedTarget r;
  return r;
}

void missed(const char* window, const QString& control) {
  if (recorder()) recorder()(QString::fromUtf8(window) + QStringLiteral(": ") + control);
}

// A caption goes to a label's or a button's text; nothing else shows one.
bool set_caption_of(QObject* object, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(object)) {
    label->setText(text);
    return true;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(object)) {
    button->setText(text);
    return true;
  }
  return false;
}

// The windows of the layers below the texts are known here; those above register
// themselves. The registry forgets them all when the shared state is reset.
NamedWindow named_window(const char* name) {
  if (!window_registered("frmDirektSMS")) register_window("frmDirektSMS", &frmDirektSMS);
  return window_by_name(name);
}

QWidget* widget_of(const FormControls& controls, const char* name, int index) {
  return controls.control<QWidget>(name, index);
}

}  // namespace

void set_missed_target_recorder(MissedTarget r) {
  recorder() = std::move(r);
}

void reset_text_targets() {
  recorder() = nullptr;
}

void caption(const char* name, int index, const QString& text) {
  if (!set_caption_of(frmMain().find_control(control_name(name, index)), text))
    missed("frmMain", control_name(name, index));
}

void tooltip(const char* name, int index, const QString& text) {
  if (auto* widget = widget_of(frmMain(), name, index))
    widget->setToolTip(text);
  else
    missed("frmMain", control_name(name, index));
}

QString tooltip_of(const char* name, int index) {
  auto* widget = widget_of(frmMain(), name, index);
  if (widget == nullptr) missed("frmMain", control_name(name, index));
  return widget != nullptr ? widget->toolTip() : QString();
}

void select_tab(int tab, const QString& text) {
  QTabWidget* tabs = frmMain().SSTab1();
  if (tab < 0 || tab >= tabs->count()) {
    missed("frmMain", QStringLiteral("SSTab1 tab %1").arg(tab));
    return;
  }
  tabs->setCurrentIndex(tab);
  tabs->setTabText(tabs->currentIndex(), text);
}

void form_caption(const char* window, const char* name, int index, const QString& text) {
  const NamedWindow w = named_window(window);
  if (w.window == nullptr) {
    missed(window, QString());
    return;
  }
  if (*name == '\0') {
    w.window->setWindowTitle(text);
    return;
  }
  if (!set_caption_of(w.controls->find_control(control_name(name, index)), text))
    missed(window, control_name(name, index));
}

void form_tooltip(const char* window, const char* name, int index, const QString& text) {
  const NamedWindow w = named_window(window);
  if (w.window == nullptr) {
    missed(window, QString());
    return;
  }
  if (auto* widget = widget_of(*w.controls, name, index))
    widget->setToolTip(text);
  else
    missed(window, control_name(name, index));
}

QString form_tooltip_of(const char* window, const char* name, int index) {
  const NamedWindow w = named_window(window);
  if (w.window == nullptr) {
    missed(window, QString());
    return {};
  }
  QWidget* widget = widget_of(*w.controls, name, index);
  if (widget == nullptr) missed(window, control_name(name, index));
  return widget != nullptr ? widget->toolTip() : QString();
}

void form_hide(const char* window) {
  const NamedWindow w = named_window(window);
  if (w.window != nullptr)
    w.window->hide();
  else
    missed(window, QString());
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
  form_caption("frmEEPtoFi", "", -1, caption_text);
  form_caption("frmEEPtoFi", "CBut_schreibFi", -1, button);
  form_caption("frmEEPtoFi", "Label1", -1, label);
}

std::string bytes(const QString& text) {
  return to_cp1252(text);
}

}  // namespace texts
}  // namespace kv
