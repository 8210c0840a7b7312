#include "images/version_selection.h"

#include <array>
#include <optional>

#include "images/eeprom_map.h"
#include "images/version.h"
#include "platform/end_program.h"
#include "platform/msg_strings.h"
#include "platform/sound.h"
#include "platform/vb.h"
#include "platform/window_port.h"

namespace kv {
namespace {

// The builds above 8 that have a map, each with the exact version strings that name it and
// the build whose layout it uses. Builds up to 8 all use the layout of build 8 whatever
// their letter.
struct Selection {
  const char* version;
  int layout;
};
constexpr std::array<Selection, 22> kSelections = {{
    {"v1-02f-09", 9},  {"v1-02f-10", 10}, {"v1-02f-11", 11}, {"v1-02f-12", 12}, {"v1-02f-13", 12},
    {"v1-02f-14", 14}, {"v1-02f-15", 14}, {"v1-02f-16", 16}, {"v1-02f-17", 17}, {"v1-02g-17", 17},
    {"v1-02f-18", 17}, {"v1-02g-18", 17}, {"v1-02h-19", 17}, {"v1-02h-20", 17}, {"v1-02h-21", 21},
    {"v1-02h-22", 22}, {"v1-02h-23", 23}, {"v1-02i-23", 23}, {"v1-02i-24", 24}, {"v1-02i-25", 25},
    {"v1-02i-26", 25}, {"v1-02j-27", 27},
}};

// The map routine of each layout.
struct Routine {
  int layout;
  void (*ini)();
};
constexpr Routine kRoutines[] = {
    {8, peev1_02_08ini},  {9, peev1_02_09ini},  {10, peev1_02_10ini}, {11, peev1_02_11ini},
    {12, peev1_02_12ini}, {14, peev1_02_14ini}, {16, peev1_02_16ini}, {17, peev1_02_17ini},
    {21, peev1_02_21ini}, {22, peev1_02_22ini}, {23, peev1_02_23ini}, {24, peev1_02_24ini},
    {25, peev1_02_25ini}, {27, peev1_02_27ini},
};

// The layout of a supported version; none when the version has no map.
std::optional<int> layout_of(const std::string& version) {
  if (Left(version, 5) != "v1-02") return std::nullopt;
  if (build_number(version) <= 8) return 8;
  for (const Selection& s : kSelections)
    if (version == s.version) return s.layout;
  return std::nullopt;
}

// Runs the map routine of a supported version; false when the version has no map.
bool select_map(const std::string& version) {
  const std::optional<int> layout = layout_of(version);
  if (!layout) return false;
  for (const Routine& r : kRoutines) {
    if (r.layout != *layout) continue;
    r.ini();
    return true;
  }
  return false;
}

}  // namespace

std::optional<PeeAddresses> address_map_of(const std::string& version) {
  const std::optional<int> layout = layout_of(version);
  if (!layout) return std::nullopt;
  return layout_addresses(*layout);
}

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
