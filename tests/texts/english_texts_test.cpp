// The English window texts: every control the text tables name exists (a misspelt name
// would be skipped without a word), English and German each give their own texts, and the
// texts that follow the module's build do so in English too.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QWidget>
#include <set>
#include <string>
#include <vector>

#include "commands/programmer_tab.h"
#include "dialogs/frm_splash.h"
#include "editor/main_window.h"
#include "forms/form_instance.h"
#include "forms/window_registry.h"
#include "images/modbuffer.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "support/test_env.h"
#include "texts/text_targets.h"
#include "texts/texts.h"

namespace kvtest {
namespace {

// The dialogs that the English texts relabel besides the main window.
const char* const kDialogs[] = {"frmROMfromFi", "frmEEPfromFi", "frmDirektSMS"};

// Adds to the base fixture the command windows and a list of the text targets that were not found.
// The static helpers read a control's caption or tool tip by window name, control name and index,
// so that the tests can be written as tables.
class EnglishTexts : public KvTest {
 protected:
  void SetUp() override {
    KvTest::SetUp();
    // The lookups by window name in find() and in the tests need the dialogs registered, so this
    // comes before any text is applied.
    kv::register_command_windows();
    // A text whose target is missing raises no error by itself; the recorder makes such a miss
    // visible. It captures this fixture and so must not be used after it.
    kv::texts::set_missed_target_recorder(
        [this](const QString& target) { missed_.push_back(target.toStdString()); });
  }
  void TearDown() override {
    // Comes first because the recorder installed in SetUp points into this fixture, which is about
    // to go.
    kv::texts::reset_text_targets();
    kv::unload_all_forms();
    KvTest::TearDown();
  }

  // Looks a control up in the main window directly and in any other window through the registry.
  // The index -1 is what the callers pass for a control without an index. The result is null when
  // the control is not found, and the callers report that.
  static QObject* find(const char* window, const char* name, int index) {
    if (std::string(window) == "frmMain")
      return kv::frmMain().find_control(kv::control_name(name, index));
    const kv::NamedWindow w = kv::window_by_name(window);
    // A window without a control lookup gives null here instead of a crash, so the test fails with
    // the names of the window and control.
    return w.controls != nullptr ? w.controls->find_control(kv::control_name(name, index))
                                 : nullptr;
  }
  // Reads the text of a label or of any kind of button, check boxes included. Line edits have no
  // caption in this sense: asking for one records a failure, which is why the tables give them
  // nullptr as caption.
  static std::string caption(const char* window, const char* name, int index = -1) {
    QObject* object = find(window, name, index);
    if (auto* label = qobject_cast<QLabel*>(object)) return label->text().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(object)) return button->text().toStdString();
    // Records the failure and goes on. The empty text returned below then fails a comparison with
    // a non-empty expectation as well, so two messages can come from one missing control.
    ADD_FAILURE() << window << ": no caption of " << kv::control_name(name, index).toStdString();
    return {};
  }
  static std::string tip(const char* window, const char* name, int index = -1) {
    // The cast also gives null for a null object, so a missing control and one that is no widget
    // end in the same failure. Unlike caption(), this takes any widget, line edits included.
    auto* widget = qobject_cast<QWidget*>(find(window, name, index));
    if (widget == nullptr) {
      ADD_FAILURE() << window << ": no control " << kv::control_name(name, index).toStdString();
      return {};
    }
    return widget->toolTip().toStdString();
  }
  static std::string main_caption(const char* name, int index = -1) {
    return caption("frmMain", name, index);
  }
  static std::string main_tip(const char* name, int index = -1) {
    return tip("frmMain", name, index);
  }

