// The direct-SMS dialog: its text and number checks, where the three numbers come from and
// go to below and from build 23, and closing by its button or by the window system.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editor/editor_vars.h"
#include "editor/frm_direkt_sms.h"
#include "editor_fixture.h"
#include "images/modbuffer.h"
#include "platform/settings.h"

namespace {

using kv::EdValue;

TEST(DirectSmsText, CharactersAndLength) {
  struct Case {
    std::string text;
    int32_t expected;
  };
  const Case cases[] = {
      {"Tor offen: Alarm = 1?", 1},
      {"Kessel #2, +5.5 - aus", 1},
      {"x", 1},
      {"", 1},
      {std::string(30, 'a'), 1},
      {std::string(31, 'a'), 0},
      {"Tor; offen", 0},    // the semicolon of the command check is not allowed here
      {"T\xFCr offen", 0},  // a Windows-1252 umlaut
      {"Tor*offen", 0},
      {"Tor_offen", 0},
      {"Tor\topen", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kv::isalpha_komma_ds(c.text, 30), c.expected) << '"' << c.text << '"';
}

TEST(DirectSmsNumber, CountryPrefixAndLimits) {
  struct Case {
    std::string typed;
    std::optional<std::string> stored;
  };
  const Case cases[] = {
      {"0171234567", "+49171234567"},            // ten digits, the leading 0 replaced
      {"+491711234567", "+491711234567"},        // kept as typed
      {"0171-234567", std::nullopt},             // a "-" is no digit
      {"01712345", std::nullopt},                // 8 characters
      {"0171234567890123", std::nullopt},        // 16 characters
      {"", ""},                                  // empty is stored empty
      {"017123456789012", "+4917123456789012"},  // 15 typed, 17 stored
      {"a171234567", "+49171234567"},            // any first character gives way to the prefix
      {"+49171 23456", std::nullopt},
      {"017123456", "+4917123456"},  // 9 characters, the shortest
      {"+", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kv::direct_sms_number(c.typed, "+49"), c.stored) << '"' << c.typed << '"';
  // The prefix is the noted number's, whatever it is.
  EXPECT_EQ(kv::direct_sms_number("0761234567", "+41"), "+41761234567");
}

class DirectSms : public kvtest::EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    kv::settings_values().country_prefix = "+49";
    auto& v = kv::editor_vars();
    v.s_Txtr[6] = EdValue("+4970000007");
    v.s_Txtr[7] = EdValue("+4970000008");
    v.s_Txtr[8] = EdValue("+4970000009");
    for (size_t k = 0; k < 53; ++k) v.rn_nummer[k] = "+4960000" + std::to_string(k + 1);
    v.s_TxTe1_ds0 = EdValue("e1 aus");
    v.s_TxTe1_ds1 = EdValue("e1 an");
    v.s_TxTe2_ds0 = EdValue("e2 aus");
    v.s_TxTe2_ds1 = EdValue("e2 an");
    v.s_TxTe3_ds0 = EdValue("e3 aus");
    v.s_TxTe3_ds1 = EdValue("e3 an");
  }

  static QLineEdit* field(const char* name, int index = -1) {
    auto* f = kv::frmDirektSMS().control<QLineEdit>(name, index);
    EXPECT_NE(f, nullptr) << name;
    return f;
  }
  static QString label3(int i) { return kv::frmDirektSMS().control<QLabel>("Label3", i)->text(); }

  // Types into a field of the dialog; the focus stays in it.
  static void type(QLineEdit* f, const QString& text) {
    f->setFocus(Qt::TabFocusReason);
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Delete);
    for (const QChar ch : text) {
      // Characters without a key of their own arrive as text, as from an input method.
      if (ch.unicode() < 0x80)
        QTest::keyClick(f, ch.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, f, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
  }
  static void leave(QLineEdit* f) {
    QTest::keyClick(f, Qt::Key_Tab);
    EXPECT_FALSE(f->hasFocus());
  }

  // Opens the dialog with the main window's button and runs the user's part while it is
  // open; the dialog is closed afterwards in any case.
  static void with_dialog(const std::function<void(kv::FrmDirektSMS&)>& user) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      kv::FrmDirektSMS& dialog = kv::frmDirektSMS();
      EXPECT_TRUE(dialog.isVisible());
      // The offscreen platform does not activate a window that is shown; a desktop does.
      dialog.activateWindow();
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
      ran = true;
      user(dialog);
      if (dialog.isVisible()) dialog.close();
    });
    kv::control<QPushButton>("CBut_e1", 0)->click();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(kv::frmDirektSMS().isVisible());
  }
};

TEST_F(DirectSms, BelowBuild23TheNumbersAreTheRowsR7ToR9) {
  allow_editing("v1-02j-22", "v1-02j-22");
  with_dialog([](kv::FrmDirektSMS& dialog) {
    EXPECT_TRUE(dialog.CBut_ok->hasFocus());
    EXPECT_EQ(label3(0), "r7");
    EXPECT_EQ(label3(1), "r8");
    EXPECT_EQ(label3(2), "r9");
    EXPECT_EQ(field("Txtr", 6)->text(), "+4970000007");
    EXPECT_EQ(field("Txtr", 8)->text(), "+4970000009");
    EXPECT_EQ(field("TxTe2_ds1")->text(), "e2 an");
    type(field("Txtr", 7), "07612345678");
    leave(field("Txtr", 7));
    EXPECT_EQ(field("Txtr", 7)->text(), "+497612345678");
    type(field("TxTe3_ds0"), "Pumpe: aus");
    leave(field("TxTe3_ds0"));
    type(field("TxTe1_ds1"), "Pumpe; an");
    leave(field("TxTe1_ds1"));
    EXPECT_EQ(field("TxTe1_ds1")->text(), "e1 an");
    QTest::mouseClick(dialog.CBut_ok, Qt::LeftButton);
  });
  const auto& v = kv::editor_vars();
  EXPECT_EQ(v.s_Txtr[6], EdValue("+4970000007"));
  EXPECT_EQ(v.s_Txtr[7], EdValue("+497612345678"));
  EXPECT_EQ(v.s_TxTe3_ds0, EdValue("Pumpe: aus"));
  EXPECT_EQ(v.s_TxTe1_ds1, EdValue("e1 an"));
  // The list is not touched below build 23.
  EXPECT_EQ(v.rn_nummer[50], "+496000051");
  EXPECT_EQ(v.rn_nummer[51], "+496000052");
}

