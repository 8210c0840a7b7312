#pragma once

namespace kv {

// Puts every module's values and every replaceable point back to its start value: the
// memory images and module values, the address map and its live reader, the link's values
// and serial port, the settings values and message strings, the windows registered by name,
// the editor variables, the message window's result and the scripted answers, the attached
// window, the sound player and the program's end. The windows themselves, the folders and
// the settings store's location stay as they are. The program's main runs it once before
// it connects the commands and starts; the test base runs it before and after every test.
void reset_shared_state();

}  // namespace kv
