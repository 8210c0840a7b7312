#pragma once
// The transfer's access to the editor controls of the main window, by system name and,
// for control arrays, by element. Texts go in and out as the program keeps them, bytes in
// the Windows-1252 code page. Every call reports whether the window has such a control,
// so a transfer step without its control is skipped like any other failing step.
//
// Setting a check box's value or the scroll bar's position runs the handlers that the
// editor connects to them (toggled, valueChanged) when the value changes, as a click or
// a drag by the user would; setting a text runs no field check.
#include <optional>
#include <string>

namespace kv {

// Text boxes.
std::optional<std::string> editor_text(const char* name, int index = -1);
bool set_editor_text(const char* name, const std::string& text, int index = -1);
// Marks a text box's text as not typed by the user, so no handler takes it as an entry.
bool forget_typed_text(const char* name, int index = -1);

// Check boxes: 0 unchecked, 1 checked, 2 greyed.
std::optional<int> editor_value(const char* name, int index = -1);
bool set_editor_value(const char* name, int value, int index = -1);

// Enabled state of any control.
bool enable_editor_control(const char* name, bool on, int index = -1);

// The phone list's scroll bar: largest position, and position.
bool set_scroll_max(const char* name, int maximum);
bool set_scroll_value(const char* name, int value);

}  // namespace kv
