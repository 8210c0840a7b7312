#pragma once
// The main window as the lower layers see it: the window port implemented on frmMain,
// the message window frmMsg and the standard message box. The program attaches it at
// start (kv::attach_window(&kv::main_window_port())); tests keep the recording fake.
#include "platform/window_port.h"

namespace kv {

WindowPort& main_window_port();

}  // namespace kv
