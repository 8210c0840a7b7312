#include "editor/inactivity_close.h"

#include <QString>
#include <string>

#include "dialogs/frm_timeout.h"
#include "dialogs/inactivity.h"
#include "editor/main_window.h"
#include "link/modisp.h"
#include "platform/end_program.h"
#include "platform/window_port.h"

namespace kv {
namespace {

// The user is at work with the module: the time starts again, and a count-down window goes,
// as its own button takes it away.
void restart_for_module_operation() {
  Inactivity& idle = inactivity();
  idle.idle_left = idle.idle_limit;
  idle.timeout_shown = false;
  if (frmTimeout_loaded()) frmTimeout().close();
}

}  // namespace

void Timer1_Timer() {
  Inactivity& idle = inactivity();
  if (idle.idle_limit <= 0) return;
  // A module operation that lets the timer run (flash write, parameter write, SIM PIN
  // change) is the user's activity from its start to its end, however long it runs without
  // a mouse movement: the count stays at the limit while one runs and starts again from the
  // end of each one, also of one that began and ended between two ticks. So the program
  // never ends in the middle of an operation, nor right behind its result. An operation
  // that waits for its user's answer (the code update's dialogs) is none meanwhile: the
  // count goes on, as with every other open message.
  const int32_t ended = modISP().operations_ended;
  if ((module_busy() && !waiting_for_user()) || ended != idle.operations_seen) {
    idle.operations_seen = ended;
    restart_for_module_operation();
  }
  --idle.idle_left;
  if (idle.idle_left < 60) {
    if (!idle.timeout_shown) {
      idle.timeout_shown = true;
      FrmTimeout& window = frmTimeout();
      window.show_over(nullptr);
      window.raise();
      window.activateWindow();
    }
    if (frmTimeout_loaded())
      frmTimeout().setWindowTitle(
          QStringLiteral("KV-Programmer.exe will be closed in %1 seconds!").arg(idle.idle_left));
  } else {
    idle.timeout_shown = false;
  }
  // A message that came up over the count-down does not hide it nor take its button.
  if (frmTimeout_loaded()) frmTimeout().stay_answerable();
  if (idle.idle_left >= 1) return;
  // An operation that waits for its user stops first, with nothing written; the program
  // then ends as the close box ends it.
  if (module_busy()) {
    if (!frmMain().close_waits()) frmMain().close();
    return;
  }
  // The end releases the module as closing the window does: it leaves programming mode and
  // the port is closed.
  unload_main_window(kExitNormal);
}

void SSTab1_MouseMove(int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {
  inactivity().idle_left = inactivity().idle_limit;
}

}  // namespace kv
