// The start dialog's settings, the value windows' answers and the count-down window, on the
// real windows.
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>
#include <utility>

#include "dialogs/frm_info.h"
#include "dialogs/frm_splash.h"
#include "dialogs/frm_timeout.h"
#include "dialogs/frm_values.h"
#include "dialogs/inactivity.h"
#include "forms/form_instance.h"
#include "images/modbuffer.h"
#include "images/module_values.h"
#include "platform/settings.h"
#include "support/test_env.h"

namespace kvtest {
namespace {

class StartupDialogs : public KvTest {
 protected:
  void SetUp() override {
    KvTest::SetUp();
    QSettings(QString::fromStdString(kv::settings_file()), QSettings::IniFormat).clear();
  }
  void TearDown() override {
    kv::unload_all_forms();
    KvTest::TearDown();
  }
};

TEST_F(StartupDialogs, StoredSettingsAreTakenTheWayTheStartDialogLoadsThem) {
  struct Case {
    std::vector<std::pair<const char*, const char*>> stored;
    bool english, sound, slow;
    std::string minutes;
    int32_t idle_limit;
    std::string number, prefix;
  };
  const std::vector<Case> cases = {
      {{}, true, true, false, "10", 600, "+49", "+49"},  // a first run
      {{{"lang", "0"}, {"speaker", "0"}, {"slow", "1"}},
       false,
       false,
       true,
       "10",
       600,
       "+49",
       "+49"},
      {{{"lang", "7"}, {"speaker", "x"}, {"slow", "2"}},
       true,
       true,
       false,
       "10",
       600,
       "+49",
       "+49"},
      {{{"number", "01715551234"}, {"totmon", "1"}},
       true,
       true,
       false,
       "2",
       120,
       "+491715551234",
       "+49"},
      {{{"number", "+43664123"}, {"totmon", "0"}}, true, true, false, "0", 0, "+43664123", "+43"},
      {{{"totmon", "60"}}, true, true, false, "10", 600, "+49", "+49"},
      {{{"totmon", "-5"}}, true, true, false, "10", 600, "+49", "+49"},
      {{{"totmon", ""}}, true, true, false, "10", 600, "+49", "+49"},
      {{{"totmon", "1.5"}}, true, true, false, "2", 120, "+49", "+49"},
      {{{"totmon", "abc"}}, true, true, false, "abc", 0, "+49", "+49"},
      {{{"totmon", "30"}}, true, true, false, "30", 1800, "+49", "+49"},
  };
  for (const Case& c : cases) {
    QSettings(QString::fromStdString(kv::settings_file()), QSettings::IniFormat).clear();
    for (const auto& [key, value] : c.stored) kv::SaveSetting("Startup", key, value);
    SCOPED_TRACE(c.stored.empty() ? std::string("nothing stored")
                                  : std::string(c.stored[0].first) + "=" + c.stored[0].second);
    kv::FrmSplash& s = kv::frmSplash();
    EXPECT_EQ(s.CBenglish->isChecked(), c.english);
    EXPECT_EQ(s.CBsound->isChecked(), c.sound);
    EXPECT_EQ(s.CB_slow_programming->isChecked(), c.slow);
    EXPECT_EQ(kv::settings_values().slow, c.slow ? 1 : 0);
    EXPECT_EQ(s.Text2->text().toStdString(), c.minutes);
    EXPECT_EQ(kv::inactivity().idle_limit, c.idle_limit);
    EXPECT_EQ(kv::settings_values().number, c.number);
    EXPECT_EQ(kv::settings_values().country_prefix, c.prefix);
    EXPECT_EQ(s.lblVersion->text().toStdString(), "Version 1.1.157");
    EXPECT_EQ(s.lblProductName->text().toStdString(), "KV-Programmer.exe");
    kv::unload_all_forms();
  }
}

// A text the program sets takes the whole minutes rule at once.
TEST_F(StartupDialogs, MinutesRuleRunsOnTheProgramsTextAndOkStoresTheSettings) {
  kv::SaveSetting("Startup", "seriennum", "15042");  // OK goes on without the hints
  kv::FrmSplash& s = kv::frmSplash();
  s.Text2->setText(QStringLiteral("1"));
  EXPECT_EQ(s.Text2->text(), QStringLiteral("2"));
  EXPECT_EQ(kv::inactivity().idle_limit, 120);
  s.Text2->setText(QStringLiteral("15"));
  s.CBenglish->setChecked(false);
  s.CBsound->setChecked(false);
  s.CB_slow_programming->setChecked(true);
  EXPECT_EQ(kv::settings_values().slow, 1);
  s.CB_ok->click();
  EXPECT_TRUE(s.splash_ok.value_or(false));
  EXPECT_EQ(kv::GetSetting("Startup", "lang"), "0");
  EXPECT_EQ(kv::GetSetting("Startup", "speaker"), "0");
  EXPECT_EQ(kv::GetSetting("Startup", "number"), "+49");
  EXPECT_EQ(kv::GetSetting("Startup", "totmon"), "15");
  EXPECT_EQ(kv::GetSetting("Startup", "slow"), "1");
  EXPECT_EQ(kv::settings_values().lang, 0);
}

// Minutes typed into the shown start dialog: the text stays as typed while it can still
// become a valid value, and the whole rule (empty -> 10, 1 -> 2) follows when the editing
// ends: OK, the focus moving on, Enter. A number above 59 becomes 10 at once. The focus that
// goes to another window or to the box's context menu and comes back ends no editing: "1",
// then "5" after it, is 15. idle_limit and the stored "totmon" are those of the text shown
// when OK is pressed.
TEST_F(StartupDialogs, TypedMinutesTakeTheRuleWhenTheirEditingEnds) {
  // Steps among the keys: the focus goes to another window, or to the box's context menu, and
  // comes back.
  static constexpr const char* kOtherWindow = "<other window>";
  static constexpr const char* kContextMenu = "<context menu>";
  enum class End { Ok, OkKeepingFocus, Tab, Enter };
  const struct {
    std::vector<const char*> keys;
    std::string typed;  // the text after the keys
    End end;
    std::string shown;  // the text after the editing ended
    int32_t idle_limit;
  } rows[] = {
      {{"1", "5"}, "15", End::Ok, "15", 900},
      {{"1", "0"}, "10", End::Ok, "10", 600},
      {{"1"}, "1", End::Ok, "2", 120},
      {{}, "", End::Ok, "10", 600},
      {{"1"}, "1", End::Tab, "2", 120},
      {{"1"}, "1", End::Enter, "2", 120},
      {{}, "", End::Tab, "10", 600},
      {{"7", "5"}, "10", End::Ok, "10", 600},
      {{"0"}, "0", End::Ok, "0", 0},
      {{"1"}, "1", End::OkKeepingFocus, "2", 120},
      {{"5", "9"}, "59", End::Enter, "59", 3540},
      {{"1", kOtherWindow, "5"}, "15", End::Ok, "15", 900},
      {{"1", kContextMenu, "5"}, "15", End::Ok, "15", 900},
      {{"6", kOtherWindow, "0"}, "10", End::Ok, "10", 600},
      {{"6", kContextMenu, "0"}, "10", End::Ok, "10", 600},
      {{"1", kOtherWindow}, "1", End::Ok, "2", 120},
  };
  kv::SaveSetting("Startup", "seriennum", "15042");  // OK goes on without the hints
  for (const auto& row : rows) {
    std::string keys;
    for (const char* key : row.keys) keys += std::string(keys.empty() ? "" : ",") + key;
    SCOPED_TRACE("keys \"" + keys + "\", end " + std::to_string(static_cast<int>(row.end)));
    kv::FrmSplash& s = kv::frmSplash();
    s.show_now();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
    // The focus comes by the Tab key, which selects the whole text; Backspace clears it.
    s.CBenglish->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.CBenglish, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), s.Text2);
    QTest::keyClick(s.Text2, Qt::Key_Backspace);
    for (const char* key : row.keys) {
      if (key == kOtherWindow) {
        QWidget other;
        other.resize(200, 100);
        other.show();
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        s.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s));
      } else if (key == kContextMenu) {
        const QPoint at = s.Text2->rect().center();
        QContextMenuEvent menu_asked(QContextMenuEvent::Mouse, at, s.Text2->mapToGlobal(at));
        QApplication::sendEvent(s.Text2, &menu_asked);
        QWidget* menu = QApplication::activePopupWidget();
        ASSERT_NE(menu, nullptr);
        menu->close();
      } else {
        QTest::keyClicks(s.Text2, QString::fromUtf8(key));
      }
      ASSERT_EQ(QApplication::focusWidget(), s.Text2);
    }
    EXPECT_EQ(s.Text2->text().toStdString(), row.typed);
    switch (row.end) {
      case End::Ok:
        QTest::mouseClick(s.CB_ok, Qt::LeftButton);
        break;
      case End::OkKeepingFocus:  // OK itself ends the editing
        s.CB_ok->click();
        EXPECT_EQ(QApplication::focusWidget(), s.Text2);
        break;
      case End::Tab:
        QTest::keyClick(s.Text2, Qt::Key_Tab);
        EXPECT_EQ(s.Text2->text().toStdString(), row.shown);
        s.CB_ok->click();
        break;
      case End::Enter:
        QTest::keyClick(s.Text2, Qt::Key_Return);
        EXPECT_EQ(s.Text2->text().toStdString(), row.shown);
        EXPECT_FALSE(s.splash_ok.value_or(false));  // Enter in the minutes is no OK
        s.CB_ok->click();
        break;
    }
    EXPECT_TRUE(s.splash_ok.value_or(false));
    EXPECT_EQ(s.Text2->text().toStdString(), row.shown);
    EXPECT_EQ(kv::inactivity().idle_limit, row.idle_limit);
    EXPECT_EQ(kv::GetSetting("Startup", "totmon"), row.shown);
    kv::unload_all_forms();
  }
}

