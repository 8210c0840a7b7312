// The parameter-file dialogs: names, the system-file question, the file as written, and
// loads with the module's own values carried into the image.
#include "commands/parameter_file_dialogs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "commands_fixture.h"
#include "dialogs/scripted_answers.h"
#include "editor/editor_vars.h"
#include "editor/main_window.h"
#include "forms/win1252.h"
#include "images/eeprom_map.h"
#include "images/module_values.h"
#include "images/version_selection.h"
#include "platform/folders.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "platform/window_port.h"
#include "support/other_users.h"
#include "texts/texts.h"
#include "transfer/editor_controls.h"
#include "transfer/transfer.h"

namespace kvtest {
namespace {

using kv::Bytes;

// Which typed names are written, under which name, and which ask first (the module's
// serial number is 15123): its own backup file, any other name of five digits, and the
// maker's code files.
TEST(ParameterFileNames, BareNamesOfTheWorkingFolder) {
  kv::modBuffer().seriennummer = "15123";
  struct Case {
    const char* typed;
    const char* written;  // "" = refused
    bool system;
  };
  const Case cases[] = {
      {"Anlage1", "Anlage1.kvb", false},
      {"Anlage1.kvb", "Anlage1.kvb", false},
      {"Anlage1.KVB", "Anlage1.KVB", false},
      {"abcd", "abcd.kvb", false},
      {"name.txt", "name.txt.kvb", false},
      {"", "", false},
      {"a", "", false},
      {"abc", "", false},
      {".", "", false},
      {"..", "", false},
      // Hidden files, which the load list never shows: nothing before ".kvb", or a dot first.
      {".kvb", "", false},
      {".KVB", "", false},
      {"..kvb", "", false},
      {"....", "", false},
      {".Anlage1", "", false},
      {"a.kvb", "a.kvb", false},
      // Characters count, not bytes nor UTF-16 units: an emoji is one character (two units).
      {"ab\xF0\x9F\x98\x80", "", false},
      {"abc\xF0\x9F\x98\x80", "abc\xF0\x9F\x98\x80.kvb", false},
      {"\xC3\xA4\xC3\xB6\xC3\xBC", "", false},
      {"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F.kvb", false},
      {"../Anlage1", "", false},
      {"sub/Anlage1.kvb", "", false},
      {"..\\Anlage1", "", false},
      {"/tmp/x.kvb", "", false},
      {"15123", "15123.kvb", true},
      {"15123.kvb", "15123.kvb", true},
      {"15123.KVB", "15123.KVB", true},
      // Another module's backup file, which may be the only copy of its calibration.
      {"15124", "15124.kvb", true},
      {"15124.kvb", "15124.kvb", true},
      {"99999.KVB", "99999.KVB", true},
      {"00000", "00000.kvb", true},
      {"1512", "1512.kvb", false},
      {"151234", "151234.kvb", false},
      {"1512a", "1512a.kvb", false},
      {"1512a.kvb", "1512a.kvb", false},
      {"15124.txt", "15124.txt.kvb", false},
      {"v1-02j-27.kvb", "v1-02j-27.kvb", true},
      {"V1-02J-27.KVB", "V1-02J-27.KVB", true},
      {"v1-02j-27", "v1-02j-27.kvb", true},
      {"V1-02h-22", "V1-02h-22.kvb", true},
      {"v1-02j-270", "v1-02j-270.kvb", false},
  };
  for (const Case& c : cases) {
    const auto written = kv::parameter_file_target(c.typed);
    EXPECT_EQ(written.value_or(""), c.written) << c.typed;
    EXPECT_EQ(kv::is_system_file_name(c.typed), c.system) << c.typed;
  }
  kv::reset_modBuffer();
}

class ParameterFiles : public CommandsTest {
 protected:
  // The editor shows the image of a version whose code file (the transfer's template)
  // holds the same image, so the editor's values give the image back unchanged.
  void show_image(const std::string& version, int32_t size) {
    image_ = valid_eeprom(version, size, "Pumpe");
    kvfixture::CodeFileOptions code =
        maker_code(size == 2048 ? kvfixture::Cpu::ATmega644 : kvfixture::Cpu::ATmega32, version);
    code.eeprom = image_;
    write_kvb(version + ".kvb", kvfixture::code_file(code));
    auto& mb = kv::modBuffer();
    std::copy(image_.begin(), image_.end(), mb.eep.begin());
    mb.versioneep = version;
    kv::peev1_02_ini(version);
    kv::eepv1_02_nach_console(version);
  }
  // A parameter file as written: the image as the editor built it (its first `size`
  // bytes), the nine version characters and a 0 byte.
  void expect_parameter_file(const Bytes& file, const std::string& version, size_t size) const {
    ASSERT_EQ(file.size(), size + 10);
    const auto& eep = kv::modBuffer().eep;
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + static_cast<int64_t>(size), eep.begin()));
    EXPECT_EQ(std::string(file.begin() + static_cast<int64_t>(size), file.end()),
              version + std::string(1, '\0'));
    const int32_t name = *kv::pee().pee_name_e1;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[static_cast<size_t>(name)])),
              "Pumpe");
  }
  Bytes image_;
};

