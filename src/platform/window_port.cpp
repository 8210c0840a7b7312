#include "platform/window_port.h"

#include <map>
#include <set>

#include "platform/end_program.h"

namespace kv {
namespace {

// Keeps what was set so that reads give back what was written; shows nothing.
class SilentWindow final : public WindowPort {
 public:
  void set_lamp(Lamp lamp, bool on) override { lamps_[lamp] = on; }
  bool lamp(Lamp lamp) const override {
    auto it = lamps_.find(lamp);
    return it != lamps_.end() && it->second;
  }
  void set_caption(const std::string& control, const std::string& text, bool) override {
    captions_[control] = text;
  }
  std::string caption(const std::string& control) const override {
    auto it = captions_.find(control);
    return it == captions_.end() ? std::string{} : it->second;
  }
  void set_enabled(const std::string& control, bool on) override {
    if (on)
      disabled_.erase(control);
    else
      disabled_.insert(control);
  }
  bool enabled(const std::string& control) const override { return !disabled_.count(control); }
  void set_tooltip(const std::string&, const std::string&) override {}
  void set_window_caption(const std::string& text) override { caption_ = text; }
  std::string window_caption() const override { return caption_; }
  int show_message(const std::string&, const std::string&, const std::string&, bool) override {
    return 0;
  }
  MessageBoxAnswer message_box(const std::string&, const std::string&,
                               MessageBoxButtons buttons) override {
    return buttons == MessageBoxButtons::YesNo ? MessageBoxAnswer::Yes : MessageBoxAnswer::Ok;
  }
  void set_busy_pointer(bool) override {}
  void unload() override {}

 private:
  std::map<Lamp, bool> lamps_;
  std::map<std::string, std::string> captions_;
  std::set<std::string> disabled_;
  std::string caption_;
};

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
