#include "platform/window_port.h"

#include <map>
#include <set>

#include "platform/end_program.h"

namespace kv {

void SilentWindow::set_lamp(Lamp lamp, bool on) {
  lamps[lamp] = on;
}
bool SilentWindow::lamp(Lamp lamp) const {
  auto it = lamps.find(lamp);
  return it != lamps.end() && it->second;
}
void SilentWindow::set_caption(const std::string& control, const std::string& text, bool) {
  captions[control] = text;
}
std::string SilentWindow::caption(const std::string& control) const {
  auto it = captions.find(control);
  return it == captions.end() ? std::string{} : it->second;
}
void SilentWindow::set_enabled(const std::string& control, bool on) {
  if (on)
    disabled.erase(control);
  else
    disabled.insert(control);
}
bool SilentWindow::enabled(const std::string& control) const {
  return !disabled.count(control);
}
void SilentWindow::set_tooltip(const std::string&, const std::string&) {}
void SilentWindow::set_window_caption(const std::string& text) {
  window_title = text;
}
std::string SilentWindow::window_caption() const {
  return window_title;
}
int SilentWindow::show_message(const std::string&, const std::string&, const std::string&, bool) {
  return 0;
}
MessageBoxAnswer SilentWindow::message_box(const std::string&, const std::string&,
                                           MessageBoxButtons buttons) {
  return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::Yes : MessageBoxAnswer::Ok;
}
void SilentWindow::set_busy_pointer(bool) {}
void SilentWindow::unload() {}

namespace {

WindowPort*& attached() {
  static WindowPort* port = nullptr;
  return port;
}

}  // namespace

WindowPort& window() {
  static SilentWindow silent;
  return attached() != nullptr ? *attached() : silent;
}

void attach_window(WindowPort* port) {
  attached() = port;
}

void set_enabled_all(std::initializer_list<const char*> controls, bool enabled) {
  for (const char* control : controls) window().set_enabled(control, enabled);
}

void unload_main_window(int exit_code) {
  window().unload();
  end_program(exit_code);
}

}  // namespace kv
