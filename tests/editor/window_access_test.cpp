// The main window for users of the keyboard and of assistive tools: the focus follows the
// reading order of each tab, every caption beside a field is that field's buddy, and every
// control has a name to read out.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <set>
#include <string>
#include <vector>

#include "editor/field_enabling.h"
#include "editor_fixture.h"

namespace {

using Names = std::vector<std::string>;

std::string el(const std::string& name, int index) {
  return name + "(" + std::to_string(index) + ")";
}

// The controls that take the focus, as the design reads: frame by frame, row by row, left
// to right.
Names reading_order_of_the_design() {
  Names n;
  // Tab 0: the six inputs, the direct-SMS button beside the rows e1 to e3, then the rows
  // below the grid.
  const char* inputs[] = {"e1", "e2", "e3", "w1", "w2", "gp"};
  for (int r = 0; r < 6; ++r) {
    const std::string row = inputs[r];
    n.push_back("Txt" + row);
    for (const char* f : {"oe", "al", "a1", "a2", "fr1", "fr2", "fr3", "fl", "za", "bz"})
      n.push_back("CB" + row + "_" + f);
    for (const char* f : {"el", "er", "et", "etz"}) n.push_back("TxT" + row + "_" + f);
    if (row == "e3") n.push_back("CBut_e1(0)");
  }
  for (const char* c :
       {"Txtdb1", "Txtdbz", "Txtdb2", "Txtdbz1", "Txtdb3", "Txtimp1", "Txtimp2", "Txtimp3"})
    n.push_back(c);
  // Tab 1: the signals, then the scaling of e4 (left) and the temperature offsets (right).
  for (const char* s : {"e4", "ti", "te", "ak", "vs", "eq"}) {
    const std::string sig = s;
    n.push_back("Txt" + sig);
    for (const char* f : {"ug", "og", "mi", "ma"}) n.push_back("Txt" + sig + "_" + f);
    for (const char* f : {"al", "a1", "a2"}) n.push_back("CB" + sig + "_" + f);
  }
  for (int i = 0; i < 4; ++i) n.push_back(el("Txt_e4", i));
  n.push_back("Txtti_offset");
  n.push_back("Txtte_offset");
  // Tab 2: names, settings (right of them), phone rows, counters (right of them).
  for (const char* c : {"Txta1", "Txta2", "TxtAUS", "TxtAN", "TxtKORVELINE", "Txtez", "CBup",
                        "TxTupi", "Txtsz", "TxTspi", "CBec", "CBtsz", "CBrf", "CBpu", "Txtguthaben",
                        "Txtcent_pro_sms", "Txtguthabenwarnung", "TxtDatenlogger"})
    n.push_back(c);
  for (int i = 0; i < 6; ++i)
    for (const char* c : {"Txtri", "Txtr", "CB_r4", "CB_r3", "CB_r2", "CB_r1"})
      n.push_back(el(c, i));
  n.push_back("VScroll_rn");
  n.push_back("Txtea");
  for (const char* c : {"Txtprogstart", "Txtmodemerror1", "Txtwarmstart", "Txtmodemerror2",
                        "Txtwshutdown", "Txtmodemerror3", "Txtwpsteht", "Txtempfangsprobleme",
                        "Txtwempfangsprobleme", "Txterr_sms_senden", "Txtwnoint"})
    n.push_back(c);
  // Tab 3: the read commands, then the write commands.
  for (const char* c : {"CBut_EEPfromKV", "CBut_EEPfromFi", "CBut_ROMfromFi", "CBut_EEPtoKV",
                        "CBut_EEPtoFi", "CBut_ROMtoKV"})
    n.push_back(c);
  return n;
}

class WindowAccess : public kvtest::EditorWindowTest {
 protected:
  static QString name_read_out(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface != nullptr ? iface->text(QAccessible::Name).trimmed() : QString();
  }
};

TEST_F(WindowAccess, TheFocusChainFollowsTheReadingOrderOfEachTab) {
  const Names expected = reading_order_of_the_design();
  std::set<QWidget*> focusable;
  for (QObject* o : kv::frmMain().controls())
    if (auto* w = qobject_cast<QWidget*>(o);
        w != nullptr && (w->focusPolicy() & Qt::TabFocus) != 0 && o != kv::frmMain().SSTab1())
      focusable.insert(w);
  ASSERT_EQ(focusable.size(), expected.size());

  QWidget* start = widget(QString::fromStdString(expected.front()));
  Names chain;
  QWidget* w = start;
  do {
    if (focusable.count(w) != 0) chain.push_back(w->objectName().toStdString());
    w = w->nextInFocusChain();
  } while (w != start && chain.size() <= expected.size());
  EXPECT_EQ(chain, expected);
}

TEST_F(WindowAccess, TabWalksTheUsableFieldsOfATabInReadingOrder) {
  allow_editing("v1-02j-27", "v1-02j-27");
  click_tab(1);
  widget("Txtvs_ma")->setFocus(Qt::TabFocusReason);
  const char* expected[] = {"CBvs_al", "CBvs_a1", "CBvs_a2", "Txteq", "Txteq_ug"};
  for (const char* name : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), widget(name)) << name;
  }
}

