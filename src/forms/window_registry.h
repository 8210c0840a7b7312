#pragma once
// Windows by system name. The text tables sit below some of the windows they relabel (the
// file dialogs live with the commands), so each window's own module registers here how to
// reach it; the text tables then find the window, and its controls, by name. Reaching a
// window creates it when it is not loaded, as touching any window does.
#include <QString>
#include <functional>
#include <string>

#include "forms/control_table.h"

class QWidget;

namespace kv {

struct NamedWindow {
  QWidget* window = nullptr;
  const FormControls* controls = nullptr;
};

// How to reach a window: its one instance, created on first use.
void register_window(const std::string& name, std::function<NamedWindow()> reach);

// Registers a window class W, which is a QWidget and FormControls, by its instance accessor.
template <class W>
void register_window(const std::string& name, W& (*instance)()) {
  register_window(name, [instance]() -> NamedWindow {
    W& w = instance();
    return {&w, &w};
  });
}

bool window_registered(const std::string& name);
// Forgets every registered window (the reset of the shared state).
void reset_window_registry();

// The window (created when it is not loaded); an empty NamedWindow when no module has
// registered one of that name.
NamedWindow window_by_name(const std::string& name);

}  // namespace kv
