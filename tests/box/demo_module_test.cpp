// The module that tools/run.sh prepares for the demo: the same bytes for every fresh demo
// folder, and an EEPROM that the transfer shows as a module in use (named inputs and
// outputs, phone numbers with their flags, an e-mail address, counters) with a valid end
// marker, which a parameter write gives back unchanged; names and texts that the editor
// takes as typed, and a fill-level sensor whose limits are readings of its own scaling.
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "editor/editor_vars.h"
#include "editor/field_families.h"
#include "editor/frm_direkt_sms.h"
#include "editor/main_window.h"
#include "editor/phone_list.h"
#include "editor/sim_pin.h"
#include "images/modbuffer.h"
#include "support/test_env.h"
#include "transfer/editor_controls.h"
#include "transfer/transfer.h"

namespace {

using kv::Bytes;

constexpr char kVersion[] = "v1-02j-27";
constexpr int kScriptMs = 60000;

class DemoModule : public kvtest::KvTest {
 protected:
  void TearDown() override {
    kv::unload_frmMain();
    KvTest::TearDown();
  }

  // Prepares the demo folder through the run command, with a program that ends at once.
  void prepare(const std::string& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_RUN_BIN"), QStringLiteral(KV_BINARY_DIR "/bin"));
    env.insert(QStringLiteral("KV_RUN_PROGRAM"), QStringLiteral("/bin/true"));
    env.insert(QStringLiteral("KV_DEMO_DIR"), QString::fromStdString(path(folder)));
    QProcess script;
    script.setProcessEnvironment(env);
    script.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script.setStandardOutputFile(QProcess::nullDevice());
    script.start(QStringLiteral("bash"), {QStringLiteral(KV_SOURCE_DIR "/tools/run.sh")});
    ASSERT_TRUE(script.waitForFinished(kScriptMs));
    ASSERT_EQ(script.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(script.exitCode(), 0);
  }

  Bytes demo_file(const std::string& folder, const std::string& name) const {
    return read_file(folder + "/" + name);
  }

  // The EEPROM as the parameter read shows it in the editor.
  static void show(const Bytes& eeprom) {
    kv::frmMain();
    auto& mb = kv::modBuffer();
    std::copy(eeprom.begin(), eeprom.end(), mb.eep.begin());
    mb.versioneep = kVersion;
    kv::eepv1_02_nach_console(mb.versioneep);
  }

  static std::string text(const char* control, int index = -1) {
    return kv::editor_text(control, index).value_or("(no control)");
  }
  // A box that shows a whole number; a failure when it shows anything else.
  static int number(const char* control, int index = -1) {
    const std::string shown = text(control, index);
    char* end = nullptr;
    const long value = std::strtol(shown.c_str(), &end, 10);
    EXPECT_TRUE(!shown.empty() && *end == '\0')
        << control << "(" << index << ") shows \"" << shown << "\"";
    return static_cast<int>(value);
  }
};

TEST_F(DemoModule, EveryFreshDemoHoldsTheSameModule) {
  prepare("first");
  prepare("second");
  for (const char* name : {"eeprom.bin", "flash.bin", "v1-02j-27.kvb"}) {
    SCOPED_TRACE(name);
    const Bytes first = demo_file("first", name);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, demo_file("second", name));
  }
}

TEST_F(DemoModule, ItsEepromShowsAModuleInUse) {
  prepare("demo");
  const Bytes eeprom = demo_file("demo", "eeprom.bin");
  ASSERT_EQ(eeprom.size(), 2048u);

  // The bytes as build 27 keeps them: the first name from address 1 with its 0 byte, byte 1
  // not 0xFF (not erased), the SIM status byte at 1626 clear (no SMS error at start), both
  // SIM PIN words (1513, 1645) alike, the end marker at 2045.
  EXPECT_EQ(Bytes(eeprom.begin() + 1, eeprom.begin() + 6), (Bytes{'T', 'u', 'e', 'r', 0}));
  EXPECT_EQ(eeprom[1626], 0);
  EXPECT_EQ(Bytes(eeprom.begin() + 1513, eeprom.begin() + 1515),
            Bytes(eeprom.begin() + 1645, eeprom.begin() + 1647));
  EXPECT_EQ(Bytes(eeprom.begin() + 2045, eeprom.begin() + 2047), (Bytes{0xCD, 0xAB}));

  show(eeprom);
  auto& mb = kv::modBuffer();

  const struct {
    const char* control;
    int index;
    const char* shown;
  } fields[] = {
      {"Txte1", -1, "Tuer"},
      {"Txte2", -1, "Fenster"},
      {"Txte4", -1, "Fuellstand"},
      {"Txtte", -1, "Aussen"},
      {"TxtKORVELINE", -1, "Ferienhaus"},
      {"Txta1", -1, "Licht"},
      {"Txta2", -1, "Heizung"},
      {"TxtAUS", -1, "aus"},
      {"TxtAN", -1, "ein"},
      {"Txtr", 0, "+4917012345678"},
      {"Txtr", 1, "+4915198765432"},
      {"Txtr", 2, "+491723456789"},
      {"Txtr", 3, "+4930123456"},
      {"Txtr", 4, ""},
      {"Txtea", -1, "alarm*example.com"},
      {"Txtdb1", -1, "a1=1"},
      {"TxTspi", -1, "7261"},
      {"TxTupi", -1, "Haus"},
      {"Txtez", -1, "37"},
      {"Txtsz", -1, "112"},
      {"Txtprogstart", -1, "42"},
      {"Txtempfangsprobleme", -1, "120"},
      {"Txtte_ug", -1, "-10"},
      {"Txtti_offset", -1, "-1"},
      {"Txtguthaben", -1, "1550"},
      {"TxtDatenlogger", -1, "1440"},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(std::string(f.control) + "(" + std::to_string(f.index) + ")");
    EXPECT_EQ(text(f.control, f.index), f.shown);
  }
  // The caretaker gets no SMS, the security service may not change settings.
  EXPECT_EQ(kv::editor_value("CB_r2", 2), 1);
  EXPECT_EQ(kv::editor_value("CB_r1", 3), 1);
  EXPECT_EQ(kv::editor_value("CB_r1", 0), 0);
  EXPECT_EQ(kv::editor_value("CBe1_al", -1), 1);
  EXPECT_EQ(kv::editor_value("CBe1_a1", -1), 1);
  const kv::EditorVars& vars = kv::editor_vars();
  EXPECT_EQ(vars.rn_nummer[50], "+4917012345678");  // the direct SMS go to the owner
  EXPECT_EQ(vars.s_TxTe1_ds1.text(), "Tuer offen");
  EXPECT_EQ(vars.s_endmarke_lo.number(), 0xCD);
  EXPECT_EQ(vars.s_endmarke_hi.number(), 0xAB);

  // Written back unchanged over the demo's code file as the template: every field keeps
  // its bytes (no motion count, flag or time unit that the transfer would mend).
  ASSERT_TRUE(QFile::copy(QString::fromStdString(path("demo/v1-02j-27.kvb")),
                          QString::fromStdString(path("v1-02j-27.kvb"))));
  mb.eep.fill(0x77);
  kv::console_nach_eepv1_02(mb.versioneep);
  EXPECT_EQ(Bytes(mb.eep.begin(), mb.eep.begin() + 2048), eeprom);
}

// Every name and text of the demo is one that a user can type: each goes through its
// field's own check, in turn, as in an editor that holds none of them yet (a name must
// differ from the names taken before it), and is taken as it stands. A text the editor
// refuses (an umlaut, a sign it does not allow, two inputs of the same name) would be one
// that no module set up with this program holds.
TEST_F(DemoModule, EveryNameAndTextIsOneTheEditorTakes) {
  prepare("demo");
  show(demo_file("demo", "eeprom.bin"));

  // The names, the direct commands, the ring counts and the e-mail address.
  const char* const fields[] = {"Txte1",        "Txte2",  "Txte3",  "Txtw1",   "Txtw2", "Txtgp",
                                "Txte4",        "Txtti",  "Txtte",  "Txtak",   "Txtvs", "Txteq",
                                "TxtKORVELINE", "Txta1",  "Txta2",  "TxtAUS",  "TxtAN", "Txtdb1",
                                "Txtdb2",       "Txtdb3", "Txtdbz", "Txtdbz1", "Txtea"};
  std::vector<std::pair<const char*, std::string>> shown;
  for (const char* field : fields) shown.emplace_back(field, text(field));
  std::vector<std::string> rows;
  for (int row = 0; row < 4; ++row) rows.push_back(text("Txtr", row));
  const std::string user_pin = text("TxTupi");
  const kv::EditorVars& vars = kv::editor_vars();
  const std::string direct_texts[] = {vars.s_TxTe1_ds0.text(), vars.s_TxTe2_ds0.text(),
                                      vars.s_TxTe3_ds0.text(), vars.s_TxTe1_ds1.text(),
                                      vars.s_TxTe2_ds1.text(), vars.s_TxTe3_ds1.text()};
  const std::string direct_target = vars.rn_nummer[50];

  // A refused entry shows its field's editor value again, which is now empty.
  kv::reset_editor_vars();
  for (const auto& [field, typed] : shown) {
    SCOPED_TRACE(field);
    EXPECT_FALSE(typed.empty());
    ASSERT_TRUE(kv::field_LostFocus(QString::fromLatin1(field)));
    EXPECT_EQ(text(field), typed);
  }
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE("Txtr(" + std::to_string(row) + ")");
    kv::Txtr_LostFocus(row);
    EXPECT_EQ(text("Txtr", row), rows[static_cast<size_t>(row)]);
    EXPECT_EQ(kv::editor_vars().rn_nummer[static_cast<size_t>(row)],
              rows[static_cast<size_t>(row)]);
  }
  kv::TxTupi_LostFocus();
  EXPECT_EQ(text("TxTupi"), user_pin);

