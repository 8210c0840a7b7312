#pragma once
// The one default instance of a window, as every window of the program has it: created
// (loaded) on first use, hidden or unloaded after use, and created anew from its design
// tables when it is used again after an unload. A window that deletes itself (a modeless
// window closed by its user) counts as unloaded.
#include <QPointer>
#include <functional>

namespace kv {

// Every instance, so tests can unload all windows at once.
class FormInstanceBase {
 public:
  FormInstanceBase();
  virtual ~FormInstanceBase();
  FormInstanceBase(const FormInstanceBase&) = delete;
  FormInstanceBase& operator=(const FormInstanceBase&) = delete;

  virtual bool loaded() const = 0;
  virtual void hide() = 0;
  virtual void unload() = 0;
};

// Unloads every window that is loaded (tests; the program's orderly end).
void unload_all_forms();

template <class W>
class FormInstance final : public FormInstanceBase {
 public:
  // Runs once for every newly created window, before anyone else uses it (the handlers
  // that belong to the window from its first moment on).
  using OnLoad = std::function<void(W&)>;
  explicit FormInstance(OnLoad on_load = {}) : on_load_(std::move(on_load)) {}

  W& get() {
    if (window_.isNull()) {
      window_ = new W;
      if (on_load_) on_load_(*window_);
    }
    return *window_;
  }
  bool loaded() const override { return !window_.isNull(); }
  void hide() override {
    if (loaded()) window_->hide();
  }
  void unload() override {
    delete window_.data();
    window_ = nullptr;
  }

 private:
  QPointer<W> window_;
  OnLoad on_load_;
};

}  // namespace kv
