// Every control of the main window, as the window's design lists it: it exists exactly once
// under its system name, is of its kind, lies on its tab and in its frame, and the control
// arrays have exactly their elements. The expectations are written from the design, apart
// from the tables that build the window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/main_window.h"
#include "forms/control_table.h"

namespace {

enum class K { Frame, Label, Text, Check, Button, Picture, Scroll };

struct Expected {
  std::string name;
  K kind;
  std::string container;  // a frame's name, or "tab N" for a control on the tab itself
};

std::string el(const std::string& name, int index) {
  return name + "(" + std::to_string(index) + ")";
}
std::string frame(int index) {
  return el("Frame19", index);
}

std::vector<Expected> expected_controls() {
  std::vector<Expected> e;
  // Frames and the tab each lies on (box frames 7, 8, 11, 12 inside the command frames).
  for (int f : {0}) e.push_back({frame(f), K::Frame, "tab 0"});
  for (int f : {1, 3, 14}) e.push_back({frame(f), K::Frame, "tab 1"});
  for (int f : {2, 4, 5, 6}) e.push_back({frame(f), K::Frame, "tab 2"});
  for (int f : {9, 10, 13}) e.push_back({frame(f), K::Frame, "tab 3"});
  e.push_back({frame(7), K::Frame, frame(9)});
  e.push_back({frame(8), K::Frame, frame(9)});
  e.push_back({frame(11), K::Frame, frame(10)});
  e.push_back({frame(12), K::Frame, frame(10)});

  // Tab 3, Programmer.
  e.push_back({"Label2", K::Label, frame(9)});
  e.push_back({"Label3", K::Label, frame(10)});
  for (const char* b : {"CBut_EEPfromKV", "CBut_EEPfromFi", "CBut_ROMfromFi"})
    e.push_back({b, K::Button, frame(9)});
  for (const char* b : {"CBut_EEPtoKV", "CBut_EEPtoFi", "CBut_ROMtoKV"})
    e.push_back({b, K::Button, frame(10)});
  for (const char* l :
       {"Label5", "Label6", "Label7", "Label8", "LB_EEPInfo", "LB_KVInfo", "LB_ROMInfo"})
    e.push_back({l, K::Label, frame(13)});
  for (const char* p : {"LED_EEPvorhanden", "LED_EEPnvorhanden", "LED_KVvorhanden",
                        "LED_KVnvorhanden", "LED_ROMvorhanden", "LED_ROMnvorhanden"})
    e.push_back({p, K::Picture, frame(13)});
  e.push_back({"LblTime", K::Label, "tab 3"});
  for (int i = 0; i < 4; ++i) e.push_back({el("Image1", i), K::Picture, "tab 3"});

  // Tab 0, binary inputs.
  const std::string f0 = frame(0);
  for (int i = 0; i <= 30; ++i) e.push_back({el("Label17", i), K::Label, f0});
  for (const char* row : {"e1", "e2", "e3", "w1", "w2", "gp"}) {
    e.push_back({std::string("Txt") + row, K::Text, f0});
    for (const char* fn : {"oe", "al", "a1", "a2", "fr1", "fr2", "fr3", "fl", "za", "bz"})
      e.push_back({std::string("CB") + row + "_" + fn, K::Check, f0});
    for (const char* fn : {"el", "er", "et", "etz"})
      e.push_back({std::string("TxT") + row + "_" + fn, K::Text, f0});
  }
  e.push_back({el("CBut_e1", 0), K::Button, f0});
  for (const char* t :
       {"Txtdb1", "Txtdb2", "Txtdb3", "Txtdbz", "Txtdbz1", "Txtimp1", "Txtimp2", "Txtimp3"})
    e.push_back({t, K::Text, f0});

  // Tab 1, analog signals.
  const std::string f1 = frame(1);
  for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9}) e.push_back({el("Label18", i), K::Label, f1});
  for (const char* l : {"Label22", "Label23", "Label24", "Label25", "Label26", "Label27"})
    e.push_back({el(l, 0), K::Label, f1});
  for (const char* sig : {"e4", "ti", "te", "ak", "vs", "eq"}) {
    e.push_back({std::string("Txt") + sig, K::Text, f1});
    for (const char* fn : {"ug", "og", "mi", "ma"})
      e.push_back({std::string("Txt") + sig + "_" + fn, K::Text, f1});
    for (const char* fn : {"al", "a1", "a2"})
      e.push_back({std::string("CB") + sig + "_" + fn, K::Check, f1});
  }
  for (const char* l : {"Label42", "Label44"}) e.push_back({l, K::Label, frame(3)});
  for (const char* t : {"Txtti_offset", "Txtte_offset"}) e.push_back({t, K::Text, frame(3)});
  for (int i = 0; i < 4; ++i) {
    e.push_back({el("Txt_e4", i), K::Text, frame(14)});
    e.push_back({el("Label99", i), K::Label, frame(14)});
  }

  // Tab 2, miscellaneous.
  e.push_back({el("Label18", 2), K::Label, frame(2)});
  for (int i = 8; i <= 12; ++i) e.push_back({el("Label4", i), K::Label, frame(2)});
  for (const char* t : {"Txta1", "Txta2", "TxtAUS", "TxtAN", "TxtKORVELINE"})
    e.push_back({t, K::Text, frame(2)});

  const std::string f6 = frame(6);
  e.push_back({el("Label1", 2), K::Label, f6});
  for (int i = 0; i < 6; ++i) {
    e.push_back({el("Label4", 2 + i), K::Label, f6});
    e.push_back({el("Txtri", i), K::Text, f6});
    e.push_back({el("Txtr", i), K::Text, f6});
    for (const char* cb : {"CB_r1", "CB_r2", "CB_r3", "CB_r4"})
      e.push_back({el(cb, i), K::Check, f6});
  }
  e.push_back({"VScroll_rn", K::Scroll, f6});
  e.push_back({el("Label4", 22), K::Label, f6});
  e.push_back({"Txtea", K::Text, f6});

  const std::string f4 = frame(4);
  for (int i : {0, 1, 13, 14, 15, 16, 17, 18, 19, 20, 21, 24})
    e.push_back({el("Label4", i), K::Label, f4});
  for (const char* t : {"Txtez", "Txtsz", "TxTupi", "TxTspi", "Txtguthaben", "Txtcent_pro_sms",
                        "Txtguthabenwarnung", "TxtDatenlogger"})
    e.push_back({t, K::Text, f4});
  for (const char* c : {"CBup", "CBec", "CBtsz", "CBrf", "CBpu"}) e.push_back({c, K::Check, f4});

  const std::string f5 = frame(5);
  for (const char* l : {"Label43", "Label10", "Label11", "Label28", "Label34", "Label35", "Label36",
                        "Label37", "Label38", "Label39", "Label40", "Label41"})
    e.push_back({l, K::Label, f5});
  for (const char* t : {"Txtprogstart", "Txtwarmstart", "Txtwshutdown", "Txtwpsteht",
                        "Txtwempfangsprobleme", "Txtwnoint", "Txtmodemerror1", "Txtmodemerror2",
                        "Txtmodemerror3", "Txtempfangsprobleme", "Txterr_sms_senden"})
    e.push_back({t, K::Text, f5});
  return e;
}

