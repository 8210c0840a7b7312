#include "editor/inactivity_close.h"

#include <QString>
#include <string>

#include "dialogs/frm_timeout.h"
#include "dialogs/inactivity.h"
#include "link/modisp.h"
#include "platform/end_program.h"

namespace kv {

void Timer1_Timer() {
  Inactivity& idle = inactivity();
  if (idle.idle_limit <= 0) return;
  --idle.idle_left;
  // A module operation that lets the timer run (flash write, parameter write, SIM PIN
  // change) is never cut off: the count waits at zero until the operation is over.
  const bool held = module_busy();
  if (held && idle.idle_left < 0) idle.idle_left = 0;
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
  if (idle.idle_left < 1 && !held) end_program(0);
}

void SSTab1_MouseMove(int /*Button*/, int /*Shift*/, int /*X*/, int /*Y*/) {
  inactivity().idle_left = inactivity().idle_limit;
}

}  // namespace kv
