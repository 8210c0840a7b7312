// The captures of the main window: four JPEG pictures of the window and the phone-number
// table in the program's folder, the names from the serial number and the clock, the PIN
// fields covered in the pictures, and a message that says what was written.
#include "capture/capture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTime>
#include <string>

#include "dialogs/scripted_answers.h"
#include "editor/editor_vars.h"
#include "editor/main_window.h"
#include "images/modbuffer.h"
#include "platform/folders.h"
#include "support/test_env.h"

namespace kvtest {
namespace {

// The 14th of December of a year ending in 24, at 22:05:31.
const QDateTime kWhen(QDate(2024, 12, 14), QTime(22, 5, 31));

class Capture : public KvTest {
 protected:
  void SetUp() override {
    KvTest::SetUp();
    kv::capture_values().now = [] { return kWhen; };
    kv::scripted_answers().only_scripted = true;
    kv::connect_capture();  // as the program does before its start
    kv::FrmMain& window = kv::frmMain();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  }

  static QByteArray read(const std::string& file) {
    QFile f(QString::fromStdString(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
};

TEST_F(Capture, FileNamesFromTheSerialNumberAndTheClock) {
  const struct {
    const char* serial;
    const char* picture;  // of tab 2
    const char* table;
  } cases[] = {
      {"15042", "15042-14-12-24-22-05-31-2.jpg", "1504214-12-24-22-05-31.kvr"},
      // Anything but five digits gives "00000": module data never shapes a path.
      {"", "00000-14-12-24-22-05-31-2.jpg", "0000014-12-24-22-05-31.kvr"},
      {"123", "00000-14-12-24-22-05-31-2.jpg", "0000014-12-24-22-05-31.kvr"},
      {"1504", "00000-14-12-24-22-05-31-2.jpg", "0000014-12-24-22-05-31.kvr"},
      {"150421", "00000-14-12-24-22-05-31-2.jpg", "0000014-12-24-22-05-31.kvr"},
      {"../15", "00000-14-12-24-22-05-31-2.jpg", "0000014-12-24-22-05-31.kvr"},
      {"1504a", "00000-14-12-24-22-05-31-2.jpg", "0000014-12-24-22-05-31.kvr"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    kv::modBuffer().seriennummer = c.serial;
    EXPECT_EQ(kv::capture_file_name(2, kWhen), c.picture);
    EXPECT_EQ(kv::rn_table_file_name(kWhen), c.table);
  }
  // Hours run 00 to 23, every part has two digits.
  EXPECT_EQ(kv::capture_file_name(0, QDateTime(QDate(2031, 1, 2), QTime(3, 4, 5))),
            "00000-02-01-31-03-04-05-0.jpg");
}

TEST_F(Capture, ADoubleClickSavesFourPicturesAndThePhoneTable) {
  kv::modBuffer().seriennummer = "15042";
  kv::EditorVars& v = kv::editor_vars();
  v.rn_nummer[0] = "+4917012345678";
  v.rn_flags[0] = 15;
  v.rn_nummer[1] = "01701234567";
  v.rn_flags[1] = 3;
  v.rn_flags[6] = 0;  // entry 7 empty
  v.rn_nummer[9] = "0301234567";
  v.rn_flags[9] = 0x40;
  v.rn_nummer[10] = "+491111";
  v.rn_flags[10] = 0x10;
  v.rn_nummer[49] = "+4930555";
  v.rn_flags[49] = 1;
  v.rn_nummer[52] = "+49999";
  v.rn_flags[52] = 0xFF;
  v.rn_flags[53] = 0x0A;
  v.rn_flags[54] = 0x77;  // not part of the table
  // An earlier table of the same name is replaced whole.
  write_file("1504214-12-24-22-05-31.kvr", std::vector<uint8_t>(5000, 'x'));

  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  kv::FrmMain& window = kv::frmMain();
  window.SSTab1()->setCurrentIndex(1);
  QTest::mouseDClick(window.sbStatusBar(), Qt::LeftButton);

  for (int tab = 0; tab < 4; ++tab) {
    const std::string name = "15042-14-12-24-22-05-31-" + std::to_string(tab) + ".jpg";
    SCOPED_TRACE(name);
    QImageReader reader(QString::fromStdString(path(name)));
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage picture = reader.read();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), window.size());
    // The picture holder of the tab keeps the last picture.
    const QPixmap held = kv::control<QLabel>("Image1", tab)->pixmap();
    EXPECT_EQ(held.size(), window.size());
  }
  EXPECT_EQ(window.SSTab1()->currentIndex(), 3);

  const QByteArray expected =
      " 1,+4917012345678,F\r\n"
      " 2,01701234567,3\r\n"
      " 3,,0\r\n"
      " 4,,0\r\n"
      " 5,,0\r\n"
      " 6,,0\r\n"
      " 7,,0\r\n"
      " 8,,0\r\n"
      " 9,,0\r\n"
      " 10,0301234567,40\r\n"
      "11,+491111,10\r\n"
      "12,,0\r\n"
      "13,,0\r\n"
      "14,,0\r\n"
      "15,,0\r\n"
      "16,,0\r\n"
      "17,,0\r\n"
      "18,,0\r\n"
      "19,,0\r\n"
      "20,,0\r\n"
      "21,,0\r\n"
      "22,,0\r\n"
      "23,,0\r\n"
      "24,,0\r\n"
      "25,,0\r\n"
      "26,,0\r\n"
      "27,,0\r\n"
      "28,,0\r\n"
      "29,,0\r\n"
      "30,,0\r\n"
      "31,,0\r\n"
      "32,,0\r\n"
      "33,,0\r\n"
      "34,,0\r\n"
      "35,,0\r\n"
      "36,,0\r\n"
      "37,,0\r\n"
      "38,,0\r\n"
      "39,,0\r\n"
      "40,,0\r\n"
      "41,,0\r\n"
      "42,,0\r\n"
      "43,,0\r\n"
      "44,,0\r\n"
      "45,,0\r\n"
      "46,,0\r\n"
      "47,,0\r\n"
      "48,,0\r\n"
      "49,,0\r\n"
      "50,+4930555,1\r\n"
      "51,,0\r\n"
      "52,,0\r\n"
      "53,+49999,FF\r\n"
      "54, rf ,A\r\n";
  EXPECT_EQ(read(path("1504214-12-24-22-05-31.kvr")), expected);

  // The message names the folder and what was saved.
  const auto& shown = kv::scripted_answers().shown_messages;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], QStringLiteral("saved 4 screendumps in your application path:\n") +
                          QDir::toNativeSeparators(QString::fromStdString(kv::program_folder())));
  EXPECT_EQ(kv::scripted_answers().unanswered, 0);
}

TEST_F(Capture, ThePicturesNeverShowThePins) {
  kv::FrmMain& window = kv::frmMain();
  auto* spi = kv::control<QLineEdit>("TxTspi");
  auto* upi = kv::control<QLineEdit>("TxTupi");
  ASSERT_NE(spi, nullptr);
  ASSERT_NE(upi, nullptr);
  window.SSTab1()->setCurrentIndex(2);

  // Two different PINs give the same picture; the window itself shows the difference.
  spi->setText("4711");
  upi->setText("abcd");
  const QImage first = kv::window_picture();
  const QImage shown_first = window.grab().toImage();
  spi->setText("9876");
  upi->setText("wxyz");
  const QImage second = kv::window_picture();
  const QImage shown_second = window.grab().toImage();
  EXPECT_NE(shown_first, shown_second);
  EXPECT_EQ(first, second);
  EXPECT_EQ(spi->text(), "9876");
  EXPECT_EQ(upi->text(), "wxyz");

  // An empty PIN and a filled one differ (the stars), so a picture shows that one is set.
  spi->clear();
  EXPECT_NE(kv::window_picture(), second);

  // The saved pictures and the picture holders are the covered ones.
  spi->setText("4711");
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  kv::sbStatusBar_DblClick();
  EXPECT_EQ(kv::control<QLabel>("Image1", 2)->pixmap().toImage().convertToFormat(first.format()),
            first);
}

TEST_F(Capture, AFailedCaptureIsReportedNotCountedAsSaved) {
  // The program's folder is gone: nothing can be written.
  const std::string missing = path("gone");
  kv::set_program_folder(missing);
  kv::modBuffer().seriennummer = "15042";
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  const kv::CaptureReport report = kv::sbStatusBar_DblClick();

  EXPECT_TRUE(report.saved.empty());
  EXPECT_TRUE(report.table.empty());
  EXPECT_FALSE(QDir(QString::fromStdString(missing)).exists());
  EXPECT_EQ(report.message.toStdString(),
            "saved 0 screendumps in your application path:\r" +
                QDir::toNativeSeparators(QString::fromStdString(missing)).toStdString() +
                "\rnot saved: 15042-14-12-24-22-05-31-0.jpg"
                "\rnot saved: 15042-14-12-24-22-05-31-1.jpg"
                "\rnot saved: 15042-14-12-24-22-05-31-2.jpg"
                "\rnot saved: 15042-14-12-24-22-05-31-3.jpg"
                "\rnot saved: 1504214-12-24-22-05-31.kvr");
  ASSERT_EQ(kv::scripted_answers().shown_messages.size(), 1u);

  // A picture that cannot be encoded is no file either.
  QString error;
  EXPECT_FALSE(kv::SaveJPG(QImage(), QString::fromStdString(path("empty.jpg")), 80, &error));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(path("empty.jpg"))));
  EXPECT_FALSE(error.isEmpty());
}

