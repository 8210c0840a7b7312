#include "editor/sim_pin.h"

#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <iterator>
#include <vector>

#include "dialogs/frm_msg.h"
#include "dialogs/message_box.h"
#include "editor/editor_vars.h"
#include "editor/field_families.h"
#include "editor/held_buttons.h"
#include "editor/main_window.h"
#include "forms/win1252.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "link/modisp.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/wait.h"
#include "platform/window_port.h"

namespace kv {
namespace {

constexpr int kRunSeconds = 60;

void pause(int32_t ms) {
  if (sim_pin().pause)
    sim_pin().pause(ms);
  else
    WaitMs(ms);
}

bool four_of(const std::string& text, bool (*allowed)(char)) {
  if (text.size() != 4) return false;
  for (const char c : text)
    if (!allowed(c)) return false;
  return true;
}
bool digit(char c) {
  return c >= '0' && c <= '9';
}
bool letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// The loaded second PIN word is a number from build 9 on and a four-digit text before it;
// the box holds four digits. Both stand for the same PIN when their values agree.
bool same_pin(const std::string& typed, const EdValue& second) {
  if (second.is_number()) return second.number() == static_cast<double>(std::stoi(typed));
  return typed == second.text();
}

std::string four_digits(int32_t value) {
  std::string text = std::to_string(value);
  while (text.size() < 4) text.insert(text.begin(), '0');
  return text;
}

void show_message(const std::string& text) {
  show_msg(from_cp1252(text), {}, {}, MsgModality::Modal, &frmMain());
}

// The failure text with both words read live from the module, once more.
std::string live_problem_text() {
  const Pee& map = pee();
  const int32_t first = read_live_word(*map.pee_spi);
  const int32_t second = read_live_word(*map.pee_nspi);
  return sim_problem_text(first, second);
}

// The status bar's text panel, which every tab shows.
QLabel* status_text_panel() {
  QStatusBar* bar = frmMain().sbStatusBar();
  return bar != nullptr ? bar->findChild<QLabel*>(QStringLiteral("sbStatusBar.Panels(1)"))
                        : nullptr;
}

// What the window shows while the change runs for its two minutes: the module's status
// label says so with the seconds left, and the module and file buttons are disabled, since
// none of their commands can start before the change is over. The change is started from
// the third tab, where that label is out of sight: the status bar's text panel shows the
// same text. Afterwards the label, the panel and every button are as they were.
class ChangeShown {
 public:
  ChangeShown() : label_(window().caption("LB_KVInfo")) {
    if (QLabel* panel = status_text_panel()) panel_ = panel->text();
  }
  ~ChangeShown() {
    // A close of the window that waits for the change keeps the label's notice of it.
    if (!frmMain().close_waits()) window().set_caption("LB_KVInfo", label_);
    if (QLabel* panel = status_text_panel()) panel->setText(panel_);
  }
  ChangeShown(const ChangeShown&) = delete;
  ChangeShown& operator=(const ChangeShown&) = delete;

  void seconds_left(int seconds) {
    const std::string text =
        msg().msg_spi_wird_geaendert + std::to_string(seconds) + msg().msg_sekunden_uebrig;
    if (!frmMain().close_waits()) window().set_progress_caption("LB_KVInfo", text);
    if (QLabel* panel = status_text_panel()) panel->setText(from_cp1252(text));
  }

