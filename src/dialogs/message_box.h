#pragma once
// The system's standard message box: a plain text, a title and the buttons OK, OK and
// Cancel, or Yes and No. The first button has the focus; Enter and the space bar act on
// the focused button and Escape does nothing. OK and OK-Cancel boxes can be closed by the
// window system (answering OK or Cancel); a Yes-No box has no close button. Tests answer
// it through the seam of dialogs/scripted_answers.h.
#include <QString>

#include "platform/window_port.h"

class QWidget;

namespace kv {

// An empty title shows the program's name, as the system's message box does.
MessageBoxAnswer MsgBox(const QString& text, const QString& title = {},
                        MessageBoxButtons buttons = MessageBoxButtons::Ok,
                        QWidget* owner = nullptr);

}  // namespace kv
