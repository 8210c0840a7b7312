#pragma once
// The seam through which a test answers the program's modal windows: set the next answer,
// then trigger the action that shows the window. A scripted window opens for real and is
// answered through its own buttons and keys, one scripted step after the other, until it
// closes; when no step is left while it is still open, it is abandoned (closed without an
// answer: msg_result 0, the message box's cancel answer) and counted in `unanswered`.
// Without scripted steps and with `only_scripted` off, the windows wait for the user.
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_port.h"

namespace kv {

// One step on the message window frmMsg.
enum class MsgAnswer {
  Ok,      // click CB_ok
  Left,    // click CB_links
  Right,   // click CB_rechts
  Close,   // the window system's close request (title-bar close button)
  Enter,   // the Enter key on the focused button
  Space,   // the space bar on the focused button
  Escape,  // the Escape key
};

// One answer of a file dialog: the file chosen in its list (a bare name of the folder the
// dialog lists) and the button that closes it.
enum class FileDialogButton { Ok, Cancel };
struct FileAnswer {
  std::string file;
  FileDialogButton button = FileDialogButton::Ok;
};

struct ScriptedAnswers {
  std::deque<MsgAnswer> msg;                // next steps on frmMsg
  std::deque<MessageBoxAnswer> box;         // next answers of the standard message box
  std::deque<FileAnswer> file;              // next answers of the file dialogs
  bool only_scripted = false;               // abandon windows that have no scripted answer
  int unanswered = 0;                       // windows abandoned for want of an answer
  std::vector<QString> shown_messages;      // texts of the frmMsg windows shown
  std::vector<QString> shown_boxes;         // texts of the message boxes shown
  std::vector<QString> shown_file_dialogs;  // names of the file dialogs shown
  // Called with the text of every message window and message box as it comes up, before it
  // waits for its answer: a test looks at what the program shows at that moment. Called
  // through tell_shown, a hook may replace or clear itself.
  std::function<void(const QString&)> on_shown;
};

ScriptedAnswers& scripted_answers();
void reset_scripted_answers();

// Runs on_shown, if set, for a message or message box that comes up with this text.
void tell_shown(const QString& text);

inline void set_next_msg_answer(MsgAnswer answer) {
  scripted_answers().msg.push_back(answer);
}
inline void set_next_box_answer(MessageBoxAnswer answer) {
  scripted_answers().box.push_back(answer);
}
inline void set_next_file_answer(std::string file, FileDialogButton button = FileDialogButton::Ok) {
  scripted_answers().file.push_back({std::move(file), button});
}

// What a file dialog (objectName dialog) that is about to wait for its user does instead:
// the next scripted answer, which the dialog then carries out through its own list and
// buttons. Without one, the dialog waits for its user, or, with only_scripted set, is
// abandoned (closed as by Cancel; counted in unanswered): then the answer is Cancel.
std::optional<FileAnswer> next_file_answer(const QString& dialog);

}  // namespace kv
