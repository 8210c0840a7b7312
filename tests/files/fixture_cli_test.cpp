// The fixture's command-line front writes files that the program's readers take.
#include <QFileInfo>
#include <QProcess>

#include "files/code_file.h"
#include "files/parameter_file.h"
#include "files_fixture.h"

namespace {

using filestest::FilesTest;

class FixtureCommand : public FilesTest {
 protected:
  int run(const QStringList& arguments) {
    const QString program = QStringLiteral(KV_BINARY_DIR "/bin/kvfixture");
    EXPECT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QProcess process;
    process.setWorkingDirectory(dir_->path());
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000));
    return process.exitCode();
  }
};

TEST_F(FixtureCommand, WritesFilesTheReadersTake) {
  ASSERT_EQ(run({"code", "v1-02i-24.kvb", "--cpu", "atmega644", "--version", "v1-02i-24",
                 "--eeprom-size", "2048", "--end-marker", "1500"}),
            0);
  ASSERT_EQ(run({"parameter", "p.kvb", "--version", "v1-02i-24"}), 0);
  ASSERT_EQ(run({"flash", "flash.bin", "--cpu", "atmega323"}), 0);
  EXPECT_EQ(run({"code", "x.kvb", "--code-length", "40"}), 2);  // no room for the block
  EXPECT_FALSE(file_exists("x.kvb"));

  use_cpu(kvfixture::Cpu::ATmega644);
  auto& mb = kv::modBuffer();
  mb.filename = "v1-02i-24.kvb";
  EXPECT_EQ(kv::romfromFi(), 32768);
  EXPECT_EQ(mb.versionrom, "v1-02i-24");
  EXPECT_EQ(eep_range(1500, 2), (kv::Bytes{0xCD, 0xAB}));
  mb.filename = "p.kvb";
  EXPECT_EQ(kv::eepfromFi(), 1024);
  EXPECT_EQ(read_file("flash.bin").size(), 32768u);
}

TEST_F(FixtureCommand, WritesTheDemoModulesSetUp) {
  // A parameter file of build 27 with the demo's image: the reader takes it, with the
  // first name slot at 1 and the end marker at 2045 where that build keeps them.
  ASSERT_EQ(
      run({"parameter", "demo.kvb", "--cpu", "atmega644", "--version", "v1-02j-27", "--demo"}), 0);
  use_cpu(kvfixture::Cpu::ATmega644);
  auto& mb = kv::modBuffer();
  mb.filename = "demo.kvb";
  EXPECT_EQ(kv::eepfromFi(), 2048);
  EXPECT_EQ(mb.versioneep, "v1-02j-27");
  EXPECT_EQ(eep_range(1, 5), (kv::Bytes{'T', 'u', 'e', 'r', 0}));
  EXPECT_EQ(eep_range(2045, 2), (kv::Bytes{0xCD, 0xAB}));
  // A version without an address map has no demo set-up; nothing is written.
  EXPECT_EQ(run({"eeprom", "e.bin", "--version", "v9-99z-99", "--demo"}), 2);
  EXPECT_FALSE(file_exists("e.bin"));
}

}  // namespace
