#pragma once
// Where the program is assembled: the six command buttons of the Programmer tab are
// connected to the module and file commands, and the parameter-file write dialog receives
// the texts of the chosen language. Runs once, before the start-up.
namespace kv {

void connect_programmer_tab();

// Makes the file dialogs reachable by name for the text tables (connect_programmer_tab
// does it too).
void register_command_windows();

}  // namespace kv
