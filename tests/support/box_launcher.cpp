/*
 * Runs the kvbox program as a child process for tests and gives them a way to reach it over a
 * pseudo-terminal. Starting writes the memory images into a private folder, launches the box with
 * those paths, reads the terminal's device path from its first output line and stores it in the
 * "Ports" settings under the configured COM number. From then on the box is driven by signals and
 * watched through its log file, which is read afresh for each query. The memory getters read the
 * image files, so they show what is on disk, which a running box may not have brought up to date.
 */
#include "support/box_launcher.h"

#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "platform/settings.h"

namespace kvtest {
namespace {

constexpr int kStartTimeoutMs = 10000;
// Generous: a busy machine may hold the box back for a while before it ends.
constexpr int kStopTimeoutMs = 15000;
constexpr int kComPorts = 14;

// A file that cannot be opened gives the same empty result as an empty file.
std::vector<uint8_t> read_all(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return {data.begin(), data.end()};
}

// Truncating keeps the tail of a longer, older image from surviving behind a shorter one. A short
// write counts as failure.
bool write_all(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

std::string com_key(int comport) {
  return "COM" + std::to_string(comport);
}

}  // namespace

BoxLauncher::BoxLauncher(BoxConfig config) : config_(std::move(config)) {
  // Error output stays apart from standard output, so it cannot be mistaken for the device path
  // that start() reads, and stop() can quote it on its own.
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.setReadChannel(QProcess::StandardOutput);
  process_.setInputChannelMode(QProcess::ManagedInputChannel);
}

BoxLauncher::~BoxLauncher() {
  if (process_.state() != QProcess::NotRunning) {
    stop();
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(kStopTimeoutMs);
    }
  }
}

// The environment variable wins over the compiled-in directory, and the folders near the test
// executable are searched only when neither is set. If nothing executable is found there, a path
// is still returned, so start() can name it in its error.
std::string BoxLauncher::program() {
  const QByteArray dir = qgetenv("KV_BINARY_DIR");
  if (!dir.isEmpty()) return dir.toStdString() + "/bin/kvbox";
#ifdef KV_BINARY_DIR
  return std::string(KV_BINARY_DIR) + "/bin/kvbox";
#else
  const QString here = QCoreApplication::applicationDirPath();
  for (const QString& candidate :
       {here + QStringLiteral("/kvbox"), here + QStringLiteral("/../bin/kvbox")}) {
    if (QFileInfo(candidate).isExecutable()) return QDir::cleanPath(candidate).toStdString();
  }
  return (here + QStringLiteral("/kvbox")).toStdString();
#endif
}

std::string BoxLauncher::folder() const {
  return dir_.path().toStdString();
}

std::string BoxLauncher::file(const char* name) const {
  return dir_.filePath(QString::fromLatin1(name)).toStdString();
}

// Builds a path inside the temporary folder that nothing here creates, for example
// "no-such-device-COM3" for port 3, so that a port can be set to a device that is not there.
std::string BoxLauncher::nowhere(int comport) const {
  return file("no-such-device-") + com_key(comport);
}

bool BoxLauncher::start() {
  error_.clear();
  if (!dir_.isValid()) {
    error_ = "no temporary folder";
    return false;
  }
  if (process_.state() != QProcess::NotRunning) {
    error_ = "the box runs already";
    return false;
  }
  // Without a configured image the file is left as it is, so a second start() on the same object
  // goes on with the contents of the previous run.
  if (config_.flash && !write_all(QString::fromStdString(file("flash.bin")), *config_.flash)) {
    error_ = "cannot write the flash file";
    return false;
  }
  if (config_.eeprom && !write_all(QString::fromStdString(file("eeprom.bin")), *config_.eeprom)) {
    error_ = "cannot write the EEPROM file";
    return false;
  }
  QStringList args{QStringLiteral("--cpu"),    QString::number(config_.cpu),
                   QStringLiteral("--flash"),  QString::fromStdString(file("flash.bin")),
                   QStringLiteral("--eeprom"), QString::fromStdString(file("eeprom.bin")),
                   QStringLiteral("--log"),    QString::fromStdString(file("box.log"))};
  if (config_.pace) args << QStringLiteral("--pace");
  if (!config_.swap_after.empty()) {
    // Images are written only where given, but both paths are passed in either case.
    for (const auto& [memory, name] : {std::pair{&config_.swap_flash, "swap-flash.bin"},
                                       {&config_.swap_eeprom, "swap-eeprom.bin"}})
      if (*memory && !write_all(QString::fromStdString(file(name)), **memory)) {
        error_ = std::string("cannot write ") + name;
        return false;
      }
    args << QStringLiteral("--swap-after") << QString::fromStdString(config_.swap_after)
         << QStringLiteral("--swap-flash") << QString::fromStdString(file("swap-flash.bin"))
         << QStringLiteral("--swap-eeprom") << QString::fromStdString(file("swap-eeprom.bin"));
    if (config_.swap_cpu != 0)
      args << QStringLiteral("--swap-cpu") << QString::number(config_.swap_cpu);
  }
  for (const auto& arg : config_.args) args << QString::fromStdString(arg);

  process_.start(QString::fromStdString(program()), args);
  if (!process_.waitForStarted(kStartTimeoutMs)) {
    error_ = "cannot start " + program() + ": " + process_.errorString().toStdString();
    return false;
  }
  // The first line of its output is the device path of its pseudo-terminal.
  QElapsedTimer clock;
  clock.start();
  // Output may arrive in pieces, so this waits until a whole line is there, the time is up or the
  // box has ended. Each wait gets only what remains of the ten seconds.
  while (!process_.canReadLine() && clock.elapsed() < kStartTimeoutMs &&
         process_.state() == QProcess::Running) {
    process_.waitForReadyRead(static_cast<int>(kStartTimeoutMs - clock.elapsed()));
  }
  if (!process_.canReadLine()) {
    stop();  // a box that refused to start says why on its error output
    error_ = "the box did not name its line: " + error_;
    return false;
  }
  pty_ = process_.readLine().trimmed().toStdString();
  if (pty_.empty() || !QFileInfo::exists(QString::fromStdString(pty_))) {
    error_ = "the box named no usable line: " + pty_;
    stop();
    return false;
  }

  kv::SaveSetting("Ports", com_key(config_.com), pty_);
  if (config_.claim_other_ports) {
    // With port 3 in use, ports 1, 2 and 4 to 14 are pointed at missing devices, which replaces
    // whatever the settings held for them.
    for (int p = 1; p <= kComPorts; ++p)
      if (p != config_.com) kv::SaveSetting("Ports", com_key(p), nowhere(p));
  }
  return true;
}

bool BoxLauncher::running() {
  if (process_.state() == QProcess::NotRunning) return false;
  process_.waitForFinished(0);  // takes note of an end that has already happened
  return process_.state() != QProcess::NotRunning;
}

// Also judges a box that ended by itself: anything but a normal exit with code 0 is a failure,
// reported with its error output.
bool BoxLauncher::stop() {
  if (process_.state() != QProcess::NotRunning) {
    process_.terminate();
    if (!process_.waitForFinished(kStopTimeoutMs)) {
      error_ = "the box did not end on SIGTERM";
      process_.kill();
      process_.waitForFinished(kStopTimeoutMs);
      return false;
    }
  }
  // The port is redirected only while it still names this box's terminal, so an entry that has
  // since been given to something else stays untouched.
  if (!pty_.empty() && kv::GetSetting("Ports", com_key(config_.com)) == pty_)
    kv::SaveSetting("Ports", com_key(config_.com), nowhere(config_.com));
  if (process_.exitStatus() != QProcess::NormalExit || process_.exitCode() != 0) {
    error_ = "the box ended with " + std::to_string(process_.exitCode()) + ": " +
             process_.readAllStandardError().toStdString();
    return false;
  }
  return true;
}

// Counts lines equal to the text as a whole, unlike wait_for_log(), which accepts it anywhere in a
// line.
int BoxLauncher::count_in_log(const std::string& text) const {
  int count = 0;
  for (const auto& line : commands())
    if (line == text) ++count;
  return count;
}

bool BoxLauncher::save() {
  if (!running()) return false;
  // The count must be taken before the signal goes out: the log may already hold this message from
  // earlier saves, and only an additional one proves that this request was carried out.
  const int before = count_in_log("memories saved");
  ::kill(static_cast<pid_t>(process_.processId()), SIGUSR1);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kStopTimeoutMs) {
    if (count_in_log("memories saved") > before) return true;
    QThread::msleep(2);
  }
  error_ = "the box did not save its memories";
  return false;
}