// "Anlage1", as the dialog offers it, gives Anlage1.kvb of the long form; the main window
// names the file; the dialog is unloaded afterwards.
TEST_F(ParameterFiles, WritesTheLongForm) {
  show_image("v1-02j-27", 2048);
  kv::set_next_file_answer("Anlage1");

  kv::CBut_EEPtoFi_Click();

  expect_parameter_file(read_kvb("Anlage1.kvb"), "v1-02j-27", 2048);
  EXPECT_EQ(caption("LB_EEPInfo"), "File=Anlage1, v1-02j-27");
  EXPECT_EQ(sounds_.back(), "complete.wav");
  EXPECT_FALSE(kv::frmEEPtoFi_loaded());
  EXPECT_EQ(kv::frmEEPtoFi().Txtfilename->text(), "Anlage1");
}

// A short image written over an existing long file leaves exactly the 1034 bytes, also
// under the longest name the file system takes (251 characters typed, 255 bytes with
// ".kvb"), which an earlier save of the program wrote.
TEST_F(ParameterFiles, ShortFormReplacesALongFileWhole) {
  write_kvb("Anlage1.kvb", Bytes(2058, 0x33));
  const std::string longest(251, 'm');
  show_image("v1-02j-27", 2048);
  kv::set_next_file_answer(longest);
  kv::CBut_EEPtoFi_Click();
  expect_parameter_file(read_kvb(longest + ".kvb"), "v1-02j-27", 2048);

  show_image("v1-02f-17", 1024);
  for (const std::string& typed : {std::string("Anlage1.kvb"), longest}) {
    kv::set_next_file_answer(typed);
    kv::CBut_EEPtoFi_Click();
  }

  expect_parameter_file(read_kvb("Anlage1.kvb"), "v1-02f-17", 1024);
  expect_parameter_file(read_kvb(longest + ".kvb"), "v1-02f-17", 1024);
  EXPECT_EQ(kv::scripted_answers().shown_messages, std::vector<QString>{});
}

// The write dialog is made when the text tables first set its captions, before the start
// writes the module's backup. Its list shows the folder as it is when the dialog opens,
// the backup among the files, not only once the mouse has passed over the write button.
TEST_F(ParameterFiles, TheWriteDialogListsTheFolderAsItOpens) {
  ASSERT_TRUE(kv::frmEEPtoFi_loaded());
  show_image("v1-02j-27", 2048);
  write_kvb("15123.kvb", Bytes(300, 0x44));
  kv::scripted_answers().only_scripted = false;
  QStringList listed;
  QTimer::singleShot(0, [&listed] {
    kv::FrmEEPtoFi& dialog = kv::frmEEPtoFi();
    listed = dialog.Filekvb->names();
    dialog.close();
  });
  kv::CBut_EEPtoFi_Click();
  EXPECT_EQ(listed, (QStringList{QStringLiteral("15123.kvb"), QStringLiteral("v1-02j-27.kvb")}));
}

