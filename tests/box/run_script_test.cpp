// The demo script tools/run.sh with a stand-in for the program: however the program ends,
// the script leaves no box of its demo running and exits with the program's status.
#include <signal.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <string>

#include "support/test_env.h"

namespace {

// Generous: the script prepares the demo's files and starts the box first.
constexpr int kScriptMs = 60000;

class RunScript : public kvtest::KvTest {
 protected:
  void SetUp() override {
    KvTest::SetUp();
    demo_ = path("demo");
    // The stand-in notes that it ran and whether the box's line was there, then ends as
    // its argument says: with that status, by a crash, or not until it is ended.
    const std::string stand_in = path("stand-in.sh");
    QFile file(QString::fromStdString(stand_in));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "#!/bin/sh\n"
        "[ -e kvbox-line ] && echo line > stand-in.line\n"
        "echo $$ > stand-in.pid\n"
        "case \"$1\" in\n"
        "  crash) kill -SEGV $$ ;;\n"
        "  wait) exec sleep 600 ;;\n"
        "  *) exit \"$1\" ;;\n"
        "esac\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KV_RUN_BIN"), QStringLiteral(KV_BINARY_DIR "/bin"));
    env.insert(QStringLiteral("KV_RUN_PROGRAM"), QString::fromStdString(stand_in));
    env.insert(QStringLiteral("KV_DEMO_DIR"), QString::fromStdString(demo_));
    script_.setProcessEnvironment(env);
    script_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    script_.setStandardOutputFile(QProcess::nullDevice());
  }

  void TearDown() override {
    if (script_.state() != QProcess::NotRunning) {
      script_.kill();
      script_.waitForFinished(kScriptMs);
    }
    KvTest::TearDown();
  }

  void start(const char* how) {
    script_.start(QStringLiteral("bash"),
                  {QStringLiteral(KV_SOURCE_DIR "/tools/run.sh"), QString::fromLatin1(how)});
    ASSERT_TRUE(script_.waitForStarted(kScriptMs));
  }

  // The exit status of the script, -1 when it did not end normally in time.
  int finish() {
    if (!script_.waitForFinished(kScriptMs)) return -1;
    return script_.exitStatus() == QProcess::NormalExit ? script_.exitCode() : -1;
  }

  std::string demo(const char* name) const { return demo_ + "/" + name; }
  bool exists(const char* name) const {
    return QFileInfo(QString::fromStdString(demo(name))).exists() ||
           QFileInfo(QString::fromStdString(demo(name))).isSymLink();
  }

  // Processes whose command line names this demo's memories: its boxes.
  int boxes_of_the_demo() const {
    int count = 0;
    const QByteArray memories = QByteArray::fromStdString(demo("flash.bin"));
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
      bool number = false;
      entry.toInt(&number);
      if (!number) continue;
      QFile cmdline(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
      if (!cmdline.open(QIODevice::ReadOnly)) continue;
      const QByteArray text = cmdline.readAll();
      if (text.contains("kvbox") && text.contains(memories)) ++count;
    }
    return count;
  }

  // After the script: no box left, and the box ended as it should, memories saved.
  void expect_box_ended_cleanly() {
    EXPECT_EQ(boxes_of_the_demo(), 0);
    EXPECT_FALSE(exists("kvbox-line"));
    EXPECT_FALSE(exists("flash.bin.lock"));
    QFile log(QString::fromStdString(demo("kvbox.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().trimmed().endsWith(" stop"));
  }

  std::string demo_;
  QProcess script_;
};

TEST_F(RunScript, EndsTheBoxAndExitsWithTheProgramsStatus) {
  struct Case {
    const char* how;
    int status;
  } cases[] = {{"0", 0}, {"7", 7}, {"crash", 128 + SIGSEGV}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    QFile::remove(QString::fromStdString(demo("stand-in.line")));
    start(c.how);
    EXPECT_EQ(finish(), c.status);
    EXPECT_TRUE(exists("stand-in.line"));  // the program ran with the box's line there
    expect_box_ended_cleanly();
  }
}

TEST_F(RunScript, CtrlCEndsTheProgramAndTheBox) {
  start("wait");
  QElapsedTimer clock;
  clock.start();
  while (!exists("stand-in.pid") && clock.elapsed() < kScriptMs) QThread::msleep(20);
  ASSERT_TRUE(exists("stand-in.pid"));
  QFile pid_file(QString::fromStdString(demo("stand-in.pid")));
  ASSERT_TRUE(pid_file.open(QIODevice::ReadOnly));
  const QByteArray program_pid = pid_file.readAll().trimmed();
  ASSERT_EQ(::kill(static_cast<pid_t>(script_.processId()), SIGINT), 0);
  EXPECT_EQ(finish(), 128 + SIGINT);
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(program_pid)));
  expect_box_ended_cleanly();
}

}  // namespace
