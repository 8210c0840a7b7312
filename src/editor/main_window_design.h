#pragma once
// The design of the main window frmMain: every control of its four tabs with its design
// properties, as data. main_window.cpp builds the window from these tables.
#include <QString>
#include <vector>

#include "forms/control_table.h"
#include "platform/msg_strings.h"

namespace kv {

// The client area of the window and the places of the tab control and the status bar.
constexpr int kFrmMainWidth = 10320, kFrmMainHeight = 6825;  // twips
constexpr int kSSTab1Width = 10335, kSSTab1Height = 6495;
constexpr int kStatusBarTop = 6555, kStatusBarHeight = 270;
constexpr int kStatusTextPanelWidth = 7110, kStatusClockPanelWidth = 1440;

// The four tabs of SSTab1 with their German design captions.
inline constexpr const char* kTabCaptions[4] = {"binäre Eingangssignale", "analoge Eingangssignale",
                                                "verschiedenes", "Programmer"};

// objectName of the page of tab 0 to 3: "SSTab1.Tab(0)" ...
QString tab_page_name(int tab);

// The controls of the Programmer tab (tab 3) and of the three editor tabs (0 to 2).
std::vector<ControlDef> programmer_tab_design();
std::vector<ControlDef> editor_tabs_design();

}  // namespace kv