TEST_F(WindowAccess, EveryCaptionBesideAFieldIsItsBuddy) {
  struct Pair {
    std::string label, field;
  };
  std::vector<Pair> pairs;
  const char* inputs[] = {"Txte1", "Txte2", "Txte3", "Txtw1", "Txtw2", "Txtgp"};
  for (int i = 0; i < 6; ++i) pairs.push_back({el("Label17", i), inputs[i]});
  pairs.push_back({el("Label17", 23), "Txtdb1"});
  pairs.push_back({el("Label17", 24), "Txtdb2"});
  pairs.push_back({el("Label17", 26), "Txtdb3"});
  // The captions after the ring-count fields name them.
  pairs.push_back({el("Label17", 25), "Txtdbz"});
  pairs.push_back({el("Label17", 27), "Txtdbz1"});
  for (int i = 0; i < 3; ++i)
    pairs.push_back({el("Label17", 28 + i), "Txtimp" + std::to_string(i + 1)});
  const std::pair<const char*, const char*> analog[] = {
      {"Label22(0)", "Txte4"},     {"Label23(0)", "Txtti"},    {"Label24(0)", "Txtte"},
      {"Label25(0)", "Txtak"},     {"Label26(0)", "Txtvs"},    {"Label27(0)", "Txteq"},
      {"Label42", "Txtti_offset"}, {"Label44", "Txtte_offset"}};
  for (const auto& [l, f] : analog) pairs.push_back({l, f});
  for (int i = 0; i < 4; ++i) pairs.push_back({el("Label99", i), el("Txt_e4", i)});
  const std::pair<int, const char*> tab2[] = {{8, "Txta1"},
                                              {9, "Txta2"},
                                              {10, "TxtAUS"},
                                              {11, "TxtAN"},
                                              {12, "TxtKORVELINE"},
                                              {13, "Txtez"},
                                              {14, "Txtsz"},
                                              {18, "CBup"},
                                              {17, "TxTspi"},
                                              {15, "CBec"},
                                              {0, "CBtsz"},
                                              {1, "CBrf"},
                                              {16, "CBpu"},
                                              {19, "Txtguthaben"},
                                              {20, "Txtcent_pro_sms"},
                                              {21, "Txtguthabenwarnung"},
                                              {24, "TxtDatenlogger"},
                                              {22, "Txtea"}};
  for (const auto& [i, f] : tab2) pairs.push_back({el("Label4", i), f});
  // A phone row's caption names the number, not the entry number that nobody edits.
  for (int i = 0; i < 6; ++i) pairs.push_back({el("Label4", 2 + i), el("Txtr", i)});
  const std::pair<const char*, const char*> counters[] = {
      {"Label10", "Txtprogstart"},         {"Label11", "Txtwarmstart"},
      {"Label28", "Txtwshutdown"},         {"Label34", "Txtwpsteht"},
      {"Label35", "Txtwempfangsprobleme"}, {"Label36", "Txtwnoint"},
      {"Label37", "Txtmodemerror1"},       {"Label38", "Txtmodemerror2"},
      {"Label39", "Txtmodemerror3"},       {"Label40", "Txtempfangsprobleme"},
      {"Label41", "Txterr_sms_senden"}};
  for (const auto& [l, f] : counters) pairs.push_back({l, f});

  std::set<QLabel*> expected_labels;
  for (const Pair& p : pairs) {
    auto* label = kv::control<QLabel>(QString::fromStdString(p.label));
    ASSERT_NE(label, nullptr) << p.label;
    expected_labels.insert(label);
    EXPECT_EQ(label->buddy(), widget(QString::fromStdString(p.field))) << p.label;
  }
  // Headings, column captions and the Programmer tab's labels name no field.
  for (QObject* o : kv::frmMain().controls()) {
    auto* label = qobject_cast<QLabel*>(o);
    if (label != nullptr && expected_labels.count(label) == 0) {
      EXPECT_EQ(label->buddy(), nullptr) << label->objectName().toStdString();
    }
  }
}

