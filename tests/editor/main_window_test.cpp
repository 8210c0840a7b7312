// The main window's design properties, its lamp pairs, tab and status-bar hooks, the text
// boxes' character limits, and the window port through which the lower layers reach it.
#include "editor/main_window.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <set>

#include "dialogs/frm_msg.h"
#include "dialogs/scripted_answers.h"
#include "forms/control_table.h"
#include "forms/win1252.h"
#include "startup/main_window_port.h"

namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::reset_scripted_answers();
    kv::scripted_answers().only_scripted = true;
  }
  void TearDown() override {
    kv::unload_frmMain();
    kv::reset_scripted_answers();
  }
  static QWidget* widget(const char* name) { return kv::control<QWidget>(name); }
};

// The text a control shows: a label's or button's caption, a text box's text.
QString shown_text(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  return {};
}

TEST_F(MainWindowTest, DesignTextsAndTooltips) {
  struct Case {
    const char* control;
    const char* text;
    const char* tooltip;
  };
  // Blanks, quotes, umlauts and odd spellings are part of the design texts.
  const Case cases[] = {
      {"CBut_ROMtoKV", "Code+Einstellungen nach KORVELINE",
       "programmiert ein Internet-Code update in den KORVELINE  (Neuprogrmmierung)"},
      {"CBut_ROMfromFi", "Code-update aus File",
       "wird im Normalbetrieb nicht benötigt: lese Code aus Internet-File, z.B. v1-02f-14.kvb"},
      {"LB_EEPInfo", "EEP nix", ""},
      {"LB_KVInfo", "KV nix", ""},
      {"LB_ROMInfo", "ROM nix", ""},
      {"Label7", "Einstellungen geladen", ""},
      {"LblTime", "version", ""},
      {"Label17(6)", "F u n k t i o n e n",
       "die Funktionen werden als  Befehl zugewiesen, z.B. e1.al für e1 löst ALARM aus wenn 1"},
      {"Label17(7)", "Namen", "10stelliger Name (a-Z,0-9,\"-\")"},
      {"Label17(5)", "GPS Pos gp", "internes GPS-Signal, benötigt Zubehör GPS-Empfänger"},
      {"Label17(21)", "t", "Zeiteinheit für .et"},
      {"CBgp_oe", "", "Eingang arbeitet invertiert, gp=0 (Position nicht erreicht)  meldet eine 1"},
      {"CBe2_fr2", "", "ungültig, Eingang kann sich nicht selbst freischalten"},
      {"CBe3_fr1", "", "e1 schaltet e3 frei (Scharfschaltefunktion)"},
      {"CBw1_fr1", "", ""},
      {"CBgp_za", "", "Zaehler um Erreichen der Positoinen aufzuzaehlen"},
      {"TxTe1_el", "",
       "nach wieviel Bewegungen kann ein Alarm ausgelöst werden? Wertebereich 1-255 "},
      {"CBut_e1(0)", "", "Funktion \"Direkt-SMS\""},
      {"Txtdb3", "", "wird überschrieben"},
      {"Label17(25)", "<= Anzahl klingeln lassen für Direktbefehl1, > Direktbefehl 2 oder 3", ""},
      {"Label22(0)", "Eingang e4", "Messeingang 0-10Volt,, Anzeige in 1/10Volt"},
      {"Label27(0)", "GSM- Empfangsqualität eq", "Empfangsstärke 0-32,0 für kein Empfang"},
      {"Label18(0)", ".ug",
       "unterer Grenzwert, unterschreitet der Eingang diesen  Grenzwert, dann kann ALarm "
       "ausgelöst und/oder a1/a2 geschaltet werden"},
      {"Txtti_offset", "", "-5°C bis +5°C"},
      {"Label99(2)", "oberer Messpunkt [V] e4",
       "zur Anpassung des Temperaturwertes an die örtlichen Gegebenheiten"},
      {"Label1(2)", "    Rufnummern",
       "9-15 Ziffern, inkl. anführendem \"+\" für Ländervorwahl +49"},
      {"Txtri(3)", "4", "Index der Rufnummer"},
      {"CB_r2(0)", "", "an Rufnummer wird keine SMS gesendet"},
      {"CB_r2(1)", "", ""},
      {"Label4(0)", " Zähler- anzeige",
       "jede SMS vom KORVELINE enthält auch diese beiden Zaehlerstände. Hilft abzuschätzen wann "
       "eine Prepaid-Karte leer sein wird."},
      {"CBup", "", "v1-02f-10"},
      {"Label4(24)", "sende SMS als Datenlogger",
       "es wird im  angegeben Zeitabstand eine SMS mit E/A-Zuständen an die Rufnummer r2 gesendet"},
      {"Label40", "GSM-Empfangs- problem",
       "nach wieviel Sekunden Funkunterbrechung erfolgt ein interner Neustart"},
      {"Txtempfangsprobleme", "", "10-65535, Voreinstellung 60 Sekunden, ab 25.10.17 120s"},
      {"Label37", "Initialisierungsstopp I", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    QWidget* w = widget(c.control);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(shown_text(w), QString::fromUtf8(c.text));
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.tooltip));
  }
  EXPECT_EQ(kv::frmMain().windowTitle().left(14), QStringLiteral("KV-Programmer "));
}