TEST_F(DirectSms, FromBuild23TheNumbersAreListEntries51To53) {
  allow_editing("v1-02j-23", "v1-02j-23");
  with_dialog([](kv::FrmDirektSMS& dialog) {
    EXPECT_EQ(label3(0), "r 51");
    EXPECT_EQ(label3(1), "r 52");
    EXPECT_EQ(label3(2), "r 53");
    EXPECT_EQ(field("Txtr", 6)->text(), "+496000051");
    EXPECT_EQ(field("Txtr", 7)->text(), "+496000052");
    EXPECT_EQ(field("Txtr", 8)->text(), "+496000053");
    type(field("Txtr", 8), "");
    leave(field("Txtr", 8));
    type(field("Txtr", 6), "+4917");  // too short: restored
    leave(field("Txtr", 6));
    EXPECT_EQ(field("Txtr", 6)->text(), "+496000051");
    QTest::mouseClick(dialog.CBut_ok, Qt::LeftButton);
  });
  const auto& v = kv::editor_vars();
  EXPECT_EQ(v.rn_nummer[50], "+496000051");
  EXPECT_EQ(v.rn_nummer[51], "+496000052");
  EXPECT_EQ(v.rn_nummer[52], "");
  EXPECT_EQ(v.rn_nummer[49], "+496000050");  // the rows' entries stay as they were
}

TEST_F(DirectSms, ClosingTheWindowChecksTheFieldBeingEditedFirst) {
  allow_editing("v1-02j-27", "v1-02j-27");
  with_dialog([](kv::FrmDirektSMS& dialog) {
    type(field("Txtr", 7), "0761-2345678");
    dialog.close();  // the window system's close button, the wrong number still in the box
  });
  EXPECT_EQ(kv::editor_vars().rn_nummer[51], "+496000052");

  with_dialog([](kv::FrmDirektSMS& dialog) {
    type(field("Txtr", 7), "07612345678");
    dialog.close();
  });
  EXPECT_EQ(kv::editor_vars().rn_nummer[51], "+497612345678");

  with_dialog([](kv::FrmDirektSMS& dialog) {
    type(field("TxTe2_ds0"), "Tor offen");
    dialog.close();
  });
  EXPECT_EQ(kv::editor_vars().s_TxTe2_ds0, EdValue("Tor offen"));

  with_dialog([](kv::FrmDirektSMS& dialog) {
    type(field("TxTe2_ds0"), QStringLiteral("Tor\u00F6ffnen"));  // not a character of the check
    dialog.close();
  });
  EXPECT_EQ(kv::editor_vars().s_TxTe2_ds0, EdValue("Tor offen"));
}

TEST_F(DirectSms, EveryOpeningShowsTheValuesAsTheyAreThen) {
  allow_editing("v1-02j-27", "v1-02j-27");
  with_dialog([](kv::FrmDirektSMS& dialog) {
    type(field("TxTe1_ds0"), "alt");
    leave(field("TxTe1_ds0"));
    QTest::mouseClick(dialog.CBut_ok, Qt::LeftButton);
  });
  // Other parameters are loaded meanwhile, of an older build.
  auto& v = kv::editor_vars();
  v.s_TxTe1_ds0 = EdValue("neu");
  v.s_Txtr[6] = EdValue("+4970000077");
  v.rn_nummer[50] = "+4911111111";
  kv::modBuffer().versioneep = "v1-02j-22";
  with_dialog([](kv::FrmDirektSMS&) {
    EXPECT_EQ(field("TxTe1_ds0")->text(), "neu");
    EXPECT_EQ(label3(0), "r7");
    EXPECT_EQ(field("Txtr", 6)->text(), "+4970000077");
  });
  kv::modBuffer().versioneep = "v1-02j-24";
  with_dialog([](kv::FrmDirektSMS&) {
    EXPECT_EQ(label3(0), "r 51");
    EXPECT_EQ(field("Txtr", 6)->text(), "+4911111111");
  });
}

TEST_F(DirectSms, EscapeDoesNotCloseTheDialog) {
  allow_editing("v1-02j-27", "v1-02j-27");
  with_dialog([](kv::FrmDirektSMS& dialog) {
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    type(field("Txtr", 6), "0761234567");
    QTest::keyClick(field("Txtr", 6), Qt::Key_Return);  // no default button
    EXPECT_TRUE(dialog.isVisible());
    dialog.CBut_ok->setFocus(Qt::TabFocusReason);
    QTest::keyClick(dialog.CBut_ok, Qt::Key_Return);  // Enter on the focused button
    EXPECT_FALSE(dialog.isVisible());
  });
}

}  // namespace