TEST_F(StartupDialogs, ValueWindowAnswers) {
  const std::vector<std::pair<std::string, std::string>> serials = {
      {"15042", "15042"}, {"15042abc", "15042"}, {"", "0"}, {"0015042", "15042"}};
  for (const auto& [typed, answer] : serials)
    EXPECT_EQ(kv::serialnumber_answer(typed), answer) << typed;
  const std::vector<std::pair<std::string, std::string>> pins = {
      {"1234", "1234"}, {"0042", "42"}, {"12345", "7261"}, {"-1", "7261"}, {"", "0"}, {"abc", "0"}};
  for (const auto& [typed, answer] : pins) EXPECT_EQ(kv::spi_answer(typed), answer) << typed;
  // The default PIN is a setting.
  kv::SaveSetting("Startup", "defaultpin", "0815");
  EXPECT_EQ(kv::spi_answer("10000"), "0815");
}

// Enter in the text box acts as OK; abort keeps the module value it was asked for.
TEST_F(StartupDialogs, ValueWindowsConfirmWithEnterAndKeepTheValueOnAbort) {
  auto& mb = kv::modBuffer();
  auto& values = kv::module_values();
  mb.seriennummer = "15123";
  values.ispi = "4711";

  kv::FrmSerialnumber& serial = kv::frmserialnumber();
  QTimer::singleShot(0, [&serial] {
    serial.Text1->setText(QStringLiteral("15042"));
    QTest::keyClick(serial.Text1, Qt::Key_Return);
  });
  EXPECT_TRUE(serial.show_modal(nullptr));
  EXPECT_EQ(mb.seriennummer, "15042");
  EXPECT_TRUE(serial.isHidden());

  QTimer::singleShot(0, [&serial] {
    serial.Text1->setText(QStringLiteral("99"));
    serial.Cbut_abort->click();
  });
  EXPECT_FALSE(serial.show_modal(nullptr));
  EXPECT_TRUE(serial.declined());
  EXPECT_EQ(mb.seriennummer, "15042");
  EXPECT_EQ(serial.Text1->text(), QStringLiteral("99"));  // kept for the next use

  kv::FrmSpi& spi = kv::frmspi();
  EXPECT_EQ(spi.Text1->text(), QStringLiteral("7261"));
  EXPECT_EQ(spi.Text1->selectedText(), QStringLiteral("7261"));
  QTimer::singleShot(0, [&spi] { spi.Cbut_abort->click(); });
  EXPECT_FALSE(spi.show_modal(nullptr));
  EXPECT_EQ(values.ispi, "4711");
  QTimer::singleShot(0, [&spi] { spi.close(); });  // the window system's close declines too
  EXPECT_FALSE(spi.show_modal(nullptr));
  EXPECT_EQ(values.ispi, "4711");
  QTimer::singleShot(0, [&spi] {
    spi.Text1->setText(QStringLiteral("0815"));
    spi.CBut_ok->click();
  });
  EXPECT_TRUE(spi.show_modal(nullptr));
  EXPECT_EQ(values.ispi, "815");
}

