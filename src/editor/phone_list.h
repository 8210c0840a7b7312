#pragma once
// The editor side of the phone-number list: six rows on the third tab show six entries
// at a time, a scroll bar pages through the list, four boxes per row show the entry's
// flag bits (the first two can be changed), and a typed number is checked when its box
// loses the focus. Firmware below build 23 keeps only six numbers at fixed places; then
// the rows show them directly, without paging or flags.

namespace kv {

// The scroll bar moved (by the user or by the list load): the rows show the entries from
// its position on. A number typed into a row and not yet checked is checked first, so
// paging never throws it away.
void VScroll_rn_Change();

// A flag box of row Index changed, by a click or by the program: sets or clears its bit
// (CB_r1 1, CB_r2 2, CB_r3 4, CB_r4 8) in the flag byte of the entry the row shows.
void CB_r1_Click(int Index);
void CB_r2_Click(int Index);
void CB_r3_Click(int Index);
void CB_r4_Click(int Index);

// The number box of row Index lost the focus: an empty box, or 3 to 20 characters of
// which all but the first are digits, is taken into the entry (or, below build 23, the
// row's editor value); anything else is replaced by it.
void Txtr_LostFocus(int Index);

}  // namespace kv
