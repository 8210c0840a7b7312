#pragma once
// The module and file buttons of the Programmer tab, held while a module operation runs, and
// the editor, held while a read or write runs.
#include <QPointer>
#include <array>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace kv {

inline constexpr std::array<const char*, 6> kCommandButtons = {"CBut_EEPfromKV", "CBut_EEPtoKV",
                                                               "CBut_EEPfromFi", "CBut_EEPtoFi",
                                                               "CBut_ROMfromFi", "CBut_ROMtoKV"};

// None of the module and file commands can start while a module operation runs: a button
// drawn enabled would drop its click without a word, so each is disabled for the time of the
// operation. The button that shows the operation's percentage keeps its look. release(), or
// the holder's end, gives every button the state it had, before the command sets the states
// of its outcome.
class HeldButtons {
 public:
  explicit HeldButtons(std::string showing_progress = {});
  ~HeldButtons();
  HeldButtons(const HeldButtons&) = delete;
  HeldButtons& operator=(const HeldButtons&) = delete;

  void release();

 private:
  std::string showing_progress_;
  std::vector<bool> enabled_;
  bool released_ = false;
};

// The editor takes no input while a read or a parameter write runs (the code update's too;
// before it, the editor is locked since its code file was loaded): each ends by loading the
// editor with the image read or written, which would replace what was typed meanwhile
// without a word. Its three tabs are disabled for that time (they can still be looked at,
// greyed), and each control keeps its own enabled state for afterwards. A field that has the
// focus loses it here, and its check runs before the operation takes the editor's values.
class HeldEditor {
 public:
  HeldEditor();
  ~HeldEditor();
  HeldEditor(const HeldEditor&) = delete;
  HeldEditor& operator=(const HeldEditor&) = delete;

 private:
  std::vector<QPointer<QWidget>> held_;  // the tabs this holder disabled
};

}  // namespace kv