TEST_F(MainWindowTest, DesignStatesEnabledVisibleAndValues) {
  std::set<QString> disabled = {"CBut_EEPfromKV", "CBut_EEPtoKV", "CBut_EEPtoFi", "CBut_ROMtoKV",
                                "CBe1_fr1",       "CBe2_fr2",     "CBe3_fr3",     "CBw1_fr1",
                                "CBw1_fr2",       "CBw1_fr3",     "CBw2_fr1",     "CBw2_fr2",
                                "CBw2_fr3",       "CBgp_fr1",     "CBgp_fr2",     "CBgp_fr3"};
  for (int i = 0; i < 6; ++i) disabled.insert(QStringLiteral("Txtri(%1)").arg(i));
  const std::set<QString> hidden = {"LED_KVvorhanden", "LED_EEPvorhanden", "LED_ROMvorhanden",
                                    "Image1(0)",       "Image1(1)",        "Image1(2)",
                                    "Image1(3)"};
  std::set<QString> found_disabled, found_hidden, found_checked;
  for (QObject* object : kv::frmMain().controls()) {
    auto* w = qobject_cast<QWidget*>(object);
    if (w == nullptr || w->objectName().startsWith(QStringLiteral("SSTab1.Tab("))) continue;
    if (!w->isEnabled()) found_disabled.insert(w->objectName());
    if (w->isHidden()) found_hidden.insert(w->objectName());
    if (auto* box = qobject_cast<QCheckBox*>(w); box != nullptr && box->isChecked())
      found_checked.insert(w->objectName());
    if (auto* edit = qobject_cast<QLineEdit*>(w);
        edit != nullptr && !w->objectName().startsWith("Txtri")) {
      EXPECT_TRUE(edit->text().isEmpty()) << w->objectName().toStdString();
    }
  }
  EXPECT_EQ(found_disabled, disabled);
  EXPECT_EQ(found_hidden, hidden);
  EXPECT_EQ(found_checked, std::set<QString>{"CBup"});

  auto* scroll = kv::control<QScrollBar>("VScroll_rn");
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->minimum(), 1);
  EXPECT_EQ(scroll->maximum(), 54);
  EXPECT_EQ(scroll->value(), 1);
  EXPECT_EQ(scroll->singleStep(), 1);
  EXPECT_EQ(scroll->pageStep(), 5);
}

TEST_F(MainWindowTest, CharacterLimits) {
  const std::pair<const char*, int> cases[] = {
      {"Txte1", 10},    {"Txtgp", 10},       {"TxTe1_el", 0},       {"TxTgp_etz", 0},
      {"Txtdb1", 30},   {"Txtdbz", 30},      {"Txtimp3", 30},       {"Txte4", 10},
      {"Txteq_ma", 4},  {"Txtti_offset", 0}, {"Txt_e4(1)", 0},      {"TxtKORVELINE", 10},
      {"Txtri(0)", 20}, {"Txtr(5)", 20},     {"Txtea", 30},         {"Txtez", 3},
      {"TxTspi", 0},    {"TxTupi", 0},       {"TxtDatenlogger", 0}, {"Txterr_sms_senden", 0},
  };
  for (const auto& [name, limit] : cases) {
    auto* edit = kv::control<QLineEdit>(name);
    ASSERT_NE(edit, nullptr) << name;
    EXPECT_EQ(kv::char_limit(edit), limit) << name;
  }
}

void type(QLineEdit* edit, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
  }
}

void backspace(QLineEdit* edit) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(edit, &press);
}

