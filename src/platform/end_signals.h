#pragma once
// The signals with which the system or a terminal asks the program to end: SIGTERM (a logout,
// a shutdown, the run script's end), SIGINT (Ctrl+C) and SIGHUP (the terminal went away).
// Their default action would end the process on the spot, with the module left in
// programming mode and the instance's lock file left behind. Instead each of them asks for a
// close, which the event loop runs, never the signal handler: the close then goes the way of
// the main window's close box.
#include <functional>

namespace kv {

// From now on each of the three signals calls `close_request` from the event loop. A signal
// that the program was started with as ignored (nohup, a background job of a script) stays
// ignored. A second call replaces the request. Needs the application object; does nothing on
// a system without these signals.
void close_on_end_signals(std::function<void()> close_request);

// Gives the signals back the handling they had before (tests, the reset of the shared state).
void reset_end_signals();

}  // namespace kv