TEST_F(StartupDialogs, CountDownButtonStartsTheTimeAgainClosingDoesNot) {
  auto& idle = kv::inactivity();
  idle.idle_limit = 600;
  idle.idle_left = 42;
  kv::frmTimeout().show_over(nullptr);
  kv::frmTimeout().close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(kv::frmTimeout_loaded());
  EXPECT_EQ(idle.idle_left, 42);

  kv::FrmTimeout& window = kv::frmTimeout();  // a new count-down: a new window
  window.show_over(nullptr);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Bitte beachten!"));
  window.Command1->click();
  EXPECT_EQ(idle.idle_left, 600);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(kv::frmTimeout_loaded());
}

// No button of the start dialog is a default button: Enter in the minutes or on a check box
// does nothing, Enter (either key) on a focused button clicks it, Escape does nothing. The
// focus moves in the design's tab order: OK 5, CBsound 9, CB_Info 11, CBenglish 12, Text2 16,
// CB_slow_programming 18.
TEST_F(StartupDialogs, StartDialogKeysAndTabOrder) {
  kv::SaveSetting("Startup", "seriennum", "15123");  // OK goes on without the hints
  kv::FrmSplash& splash = kv::frmSplash();
  splash.show_now();
  const bool sound = splash.CBsound->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{splash.Text2, splash.CBsound}) {
    w->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w, Qt::Key_Return);
    QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(w, Qt::Key_Escape);
  }
  for (const QWidget* top : QApplication::topLevelWidgets())
    EXPECT_FALSE(top->objectName().endsWith(QStringLiteral("Info")) && !top->isHidden())
        << top->objectName().toStdString();
  EXPECT_FALSE(kv::frmeInfo_loaded());
  EXPECT_FALSE(splash.splash_ok.value_or(false));
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(splash.CBsound->isChecked(), sound);
  for (const QPushButton* button : splash.findChildren<QPushButton*>())
    EXPECT_FALSE(button->isDefault()) << button->objectName().toStdString();

  // Enter of the main keys and of the keypad alike clicks the focused button.
  for (const auto& [key, modifier] :
       {std::pair{Qt::Key_Return, Qt::NoModifier}, std::pair{Qt::Key_Enter, Qt::KeypadModifier}}) {
    splash.hints_closed.reset();
    splash.CB_Info->setFocus(Qt::TabFocusReason);
    QTest::keyClick(splash.CB_Info, key, modifier);
    ASSERT_TRUE(kv::frmeInfo_loaded()) << "key " << key;  // English: no "lang" stored
    EXPECT_FALSE(splash.splash_ok.value_or(false));
    // The hints take every key themselves: Escape closes them, as any key does.
    QTest::keyClick(&kv::frmeInfo(), Qt::Key_Escape);
    EXPECT_TRUE(splash.hints_closed.value_or(false));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(kv::frmeInfo_loaded());
  }

  std::vector<std::string> order;
  QWidget* w = splash.CB_ok;
  do {
    if ((w->focusPolicy() & Qt::TabFocus) != 0 && w->isVisibleTo(&splash) && w->isEnabled())
      order.push_back(w->objectName().toStdString());
    w = w->nextInFocusChain();
  } while (w != splash.CB_ok);
  EXPECT_EQ(order, (std::vector<std::string>{"CB_ok", "CBsound", "CB_Info", "CBenglish", "Text2",
                                             "CB_slow_programming"}));

  splash.CB_ok->setFocus(Qt::TabFocusReason);
  QTest::keyClick(splash.CB_ok, Qt::Key_Return);
  EXPECT_TRUE(splash.splash_ok.value_or(false));
}