TEST_F(MainWindowTest, LimitStopsTypingButNotTheProgram) {
  auto* edit = kv::control<QLineEdit>("Txtez");  // 3 characters
  ASSERT_NE(edit, nullptr);
  type(edit, QStringLiteral("12345"));
  EXPECT_EQ(edit->text(), QStringLiteral("123"));

  // The program may show a longer text; the user can shorten it but not lengthen it.
  edit->setText(QStringLiteral("123456"));
  EXPECT_EQ(edit->text(), QStringLiteral("123456"));
  type(edit, QStringLiteral("7"));
  EXPECT_EQ(edit->text(), QStringLiteral("123456"));
  backspace(edit);
  EXPECT_EQ(edit->text(), QStringLiteral("12345"));
  type(edit, QStringLiteral("9"));
  EXPECT_EQ(edit->text(), QStringLiteral("12345"));

  auto* unlimited = kv::control<QLineEdit>("TxTe1_er");
  type(unlimited, QString(50, QLatin1Char('8')));
  EXPECT_EQ(unlimited->text().size(), 50);
}

TEST_F(MainWindowTest, LampPairsShowExactlyOnePicture) {
  struct Case {
    kv::Lamp lamp;
    const char* lit;
    const char* unlit;
  };
  const Case cases[] = {{kv::Lamp::Module, "LED_KVvorhanden", "LED_KVnvorhanden"},
                        {kv::Lamp::Code, "LED_ROMvorhanden", "LED_ROMnvorhanden"},
                        {kv::Lamp::Parameters, "LED_EEPvorhanden", "LED_EEPnvorhanden"}};
  kv::WindowPort& port = kv::main_window_port();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lit);
    EXPECT_FALSE(port.lamp(c.lamp));
    for (bool on : {true, true, false, true, false}) {
      port.set_lamp(c.lamp, on);
      EXPECT_EQ(widget(c.lit)->isHidden(), !on);
      EXPECT_EQ(widget(c.unlit)->isHidden(), on);
      EXPECT_EQ(port.lamp(c.lamp), on);
    }
  }
  // The pairs are independent.
  port.set_lamp(kv::Lamp::Code, true);
  EXPECT_FALSE(port.lamp(kv::Lamp::Module));
  EXPECT_FALSE(port.lamp(kv::Lamp::Parameters));
}

TEST_F(MainWindowTest, TabChangeReportsThePreviousTab) {
  kv::FrmMain& window = kv::frmMain();
  std::vector<int> clicks;
  QObject::connect(&window, &kv::FrmMain::SSTab1_Click,
                   [&clicks](int previous) { clicks.push_back(previous); });
  window.SSTab1()->setCurrentIndex(3);
  window.SSTab1()->setCurrentIndex(1);
  window.SSTab1()->setCurrentIndex(1);  // no change, no click
  window.SSTab1()->setCurrentIndex(2);
  EXPECT_EQ(clicks, (std::vector<int>{0, 3, 1}));
  EXPECT_EQ(window.previous_tab(), 1);
}

TEST_F(MainWindowTest, StatusBarDoubleClickRaisesTheHook) {
  kv::FrmMain& window = kv::frmMain();
  window.show();
  int double_clicks = 0;
  QObject::connect(&window, &kv::FrmMain::sbStatusBar_DblClick,
                   [&double_clicks] { ++double_clicks; });
  const auto panels = window.sbStatusBar()->findChildren<QLabel*>();
  ASSERT_FALSE(panels.isEmpty());
  for (QWidget* target :
       {static_cast<QWidget*>(window.sbStatusBar()), static_cast<QWidget*>(panels.first())}) {
    const QPointF at(2, 2);
    QMouseEvent click(QEvent::MouseButtonDblClick, at, target->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &click);
  }
  EXPECT_EQ(double_clicks, 2);
}

TEST_F(MainWindowTest, OneInstanceUntilUnloaded) {
  kv::FrmMain* first = &kv::frmMain();
  EXPECT_EQ(&kv::frmMain(), first);
  EXPECT_TRUE(kv::frmMain_loaded());
  kv::unload_frmMain();
  EXPECT_FALSE(kv::frmMain_loaded());
  EXPECT_NE(kv::control<QWidget>("Txte1"), nullptr);  // touching it loads it anew
  EXPECT_TRUE(kv::frmMain_loaded());
  EXPECT_EQ(kv::control<QLabel>("Txte1"), nullptr);  // a text box is no label
  EXPECT_EQ(kv::control<QWidget>("Label4", 23), nullptr);
}