 private:
  HeldButtons held_;
  std::string label_;
  QString panel_;
};

// How a change ended, as the user is told once the module is released.
struct Outcome {
  std::optional<int32_t> pin;  // the PIN the module holds in both words; none: failed
  const char* sound = "error.wav";
  bool in_box_too = false;  // the text also in the system's message box, before the window
  std::string text;
};

// A change refused for the module behind the box: that module is let run again, as after
// every look at it, and the reason is told once the change is over.
Outcome refused(const std::string& reason) {
  QuitProgramming();
  return {std::nullopt, "error.wav", false, reason};
}

// While the change writes, the write check keeps its refusal for the change to tell: the
// module and the buttons are held until the change is over.
class RefusalKept {
 public:
  RefusalKept() { modISP().refusal_kept = true; }
  ~RefusalKept() { modISP().refusal_kept = false; }
  RefusalKept(const RefusalKept&) = delete;
  RefusalKept& operator=(const RefusalKept&) = delete;
};

// The change through the module, for the new PIN value. Every other module command,
// closing the window and the inactivity end wait until it is over: they would share the
// link and the module with it. It ends before its outcome is shown, so a result left open
// holds neither the module nor the inactivity end.
Outcome run_change(int32_t value) {
  const ModuleBusy busy;
  ChangeShown shown;
  const Pee& map = pee();
  const std::string& image_version = modBuffer().versioneep;
  window().set_busy_pointer(true);
  editor_vars().spi_pending = false;
  shown.seconds_left(2 * kRunSeconds);

  modISP().comp = OpenComPort();
  pause(200);
  QuitProgramming();
  for (int s = 0; s < kRunSeconds; ++s) {
    shown.seconds_left(2 * kRunSeconds - s);
    play_wav("tick.wav");
    pause(1000);
  }

  // The PIN goes only to the run's module, with the address map of the firmware it runs: a
  // box that went away, another module or a module of another firmware gets nothing. The
  // write check of every byte decides; its first refusal ends the change.
  modISP().comp = OpenComPort();
  const RefusalKept kept_refusal;
  const int32_t second = *map.pee_nspi;
  // What the second word holds before it is written: a failed write that ends with the very
  // same word has left the module as it was.
  const int32_t second_before = read_live_word(second);
  const int32_t high_ok = EEPwriteByte(second + 1, static_cast<uint8_t>((value / 256) & 0xFF));
  if (high_ok == kWriteRefused) return refused(modISP().refusal);
  const int32_t low_ok = EEPwriteByte(second, static_cast<uint8_t>(value & 0xFF));
  if (low_ok == kWriteRefused) return refused(modISP().refusal);
  if (high_ok != 1 || low_ok != 1) {
    // A second word left half written is a PIN nobody typed, which the module would set on
    // its SIM card when it next runs: it gets the first word's value back, as far as the
    // module takes it. The failure text then reads what the module really holds, and says
    // so when the second word is such an untyped PIN: neither the first word nor what it
    // held before the writes (then the module is as it was). The module stays in
    // programming mode.
    const int32_t kept = read_live_word(*map.pee_spi);
    if (EEPwriteByte(second + 1, static_cast<uint8_t>((kept / 256) & 0xFF)) == kWriteRefused ||
        EEPwriteByte(second, static_cast<uint8_t>(kept & 0xFF)) == kWriteRefused)
      return refused(modISP().refusal);
    const int32_t second_after = read_live_word(second);
    const bool untyped = second_after != kept && second_after != second_before;
    const std::string text = live_problem_text();
    return {std::nullopt, "error.wav", true, untyped ? text + " " + msg().msg_spi_ungetippt : text};
  }

  QuitProgramming();
  for (int s = 0; s < kRunSeconds; ++s) {
    shown.seconds_left(kRunSeconds - s);
    play_wav("tick.wav");
    pause(500);
    play_wav("tick.wav");
    pause(500);
  }

  // The result is read only from the run's module: a box that went away reads 0 for both
  // words, and another module's words say nothing of this module's change.
  if (const auto refusal = module_refusal(image_version, true, ModuleUse::ReadBack))
    return refused(msg().msg_spi_nicht_gelesen + *refusal);
  const int32_t first = *map.pee_spi;
  const int32_t w1 = read_live_word(first);
  const int32_t w2 = read_live_word(second);
  Outcome outcome;
  if (w1 == w2) {
    const int32_t pin = read_live_word(first);
    const bool low_equal = EEPreadByte(first) == EEPreadByte(second);
    const bool high_equal = EEPreadByte(first + 1) == EEPreadByte(second + 1);
    outcome.sound = "complete.wav";
    module_values().ispi = std::to_string(pin);
    if (low_equal && high_equal) {
      outcome.pin = pin;
      outcome.text = "perfect, sim-spi=" + module_values().ispi;
    } else {
      outcome.text = "failed, please check manually";
    }
  } else {
    outcome.text = live_problem_text();
  }
  QuitProgramming();
  return outcome;
}

// The change and its outcome: sound, the normal pointer, the text (a failed write also in
// the system's message box first). Returns the PIN the module holds in both words
// afterwards, or none when the change failed. A close asked for meanwhile (the close box, an
// end signal) waits until the user has confirmed the outcome: whether the SIM card took the
// PIN is what the installer must learn before the program goes.
std::optional<int32_t> change_through_module(int32_t value) {
  const OutcomeShown shown;
  const Outcome outcome = run_change(value);
  window().set_busy_pointer(false);
  play_wav(outcome.sound);
  if (outcome.text.empty()) return std::nullopt;
  if (outcome.in_box_too) MsgBox(from_cp1252(outcome.text), {}, MessageBoxButtons::Ok, &frmMain());
  show_message(outcome.text);
  return outcome.pin;
}

// Clears spi_busy however the handler ends.
struct BusyMark {
  BusyMark() { sim_pin().spi_busy = true; }
  ~BusyMark() { sim_pin().spi_busy = false; }
  BusyMark(const BusyMark&) = delete;
  BusyMark& operator=(const BusyMark&) = delete;
};

}  // namespace

SimPin& sim_pin() {
  static SimPin values;
  return values;
}

void reset_sim_pin() {
  sim_pin() = SimPin{};
}

std::string sim_problem_text(int32_t first_word, int32_t second_word) {
  return msg().msg_sim_problem + " old spi in KORVELINE =" + std::to_string(first_word) +
         " new spi in KORVELINE =" + std::to_string(second_word);
}

void TxTspi_LostFocus() {
  // Run queued after its focus change or key, the handler may come in the middle of a module
  // operation, or of its own change: then it starts nothing. The editor takes no input during
  // a read or write, so no PIN can have been typed meanwhile.
  if (sim_pin().spi_busy || module_busy()) return;
  const BusyMark busy;
  auto* box = loaded_control<QLineEdit>("TxTspi");
  if (box == nullptr) return;
  EditorVars& v = editor_vars();
  const std::optional<std::string> typed = field_text(box);
  if (!typed || !four_of(*typed, digit)) {
    set_field_text(box, v.s_TxTspi.text());
    return;
  }
  const std::string pin = *typed;

  if (!same_pin(pin, v.s_nspi)) {
    bool pending = !pee().pee_nspi;
    if (!pending) {
      const bool english = settings_values().lang != 0;
      const int32_t answer = show_msg(
          from_cp1252(msg().msg_spi_frage), english ? QStringLiteral("yes") : QStringLiteral("Ja"),
          english ? QStringLiteral("no") : QStringLiteral("Nein"), MsgModality::Modal, &frmMain());
      if (answer == 1) {
        // After a failed change the editor keeps what it knew of the module before, so
        // nothing pretends that the new PIN is in it; nothing is pending either.
        const EdValue before_first = v.s_TxTspi;
        const EdValue before_second = v.s_nspi;
        const std::optional<bool> before_pending = v.spi_pending;
        const std::optional<int32_t> held = change_through_module(std::stoi(pin));
        window().set_busy_pointer(false);
        if (!held) {
          v.s_TxTspi = before_first;
          v.s_nspi = before_second;
          v.spi_pending = before_pending;
          if (auto* field = loaded_control<QLineEdit>("TxTspi"))
            set_field_text(field, v.s_TxTspi.text());
          return;
        }
        const std::string module_pin = four_digits(*held);
        v.s_TxTspi = EdValue(module_pin);
        v.s_nspi = EdValue(module_pin);
        if (auto* field = loaded_control<QLineEdit>("TxTspi")) set_field_text(field, module_pin);
        return;
      }
      pending = true;
    }
    if (pending) {
      v.spi_pending = true;
      frmMain().spi_pending_value = pin;
    }
  }
  window().set_busy_pointer(false);
  v.s_TxTspi = EdValue(pin);
  v.s_nspi = EdValue(pin);
}

void TxTspi_KeyPress(int KeyAscii) {
  if (KeyAscii == 13) TxTspi_LostFocus();
}

void TxTupi_LostFocus() {
  auto* box = loaded_control<QLineEdit>("TxTupi");
  if (box == nullptr) return;
  EditorVars& v = editor_vars();
  const std::optional<std::string> typed = field_text(box);
  if (typed && four_of(*typed, letter))
    v.s_TxTupi = EdValue(*typed);
  else
    set_field_text(box, v.s_TxTupi.text());
}

}  // namespace kv