  // The direct-SMS dialog's checks: texts of up to 30 characters, a number of 9 to 15.
  for (const std::string& sms : direct_texts) {
    EXPECT_FALSE(sms.empty());
    EXPECT_EQ(kv::isalpha_komma_ds(sms, 30), 1) << sms;
  }
  EXPECT_EQ(kv::direct_sms_number(direct_target, "+49"), direct_target);
}

// The fill-level sensor on e4 as the editor shows it. Its scaling turns a measuring range
// within 0 to 10.0 V (0 to 100 tenths of a volt) into a per-cent display; its limits and the
// extremes measured so far are readings of that display: inside the scaling's display
// range, the lower limit below the upper one, the minimum not above the maximum.
TEST_F(DemoModule, ItsFillLevelLimitsAreReadingsOfItsScaling) {
  prepare("demo");
  show(demo_file("demo", "eeprom.bin"));

  const int low_point = number("Txt_e4", 0), low_shown = number("Txt_e4", 1);
  const int high_point = number("Txt_e4", 2), high_shown = number("Txt_e4", 3);
  EXPECT_LE(0, low_point);
  EXPECT_LT(low_point, high_point);
  EXPECT_LE(high_point, 100);
  EXPECT_LE(0, low_shown);
  EXPECT_LT(low_shown, high_shown);
  EXPECT_LE(high_shown, 100);

  const char* const readings[] = {"Txte4_ug", "Txte4_og", "Txte4_mi", "Txte4_ma"};
  for (const char* reading : readings) {
    EXPECT_LE(low_shown, number(reading)) << reading;
    EXPECT_LE(number(reading), high_shown) << reading;
  }
  EXPECT_LT(number("Txte4_ug"), number("Txte4_og"));
  EXPECT_LE(number("Txte4_mi"), number("Txte4_ma"));
}

}  // namespace