// Names in the program's folder that are links to files elsewhere: those files keep their
// bytes, the links stay, and the capture reports them as not saved.
TEST_F(Capture, NamesThatAreLinksAreNotWrittenThrough) {
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  kv::modBuffer().seriennummer = "15042";
  const std::vector<std::string> linked = {"15042-14-12-24-22-05-31-1.jpg",
                                           "1504214-12-24-22-05-31.kvr"};
  for (const std::string& name : linked) {
    const QString target = write_outside_file(outside, QString::fromStdString(name),
                                              QByteArray::fromStdString("outside " + name));
    ASSERT_FALSE(target.isEmpty());
    ASSERT_TRUE(QFile::link(target, QString::fromStdString(path(name))));
  }
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  const kv::CaptureReport report = kv::sbStatusBar_DblClick();

  EXPECT_EQ(report.saved, (std::vector<std::string>{"15042-14-12-24-22-05-31-0.jpg",
                                                    "15042-14-12-24-22-05-31-2.jpg",
                                                    "15042-14-12-24-22-05-31-3.jpg"}));
  EXPECT_EQ(report.not_saved, linked);
  EXPECT_TRUE(report.table.empty());
  EXPECT_TRUE(report.message.endsWith(QStringLiteral(
      "\rnot saved: 15042-14-12-24-22-05-31-1.jpg\rnot saved: 1504214-12-24-22-05-31.kvr")));
  for (const std::string& name : linked) {
    EXPECT_EQ(read(outside.filePath(QString::fromStdString(name)).toStdString()),
              QByteArray::fromStdString("outside " + name));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(path(name))).isSymLink()) << name;
  }
}

}  // namespace
}  // namespace kvtest