// Refused names write nothing and play "error.wav".
TEST_F(ParameterFiles, RefusedNamesWriteNothing) {
  show_image("v1-02j-27", 2048);
  const std::string label = caption("LB_EEPInfo");
  for (const char* typed : {"abc", "..", "../Anlage1", "x/y.kvb"}) {
    std::string name = typed;
    sounds_.clear();
    EXPECT_FALSE(kv::schreibeEEPtoFi(name)) << typed;
    EXPECT_EQ(sounds_, std::vector<std::string>{"error.wav"}) << typed;
  }
  EXPECT_TRUE(QDir(QString::fromStdString(path(""))).entryList({"*.kvb"}).size() == 1);
  EXPECT_EQ(caption("LB_EEPInfo"), label);
}

// A save that fails says so in the message window, with the file's name and the reason, in
// the chosen language: with the sounds off nothing else would show it. A name that is a link
// to a file outside the working folder is refused, and that file keeps its bytes. A file
// its owner may not write is not replaced, also when the program runs with root's rights:
// its bytes and its mode stay. A name too long for the file system says so. The name of a
// hidden file, which the load list would never show, is refused for its leading dot. A
// folder that lets only a file's owner replace it, and a file system without a free inode,
// say so.
TEST_F(ParameterFiles, AFailedSaveNamesTheFileAndTheReason) {
  show_image("v1-02j-27", 2048);
  kv::settings_values().speaker = 0;
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  const QByteArray content("a file outside the working folder");
  const QString target = write_outside_file(outside, QStringLiteral("elsewhere.kvb"), content);
  ASSERT_FALSE(target.isEmpty());
  ASSERT_TRUE(QFile::link(target, QString::fromStdString(path("Anlage1.kvb"))));
  const std::vector<std::pair<std::string, QFileDevice::Permissions>> protected_files = {
      {"Schutz.kvb", QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther},
      {"Schutz2.kvb", QFileDevice::ReadOwner}};
  for (const auto& [name, mode] : protected_files) {
    write_kvb(name, Bytes(2058, 0x5A));
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(path(name)), mode));
  }
  const std::vector<uint8_t> protected_bytes = read_file("Schutz.kvb");
  const std::string long_name(300, 'n');
  const std::string label = caption("LB_EEPInfo");
  struct Case {
    std::string typed;
    bool english;
    std::string message;
  };
  const Case cases[] = {
      {"Schutz", false,
       "Das File Schutz.kvb wurde nicht geschrieben: das File ist schreibgesch\xFCtzt"},
      {"Schutz2.kvb", true, "The file Schutz2.kvb was not written: the file is write-protected"},
      {long_name, false,
       "Das File " + long_name +
           ".kvb wurde nicht geschrieben: der Name ist f\xFCr das Dateisystem zu lang"},
      {long_name, true,
       "The file " + long_name + ".kvb was not written: the name is too long for the file system"},
      {"Anlage1", false,
       "Das File Anlage1.kvb wurde nicht geschrieben: der Name geh\xF6rt zu einer Verkn\xFCpfung "
       "oder zu keinem gew\xF6hnlichen File"},
      {"Anlage1.kvb", true,
       "The file Anlage1.kvb was not written: the name belongs to a link or to no regular file"},
      {"abc", false,
       "Das File abc wurde nicht geschrieben: kein g\xFCltiger Filename (mindestens vier Zeichen, "
       "ohne Ordner)"},
      {"x/y.kvb", true,
       "The file x/y.kvb was not written: no valid file name (at least four characters, no "
       "folder)"},
      {".kvb", false,
       "Das File .kvb wurde nicht geschrieben: kein g\xFCltiger Filename (ein Filename darf "
       "nicht mit einem Punkt beginnen)"},
      {"....", true,
       "The file .... was not written: no valid file name (a file name must not begin with a "
       "dot)"},
      {".Anlage1", true,
       "The file .Anlage1 was not written: no valid file name (a file name must not begin with "
       "a dot)"},
      {"..", false,
       "Das File .. wurde nicht geschrieben: kein g\xFCltiger Filename (mindestens vier Zeichen, "
       "ohne Ordner)"},
  };
  for (const Case& c : cases) {
    if (c.english)
      kv::main_texte_uk();
    else
      kv::main_texte_de();
    kv::scripted_answers().shown_messages.clear();
    kv::set_next_file_answer(c.typed);
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);
    kv::CBut_EEPtoFi_Click();
    const auto& shown = kv::scripted_answers().shown_messages;
    ASSERT_EQ(shown.size(), 1u) << c.typed;
    EXPECT_EQ(kv::to_cp1252(shown[0]), c.message) << c.typed;
  }
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), content);
  EXPECT_TRUE(QFileInfo(QString::fromStdString(path("Anlage1.kvb"))).isSymLink());
  EXPECT_EQ(caption("LB_EEPInfo"), label);
  for (const auto& [name, mode] : protected_files) {
    EXPECT_EQ(read_file(name), protected_bytes) << name;
    EXPECT_EQ(QFileInfo(QString::fromStdString(path(name))).permissions() & 0x7077, mode) << name;
  }
  EXPECT_EQ(QDir(QString::fromStdString(path(""))).entryList({QStringLiteral("nnn*")}),
            QStringList{});
  EXPECT_EQ(QDir(QString::fromStdString(path("")))
                .entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System),
            QStringList{});

  // A working folder that takes no new file: its name is taken by a file (which fails for
  // root's rights too).
  write_file("plain", {1, 2, 3});
  const std::string working = kv::working_folder();
  kv::set_working_folder(path("plain") + "/sub");
  kv::main_texte_uk();
  kv::scripted_answers().shown_messages.clear();
  kv::set_next_file_answer("Anlage2");
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  kv::CBut_EEPtoFi_Click();
  kv::set_working_folder(working);
  ASSERT_EQ(kv::scripted_answers().shown_messages.size(), 1u);
  EXPECT_EQ(kv::to_cp1252(kv::scripted_answers().shown_messages[0]),
            "The file Anlage2.kvb was not written: the folder takes no new file "
            "(write-protected?)");
  EXPECT_EQ(read_file("plain"), (std::vector<uint8_t>{1, 2, 3}));

  // The save's message when the working folder is another one.
  auto message_of_save_in = [&working](const std::string& folder, const char* typed, bool english) {
    kv::set_working_folder(folder);
    if (english)
      kv::main_texte_uk();
    else
      kv::main_texte_de();
    kv::scripted_answers().shown_messages.clear();
    kv::set_next_file_answer(typed);
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);
    kv::CBut_EEPtoFi_Click();
    kv::set_working_folder(working);
    const auto& shown = kv::scripted_answers().shown_messages;
    return shown.size() == 1 ? kv::to_cp1252(shown[0]) : std::string("no single message");
  };

  // A folder with the sticky bit (1777, as /tmp) lets only a file's owner replace it, also
  // when everyone may write the file: another user's save says so. Only root can run the
  // program as another user.
  if (geteuid() == 0) {
    const QString top = QString::fromStdString(path(""));
    const QFileDevice::Permissions top_mode = QFileInfo(top).permissions();
    ASSERT_TRUE(
        QFile::setPermissions(top, top_mode | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    ASSERT_TRUE(QDir(top).mkdir("sticky"));
    ASSERT_EQ(::chmod(path("sticky").c_str(), 01777), 0);
    write_kvb("sticky/Theirs.kvb", Bytes(2058, 0x5A));
    ASSERT_EQ(::chown(path("sticky/Theirs.kvb").c_str(), 54321, 54321), 0);
    ASSERT_EQ(::chmod(path("sticky/Theirs.kvb").c_str(), 0666), 0);
    std::vector<std::string> messages;
    ASSERT_TRUE(as_user(54322, 54322, {}, [&] {
      for (const bool english : {false, true})
        messages.push_back(message_of_save_in(path("sticky"), "Theirs", english));
    }));
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Das File Theirs.kvb wurde nicht geschrieben: der Ordner l\xE4sst nur den "
                  "Eigent\xFCmer das File ersetzen",
                  "The file Theirs.kvb was not written: the folder lets only the file's owner "
                  "replace it"}));
    EXPECT_EQ(read_file("sticky/Theirs.kvb"), protected_bytes);
    // Nothing but the earlier file is left in the folder.
    EXPECT_EQ(QDir(QString::fromStdString(path("sticky")))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("Theirs.kvb")});
    ASSERT_TRUE(QFile::setPermissions(top, top_mode));
  }

  // A file system without a free inode takes no new file: it is full, whatever the folder's
  // permissions. Where the test may mount one.
  ASSERT_TRUE(QDir(QString::fromStdString(path(""))).mkdir("full"));
  {
    InodeLimitedFileSystem full(QString::fromStdString(path("full")));
    if (full.mounted()) {
      ASSERT_TRUE(full.fill());
      EXPECT_EQ(message_of_save_in(path("full"), "Anlage3", false),
                "Das File Anlage3.kvb wurde nicht geschrieben: das Dateisystem ist voll");
      EXPECT_EQ(message_of_save_in(path("full"), "Anlage3", true),
                "The file Anlage3.kvb was not written: the file system is full");
    }
  }

  // A working folder without write permission (only when the test does not run with root's
  // rights, which pass every permission).
  if (geteuid() == 0) return;
  const QString folder = QString::fromStdString(path(""));
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  kv::main_texte_de();
  kv::scripted_answers().shown_messages.clear();
  kv::set_next_file_answer("Anlage2");
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  kv::CBut_EEPtoFi_Click();
  QFile::setPermissions(folder,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const auto& shown = kv::scripted_answers().shown_messages;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(kv::to_cp1252(shown[0]),
            "Das File Anlage2.kvb wurde nicht geschrieben: der Ordner nimmt kein neues File an "
            "(schreibgesch\xFCtzt?)");
  EXPECT_FALSE(file_exists("Anlage2.kvb"));
}