std::vector<uint8_t> BoxLauncher::flash() const {
  return read_all(QString::fromStdString(file("flash.bin")));
}

std::vector<uint8_t> BoxLauncher::eeprom() const {
  return read_all(QString::fromStdString(file("eeprom.bin")));
}

std::vector<uint8_t> BoxLauncher::swap_flash() const {
  return read_all(QString::fromStdString(file("swap-flash.bin")));
}

std::vector<uint8_t> BoxLauncher::swap_eeprom() const {
  return read_all(QString::fromStdString(file("swap-eeprom.bin")));
}

std::string BoxLauncher::log() const {
  const auto bytes = read_all(QString::fromStdString(file("box.log")));
  return {bytes.begin(), bytes.end()};
}

// In "   1.234567 memories saved" the stamp starts at index 3 and the next blank is at 11, which
// leaves "memories saved". Lines with no blank after their first word are dropped. A last line
// without a newline is taken as far as it has been written.
std::vector<std::string> BoxLauncher::commands() const {
  std::vector<std::string> lines;
  const std::string text = log();
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(begin, end - begin);
    // "   1.234567 what happened": drop the time stamp.
    const size_t first = line.find_first_not_of(' ');
    const size_t blank = first == std::string::npos ? std::string::npos : line.find(' ', first);
    if (blank != std::string::npos) lines.push_back(line.substr(blank + 1));
    begin = end + 1;
  }
  return lines;
}

bool BoxLauncher::wait_for_log(const std::string& text, int timeout_ms) const {
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    for (const auto& line : commands())
      if (line.find(text) != std::string::npos) return true;
    // The time is checked after the search, so even a timeout of 0 looks through the log once.
    if (clock.elapsed() >= timeout_ms) return false;
    QThread::msleep(20);
  }
}

}  // namespace kvtest
