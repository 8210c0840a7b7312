#pragma once
// The inactivity count-down's values: the start dialog sets the limit, the count-down
// window's button starts the time again, the main window's timer counts it down.
#include <cstdint>

namespace kv {

struct Inactivity {
  int32_t idle_limit = 0;       // the full inactivity time in seconds; 0 = never close
  int32_t idle_left = 0;        // seconds left before the program closes itself
  bool timeout_shown = false;   // the count-down window is up
  int32_t operations_seen = 0;  // the module operations over that the count has taken in
};

Inactivity& inactivity();
void reset_inactivity();

}  // namespace kv
