#include "editor/held_buttons.h"

#include "platform/window_port.h"

namespace kv {

HeldButtons::HeldButtons(std::string showing_progress)
    : showing_progress_(std::move(showing_progress)) {
  WindowPort& w = window();
  for (const char* button : kCommandButtons) {
    enabled_.push_back(w.enabled(button));
    if (button != showing_progress_) w.set_enabled(button, false);
  }
}

HeldButtons::~HeldButtons() {
  release();
}

void HeldButtons::release() {
  if (released_) return;
  released_ = true;
  WindowPort& w = window();
  for (size_t k = 0; k < kCommandButtons.size(); ++k)
    if (kCommandButtons[k] != showing_progress_) w.set_enabled(kCommandButtons[k], enabled_[k]);
}

}  // namespace kv
