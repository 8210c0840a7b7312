#pragma once
// Connects the editor's handlers to the main window's controls: the focus-loss checks of
// the text fields and phone rows, the check-box exclusions, the phone rows' flag boxes,
// the scroll bar, the user-PIN switch and the tab change. Runs once for each window, right
// after the window is built, so the handlers also run when the program sets a box or the
// scroll bar (the parameter transfer relies on it).

namespace kv {

class FrmMain;

void install_editor_behaviour(FrmMain& window);

}  // namespace kv
