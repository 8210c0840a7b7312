// The module that tools/run.sh prepares for the demo: the same bytes for every fresh demo
// folder, and an EEPROM that the transfer shows as a module in use (named inputs and
// outputs, phone numbers with their flags, an e-mail address, counters) with a valid end
// marker, which a parameter write gives back unchanged.
#include <QFile>
#include <QProcess>
#include <string>

#include "editor/editor_vars.h"
#include "editor/main_window.h"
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

  static std::string text(const char* control, int index = -1) {
    return kv::editor_text(control, index).value_or("(no control)");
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

  // The bytes as build 27 keeps them: the first name from address 1 in Windows-1252
  // ("ü" is 0xFC), byte 1 not 0xFF (not erased), the SIM status byte at 1626 clear (no SMS
  // error at start), both SIM PIN words (1513, 1645) alike, the end marker at 2045.
  EXPECT_EQ(Bytes(eeprom.begin() + 1, eeprom.begin() + 5), (Bytes{'T', 0xFC, 'r', 0}));
  EXPECT_EQ(eeprom[1626], 0);
  EXPECT_EQ(Bytes(eeprom.begin() + 1513, eeprom.begin() + 1515),
            Bytes(eeprom.begin() + 1645, eeprom.begin() + 1647));
  EXPECT_EQ(Bytes(eeprom.begin() + 2045, eeprom.begin() + 2047), (Bytes{0xCD, 0xAB}));

  kv::frmMain();
  auto& mb = kv::modBuffer();
  std::copy(eeprom.begin(), eeprom.end(), mb.eep.begin());
  mb.versioneep = kVersion;
  kv::eepv1_02_nach_console(mb.versioneep);

  const struct {
    const char* control;
    int index;
    const char* shown;  // Windows-1252 bytes
  } fields[] = {
      {"Txte1", -1, "T\xFCr"},
      {"Txte2", -1, "Fenster"},
      {"Txte4", -1, "F\xFCllstand"},
      {"Txtte", -1,
       "Au\xDF"
       "en"},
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
  EXPECT_EQ(vars.s_TxTe1_ds1.text(), "T\xFCr offen");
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

}  // namespace
