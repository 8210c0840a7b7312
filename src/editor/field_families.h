#pragma once
// The focus-loss handlers of the editor's text fields, the rules by which the check boxes
// of one input exclude each other, and the checks re-run when the user leaves a tab.
// Every field behaves alike for the user: an allowed entry stays, in the form its check
// gives it, and becomes the field's editor variable; any other entry is replaced silently
// by that variable's value.
#include <QString>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;

namespace kv {

// The field's text as the program keeps it (Windows-1252 bytes); none when the text holds
// a character that the code page lacks, which no check can accept.
std::optional<std::string> field_text(const QLineEdit* edit);
void set_field_text(QLineEdit* edit, const std::string& bytes);

// The text fields that have a focus-loss handler here, by system name ("Txte1",
// "Txt_e4(2)", "TxTw2_er"). The phone rows and the two PIN fields have handlers of their own.
std::vector<QString> checked_fields();

// The focus-loss handler of one of those fields (Txte1_LostFocus, Txt_e4_LostFocus with
// its index, ...). False when the name has no handler here.
bool field_LostFocus(const QString& name);

// The check boxes that carry an exclusion rule, and the rule's handler (CBe1_fl_Click,
// ...): when the box is now checked it unchecks the boxes of the same input that may not
// be set together with it.
std::vector<QString> exclusion_boxes();
void exclusion_Click(const QString& box);

// The user switched tabs: the name and text fields of the tab that was left are checked
// again, whatever their enabled state.
void SSTab1_Click(int PreviousTab);

}  // namespace kv