// Neither parameter-file dialog has a default button, as it opens nor once a button has had
// the focus. In the write dialog Enter in the name box writes nothing and Escape does
// nothing; Enter on the focused write button writes. In the load dialog, which opens with
// the focus on the unload button, Enter there discards the loaded parameters.
TEST_F(ParameterFiles, DialogKeys) {
  std::vector<std::string> defaults;
  auto note_defaults = [&defaults](QWidget& dialog) {
    const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
    auto note = [&](const QString& when) {
      for (const QPushButton* button : buttons)
        if (button->isDefault())
          defaults.push_back(button->objectName().toStdString() + when.toStdString());
    };
    note(QStringLiteral(" as the dialog opens"));
    // The offscreen platform does not activate a window that is shown; a desktop does. A
    // button of a window that is not active gets no focus.
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    for (QPushButton* button : buttons) {
      if (button->isHidden() || !button->isEnabled()) continue;
      button->setFocus(Qt::TabFocusReason);
      if (!button->hasFocus())
        defaults.push_back(button->objectName().toStdString() + " took no focus");
      note(QStringLiteral(" after the focus on ") + button->objectName());
    }
  };

  // The dialogs wait for the keys below (which close them in the end), not for a script
  // that abandons them while the window system activates them.
  kv::scripted_answers().only_scripted = false;
  show_image("v1-02j-27", 2048);
  kv::FrmEEPtoFi& write = kv::frmEEPtoFi();
  bool written_by_the_box = true;
  bool open_after_escape = false;
  QTimer::singleShot(0, [&] {
    note_defaults(write);
    write.Txtfilename->setText(QStringLiteral("Anlage7"));
    write.Txtfilename->setFocus(Qt::TabFocusReason);
    QTest::keyClick(write.Txtfilename, Qt::Key_Return);
    QTest::keyClick(write.Txtfilename, Qt::Key_Escape);
    written_by_the_box = file_exists("Anlage7.kvb");
    open_after_escape = write.isVisible();
    write.CBut_schreibFi->setFocus(Qt::TabFocusReason);
    QTest::keyClick(write.CBut_schreibFi, Qt::Key_Return);
    if (write.isVisible()) write.close();
  });
  kv::CBut_EEPtoFi_Click();
  EXPECT_FALSE(written_by_the_box);
  EXPECT_TRUE(open_after_escape);
  expect_parameter_file(read_kvb("Anlage7.kvb"), "v1-02j-27", 2048);

  kv::window().set_lamp(kv::Lamp::Parameters, true);
  bool unload_focused = false;
  QTimer::singleShot(0, [&] {
    kv::FrmEEPfromFi& load = kv::frmEEPfromFi();
    unload_focused = load.focusWidget() == load.CBut_unload;
    note_defaults(load);
    load.CBut_unload->setFocus(Qt::TabFocusReason);
    QTest::keyClick(load.CBut_unload, Qt::Key_Return);
    QTest::keyClick(load.CBut_unload, Qt::Key_Escape);
    open_after_escape = load.isVisible();
    load.close();
  });
  kv::CBut_EEPfromFi_Click();
  EXPECT_TRUE(unload_focused);
  EXPECT_TRUE(open_after_escape);
  EXPECT_FALSE(kv::window().lamp(kv::Lamp::Parameters));
  EXPECT_EQ(defaults, std::vector<std::string>{});
}

