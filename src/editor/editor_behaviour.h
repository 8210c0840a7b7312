#pragma once
// Connects the editor's handlers to the main window's controls: the focus-loss checks of
// the text fields, phone rows and the two PIN boxes, the check-box exclusions, the phone
// rows' flag boxes, the scroll bar, the user-PIN switch, the direct-SMS button, the tab
// change, and the inactivity timer with the mouse movement over the tab control. Runs once for each
// window, right after the window is built, so the handlers also run when the program sets a box or
// the scroll bar (the parameter transfer relies on it).

namespace kv {

class FrmMain;

void install_editor_behaviour(FrmMain& window);

}  // namespace kv
