#pragma once
// The SIM PIN and the user PIN on the third tab. A new SIM PIN typed into TxTspi is either
// changed at once through the module (the module runs a minute, gets the new PIN as its
// second PIN word, runs another minute and then holds it in both words) or kept pending
// for the next parameter write or code update. The user PIN TxTupi is four letters.
#include <cstdint>
#include <functional>
#include <string>

namespace kv {

// The SIM PIN box loses the focus (also run by Enter in it).
void TxTspi_LostFocus();
// A character key in the SIM PIN box: Enter (13) runs TxTspi_LostFocus.
void TxTspi_KeyPress(int KeyAscii);
// The user PIN box loses the focus.
void TxTupi_LostFocus();

// The SIM PIN handler's own values.
struct SimPin {
  bool spi_busy = false;  // TxTspi_LostFocus is running
  // The pause of the change's two runs and the one after its first search. Tests shorten
  // it; the program waits with WaitMs, letting window messages through.
  std::function<void(int32_t ms)> pause;
};
SimPin& sim_pin();
void reset_sim_pin();

// The failure text: msg_sim_problem and both PIN words as given.
std::string sim_problem_text(int32_t first_word, int32_t second_word);

}  // namespace kv
