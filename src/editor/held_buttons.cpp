/*
 * Disables controls for the life of a holder object and restores them when it ends. HeldButtons
 * records each button's state by its position in kCommandButtons; HeldEditor records just the
 * pages it disabled itself.
 */
#include "editor/held_buttons.h"

#include <QTabWidget>

#include "editor/main_window.h"
#include "platform/window_port.h"

namespace kv {

HeldButtons::HeldButtons(std::string showing_progress)
    : showing_progress_(std::move(showing_progress)) {
  WindowPort& w = window();
  for (const char* button : kCommandButtons) {
    // Recorded for the exempt button too, so that index k in release() matches kCommandButtons.
    enabled_.push_back(w.enabled(button));
    if (button != showing_progress_) w.set_enabled(button, false);
  }
}

HeldButtons::~HeldButtons() {
  release();
}

void HeldButtons::release() {
  // The destructor calls this again; a second pass would overwrite states set since the first.
  if (released_) return;
  released_ = true;
  WindowPort& w = window();
  for (size_t k = 0; k < kCommandButtons.size(); ++k)
    if (kCommandButtons[k] != showing_progress_) w.set_enabled(kCommandButtons[k], enabled_[k]);
}

namespace {

constexpr int kEditorTabs = 3;  // the Programmer tab follows them

}  // namespace

HeldEditor::HeldEditor() {
  if (!frmMain_loaded()) return;
  QTabWidget* tabs = frmMain().SSTab1();
  for (int k = 0; k < kEditorTabs && k < tabs->count(); ++k) {
    QWidget* page = tabs->widget(k);
    // A tab that is held already (the code update's parameter write) stays with its holder.
    if (page == nullptr || !page->isEnabledTo(tabs)) continue;
    page->setEnabled(false);
    held_.emplace_back(page);
  }
}

HeldEditor::~HeldEditor() {
  // A page deleted meanwhile has left a null pointer.
  for (const QPointer<QWidget>& page : held_)
    if (page) page->setEnabled(true);
}

}  // namespace kv
