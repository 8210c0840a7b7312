// The demo script tools/run.sh with a stand-in for the program: however the program ends,
// the script leaves no box of its demo running and exits with the program's status.
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The stand-in notes that it ran, whether the box's line was there and the runtime folder
    // it was given, then ends as its argument says: with that status, by a crash, or not
    // until it is ended. Waiting, it takes SIGTERM before it names its process, and it waits in
    // short sleeps of its own: a long one in the background would outlive it, with the test's
    // output still open, whenever the signal came before the sleep was started.
    const std::string stand_in = path("stand-in.sh");
    QFile file(QString::fromStdString(stand_in));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "#!/bin/sh\n"
        "[ -e kvbox-line ] && echo line > stand-in.line\n"
        "[ \"$1\" = wait ] && "
        "trap '[ -e kvbox-line ] && echo line > stand-in.line-at-end; exit 0' TERM\n"
        "echo $$ > stand-in.pid\n"
        "printf %s \"${XDG_RUNTIME_DIR-}\" > stand-in.runtime\n"
        "case \"$1\" in\n"
        "  crash) kill -SEGV $$ ;;\n"
        "  wait) while :; do sleep 1; done ;;\n"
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
    // In a group of its own, as a terminal starts a command: a signal to the group reaches
    // the script and everything it started, and not this test.
    script_.setChildProcessModifier([] { ::setpgid(0, 0); });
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

// Where no desktop login named the user's runtime folder (XDG_RUNTIME_DIR), Qt says so on
// every start and takes runtime-<user> in the temporary folder. The script gives the program
// that folder, private to the user (mode 0700, owned by the user), and passes a runtime folder
// that a login named on unchanged.
TEST_F(RunScript, TheProgramGetsThePrivateRuntimeFolderThatQtLooksFor) {
  const QString tmp = QString::fromStdString(path("tmp"));
  ASSERT_TRUE(QDir().mkpath(tmp));
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  const QString runtime = tmp + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name);
  const struct {
    const char* name;
    QString given;    // empty: not set
    int folder_mode;  // the folder's mode before the start, 0: no folder yet
    QString expected;
  } cases[] = {
      {"no folder yet", {}, 0, runtime},
      {"a folder others may read", {}, 0755, runtime},
      {"named by a login", QStringLiteral("/run/user/4242"), 0, QStringLiteral("/run/user/4242")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(runtime).removeRecursively();
    if (c.folder_mode != 0) {
      ASSERT_TRUE(QDir().mkpath(runtime));
      ASSERT_EQ(::chmod(runtime.toLocal8Bit().constData(), static_cast<mode_t>(c.folder_mode)), 0);
    }
    QProcessEnvironment env = script_.processEnvironment();
    env.insert(QStringLiteral("TMPDIR"), tmp);
    if (c.given.isEmpty())
      env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    else
      env.insert(QStringLiteral("XDG_RUNTIME_DIR"), c.given);
    script_.setProcessEnvironment(env);
    start("0");
    EXPECT_EQ(finish(), 0);
    QFile given(QString::fromStdString(demo("stand-in.runtime")));
    ASSERT_TRUE(given.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(given.readAll()).toStdString(), c.expected.toStdString());
    if (c.given.isEmpty()) {
      struct stat folder {};
      ASSERT_EQ(::lstat(runtime.toLocal8Bit().constData(), &folder), 0);
      EXPECT_TRUE(S_ISDIR(folder.st_mode));
      EXPECT_EQ(folder.st_mode & 07777, 0700u);
      EXPECT_EQ(folder.st_uid, ::getuid());
    }
    expect_box_ended_cleanly();
  }
}

// Ctrl+C in the terminal interrupts every process of the command's group: the script, the
// program and the box. The program ends first, and the box answers it until then: it is
// still there when the program is asked to end, and it is ended by the script afterwards
// (SIGTERM), not by the interrupt.
TEST_F(RunScript, CtrlCEndsTheProgramAndTheBox) {
  start("wait");
  QElapsedTimer clock;
  clock.start();
  while (!exists("stand-in.pid") && clock.elapsed() < kScriptMs) QThread::msleep(20);
  ASSERT_TRUE(exists("stand-in.pid"));
  QFile pid_file(QString::fromStdString(demo("stand-in.pid")));
  ASSERT_TRUE(pid_file.open(QIODevice::ReadOnly));
  const QByteArray program_pid = pid_file.readAll().trimmed();
  ASSERT_EQ(::kill(-static_cast<pid_t>(script_.processId()), SIGINT), 0);
  EXPECT_EQ(finish(), 128 + SIGINT);
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(program_pid)));
  EXPECT_TRUE(exists("stand-in.line-at-end"));
  expect_box_ended_cleanly();
  QFile log(QString::fromStdString(demo("kvbox.log")));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray lines = log.readAll();
  EXPECT_FALSE(lines.contains("signal " + QByteArray::number(SIGINT) + ":"));
  EXPECT_TRUE(lines.contains("signal " + QByteArray::number(SIGTERM) + ": ending"));
}

}  // namespace
