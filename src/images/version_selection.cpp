#include "images/version_selection.h"

#include <array>

#include "images/eeprom_map.h"
#include "images/version.h"
#include "platform/end_program.h"
#include "platform/msg_strings.h"
#include "platform/sound.h"
#include "platform/vb.h"
#include "platform/window_port.h"

namespace kv {
namespace {

// The builds above 8 that have a map, each with the exact version strings that name it.
// Builds up to 8 all use the map of build 8 whatever their letter.
struct Selection {
  const char* version;
  void (*routine)();
};
constexpr std::array<Selection, 22> kSelections = {{
    {"v1-02f-09", peev1_02_09ini}, {"v1-02f-10", peev1_02_10ini}, {"v1-02f-11", peev1_02_11ini},
    {"v1-02f-12", peev1_02_12ini}, {"v1-02f-13", peev1_02_12ini}, {"v1-02f-14", peev1_02_14ini},
    {"v1-02f-15", peev1_02_14ini}, {"v1-02f-16", peev1_02_16ini}, {"v1-02f-17", peev1_02_17ini},
    {"v1-02g-17", peev1_02_17ini}, {"v1-02f-18", peev1_02_17ini}, {"v1-02g-18", peev1_02_17ini},
    {"v1-02h-19", peev1_02_17ini}, {"v1-02h-20", peev1_02_17ini}, {"v1-02h-21", peev1_02_21ini},
    {"v1-02h-22", peev1_02_22ini}, {"v1-02h-23", peev1_02_23ini}, {"v1-02i-23", peev1_02_23ini},
    {"v1-02i-24", peev1_02_24ini}, {"v1-02i-25", peev1_02_25ini}, {"v1-02i-26", peev1_02_25ini},
    {"v1-02j-27", peev1_02_27ini},
}};

// Runs the map routine of a supported version; false when the version has no map.
bool select_map(const std::string& version) {
  if (Left(version, 5) != "v1-02") return false;
  if (build_number(version) <= 8) {
    peev1_02_08ini();
    return true;
  }
  for (const Selection& s : kSelections) {
    if (version == s.version) {
      s.routine();
      return true;
    }
  }
  return false;
}

}  // namespace

void peev1_02_ini(std::string version) {
  pee().version_ok = true;
  peev1_02_Null();
  if (select_map(version)) return;

  pee().version_ok = false;
  WindowPort& w = window();
  if (Left(version, 5) == "v1-03") {
    w.show_message("NX-KV80t needs: KV-Zentrale.exe from " + msg().web_site);
    unload_main_window(kExitUnsupportedGeneration);
  }
  w.set_busy_pointer(false);
  if (!version.empty())
    w.show_message(msg().msg_version_unbekannt + version + msg().msg_download);
  else
    w.show_message("Error: no COM");
  w.set_enabled("CBut_EEPfromFi", false);
  w.set_enabled("CBut_EEPfromKV", false);
  w.set_enabled("CBut_EEPtoFi", false);
  w.set_enabled("CBut_EEPtoKV", false);
  w.set_enabled("CBut_ROMfromFi", true);
  w.set_enabled("CBut_ROMtoKV", false);
  play_wav("jodel.wav");
}

}  // namespace kv