TEST_F(MainWindowTest, PortCaptionsEnablingTooltipsAndWindowCaption) {
  kv::WindowPort& port = kv::main_window_port();
  // Texts cross the port as Windows-1252 bytes.
  port.set_caption("LB_KVInfo", "SN15042 an COM3:");
  port.set_caption("CBut_EEPtoKV", "42%", true);
  port.set_caption("LblTime", "\xDC\x80");
  EXPECT_EQ(kv::control<QLabel>("LB_KVInfo")->text(), QStringLiteral("SN15042 an COM3:"));
  EXPECT_EQ(kv::control<QAbstractButton>("CBut_EEPtoKV")->text(), QStringLiteral("42%"));
  EXPECT_EQ(kv::control<QLabel>("LblTime")->text(), QStringLiteral("Ü€"));
  EXPECT_EQ(port.caption("LblTime"), "\xDC\x80");
  EXPECT_EQ(port.caption("CBut_EEPtoKV"), "42%");
  port.set_caption("NoSuchControl", "x");  // skipped
  EXPECT_EQ(port.caption("NoSuchControl"), "");

  EXPECT_FALSE(port.enabled("CBut_EEPfromKV"));
  port.set_enabled("CBut_EEPfromKV", true);
  EXPECT_TRUE(port.enabled("CBut_EEPfromKV"));
  EXPECT_TRUE(widget("CBut_EEPfromKV")->isEnabled());
  port.set_enabled("CBut_EEPfromFi", false);
  EXPECT_FALSE(widget("CBut_EEPfromFi")->isEnabled());

  port.set_tooltip("CBut_ROMtoKV", "f\xFCr");
  EXPECT_EQ(widget("CBut_ROMtoKV")->toolTip(), QStringLiteral("für"));

  port.set_window_caption("KORVELINE, v1-02j-27");
  EXPECT_EQ(kv::frmMain().windowTitle(), QStringLiteral("KORVELINE, v1-02j-27"));
  EXPECT_EQ(port.window_caption(), "KORVELINE, v1-02j-27");
}

TEST_F(MainWindowTest, PortBusyPointerAndUnload) {
  kv::WindowPort& port = kv::main_window_port();
  port.set_busy_pointer(true);
  port.set_busy_pointer(true);
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  port.set_busy_pointer(false);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  int unloads = 0;
  kv::frmMain().set_unload_procedure([&unloads](int16_t&) { ++unloads; });
  port.unload();
  EXPECT_EQ(unloads, 1);
  // Closing the window runs it too, and it may keep the window open.
  kv::frmMain().set_unload_procedure([&unloads](int16_t& cancel) {
    ++unloads;
    cancel = 1;
  });
  kv::frmMain().show();
  EXPECT_FALSE(kv::frmMain().close());
  EXPECT_EQ(unloads, 2);
  EXPECT_TRUE(kv::frmMain().isVisible());
}

TEST_F(MainWindowTest, PortMessagesGoThroughTheMessageWindowAndTheMessageBox) {
  kv::WindowPort& port = kv::main_window_port();
  kv::set_next_msg_answer(kv::MsgAnswer::Right);
  EXPECT_EQ(port.show_message("Wollen Sie wirklich?", "Ja", "Nein"), 2);
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  EXPECT_EQ(port.show_message("Lesefehler \xFC"), 0);
  ASSERT_EQ(kv::scripted_answers().shown_messages.size(), 2u);
  EXPECT_EQ(kv::scripted_answers().shown_messages[1], QStringLiteral("Lesefehler ü"));

  kv::set_next_box_answer(kv::MessageBoxAnswer::No);
  EXPECT_EQ(port.message_box("SIM?", "", kv::MessageBoxButtons::YesNo), kv::MessageBoxAnswer::No);
  EXPECT_EQ(kv::scripted_answers().unanswered, 0);
}

TEST(Win1252, EveryByteSurvivesTheRoundTrip) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const QString text = kv::from_cp1252(all);
  EXPECT_EQ(text.size(), 256);
  EXPECT_EQ(kv::to_cp1252(text), all);
  EXPECT_EQ(text[0x80], QChar(0x20AC));
  EXPECT_EQ(text[0x9F], QChar(0x0178));
  EXPECT_EQ(text[0xE4], QChar(0xE4));
  EXPECT_EQ(kv::to_cp1252(QStringLiteral("a\u4E2Db")), "a?b");
}

}  // namespace