// The control arrays and their elements.
std::map<std::string, std::set<int>> expected_arrays() {
  auto range = [](int first, int last) {
    std::set<int> s;
    for (int i = first; i <= last; ++i) s.insert(i);
    return s;
  };
  std::set<int> label4 = range(0, 22);
  label4.insert(24);
  return {
      {"Frame19", range(0, 14)}, {"Label17", range(0, 30)}, {"Label18", range(0, 9)},
      {"Label22", {0}},          {"Label23", {0}},          {"Label24", {0}},
      {"Label25", {0}},          {"Label26", {0}},          {"Label27", {0}},
      {"Label99", range(0, 3)},  {"Txt_e4", range(0, 3)},   {"Label4", label4},
      {"Label1", {2}},           {"Txtri", range(0, 5)},    {"Txtr", range(0, 5)},
      {"CB_r1", range(0, 5)},    {"CB_r2", range(0, 5)},    {"CB_r3", range(0, 5)},
      {"CB_r4", range(0, 5)},    {"CBut_e1", {0}},          {"Image1", range(0, 3)},
  };
}

bool has_kind(QObject* object, K kind) {
  switch (kind) {
    case K::Frame:
      return qobject_cast<QGroupBox*>(object) != nullptr;
    case K::Label:
      return qobject_cast<QLabel*>(object) != nullptr;
    case K::Text:
      return qobject_cast<QLineEdit*>(object) != nullptr;
    case K::Check:
      return qobject_cast<QCheckBox*>(object) != nullptr;
    case K::Button:
      return qobject_cast<QPushButton*>(object) != nullptr;
    case K::Picture:
      return qobject_cast<QLabel*>(object) != nullptr;
    case K::Scroll:
      return qobject_cast<QScrollBar*>(object) != nullptr;
  }
  return false;
}

// The tab a widget lies on, -1 when none.
int tab_of(QWidget* widget) {
  QTabWidget* tabs = kv::frmMain().SSTab1();
  for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const int index = tabs->indexOf(w);
    if (index >= 0) return index;
  }
  return -1;
}

class MainWindowStructure : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::frmMain().show();
    QApplication::processEvents();
  }
  void TearDown() override { kv::unload_frmMain(); }

  // Every object of the window with that name.
  static QList<QObject*> named(const std::string& name) {
    return kv::frmMain().findChildren<QObject*>(QString::fromStdString(name));
  }
};

