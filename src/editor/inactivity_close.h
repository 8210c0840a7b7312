#pragma once
// The inactivity close: the main window's one-second timer counts the time without mouse
// activity over the tab control down from the limit set in the start dialog; in the last
// minute the count-down window shows the seconds left, and at zero the program ends through
// the main window's unload procedure, which releases the module. Mouse movement over the tab
// control starts the time again, and so does a module operation: while one runs the count
// stays at its limit, and it starts again when the operation is over.

namespace kv {

// One tick of Timer1.
void Timer1_Timer();

// The mouse moved over the tab control itself.
void SSTab1_MouseMove(int Button, int Shift, int X, int Y);

}  // namespace kv