// The value windows: Escape does nothing, Enter on the focused abort button declines, and no
// button is a default button (Enter in the text box is OK, above).
TEST_F(StartupDialogs, ValueWindowKeys) {
  kv::FrmSpi& spi = kv::frmspi();
  bool open_after_escape = false;
  std::vector<std::string> defaults;
  QTimer::singleShot(0, [&] {
    for (const QPushButton* button : spi.findChildren<QPushButton*>())
      if (button->isDefault()) defaults.push_back(button->objectName().toStdString());
    QTest::keyClick(spi.Text1, Qt::Key_Escape);
    open_after_escape = spi.isVisible();
    spi.Cbut_abort->setFocus(Qt::TabFocusReason);
    QTest::keyClick(spi.Cbut_abort, Qt::Key_Return);
  });
  EXPECT_FALSE(spi.show_modal(nullptr));
  EXPECT_TRUE(open_after_escape);
  EXPECT_TRUE(defaults.empty());
}

// The count-down window: Escape does nothing; Enter on its focused button starts the time
// again.
TEST_F(StartupDialogs, CountDownWindowKeys) {
  auto& idle = kv::inactivity();
  idle.idle_limit = 600;
  idle.idle_left = 42;
  kv::FrmTimeout& window = kv::frmTimeout();
  window.show_over(nullptr);
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(idle.idle_left, 42);
  window.Command1->setFocus(Qt::TabFocusReason);
  QTest::keyClick(window.Command1, Qt::Key_Return);
  EXPECT_EQ(idle.idle_left, 600);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(kv::frmTimeout_loaded());
}

}  // namespace
}  // namespace kvtest