  // Entries have the form "window: control"; a missing window leaves nothing after the colon and
  // blank. The list grows through all text applications of one test and is judged at the end.
  std::vector<std::string> missed_;
};

TEST_F(EnglishTexts, EveryTargetOfTheTextTablesExists) {
  // Both branches of the build-dependent texts, in both languages, and both start-dialog
  // procedures: every assignment they make must find a control of a kind that takes it.
  for (const char* version : {"", "v1-02j-27", "v1-02f-17"}) {
    // The texts are chosen by the build at the moment they are applied, so the version is set
    // before both languages are applied.
    kv::modBuffer().versionrom = version;
    kv::main_texte_uk();
    kv::main_texte_de();
  }
  // The start dialog's texts do not depend on the loop's version, so one pass for each language is
  // enough.
  kv::splash_texte_uk();
  kv::splash_texte_de();

  // A window that is still being built elsewhere is the only target allowed to be missing,
  // and only as a whole window (its name is registered once it exists).
  std::set<std::string> skipped;
  for (const std::string& target : missed_) {
    // For "frmDirektSMS: " the part before the colon is "frmDirektSMS", and the target equals that
    // name plus ": ", so the whole window is missing. "frmDirektSMS: Label1" has a control after
    // it and is reported as a failure.
    const std::string window = target.substr(0, target.find(':'));
    // Both conditions are needed: a registered window has no excuse for a miss, and a miss that
    // names a single control is an error even when its window is not registered.
    if (!kv::window_registered(window) && target == window + ": ") {
      // The same window can be missed at several of the applications above; the set mentions it
      // once.
      skipped.insert(window);
      continue;
    }
    ADD_FAILURE() << "no such target: " << target;
  }
  for (const std::string& window : skipped)
    std::cout << "[ note     ] " << window << " does not exist yet; its texts were skipped\n";
  // These two dialogs must exist. Without this check the loop above would let them pass as windows
  // still to come, and their texts would go untested.
  for (const char* dialog : {"frmROMfromFi", "frmEEPfromFi"})
    EXPECT_TRUE(kv::window_registered(dialog)) << dialog;
}

// Compares the message strings to the letter, blanks at either end included, because several are
// fragments that are joined with a port, a file name or a version. A change of wording in the text
// tables has to be made here too.
TEST_F(EnglishTexts, EveryMessageStringIsSetInEnglish) {
  kv::main_texte_uk();
  const kv::MsgStrings& m = kv::msg();
  EXPECT_EQ(m.title, "KORVELINE");
  // The entries point at the strings themselves and do not copy them, so the loop below reads what
  // the text application left there.
  const std::pair<const std::string*, const char*> strings[] = {
      {&m.msg_an_com, " at COM"},
      {&m.msg_unbekannte_version, "unknown Version"},
      {&m.msg_lesefehler, "read failure"},
      {&m.msg_programmierfehler, "Programming failure, please exit KV-Programmer"},
      {&m.msg_nichts_geladen, "nothing loaded"},
      {&m.msg_kein_codefile, " isn't a Code-File"},
      {&m.msg_version_passt_nicht, "wrong Version for loaded Parameters"},
      {&m.msg_sicherungskopie, "Backup Copy "},
      {&m.msg_angelegt, " generated, please make a backup copy from this file."},
      {&m.msg_nicht_gefunden, " not found"},
      {&m.msg_systemfile_1, "Do you want really overwrite the Systemfile "},
      {&m.msg_systemfile_2, " ?"},
      {&m.msg_sms_fehler,
       "send SMS error, please check the the SIM-card (cell phone-card) in a mobile phone"},
      {&m.msg_codeupdate_noetig, "something is wrong, please make a code update"},
      {&m.msg_codeprog_fehlgeschlagen, "code programming failed, please try it again"},
      {&m.msg_sim_problem,
       "a problem occured, please check the SIM card in the KORVELINE with a mobil phone "
       "immediately."},
      {&m.msg_spi_ungetippt,
       "The second PIN word in the KORVELINE holds a PIN nobody typed: please check the PIN of "
       "the SIM card (spi)."},
      {&m.msg_andere_version_1, "Parameters not written: they belong to the Version "},
      {&m.msg_andere_version_2, ", the KORVELINE runs the Version "},
      {&m.msg_andere_version_gelesen_1, "The KORVELINE runs the Version "},
      {&m.msg_andere_version_gelesen_2, ", the parameters belong to the Version "},
      {&m.msg_spi_wird_geaendert, "changing the spi of the SIM-card, "},
      {&m.msg_sekunden_uebrig, " seconds left"},
      {&m.msg_ende_nach_vorgang,
       "KV-Programmer will exit as soon as the running operation has finished"},
      {&m.msg_anderes_modul,
       "The programmer is connected to another KORVELINE than at the program's start. Please "
       "start the program again with this KORVELINE: the start makes its backup copy and reads "
       "its values."},
      {&m.msg_fremde_kopie, " belongs to the KORVELINE with the serial number "},
      {&m.msg_fremde_kopie_start,
       ". It is neither used nor overwritten, the calibration data are read from this KORVELINE. "
       "Please keep the file under another name and start the program again, so that the backup "
       "copy of this KORVELINE is made."},
      {&m.msg_fremde_kopie_abgelehnt, ", no calibration data are taken from it."},
      {&m.msg_nicht_lesbar, " could not be read: "},
      {&m.msg_version_unbekannt, "unsupported version:"},
      {&m.msg_spi_programmiert, "spi of KORVELINE will be programmed to the PIN of the SIM-card: "},
  };
  // EXPECT lets the loop go on after a mismatch, so one run shows all the strings that differ.
  for (const auto& [value, text] : strings) EXPECT_EQ(*value, text);
  // Only presence is checked here; the exact wording follows below, once the default PIN that the
  // question quotes has a known value.
  for (const std::string* s : {&m.msg_vor_codeupdate, &m.msg_spi_frage, &m.msg_download})
    EXPECT_FALSE(s->empty());
  // The long ones too, the SIM PIN question with the default PIN 7261.
  kv::SaveSetting("Startup", "defaultpin", "7261");
  // The PIN becomes part of the question when the texts are applied, so saving the setting alone
  // would not change the string. This second application puts 7261 into it.
  kv::main_texte_uk();
  // The pointers lead to the same message strings as before, now refilled by the second
  // application.
  const std::pair<const std::string*, const char*> long_strings[] = {
      {&m.msg_vor_codeupdate,
       "If you really want to update the Programmcode, then please click <ok> after all other user "
       "Applikations are closed, like Internet-Browser,Musicplayer,screensaver and "
       "powersafe-options < 5 minutes, aso."},
      {&m.msg_spi_frage,
       "click \"Yes\" and the new PIN (spi) on the SIM-card will be programmed automatically in "
       "the KORVELINE (needs 2 minutes) or click \"No\" and programm the new PIN on the SIM-Card "
       "manually in a mobil phone. If the SIM-card is new, please programm the default PIN "
       "\"7261\" manually."},
      {&m.msg_download,
       ", please download newest KV-Programmer.exe and code-file (v*.kvb) from www.korveline.de"},
  };
  for (const auto& [value, text] : long_strings) EXPECT_EQ(*value, text);
}

// The English texts of the main window, as the text tables give them (a sample of every
// table, the copies included).
struct Expected {
  const char* name;
  // -1 stands for a control that is named without an index, as Txtw2; from 0 on it picks one
  // control of a group, as Label17 with 4 for the second w input.
  int index;
  const char* caption;  // nullptr: not checked
  const char* tip;      // nullptr: not checked
};

// An empty string is not the same as nullptr here: Label43 with "" demands an empty tool tip,
// while nullptr leaves the text unchecked. Line edits carry nullptr as caption because caption()
// accepts labels and buttons only.
const Expected kMainWindow[] = {
    {"Label17", 0, "Input e1", "open/close Input for voltage free switching Contacts"},
    {"Label17", 4, "Input w2", "open/close Input for voltage free switching Contacts"},
    {"Label17", 5, "global pos gp",
     "detects wether KV reached the position, needs add on gps-receiver. "},
    {"Label17", 7, "Name", "Description, 10 digits(a-Z,0-9,\" - \")"},
    {"Label17", 6, "Functions",
     "the Functions are command after \".\", f.e. e1.al means: if e1 becomes 1 it will "
     "generate an alert"},
    {"Txtw2", -1, nullptr,
     "individual Description of the Input, f.e. \"flood2\" for a flood Detector mounted on "
     "level 2"},
    {"Txtgp", -1, nullptr, "individual Description of this internal Signal, f.e. \"position\""},
    {"Label17", 8, ".oe", "Function Input works as Opener=1, normally closed=0"},
    {"Label17", 17, nullptr,
     "Function Input works as hour meter and displays the ACTIVE time in seconds"},
    {"Label17", 22, ".ds", "Function direct SMS"},
    {"CBut_e1", 0, nullptr, "Function direct SMS"},
    {"CBw2_oe", -1, nullptr,
     "Input works as Opener (normally closed=0) and becomes 1 when the connected voltage free "
     "switch contacts opens"},
    {"CBgp_oe", -1, nullptr,
     "Input works inverted and becomes 1 when gp is 0 (position not reached)"},
    {"CBe1_a1", -1, nullptr,
     "when Input becomes 1 the relay contacts of the output a1 will be closed"},
    {"CBgp_a2", -1, nullptr,
     "when Input becomes 1 the relay contacts of the output a2 will be closed"},
    {"CBe2_fr2", -1, nullptr, "invalid, input can't enables itselfes"},
    {"CBe3_fr2", -1, nullptr, "input e2 enables input e3"},
    {"CBe2_fr3", -1, nullptr, "input e3 enables input e2"},
    {"CBgp_fl", -1, nullptr, "input detects rising and falling edges"},
    {"CBe2_za", -1, nullptr,
     "input works as a counter, to count up the detected motions, or pump cycles"},
    {"CBe3_za", -1, nullptr,
     "input works as a counter, to count up fast events, like a 230V~ Energy Meter"},
    {"CBw2_za", -1, nullptr, "input works as a counter, to count up fluid detection"},
    {"CBgp_za", -1, nullptr, "input works as a counter, to count up reaching homezone"},
    {"CBe2_bz", -1, nullptr, "input works as a hour meter and displays the time in seconds"},
    {"CBgp_bz", -1, nullptr, "input works as a hour meter and displays the time in seconds"},
    {"TxTgp_el", -1, nullptr,
     "after how much motions can an Alarm be triggered? Value range 1-255"},
    {"TxTw1_er", -1, nullptr,
     "after how much seconds will be the input counter reset? Value range 0-65535, 0 means "
     "never reset"},
    {"TxTe3_et", -1, nullptr,
     "after how much seconds/minutes/hours must be the input retriggered(=switched)? Value "
     "range 0-65535, 0 means: function is inactive"},
    {"TxTgp_etz", -1, nullptr, "time base for input trigger. s=seconds, m=minutes, h=hours"},
    // tab 1
    {"Label22", 0, "Input e4", "meassure Input 0-10V, displays in 1/10V, f.e. 85 means 8.5V"},
    {"Label23", 0, "Temp. Sensor internal ti", "-20°C to +55°C"},
    {"Label26", 0, "Voltage supply vs",
     "Voltage range monitoring of supply voltage 8.0-15.5V, displays 80-155 "},
    {"Label27", 0, "radio receive quality eq",
     "0-32, 0 means nothing receives, 32 means best quality"},
    {"Label18", 4, "Functions",
     "the Functions are command after \".\", f.e. ti.ug=2 and ti.a1=1 means: if ti becomes "
     "lower than 2°C it will close relay contacts a1"},
    {"Label18", 3, nullptr,
     "Function \"upper limit\", is the input level upper then this limit, al,a1,a2 can occur"},
    {"Label18", 9, nullptr, "Function \"Input closes output relay contacts a2\""},
    {"Txte4", -1, nullptr, "individual Description of the Input, f.e. \"ozon\" for a ozon value"},
    {"Txteq", -1, nullptr, "individual Description of the Input"},
    {"Txtvs_ug", -1, nullptr, "-999 to 999, Preselection to -999"},
    {"Txte4_og", -1, nullptr, "-999 to 999, Preselection to +999"},
    {"Txtak_mi", -1, nullptr, "reading range -999 bis 999, Reset value +999"},
    {"Txteq_ma", -1, nullptr, "reading range -999 bis 999, Reset value -999"},
    {"CBte_al", -1, nullptr,
     "when Input becomes 1 an alert will be generated and a SMS is sent to r1-r4"},
    {"CBe4_a1", -1, nullptr,
     "when Input becomes 1 the relay contacts of the output a1 will be closed"},
    {"CBeq_a2", -1, nullptr,
     "when Input becomes 1 the relay contacts of the output a2 will be closed"},
    {"Label99", 2, "upper point e4", nullptr},
    {"Txt_e4", 0, nullptr, "in 1/10V, f.e. 8=0.8V, range 0-100"},
    {"Txt_e4", 3, nullptr, "0-10000"},
    {"Label44", -1, "offset to adjust te",
     "The offset allows to calibrate the external temperature sensor"},
    {"Txtti_offset", -1, nullptr, "-5°C to +5°C"},
    // tab 2
    {"Label18", 2, "Name", "10 digits 0-9,a-Z and \"-\""},
    {"Label4", 9, "Output a2", "Relais contacts a2, aktiv= contacts are closed"},
    {"TxtKORVELINE", -1, nullptr, "individual Description"},
    {"Label4", 12, "Name of the modul", "individual Description, f.e. \"KORVELINE\""},
    {"Label4", 22, "email adress", "to this email-adress will the ALARM-SMS be sent"},
    {"Txtez", -1, nullptr, "0-9999"},
    {"Txtsz", -1, nullptr, "0-9999"},
    {"Label4", 0, "displays counter", "displays counter values in SMS header"},
    {"CBtsz", -1, nullptr,
     "If the counter values are transmitted you can control the activity of KORVELINE"},
    {"TxTupi", -1, nullptr, "4 digits a-Z"},
    {"Label4", 17, nullptr,
     "This SPI must be identical with the SIM-PIN on the SIM-card (phone card)"},
    {"TxTspi", -1, nullptr, "4 digits 0-9"},
    {"Label4", 1, "strange mobile numb.",
     "SMS commands are accepted from mobile numbers not listed in r1-r4, too"},
    {"Label4", 20, nullptr, "costs per sent SMS"},
    {"Label4", 24, "sende SMS as datalogger",
     "send a SMS as datalogger in the specified time to sms-gateway at r2"},
    {"TxtDatenlogger", -1, nullptr, "0-36000 in minutes, 0=inactive"},
    {"Label43", -1, "internal Data", ""},
    {"Label28", -1, "wait on power off/on", "internal counter"},
    {"Label40", -1, "Radio Receive   Problem",
     "how many seconds without radio connection are allowed before a warmstart will forced"},
    {"Label41", -1, "SMS sent Problem", "normally increments if your prepaid card is empty"},
    // tab 3
    {"Label2", -1, "Read", nullptr},
    {"Label3", -1, "Write", nullptr},
    {"CBut_EEPfromKV", -1, "Parameters from KORVELINE",
     "read the Parameters from the KORVELINE module"},
    {"CBut_ROMfromFi", -1, "Update Code from file",
     "you need this function only in the case of an code update from the www"},
    {"CBut_ROMtoKV", -1, "Code update to KORVELINE",
     "you need this function only in the case of an code update from the www"},
    {"CBut_EEPtoFi", -1, "Parameters to file", "write your edited Parameters to a file"},
    {"Label8", -1, "Update Code loaded", nullptr},
};

// Every caption of the main window that the English texts set, tab by tab (the captions
// that follow the module's build are checked with the build).
const std::pair<std::pair<const char*, int>, const char*> kMainCaptions[] = {
    // tab 0
    {{"Label17", 0}, "Input e1"},
    {{"Label17", 1}, "Input e2"},
    {{"Label17", 2}, "Input e3"},
    {{"Label17", 3}, "Input w1"},
    {{"Label17", 4}, "Input w2"},
    {{"Label17", 5}, "global pos gp"},
    {{"Label17", 7}, "Name"},
    {{"Label17", 6}, "Functions"},
    // tab 1
    {{"Label22", 0}, "Input e4"},
    {{"Label23", 0}, "Temp. Sensor internal ti"},
    {{"Label24", 0}, "Temp. Sensor external te"},
    {{"Label25", 0}, "Voltage Backup Battery ak"},
    {{"Label26", 0}, "Voltage supply vs"},
    {{"Label27", 0}, "radio receive quality eq"},
    {{"Label18", 1}, "Name"},
    {{"Label18", 4}, "Functions"},
    {{"Label99", 0}, "lower point e4"},
    {{"Label99", 1}, "lower display value e4"},
    {{"Label99", 2}, "upper point e4"},
    {{"Label99", 3}, "upper display value e4"},
    {{"Label42", -1}, "offset to adjust ti"},
    {{"Label44", -1}, "offset to adjust te"},
    // tab 2
    {{"Label18", 2}, "Name"},
    {{"Label4", 8}, "Output a1"},
    {{"Label4", 9}, "Output a2"},
    {{"Label4", 10}, "logical state 0=inactive"},
    {{"Label4", 11}, "logical state 1=active"},
    {{"Label4", 12}, "Name of the modul"},
    {{"Label4", 22}, "email adress"},
    {{"Label4", 13}, "SMS receive counter"},
    {{"Label4", 14}, "SMS sent counter"},
    {{"Label4", 0}, "displays counter"},
    {{"Label4", 15}, "Command echo"},
    {{"Label4", 1}, "strange mobile numb."},
    {{"Label4", 19}, "prepaid card asset"},
    {{"Label4", 21}, "prepaid asset lower limit"},
    {{"Label4", 24}, "sende SMS as datalogger"},
    {{"Label1", 2}, "mobile numbers"},
    {{"Label4", 2}, "mobile number r"},
    {{"Label4", 3}, "mobile number r"},
    {{"Label4", 4}, "mobile number r"},
    {{"Label4", 5}, "mobile number r"},
    {{"Label4", 6}, "mobile number r"},
    {{"Label4", 7}, "mobile number r"},
    {{"Label43", -1}, "internal Data"},
    {{"Label10", -1}, "Code started"},
    {{"Label11", -1}, "internal starts"},
    {{"Label28", -1}, "wait on power off/on"},
    {{"Label34", -1}, "Watchdog"},
    {{"Label35", -1}, "no radio connection"},
    {{"Label36", -1}, "delayed Interrupts"},
    {{"Label37", -1}, "Init Stopp I"},
    {{"Label38", -1}, "Init Stopp II"},
    {{"Label39", -1}, "Init Stopp III"},
    {{"Label40", -1}, "Radio Receive   Problem"},
    {{"Label41", -1}, "SMS sent Problem"},
    // tab 3
    {{"Label2", -1}, "Read"},
    {{"Label3", -1}, "Write"},
    {{"Label5", -1}, "Status"},
    {{"CBut_EEPfromKV", -1}, "Parameters from KORVELINE"},
    {{"CBut_EEPfromFi", -1}, "Parameters from file"},
    {{"CBut_ROMfromFi", -1}, "Update Code from file"},
    {{"CBut_EEPtoKV", -1}, "Parameters to KORVELINE"},
    {{"CBut_EEPtoFi", -1}, "Parameters to file"},
    {{"CBut_ROMtoKV", -1}, "Code update to KORVELINE"},
    {{"Label7", -1}, "Parameters loaded"},
    {{"Label6", -1}, "KORVELINE found"},
    {{"Label8", -1}, "Update Code loaded"},
};

// Walks the whole caption table, in which an entry is the control's name and index with its text.
// The name is added to the failure message because the two texts alone would not tell which
// control is wrong; several labels share the text "Name".
TEST_F(EnglishTexts, EveryCaptionOfTheMainWindow) {
  kv::main_texte_uk();
  for (const auto& [control, text] : kMainCaptions)
    EXPECT_EQ(main_caption(control.first, control.second), text)
        << kv::control_name(control.first, control.second).toStdString();
}

// Checks the sampled captions and tool tips, then the names of the tabs, the window title and the
// status bar. One application of the English texts serves them all, since tabs that are not shown
// hold their texts too.
TEST_F(EnglishTexts, TheMainWindowTabByTab) {
  kv::main_texte_uk();
  for (const Expected& e : kMainWindow) {
    // Adds the control's name to each failure inside this pass, those recorded by caption() and
    // tip() included.
    SCOPED_TRACE(kv::control_name(e.name, e.index).toStdString());
    // The null check is more than a filter: a std::string must not be compared with a null
    // character pointer.
    if (e.caption != nullptr) {
      EXPECT_EQ(main_caption(e.name, e.index), e.caption);
    }
    if (e.tip != nullptr) {
      EXPECT_EQ(main_tip(e.name, e.index), e.tip);
    }
  }
  EXPECT_EQ(main_tip("Txtea"),
            "30 characters, f.e.: info*korveline.de, please regocnice the * instead of the "
            "usually @");

  // The tabs are named one after the other, and the Programmer tab stays shown.
  QTabWidget* tabs = kv::frmMain().SSTab1();
  // Tabs count from 0, so 3 is the fourth, the one that must read "Programmer" below. Naming the
  // tabs in turn must not leave another one chosen.
  EXPECT_EQ(tabs->currentIndex(), 3);
  const char* names[] = {"binary Input Signals", "analog Input Signals", "miscellaneous",
                         "Programmer"};
  // Qt gives an empty text for an index without a tab, so a missing tab fails here like a wrongly
  // named one.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->tabText(i).toStdString(), names[i]);
  EXPECT_EQ(kv::frmMain().windowTitle().toStdString(), "KORVELINE");
  EXPECT_EQ(kv::frmMain().sbStatusBar()->toolTip().toStdString(),
            "with a doubleclick all visible Parameters will be saved as screenshots");
}

// Checks the dialogs' titles and texts without showing them. The order of the two text
// applications matters, because the read dialogs and the write dialog get their English texts from
// different procedures.
TEST_F(EnglishTexts, TheDialogs) {
  // A code file's name on the code-file dialog's status line gives way to "nothing loaded".
  kv::NamedWindow code = kv::window_by_name("frmROMfromFi");
  // ASSERT stops the test here, since the next line works on the dialog's controls and could not
  // run without them.
  ASSERT_NE(code.window, nullptr);
  // Puts another text on the line first, so that "nothing loaded" further down can only come from
  // the application of the English texts, not from what the label showed before.
  qobject_cast<QLabel*>(code.controls->find_control("Label1"))->setText("v1-02j-27.kvb loaded");
  // Runs before main_texte_uk so that the write dialog's checks below prove two things: this call
  // set its texts, and the next one did not change them.
  kv::splash_texte_uk();  // the write dialog's English texts come from the start dialog's
  kv::main_texte_uk();
  EXPECT_EQ(code.window->windowTitle().toStdString(), "Read Update Code from File");
  EXPECT_EQ(caption("frmROMfromFi", "Label1"), "nothing loaded");
  EXPECT_EQ(kv::window_by_name("frmEEPfromFi").window->windowTitle().toStdString(),
            "Read Parameter from File");
  // This label was not given another text beforehand, unlike the one of the code-file dialog.
  EXPECT_EQ(caption("frmEEPfromFi", "Label1"), "nothing loaded");
  // main_texte_uk leaves the write dialog as the start dialog left it.
  EXPECT_EQ(kv::window_by_name("frmEEPtoFi").window->windowTitle().toStdString(),
            "write Parameters to File");
  EXPECT_EQ(caption("frmEEPtoFi", "CBut_schreibFi"), "write File");
  EXPECT_EQ(caption("frmEEPtoFi", "Label1"), "File name: ");
  // Looking a dialog up and setting its texts must not bring it onto the user's screen.
  for (const char* dialog : {"frmROMfromFi", "frmEEPfromFi", "frmEEPtoFi"})
    EXPECT_TRUE(kv::window_by_name(dialog).window->isHidden()) << dialog;

  // An unregistered dialog ends the test early without a failure, so the checks that depend on it
  // stand last. Checks for other dialogs belong above this point.
  if (!kv::window_registered("frmDirektSMS")) {
    std::cout << "[ note     ] frmDirektSMS does not exist yet; its texts are not checked\n";
    return;
  }
  kv::NamedWindow sms = kv::window_by_name("frmDirektSMS");
  EXPECT_TRUE(sms.window->isHidden());
  EXPECT_EQ(sms.window->windowTitle().toStdString(), "Function direct SMS");
  // The index counts from 0 and the input in the text from 1: Label1 with 0 is input 1 at level 0,
  // and Label2 with 2 is input 3 at level 1.
  EXPECT_EQ(tip("frmDirektSMS", "Label1", 0), "Direct-SMS-Text for Input 1 = 0");
  EXPECT_EQ(tip("frmDirektSMS", "Label2", 2), "Direct-SMS-Text for Input 3 = 1");
  // Takes the first input at level 0 and the third at level 1 as samples; both fields must carry
  // the same tool tip.
  for (const char* field : {"TxTe1_ds0", "TxTe3_ds1"})
    EXPECT_EQ(tip("frmDirektSMS", field),
              "this SMS-Text will sent if the Input Level is reached (30 digits)");
  // Only the first entry spells out std::pair, and the list takes its element type from it. The
  // other entries are bare braces, so at least one has to keep the type.
  for (const auto& [name, index] :
       {std::pair{"Label3", 0}, {"Label3", 2}, {"Txtr", 6}, {"Txtr", 8}})
    EXPECT_EQ(tip("frmDirektSMS", name, index), "mobile number to send the SMS-Text");
}

// Follows a few controls from the design texts through English to German. Some must change back
// and others must keep their English text, so the test pins down which texts the German procedure
// sets and which it leaves alone.
TEST_F(EnglishTexts, EnglishThenGermanGivesEachItsTexts) {
  // A window created anew shows its German design texts.
  EXPECT_EQ(main_caption("Label17", 0), "Eingang e1");
  kv::main_texte_uk();
  // Of these three, all are set again by German further down: "direct command1" becomes
  // "Direktbefehl1", "mobile number r" becomes "Rufnummer r", and the read failure message becomes
  // "Lesefehler".
  EXPECT_EQ(main_caption("Label17", 23), "direct command1");
  EXPECT_EQ(main_caption("Label4", 2), "mobile number r");
  EXPECT_EQ(kv::msg().msg_lesefehler, "read failure");

  // German sets its common set only; every other English text stays (the language cannot
  // change after the start dialog, so nothing resets them).
  kv::main_texte_de();
  // The title is the same in both languages, so it is the status bar's tool tip below that shows
  // the change.
  EXPECT_EQ(kv::frmMain().windowTitle().toStdString(), "KORVELINE");
  EXPECT_EQ(kv::frmMain().sbStatusBar()->toolTip().toStdString(),
            "mit einem Doppelklick werden alle sichtbaren Einstellungen in den Foldern als "
            "screenshot gespeichert");
  EXPECT_EQ(main_caption("Label17", 23), "Direktbefehl1");
  EXPECT_EQ(main_caption("Label1", 2), "Rufnummern");
  EXPECT_EQ(main_caption("Label4", 2), "Rufnummer r");
  EXPECT_EQ(main_tip("CB_r1", 3), "Rufnummer darf keine Einstellungen ändern");
  EXPECT_EQ(main_tip("Txtr", 5), "4-20 Ziffern, inkl. anführendem + für Ländervorwahl +49");
  EXPECT_EQ(kv::msg().msg_lesefehler, "Lesefehler");
  // This caption began as "Eingang e1" and became "Input e1" in English. That it still reads so
  // here shows that German does not write it; the tab's name stays for the same reason.
  EXPECT_EQ(main_caption("Label17", 0), "Input e1");
  EXPECT_EQ(kv::frmMain().SSTab1()->tabText(0).toStdString(), "binary Input Signals");

  // The start dialog follows its language box both ways.
  kv::splash_texte_uk();
  // The start dialog starts out from English here, so that the German texts checked afterwards
  // must have replaced something: CB_Info goes from "Installation Tipps" to
  // "Installationshinweise".
  EXPECT_EQ(kv::frmSplash().CB_Info->text().toStdString(), "Installation Tipps");
  EXPECT_EQ(kv::frmSplash().Text2->toolTip().toStdString(),
            "0-59 minutes, 0= inactiv, if the programm is too long inactiv it will be closed "
            "and  the KV80 begin to work");
  // Unlike main_texte_de, this has to undo what English set on these controls, because the user
  // can switch the language to and fro while the start dialog is open.
  kv::splash_texte_de();
  EXPECT_EQ(kv::frmSplash().CB_Info->text().toStdString(), "Installationshinweise");
  EXPECT_EQ(kv::frmSplash().Label5->text().toStdString(), "Rufnummer KV80t");
  EXPECT_EQ(kv::frmSplash().CB_slow_programming->text().toStdString(),
            "langsamer Programmiermodus");
}

// Applies the English texts under one build after another in the same window, without building it
// anew. The order is part of the test: what build 27 leaves behind can only be seen when an older
// build follows it.
TEST_F(EnglishTexts, BuildDependentTextsFollowTheBuild) {
  // Expected twice, before build 27 and again after it, so both texts are kept as constants and
  // the two checks cannot drift apart.
  const std::string a_rings =
      "<= number of rings direct command1 is executed, > number of rings direct command2 is "
      "executed, value 2-15, default 2";
  const std::string a_label = "<= number of rings to execute direct command1, > direct comand2";
  // A reference to the shared buffer: assigning versionrom through it changes the build that the
  // text procedures see. The texts on the window follow only with the next call of main_texte_uk.
  auto& mb = kv::modBuffer();

  mb.versionrom = "";  // at start-up: branch A
  kv::main_texte_uk();
  EXPECT_EQ(main_tip("Txtdbz"), a_rings);
  EXPECT_EQ(main_caption("Label17", 25), a_label);
  // Reads the caption while build 27 has not been applied in this test, so it still shows what the
  // window was created with.
  const std::string design_26 = main_caption("Label17", 26);
  // The design wording itself is not pinned down, only that the third command's English caption is
  // not there yet. The same holds for the S0 counter's label below.
  EXPECT_NE(design_26, "direct command3");
  EXPECT_NE(main_caption("Label17", 28), "resolution of S0-Counter at e1");

  // From here on the third command exists: the ring texts speak of "direct command2 or 3", and the
  // labels 26 and 27 get texts of their own.
  mb.versionrom = "v1-02j-27";
  kv::main_texte_uk();
  EXPECT_EQ(main_tip("Txtdbz"),
            "<= number of rings direct command1 is executed, > number of rings direct command2 "
            "or 3, value 2-15, default 2");
  EXPECT_EQ(main_caption("Label17", 25),
            "<= number of rings to execute direct command1, > direct comand2 or 3");
  EXPECT_EQ(main_caption("Label17", 26), "direct command3");
  EXPECT_EQ(main_caption("Label17", 27),
            "<= number of rings direct command2 is executed, > direct command3");
  // The labels 28, 29 and 30 belong to the S0 counters at e1, e2 and e3. This checks the middle
  // one; the last is checked after the change of build.
  EXPECT_EQ(main_caption("Label17", 29), "resolution of S0-Counter at e2");
  const std::string s0 =
      "resolution of the connected S0-Counter, f.e. 1000 for 1000impulses/kWh, used for "
      "datalogger, value 0-60000, 0 inactive, default 0";
  // The tool tip does not name an input, so the counters can share it: the same text is expected
  // at Txtimp2 here and at Txtimp3 below.
  EXPECT_EQ(main_tip("Txtimp2"), s0);
  // Compares the two fields with each other instead of with a fixed text, so the wording may
  // change as long as both change together.
  EXPECT_EQ(main_tip("Txtdb3"), main_tip("Txtdb1"));

  // Build 17 afterwards: branch A's own texts again, the build-27 texts of the third
  // command and of the S0 counters stay.
  mb.versionrom = "v1-02f-17";
  kv::main_texte_uk();
  // The ring texts are written by both branches, so they go back: "or 3" is gone again. The
  // captions 26 and 30 below are written for build 27 only and therefore keep its text.
  EXPECT_EQ(main_tip("Txtdbz"), a_rings);
  EXPECT_EQ(main_caption("Label17", 25), a_label);
  EXPECT_EQ(main_caption("Label17", 26), "direct command3");
  EXPECT_EQ(main_caption("Label17", 30), "resolution of S0-Counter at e3");
  EXPECT_EQ(main_tip("Txtimp3"), s0);

  // The GPS row is set at every English application, whatever another part wrote there.
  kv::texts::caption("Label17", 5, QStringLiteral("GPS Pos gp"));
  // Together with the caption set just before, this plays the part of other code that writes to
  // the GPS row. Neither call names a window, and the checks below read both controls from the
  // main window.
  kv::texts::tooltip("CBgp_oe", QStringLiteral("invertiert"));
  kv::main_texte_uk();
  // Without the overwriting above, this would pass on the text left by the earlier applications
  // and prove nothing about the last one.
  EXPECT_EQ(main_caption("Label17", 5), "global pos gp");
  EXPECT_EQ(main_tip("CBgp_oe"),
            "Input works inverted and becomes 1 when gp is 0 (position not reached)");
}

}  // namespace
}  // namespace kvtest