// A system file's name asks first: "Nein" keeps the file and the dialog open, "Ja" writes.
// Another module's backup file asks as the connected module's does, with or without ".kvb".
TEST_F(ParameterFiles, SystemFileOnlyAfterTheQuestion) {
  show_image("v1-02j-27", 2048);
  kv::modBuffer().seriennummer = "15123";
  const Bytes backup(300, 0x44);
  for (const auto& [typed, file] :
       {std::pair{"15123", "15123.kvb"}, {"15124", "15124.kvb"}, {"15124.kvb", "15124.kvb"}}) {
    SCOPED_TRACE(typed);
    write_kvb(file, backup);
    kv::scripted_answers().shown_messages.clear();
    kv::set_next_file_answer(typed);
    kv::set_next_msg_answer(kv::MsgAnswer::Right);

    kv::CBut_EEPtoFi_Click();

    const auto& asked = kv::scripted_answers().shown_messages;
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], QStringLiteral("Wollen Sie wirklich das Systemfile ") +
                            QString::fromUtf8(typed) + QStringLiteral(" überschreiben?"));
    EXPECT_EQ(read_kvb(file), backup);
  }

  kv::set_next_file_answer("V1-02J-27");
  kv::set_next_msg_answer(kv::MsgAnswer::Left);
  kv::CBut_EEPtoFi_Click();
  expect_parameter_file(read_kvb("V1-02J-27.kvb"), "v1-02j-27", 2048);
}