TEST_F(MainWindowStructure, EveryControlExistsOnceOfItsKindInItsContainer) {
  const std::vector<Expected> all = expected_controls();
  std::map<std::string, int> tab_of_frame;
  for (const Expected& x : all)
    if (x.container.rfind("tab ", 0) == 0) tab_of_frame[x.name] = x.container[4] - '0';
  for (const Expected& x : all) {
    SCOPED_TRACE(x.name);
    const QList<QObject*> found = named(x.name);
    ASSERT_EQ(found.size(), 1);
    EXPECT_TRUE(has_kind(found[0], x.kind));
    auto* widget = qobject_cast<QWidget*>(found[0]);
    ASSERT_NE(widget, nullptr);
    QWidget* parent = widget->parentWidget();
    if (x.container.rfind("tab ", 0) == 0) {
      EXPECT_EQ(kv::frmMain().SSTab1()->indexOf(parent), x.container[4] - '0');
    } else {
      EXPECT_EQ(parent->objectName().toStdString(), x.container);
      // The frame's tab, through the frame (the box frames through theirs).
      std::string outer = x.container;
      if (!tab_of_frame.count(outer)) outer = named(outer)[0]->parent()->objectName().toStdString();
      EXPECT_EQ(tab_of(widget), tab_of_frame.at(outer));
    }
    // Inside its container; the pages of the tab control all have the shown page's size.
    const QRect area = kv::frmMain().SSTab1()->indexOf(parent) >= 0
                           ? kv::frmMain().SSTab1()->currentWidget()->rect()
                           : parent->rect();
    EXPECT_TRUE(area.contains(widget->geometry()));
    // Controls found by name through the window's own lookup too.
    EXPECT_EQ(kv::control<QWidget>(QString::fromStdString(x.name)), widget);
  }
}

TEST_F(MainWindowStructure, ControlArraysHaveExactlyTheirElements) {
  const QList<QObject*> objects = kv::frmMain().findChildren<QObject*>();
  for (const auto& [array, indexes] : expected_arrays()) {
    SCOPED_TRACE(array);
    const QRegularExpression element(
        QStringLiteral("^%1\\((\\d+)\\)$")
            .arg(QRegularExpression::escape(QString::fromStdString(array))));
    std::set<int> found;
    for (QObject* object : objects) {
      const auto match = element.match(object->objectName());
      if (match.hasMatch()) {
        EXPECT_TRUE(found.insert(match.captured(1).toInt()).second);
      }
      EXPECT_NE(object->objectName().toStdString(), array);  // no element without index
    }
    EXPECT_EQ(found, indexes);
  }
}

TEST_F(MainWindowStructure, TabControlStatusBarAndTimer) {
  QTabWidget* tabs = kv::control<QTabWidget>("SSTab1");
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 4);
  const char* captions[] = {"binäre Eingangssignale", "analoge Eingangssignale", "verschiedenes",
                            "Programmer"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i), QString::fromUtf8(captions[i]));

  QStatusBar* bar = kv::control<QStatusBar>("sbStatusBar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->findChildren<QLabel*>().size(), 3);  // text, date and time panels

  QTimer* timer = kv::control<QTimer>("Timer1");
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->interval(), 1000);
  EXPECT_FALSE(timer->isActive());
}

// Positions count from the container's corner in twips, 15 to a pixel; on a tab page
// from the tab control's corner, so the tab strip lies inside the page's coordinates.
TEST_F(MainWindowStructure, FramesLieWhereTheDesignPutsThem) {
  struct Place {
    int frame, left, top, width, height;
  };
  const Place places[] = {
      {0, 240, 480, 9855, 5655},   {1, 240, 480, 7455, 3375},   {3, 3600, 3960, 2655, 1095},
      {14, 240, 3960, 3015, 1815}, {2, 120, 540, 5175, 2535},   {6, 120, 3120, 5175, 3255},
      {4, 5400, 540, 4815, 2535},  {5, 5400, 3120, 4815, 3255}, {9, 240, 540, 2295, 3315},
      {10, 2640, 540, 2295, 3315}, {13, 5040, 540, 3375, 3315}, {7, 120, 600, 2055, 1575},
      {12, 120, 2160, 2055, 975},
  };
  QTabWidget* tabs = kv::frmMain().SSTab1();
  for (const Place& p : places) {
    SCOPED_TRACE(p.frame);
    auto* box = kv::control<QGroupBox>("Frame19", p.frame);
    ASSERT_NE(box, nullptr);
    const bool on_tab = tabs->indexOf(box->parentWidget()) >= 0;
    const QPoint origin = on_tab ? box->parentWidget()->mapTo(tabs, QPoint(0, 0)) : QPoint(0, 0);
    EXPECT_EQ(box->geometry().translated(origin), kv::twips_rect(p.left, p.top, p.width, p.height));
  }
}

}  // namespace
