// Pictures of every window in both languages, written as PNG files when KV_SCREENSHOT_DIR
// names a folder (tools/screenshots.sh sets it); skipped otherwise. They show what the
// program shows: the demo module of tools/run.sh in the virtual box, read into the editor
// by "Parameters from KORVELINE", the main window tab by tab with its values, the
// direct-SMS dialog as its button opens it, and the message window with the program's
// questions and their own buttons.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTimer>

#include "all_windows.h"
#include "commands/module_commands.h"
#include "demo_module.h"
#include "dialogs/frm_msg.h"
#include "editor/frm_direkt_sms.h"
#include "editor/main_window.h"
#include "fixture.h"
#include "forms/form_instance.h"
#include "forms/win1252.h"
#include "link/modisp.h"
#include "platform/msg_strings.h"
#include "platform/serial.h"
#include "platform/window_port.h"
#include "startup/main_window_port.h"
#include "support/box_launcher.h"
#include "support/test_env.h"

namespace kvtest {
namespace {

constexpr char kDemoVersion[] = "v1-02j-27";

class Screenshots : public AllWindowsTest {
 protected:
  void TearDown() override {
    kv::mscomm().close();
    box_.reset();
    AllWindowsTest::TearDown();
  }

  // The demo's module as tools/run.sh sets it up: an ATmega644 with firmware v1-02j-27 and
  // serial number 15123, its EEPROM the demo set-up.
  void start_demo_module() {
    kv::reset_modISP();
    kv::set_mscomm(nullptr);
    kv::modISP().receive_slack_ms = kBoxReceiveSlackMs;
    kvfixture::CodeFileOptions code;
    code.cpu = kvfixture::Cpu::ATmega644;
    code.calib.version = kDemoVersion;
    code.calib.serial = "15123";
    box_ = std::make_unique<BoxLauncher>(
        BoxConfig{.cpu = 644,
                  .flash = kvfixture::flash_memory(code),
                  .eeprom = kvfixture::demo_eeprom(kDemoVersion, 2048)});
    ASSERT_TRUE(box_->start()) << box_->error();
  }

  std::unique_ptr<BoxLauncher> box_;
};

TEST_F(Screenshots, EveryWindowInBothLanguages) {
  const QString folder = qEnvironmentVariable("KV_SCREENSHOT_DIR");
  if (folder.isEmpty()) GTEST_SKIP() << "KV_SCREENSHOT_DIR not set";
  ASSERT_TRUE(QDir().mkpath(folder));
  auto save = [&folder](QWidget* window, const QString& name) {
    QApplication::processEvents();
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
  };
  ASSERT_NO_FATAL_FAILURE(start_demo_module());
  for (const Language& language : kLanguages) {
    const QString prefix = QString::fromUtf8(language.name) + QLatin1Char('-');
    const std::vector<QWidget*> windows = open_windows(language, 27);
    // The module found as the start finds it, then read into the editor by the Programmer
    // tab's button, through the main window as the program has it. Before its search the
    // start empties the information lines and shows the program's version.
    kv::attach_window(&kv::main_window_port());
    kv::window().set_caption("LB_ROMInfo", "");
    kv::window().set_caption("LblTime", KV_VERSION_TEXT);
    ASSERT_EQ(kv::init_isp(), 1);
    kv::CBut_EEPfromKV_Click();
    ASSERT_EQ(kv::window().caption("LB_EEPInfo"), std::string("version=") + kDemoVersion);

    for (QWidget* window : windows) {
      const QString name = prefix + window->objectName();
      if (window == &kv::frmMain()) {
        for (int tab = 0; tab < 4; ++tab) {
          kv::frmMain().SSTab1()->setCurrentIndex(tab);
          save(window, name + QStringLiteral("-tab%1").arg(tab));
        }
      } else if (window == &kv::frmMsg()) {
        // The code update's confirmation and the SIM PIN change's question, each with the
        // buttons the program gives it.
        const struct {
          const char* picture;
          const std::string& text;
          QString left, right;
        } questions[] = {
            {"codeupdate", kv::msg().msg_vor_codeupdate, QStringLiteral("ok"),
             QStringLiteral("cancel")},
            {"spi", kv::msg().msg_spi_frage, yes_text(language), no_text(language)},
        };
        for (const auto& q : questions) {
          kv::frmMsg().set_text(kv::from_cp1252(q.text));
          kv::frmMsg().ask(q.left, q.right);
          save(window, name + QLatin1Char('-') + QString::fromUtf8(q.picture));
        }
      } else if (window == &kv::frmDirektSMS()) {
        // Opened by its button, so it shows the labels and values of the loaded build.
        window->hide();
        QTimer::singleShot(0, [&] {
          save(window, name);
          window->close();
        });
        kv::CBut_e1_Click(0);
      } else {
        save(window, name);
      }
    }
    kv::unload_all_forms();
  }
}

}  // namespace
}  // namespace kvtest