// The system-file question's buttons read "Ja" and "Nein" in German, "yes" and "no" in
// English.
TEST_F(ParameterFiles, TheSystemFileQuestionButtonsFollowTheLanguage) {
  show_image("v1-02j-27", 2048);
  kv::modBuffer().seriennummer = "15123";
  kv::scripted_answers().only_scripted = false;
  QuestionAnswerer yes(true);
  for (const int lang : {0, 1}) {
    write_kvb("15123.kvb", Bytes(300, 0x44));
    kv::settings_values().lang = lang;
    kv::set_next_file_answer("15123");
    kv::CBut_EEPtoFi_Click();
  }
  EXPECT_EQ(yes.captions,
            (std::vector<std::pair<QString, QString>>{{"Ja", "Nein"}, {"yes", "no"}}));
}

class ParameterFileLoad : public CommandsTest {};

// A loaded file keeps what belongs to the module: PIN (the pending one in the second
// word, still pending), prepaid values, data logger, and the SIM status byte and counters
// read live from the module.
TEST_F(ParameterFileLoad, CarriesTheModulesValuesIntoTheImage) {
  kv::peev1_02_ini("v1-02j-27");
  const kv::Pee map = kv::pee();
  Bytes module = valid_eeprom("v1-02j-27", 2048, "Pumpe");
  module[*map.pee_simleer] = 0x5A;
  module[*map.pee_ez] = 0x11;
  module[*map.pee_ez + 1] = 0x22;
  module[*map.pee_sz] = 0x33;
  module[*map.pee_sz + 1] = 0x44;
  const Bytes file_image = valid_eeprom("v1-02j-27", 2048, "Halle");
  start_module({}, module);
  kv::ModuleValues& v = kv::module_values();
  v.ispi = "";
  v.iguthaben = "300";
  v.icent_pro_sms = "9";
  v.iguthabenwarnung = "abc";  // no number: the file's bytes stay
  v.idatenlogger = "60";
  kv::editor_vars().spi_pending = true;
  kv::frmMain().spi_pending_value = "0815";
  Bytes file = file_image;
  for (char c : std::string("v1-02j-27")) file.push_back(static_cast<uint8_t>(c));
  file.push_back(0);
  write_kvb("Halle.kvb", file);
  kv::set_next_file_answer("Halle.kvb");

  kv::CBut_EEPfromFi_Click();

  const auto& eep = kv::modBuffer().eep;
  auto word = [&](kv::EepAddress a) { return eep[*a] + 256 * eep[*a + 1]; };
  EXPECT_EQ(word(map.pee_spi), 7261);
  EXPECT_EQ(word(map.pee_nspi), 815);
  EXPECT_TRUE(kv::editor_vars().spi_pending.value_or(false));
  EXPECT_EQ(word(map.pee_guthaben), 300);
  EXPECT_EQ(eep[*map.pee_cent_pro_sms], 9);
  EXPECT_EQ(eep[*map.pee_guthabenwarnung], file_image[*map.pee_guthabenwarnung]);
  EXPECT_EQ(word(map.pee_datenlogger), 60);
  EXPECT_EQ(eep[*map.pee_simleer], 0x5A);
  EXPECT_EQ(word(map.pee_ez), 0x2211);
  EXPECT_EQ(word(map.pee_sz), 0x4433);
  EXPECT_EQ(kv::editor_text("Txte1"), "Halle");
  EXPECT_EQ(caption("LB_EEPInfo"), "File=Halle, v1-02j-27");
  EXPECT_TRUE(kv::window().lamp(kv::Lamp::Parameters));
  EXPECT_TRUE(enabled("CBut_EEPtoKV"));   // the module is connected
  EXPECT_FALSE(enabled("CBut_ROMtoKV"));  // no code loaded
  EXPECT_FALSE(kv::frmEEPfromFi_loaded());
}

