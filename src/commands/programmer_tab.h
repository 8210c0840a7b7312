#pragma once
// Where the program is assembled: the six command buttons of the Programmer tab are
// connected to the module and file commands, and the three file dialogs are registered by
// name, so that the text tables find them. Runs once, after the reset of the shared state
// (which forgets the registered windows) and before the start-up.
namespace kv {

void connect_programmer_tab();

// Makes the file dialogs reachable by name for the text tables (connect_programmer_tab
// does it too).
void register_command_windows();

}  // namespace kv
