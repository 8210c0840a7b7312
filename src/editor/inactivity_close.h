#pragma once
// The inactivity close: the main window's one-second timer counts the time without mouse
// activity over the tab control down from the limit set in the start dialog; in the last
// minute the count-down window shows the seconds left, and at zero the program ends at
// once. Mouse movement over the tab control starts the time again. The end never cuts a
// module operation short: while one runs, the count stays at zero and the program ends
// at the first tick after the operation.

namespace kv {

// One tick of Timer1.
void Timer1_Timer();

// The mouse moved over the tab control itself.
void SSTab1_MouseMove(int Button, int Shift, int X, int Y);

}  // namespace kv
