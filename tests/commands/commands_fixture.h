#pragma once
// Fixtures of the command tests: the real main window (offscreen) behind the window port,
// the six buttons connected, German texts applied, every modal window answered by script,
// a virtual programmer box with a module of a given firmware, and the maker's code files
// and the module's backup file in the working folder.
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fixture.h"
#include "images/modbuffer.h"
#include "platform/window_port.h"
#include "support/box_launcher.h"
#include "support/test_env.h"

class QLabel;

namespace kvtest {

// A module: processor, firmware and serial number in its flash, and its EEPROM.
struct ModuleSpec {
  kvfixture::Cpu cpu = kvfixture::Cpu::ATmega644;
  std::string version = "v1-02j-27";
  std::string serial = "15123";
  int32_t code_length = 8192;
};

int box_cpu(kvfixture::Cpu cpu);

// The code-file options of a module's firmware; its calibration block differs from the
// maker's code file in the bytes the module keeps (serial, hardware id, checksum, filter).
kvfixture::CodeFileOptions module_code(const ModuleSpec& mod);
// The maker's code file of a version: serial "xxxxx", its own hardware id, checksum and
// filter values.
kvfixture::CodeFileOptions maker_code(kvfixture::Cpu cpu, const std::string& version,
                                      int32_t code_length = 8192);

// The module's calibration bytes as the module keeps them (the module_code's block).
kv::Bytes module_calib_block(const ModuleSpec& mod);

// A valid EEPROM image for a version: a pattern with the end marker where its map has it,
// the name of input e1 set to `e1_name`.
kv::Bytes valid_eeprom(const std::string& version, int32_t size, const std::string& e1_name);

// Whether a shown status line shows its text whole in its box, or, where its window holds
// no room for it, the start of it with an ellipsis and the whole text as its tooltip.
bool shows_its_text(const QLabel* label);

// The module and file buttons that are enabled each time a button shows a new percentage,
// in order of their appearance: the window the commands talk to while it lives, passing
// everything on to the main window.
class HeldButtonsWatch : public kv::WindowPort {
 public:
  HeldButtonsWatch(std::string button, std::function<std::vector<std::string>()> enabled);
  ~HeldButtonsWatch() override;
  std::vector<std::vector<std::string>> seen;

  void set_progress_caption(const std::string& control, const std::string& text) override;
  void set_lamp(kv::Lamp lamp, bool on) override { inner_.set_lamp(lamp, on); }
  bool lamp(kv::Lamp lamp) const override { return inner_.lamp(lamp); }
  void set_caption(const std::string& control, const std::string& text, bool repaint) override {
    inner_.set_caption(control, text, repaint);
  }
  std::string caption(const std::string& control) const override { return inner_.caption(control); }
  void set_enabled(const std::string& control, bool on) override {
    inner_.set_enabled(control, on);
  }
  bool enabled(const std::string& control) const override { return inner_.enabled(control); }
  void set_tooltip(const std::string& control, const std::string& text) override {
    inner_.set_tooltip(control, text);
  }
  void set_window_caption(const std::string& text) override { inner_.set_window_caption(text); }
  std::string window_caption() const override { return inner_.window_caption(); }
  int show_message(const std::string& text, const std::string& left, const std::string& right,
                   bool modal) override {
    return inner_.show_message(text, left, right, modal);
  }
  kv::MessageBoxAnswer message_box(const std::string& text, const std::string& title,
                                   kv::MessageBoxButtons buttons) override {
    return inner_.message_box(text, title, buttons);
  }
  void set_busy_pointer(bool busy) override { inner_.set_busy_pointer(busy); }
  void unload() override { inner_.unload(); }

 private:
  kv::WindowPort& inner_;
  std::string button_;
  std::function<std::vector<std::string>()> enabled_;
};

class CommandsTest : public KvTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts the box with the module and finds it, as the start-up does: the port search,
  // the module's identity, the address map of its firmware, its calibration block.
  void start_module(const ModuleSpec& mod, const kv::Bytes& eeprom,
                    std::vector<std::string> box_args = {});

  // Writes a .kvb file of the working folder from clear bytes.
  void write_kvb(const std::string& name, const kv::Bytes& clear, int32_t last_index = -1);
  // A .kvb file of the working folder in clear.
  kv::Bytes read_kvb(const std::string& name) const;
  // The module's backup file <serial>.kvb as the start writes it: its firmware's code file
  // with the module's own calibration block.
  void write_module_backup(const ModuleSpec& mod);

  // Answers the next value dialog (frmserialnumber or frmspi): with a text and OK, with
  // the prefilled text and OK (nullopt), or with abort; `meanwhile` runs while the dialog is
  // open, before it is answered.
  void answer_value(const char* dialog, std::optional<QString> text, bool ok = true,
                    std::function<void()> meanwhile = {});

  // The module behind the box is another one now, or the same one again: the box ends,
  // saving the memories it held, and a box with the given processor, flash, EEPROM and
  // options starts on the same COM number. The port is opened on it again, as when the
  // programmer's cable is plugged into a module while the program runs; the search does not
  // run again. Without a processor (0) no box comes back: the port stays closed.
  void swap_module(int cpu, const kv::Bytes& flash, const kv::Bytes& eeprom,
                   std::vector<std::string> args = {});
  void swap_module(kvfixture::Cpu cpu, const kv::Bytes& flash, const kv::Bytes& eeprom) {
    swap_module(box_cpu(cpu), flash, eeprom);
  }
  // The same with a box of this configuration, such as one that exchanges its module later
  // while its port stays open.
  void swap_module(BoxConfig config);
  // The flash of a module: its firmware's code with this calibration block.
  static kv::Bytes module_flash(const ModuleSpec& mod, const kv::Bytes& block);
  // The texts the value dialogs showed when they came up.
  std::vector<QString> value_prefills_;

  // Main window states through the port.
  std::string caption(const char* control) const;
  bool enabled(const char* control) const;
  std::vector<std::string> enabled_commands() const;  // of the six, in table order

  std::unique_ptr<BoxLauncher> box_;

 private:
  struct ValueAnswer {
    QString dialog;
    std::optional<QString> text;
    bool ok;
    std::function<void()> meanwhile;
  };
  std::deque<ValueAnswer> value_answers_;
  QTimer* value_timer_ = nullptr;
};

}  // namespace kvtest
