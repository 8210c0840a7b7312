// The start dialog's settings, the value windows' answers and the count-down window, on the
// real windows.
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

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

TEST_F(StartupDialogs, MinutesRuleRunsOnEveryChangeAndOkStoresTheSettings) {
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

// The Tab key goes through the start dialog's controls in the order of their tab indices
// (OK 5, sound 9, hints 11, English 12, watchdog minutes 16, slow mode 18); the hidden phone
// number is skipped.
TEST_F(StartupDialogs, TheStartDialogsTabOrder) {
  kv::FrmSplash& splash = kv::frmSplash();
  splash.show();
  std::vector<std::string> order;
  QWidget* widget = splash.CB_ok;
  for (int step = 0; step < 200; ++step) {
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisible() && widget->isEnabled())
      order.push_back(widget->objectName().toStdString());
    widget = widget->nextInFocusChain();
    if (widget == splash.CB_ok) break;
  }
  EXPECT_EQ(order, (std::vector<std::string>{"CB_ok", "CBsound", "CB_Info", "CBenglish", "Text2",
                                             "CB_slow_programming"}));
}

}  // namespace
}  // namespace kvtest