// Refused files: the reason in the status line, nothing loaded, the dialog stays. A code
// file whose trailer names a code length into the trailer or past the file's end holds no
// default image: it is refused like any broken file, and the editor keeps its values.
TEST_F(ParameterFileLoad, RefusedFilesLeaveNothingLoaded) {
  auto& mb = kv::modBuffer();
  mb.versionrom = "v1-02j-27";
  Bytes other = valid_eeprom("v1-02j-27", 2048, "Halle");
  for (char c : std::string("v1-02i-26")) other.push_back(static_cast<uint8_t>(c));
  other.push_back(0);
  write_kvb("Andere.kvb", other);
  write_kvb("Kaputt.kvb", Bytes(100, 0x01));
  // A long name without blanks, which no line of the status can hold.
  const char* long_name = "Kaputt_Sicherung_der_Anlage_Musterstrasse_vom_14.12.2024.kvb";
  write_kvb(long_name, Bytes(100, 0x01));
  // R 8192, the 1024-byte image and the trailer at P = 9218 (20 00 24 02), one filler byte.
  const Bytes code = kvfixture::code_file(maker_code(kvfixture::Cpu::ATmega644, "v1-02j-27"));
  ASSERT_EQ(Bytes(code.begin() + 9216, code.end()), (Bytes{0x20, 0x00, 0x24, 0x02, 0xFF}));
  Bytes into_trailer = code;
  into_trailer[9216] = 0x24;  // R = 0x2407 = P + 5
  into_trailer[9217] = 0x07;
  write_kvb("Defekt1.kvb", into_trailer);
  Bytes past_end = code;
  past_end[9216] = 0x30;  // R = 0x3000, past the file's end
  write_kvb("Defekt2.kvb", past_end);
  // Zeros with the trailer 00 00 00 03 at P = 3 and a last byte 0xFF: no code part at all,
  // so neither the calibration block nor its version.
  Bytes trailer_at_3(300, 0);
  trailer_at_3[4] = 0x03;
  trailer_at_3.back() = 0xFF;
  write_kvb("Defekt3.kvb", trailer_at_3);

  // The editor shows the image of the module.
  kv::peev1_02_ini("v1-02j-27");
  const Bytes shown = valid_eeprom("v1-02j-27", 2048, "Pumpe");
  std::copy(shown.begin(), shown.end(), mb.eep.begin());
  kv::eepv1_02_nach_console("v1-02j-27");
  const auto eep = mb.eep;
  ASSERT_EQ(kv::editor_text("Txte1"), "Pumpe");

  kv::window().set_lamp(kv::Lamp::Parameters, true);
  kv::window().set_enabled("CBut_EEPtoFi", true);
  kv::FrmEEPfromFi& dialog = kv::frmEEPfromFi();
  dialog.Filekvb->refresh();
  dialog.show();

  ASSERT_TRUE(dialog.Filekvb->select("Andere.kvb"));
  dialog.Filekvb_DblClick();
  EXPECT_EQ(dialog.Label1->text(), "Version passt nicht zum geladenen Code");
  for (const char* name : {"Kaputt.kvb", long_name, "Defekt1.kvb", "Defekt2.kvb", "Defekt3.kvb"}) {
    SCOPED_TRACE(name);
    kv::window().set_lamp(kv::Lamp::Parameters, true);
    kv::window().set_enabled("CBut_EEPtoFi", true);
    sounds_.clear();
    ASSERT_TRUE(dialog.Filekvb->select(name));
    dialog.Filekvb_DblClick();
    EXPECT_EQ(dialog.Label1->text(), QString::fromLatin1(name) + " fehlerhaft");
    EXPECT_TRUE(shows_its_text(dialog.Label1));
    EXPECT_FALSE(kv::window().lamp(kv::Lamp::Parameters));
    EXPECT_FALSE(enabled("CBut_EEPtoFi"));
    EXPECT_EQ(caption("LB_EEPInfo"), "");
    EXPECT_EQ(mb.eeplen, 0);
    EXPECT_EQ(mb.versioneep, "");
    EXPECT_EQ(mb.eep, eep);
    EXPECT_EQ(kv::editor_text("Txte1"), "Pumpe");
    EXPECT_EQ(sounds_, std::vector<std::string>{"error.wav"});
    EXPECT_TRUE(kv::frmEEPfromFi_loaded());
  }
}

}  // namespace
}  // namespace kvtest
