#pragma once
// Which editor fields the firmware in use has. The editor shows the fields of every
// firmware build at once; before anything is edited the fields that the loaded firmware
// does not have are locked, and rows that do not exist at all are hidden. The rules are
// data: each names controls and the build from which they are enabled or shown.
#include <QColor>
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace kv {

// What decides a rule: the build of the module's (or loaded code's) firmware `versionrom`,
// the build of the firmware the EEPROM image belongs to `versioneep`, one exact build, or
// a build together with the module model that has a GPS receiver.
enum class Gate { Always, RomBuild, EepBuild, RomBuildExactly, RomBuildOnKV80p };

struct Condition {
  Gate gate = Gate::Always;
  int build = 0;
};

// The controls enabled when the condition holds. When it fails they stay disabled, and
// text fields of a build that lacks the field turn grey when grey_without is set.
struct EnableRule {
  std::vector<QString> controls;
  Condition when;
  bool grey_without = false;
};

// The controls shown when the condition holds; when it fails they are hidden only when
// hide_without is set, otherwise they keep their visibility.
struct ShowRule {
  std::vector<QString> controls;
  Condition when;
  bool hide_without = false;
};

// Background colours of the editor's text fields and of the direct-SMS button.
enum class FieldColour {
  Window,          // an enabled field: the system's window background
  InactiveBorder,  // a locked field: the colour of inactive borders, the window's background
  Grey,            // a field the loaded build lacks: red, green and blue 192
};
QColor field_colour_value(FieldColour colour);
// The colour a text field or button shows now (its background role in the palette).
QColor field_colour(const QWidget* widget);

// Every control of the editor tabs that edit_not_allowed locks, in its order.
const std::vector<QString>& editor_controls();
// The rules of edit_allowed, in the order it applies them.
const std::vector<EnableRule>& enable_rules();
const std::vector<ShowRule>& show_rules();

// Locks every editor field and empties the EEPROM image's extent (eeplen 0).
void edit_not_allowed();
// Runs edit_not_allowed, then enables, recolours and shows what the firmware build has.
void edit_allowed();

// The user-PIN switch changed: from build 10 the user PIN can be typed only while the
// switch is on.
void CBup_Click();

}  // namespace kv