TEST_F(WindowAccess, EveryControlHasANameToReadOut) {
  for (QObject* o : kv::frmMain().controls()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (w == nullptr || qobject_cast<QGroupBox*>(w) != nullptr) continue;  // frames group only
    const auto* label = qobject_cast<QLabel*>(w);
    // Picture holders of the tab capture are empty until a capture fills them.
    if (label != nullptr && label->text().isEmpty() && label->pixmap().isNull()) continue;
    // The tab control and the status bar read their tabs' captions and panels' texts.
    if (w->objectName().startsWith("SSTab1") || w == kv::frmMain().sbStatusBar()) continue;
    EXPECT_FALSE(name_read_out(w).isEmpty()) << w->objectName().toStdString();
  }

  // The name comes from the caption beside the field, from the control's own caption,
  // else from its tooltip; the text tables change both, and the name follows.
  struct Case {
    const char* control;
    const char* name;
  } cases[] = {
      {"Txte1", "Eingang e1"},
      {"Txtr(3)", "Rufnummer r"},
      {"CBec", "Befehls echo"},
      {"CBtsz", "Zähler- anzeige"},
      {"Txtwempfangsprobleme", "keine GSM-Anbindung"},
      {"Txtdbz1", "<= Anzahl klingeln lassen für Direktbefehl2, > Direktbefehl 3"},
      {"CBut_EEPfromFi", "Einstellungen aus File"},
      {"CBut_e1(0)", "Funktion \"Direkt-SMS\""},
      {"CBe1_oe",
       "Eingang arbeitet als Oeffner (normally closed=0), meldet also eine 1 wenn "
       "angeschlossener Schaltkontakt offen"},
      {"Txtri(2)", "Index der Rufnummer"},
      {"TxTupi", "4 Buchstaben a-Z"},
      {"CB_r2(4)", "an Rufnummer wird keine SMS gesendet"},
      {"Label17(8)", ".oe"},
      {"CBw2_fr1", "Eingang w2, Funktion \"schaltet e1 frei\""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(name_read_out(widget(c.control)), QString::fromUtf8(c.name)) << c.control;

  kv::control<QLabel>("Label17(0)")->setText("input e1");
  EXPECT_EQ(name_read_out(widget("Txte1")), "input e1");
  widget("CBe1_oe")->setToolTip("input works as opener");
  EXPECT_EQ(name_read_out(widget("CBe1_oe")), "input works as opener");
}

}  // namespace
