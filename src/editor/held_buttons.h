#pragma once
// The module and file buttons of the Programmer tab, held while a module operation runs.
#include <array>
#include <string>
#include <utility>
#include <vector>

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

}  // namespace kv
