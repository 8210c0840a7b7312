#pragma once
#include <cstdint>
#include <functional>

namespace kv {

// Milliseconds of a monotonic clock that starts with the program; never runs back.
int64_t tick_ms();

// Only tests replace the clock that tick_ms() and the pauses read (in nanoseconds), to hold
// a pause to what it does with its time rather than to how soon a busy machine lets it run;
// an empty one puts the monotonic clock back.
using TickSource = std::function<int64_t()>;
void set_tick_source(TickSource nanoseconds);
void reset_tick_source();

// The program's only pause, never shorter than asked and late by no timer's rounding. Up to
// 10 ms it sleeps without handling window messages, so the link's short pauses are never
// interrupted; above 10 ms it runs the event loop, so the window stays usable and timers
// and clicks run in between, and sleeps through the last two milliseconds.
void WaitMs(int32_t ms);

// Handles the window messages that wait, without a pause: a long operation that pauses only
// briefly calls it between two exchanges with the module, so that the window answers a
// close box or a click while the operation goes on. An end of the program from a window
// event is thrown here, as a long pause throws it.
void handle_pending_window_messages();

}  // namespace kv
