#include "startup/startup.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>

#include "dialogs/frm_splash.h"
#include "dialogs/inactivity.h"
#include "editor/field_enabling.h"
#include "editor/main_window.h"
#include "forms/text_fit.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "link/modisp.h"
#include "platform/end_program.h"
#include "platform/end_signals.h"
#include "platform/msg_strings.h"
#include "platform/serial.h"
#include "platform/single_instance.h"
#include "platform/sound.h"
#include "platform/window_port.h"
#include "startup/main_window_port.h"
#include "texts/texts.h"

namespace kv {
namespace {

// The SIM PIN stored in the module: its first PIN word as at least four digits; the
// default PIN when the word is no PIN (10000 or more, as an erased cell's 0xFFFF).
void read_sim_pin() {
  const EepAddress spi = pee().pee_spi;
  if (!spi) return;
  const int32_t word = read_live_word(*spi);
  char text[16];
  std::snprintf(text, sizeof text, "%04d", static_cast<int>(word));
  module_values().ispi = word < 0 || word >= 10000 ? default_pin() : std::string(text);
}

// The prepaid values and the data-logger interval, as plain decimal text.
void read_prepaid_values() {
  const Pee& map = pee();
  ModuleValues& v = module_values();
  if (map.pee_guthaben) {
    v.iguthaben = std::to_string(read_live_word(*map.pee_guthaben));
    if (map.pee_cent_pro_sms) v.icent_pro_sms = std::to_string(EEPreadByte(*map.pee_cent_pro_sms));
    if (map.pee_guthabenwarnung)
      v.iguthabenwarnung = std::to_string(read_live_word(*map.pee_guthabenwarnung));
    if (map.pee_datenlogger) v.idatenlogger = std::to_string(read_live_word(*map.pee_datenlogger));
  }
}

// The start dialog's texts follow its box "English" until OK has been handled. The wait
// is the window system's own event loop: the texts are applied when the box changes, not
// in a loop that polls.
void wait_for_start_dialog() {
  FrmSplash& splash = frmSplash();
  auto apply = [] {
    if (frmSplash().CBenglish->isChecked())
      splash_texte_uk();
    else
      splash_texte_de();
  };
  splash.splash_ok = false;
  apply();
  QEventLoop loop;
  const auto toggled = QObject::connect(splash.CBenglish, &QCheckBox::toggled, &loop, apply);
  const auto confirmed = QObject::connect(&splash, &FrmSplash::ok_done, &loop, &QEventLoop::quit);
  if (!splash.splash_ok.value_or(false)) run_event_loop(loop);
  QObject::disconnect(toggled);
  QObject::disconnect(confirmed);
}

void reset_for_search() {
  ModISP& isp = modISP();
  isp.comp = 0;
  // The search names the run's module anew.
  isp.module_cpu = 0;
  isp.module_serial.clear();
  isp.flash_erased = false;
  isp.eep_valid = false;
  window().set_busy_pointer(true);
  isp.tmin = 10000;
  isp.tmax = -10000;
  modBuffer().romcalib_empty = true;
  peev1_02_Null();
  pee().version_ok = false;
  ModuleValues& v = module_values();
  v.ispi = default_pin();
  v.iguthaben = "0";
  v.icent_pro_sms = "0";
  v.iguthabenwarnung = "0";
  v.idatenlogger = "0";
  v.read_bytes.clear();
}

// Reads the live module values after a passed calibration check; false when another
// module, or none, was behind the box after the SIM status message (the values read before
// it are the run's module's; none is read after it).
bool read_module_values() {
  ModuleValues& v = module_values();
  WindowPort& w = window();
  if (EEPreadByte(1) == 0xFF) {
    // An erased EEPROM: nothing in it can be loaded until a code update has been made.
    w.set_busy_pointer(false);
    w.show_message(msg().msg_codeupdate_noetig);
    v.eep_erased = true;
    v.ispi = default_pin();
    w.set_enabled("CBut_EEPfromFi", false);
    w.set_enabled("CBut_EEPfromKV", false);
    return true;
  }
  v.eep_erased = false;
  read_sim_pin();
  if (const EepAddress simleer = pee().pee_simleer) {
    // The status byte is read anew for each of the two comparisons, both read whatever the
    // first one gives.
    const int32_t first = EEPreadByte(*simleer);
    const int32_t second = EEPreadByte(*simleer);
    v.read_bytes[*simleer] = static_cast<uint8_t>(second);
    if (first != 0 && second != 255) {
      w.set_busy_pointer(false);
      w.show_message(msg().msg_sms_fehler);
      // The message waited for the user: the values after it only from the run's module.
      if (!run_module_confirmed()) return false;
      w.set_busy_pointer(true);
    }
  }
  read_prepaid_values();
  return true;
}

void start_inactivity_time() {
  Inactivity& idle = inactivity();
  idle.timeout_shown = false;
  idle.idle_left = idle.idle_limit;
  frmMain().Timer1()->start();
}

}  // namespace

std::string no_programmer_report() {
  std::string report = "no KORVELINE found: 38400,n,8,1\r";
  for (int n = 1; n <= kComPortCount; ++n) {
    const int32_t result = modISP().portresult[static_cast<size_t>(n)];
    report += "\rCOM" + std::to_string(n);
    switch (result) {
      case 0:
        report += " no KORVELINE found";
        break;
      case 8015:
        report += " is blocked";
        break;
      case 8005:
        report += " used by another process";
        break;
      case 8002:
        report += " not found";
        break;
      default:
        report += " error " + std::to_string(result);
    }
  }
  return report;
}

void Form_Unload(int16_t& /*cancel*/, int exit_code) {
  QuitProgramming();
  SerialPort& port = mscomm();
  if (port.is_open()) port.close();
  end_program(exit_code);
}

void Main() {
  // The start dialog; loading it reads the stored settings.
  frmSplash().show_now();

  // The main window, loaded but not shown, its timer off.
  FrmMain& main = frmMain();
  main.set_unload_procedure([](int16_t& cancel) { Form_Unload(cancel); });
  attach_window(&main_window_port());
  // A logout, a shutdown, Ctrl+C or a closed terminal closes the main window as its close
  // box does: after a running module operation, with the module out of programming mode,
  // the port closed and the lock file removed.
  close_on_end_signals([] { frmMain().close(); });
  main.Timer1()->stop();

  // One instance only. The texts are not applied yet: this message is German always.
  if (another_instance_running()) {
    window().show_message("Programm l\xE4uft bereits");
    int16_t cancel = 1;
    Form_Unload(cancel, 1);
  }

  // The start dialog until OK.
  wait_for_start_dialog();

  // The main window on its Programmer tab, in the chosen language. It takes its texts just
  // before its showing, with no window message handled in between, so the first picture is
  // the same as with the texts given right after it: the texts' walk through the four tabs
  // then switches the pages of a hidden window, not of a shown one that shows and hides
  // hundreds of controls at each switch. The window is fitted once, for the texts it shows.
  main.SSTab1()->setCurrentIndex(3);
  {
    const TextFitsHeld fits_held;
    apply_main_texts();
    main.show();
  }
  module_values().splash_done = true;
  frmSplash().close();
  unload_frmSplash();

  // No module known yet: empty information lines, the program's own version in the time
  // field.
  WindowPort& w = window();
  w.set_caption("LB_EEPInfo", "");
  w.set_caption("LB_ROMInfo", "");
  w.set_caption("LB_KVInfo", "");
  w.set_caption("LblTime", KV_VERSION_TEXT);

  // The values of any earlier module are forgotten before the search, and nothing can be
  // edited until parameters are loaded.
  reset_for_search();
  edit_not_allowed();

  // The programmer box; without one the program reports every port and ends.
  if (init_isp() != 1) {
    play_wav("error.wav");
    module_values().noISP = true;
    const std::string report = no_programmer_report();
    w.set_busy_pointer(false);
    w.show_message(report);
    int16_t cancel = 1;
    Form_Unload(cancel, 1);
  }

  // The address map of the module's firmware.
  peev1_02_ini(modBuffer().versionrom);
  if (!pee().version_ok.value_or(false)) {
    play_wav("error.wav");
    w.set_busy_pointer(false);
  } else if (const int16_t check = read_calibwerte(); check != 0) {
    // A failed check has told the user why; only the SIM PIN is read, and only from the
    // run's module: the message waited for the user.
    if (check != kStartModuleChanged && run_module_confirmed()) read_sim_pin();
    play_wav("error.wav");
    w.set_busy_pointer(false);
  } else {
    // The check passed: the module's live values (SIM PIN, SIM status, prepaid values).
    play_wav("complete.wav");
    if (!read_module_values()) play_wav("error.wav");
    w.set_busy_pointer(false);
  }

  // The inactivity close counts from here.
  start_inactivity_time();
}

}  // namespace kv
