/*
 * A flat sequence of calls: the modules included here own their state and their reset routines,
 * and this function keeps no state of its own, so global state added to a module joins the reset
 * only through a call in this list.
 */
#include "startup/shared_state.h"

#include "capture/capture.h"
#include "dialogs/frm_msg.h"
#include "dialogs/inactivity.h"
#include "dialogs/scripted_answers.h"
#include "editor/editor_vars.h"
#include "editor/sim_pin.h"
#include "forms/window_registry.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "link/modisp.h"
#include "platform/end_program.h"
#include "platform/end_signals.h"
#include "platform/msg_strings.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/wait.h"
#include "platform/window_port.h"
#include "texts/text_targets.h"

namespace kv {

void reset_shared_state() {
  // platform
  reset_settings_values();
  reset_msg_strings();
  reset_mscomm();
  // Main() attaches the main window's port once that window is loaded, so a reset run after Main()
  // would take it away.
  attach_window(nullptr);
  reset_sound_player();
  reset_program_ender();
  reset_end_signals();
  reset_tick_source();
  // images
  reset_modBuffer();
  reset_pee();
  reset_live_eeprom_reader();
  reset_module_values();
  // link
  reset_modISP();
  // forms
  reset_window_registry();
  // dialogs
  reset_frmMsg_values();
  reset_scripted_answers();
  reset_inactivity();
  // editor
  reset_editor_vars();
  reset_sim_pin();
  // texts, capture
  texts::reset_text_targets();
  reset_capture();
}

}  // namespace kv
