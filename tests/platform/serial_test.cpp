#include "platform/serial.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QThread>
#include <algorithm>
#include <thread>

#include "platform/serial_devices.h"
#include "platform/settings.h"
#include "support/test_env.h"

namespace {

using kvtest::KvTest;

// A pseudo-terminal pair: the test plays the far end on the master side.
struct PtyPair {
  int master = -1;
  int slave = -1;
  std::string path;
  PtyPair() {
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
    path = name;
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
  }
  ~PtyPair() {
    if (master >= 0) ::close(master);
    if (slave >= 0) ::close(slave);
  }
  std::string read_master(size_t count, int timeout_ms = 1000) const {
    std::string got;
    QElapsedTimer clock;
    clock.start();
    while (got.size() < count && clock.elapsed() < timeout_ms) {
      char buffer[256];
      const ssize_t n = ::read(master, buffer, std::min(sizeof buffer, count - got.size()));
      if (n > 0)
        got.append(buffer, static_cast<size_t>(n));
      else
        ::usleep(1000);
    }
    return got;
  }
};

double cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

class SerialTest : public KvTest {
 protected:
  void SetUp() override {
    KvTest::SetUp();
    for (int p = 1; p <= 14; ++p) kv::SaveSetting("Ports", "COM" + std::to_string(p), "");
  }
  void name_port(int comport, const std::string& device) {
    kv::SaveSetting("Ports", "COM" + std::to_string(comport), device);
  }
};

TEST(SerialDevices, UsbAdaptersComeFirstThenByNameAndNumber) {
  const std::vector<kv::SerialDeviceEntry> listed = {
      {"ttyS10", "/dev/ttyS10", false},  {"ttyUSB1", "/dev/ttyUSB1", true},
      {"ttyS2", "/dev/ttyS2", false},    {"ttyACM0", "/dev/ttyACM0", true},
      {"ttyS0", "/dev/ttyS0", false},    {"ttyUSB0", "/dev/ttyUSB0", true},
      {"rfcomm0", "/dev/rfcomm0", false}};
  EXPECT_EQ(kv::order_serial_devices(listed),
            (std::vector<std::string>{"/dev/ttyACM0", "/dev/ttyUSB0", "/dev/ttyUSB1",
                                      "/dev/rfcomm0", "/dev/ttyS0", "/dev/ttyS2", "/dev/ttyS10"}));
  // The order does not depend on the order of the listing.
  auto reversed = listed;
  std::reverse(reversed.begin(), reversed.end());
  EXPECT_EQ(kv::order_serial_devices(reversed), kv::order_serial_devices(listed));
}

TEST_F(SerialTest, TheSettingsStoreNamesTheDeviceOfAComPort) {
  name_port(3, "/dev/pts/9");
  name_port(14, "/tmp/some-box");
  EXPECT_EQ(kv::com_device(3), "/dev/pts/9");
  EXPECT_EQ(kv::com_device(14), "/tmp/some-box");
  EXPECT_EQ(kv::com_device(0), "");
  // Without a name, the n-th device the system lists, in the stable order.
  const auto listed = kv::order_serial_devices(kv::list_serial_devices());
  for (int p : {1, 2}) {
    const size_t i = static_cast<size_t>(p) - 1;
    EXPECT_EQ(kv::com_device(p), i < listed.size() ? listed[i] : std::string{}) << p;
  }
  // A search keeps one listing for all its COM numbers; the names in the store still win,
  // also one given while the listing is kept.
  kv::ComDeviceListScope search;
  name_port(2, "/tmp/other-box");
  EXPECT_EQ(kv::com_device(3), "/dev/pts/9");
  EXPECT_EQ(kv::com_device(2), "/tmp/other-box");
  EXPECT_EQ(kv::com_device(1), listed.empty() ? std::string{} : listed[0]);
}

TEST_F(SerialTest, OpenErrorsCarryTheSystemsNumbers) {
  const std::string regular = path("plain-file");
  write_file("plain-file", {1, 2, 3});
  ASSERT_TRUE(QFile::link(QString::fromStdString(path("gone")),
                          QString::fromStdString(path("dangling-link"))));
  struct Case {
    const char* what;
    std::string device;
    int expected;
  } cases[] = {
      {"missing device", path("no-such-device"), kv::kComErrNoSuchPort},
      {"link to a missing device", path("dangling-link"), kv::kComErrNoSuchPort},
      {"regular file", regular, kv::kComErrSettingsRefused},
      {"/dev/null", "/dev/null", kv::kComErrSettingsRefused},
  };
  auto port = kv::make_qt_serial_port();
  for (const auto& c : cases) {
    name_port(2, c.device);
    EXPECT_EQ(port->open(2), c.expected) << c.what;
    EXPECT_FALSE(port->is_open()) << c.what;
  }
  // A COM number that names nothing and has no listed device.
  name_port(14, "");
  if (kv::com_device(14).empty()) {
    EXPECT_EQ(port->open(14), kv::kComErrNoSuchPort);
  }
}

TEST_F(SerialTest, APortInUseIsRefusedWith8005) {
  PtyPair pty;
  ASSERT_FALSE(pty.path.empty());
  name_port(4, pty.path);
  auto first = kv::make_qt_serial_port();
  auto second = kv::make_qt_serial_port();
  ASSERT_EQ(first->open(4), 0);
  EXPECT_EQ(second->open(4), kv::kComErrPortOpen);
  first->close();
  EXPECT_EQ(second->open(4), 0);  // free again once the first has let go
  EXPECT_EQ(second->port_number(), 4);
}

TEST_F(SerialTest, BytesTravelBothWaysThroughAPseudoTerminal) {
  PtyPair pty;
  ASSERT_FALSE(pty.path.empty());
  name_port(5, pty.path);
  auto port = kv::make_qt_serial_port();
  ASSERT_EQ(port->open(5), 0);
  EXPECT_TRUE(port->is_open());

  // Every byte value goes out unchanged.
  std::string all(256, '\0');
  for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = static_cast<char>(i);
  port->write(all);
  port->flush(1000);
  EXPECT_EQ(port->out_buffer_count(), 0);
  EXPECT_EQ(pty.read_master(256), all);

  // And comes back unchanged, one character at a time.
  ASSERT_EQ(::write(pty.master, all.data(), all.size()), 256);
  std::string got;
  char c = 0;
  while (got.size() < all.size() && port->wait_for_input(1000)) {
    while (port->read_char(c)) got += c;
  }
  EXPECT_EQ(got, all);
  EXPECT_FALSE(port->read_char(c));

  // Waiting characters are counted and can be discarded.
  ASSERT_EQ(::write(pty.master, "abc", 3), 3);
  QElapsedTimer clock;
  clock.start();
  while (port->in_buffer_count() < 3 && clock.elapsed() < 1000) port->wait_for_input(10);
  EXPECT_EQ(port->in_buffer_count(), 3);
  port->discard_input();
  EXPECT_EQ(port->in_buffer_count(), 0);
  EXPECT_FALSE(port->read_char(c));
}

TEST_F(SerialTest, WaitingForInputNeitherSpinsNorOverstays) {
  PtyPair pty;
  name_port(6, pty.path);
  auto port = kv::make_qt_serial_port();
  ASSERT_EQ(port->open(6), 0);
  const double cpu_before = cpu_seconds();
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(port->wait_for_input(300));
  const auto waited = clock.elapsed();
  EXPECT_GE(waited, 299);
  EXPECT_LT(waited, 1000);
  EXPECT_LT(cpu_seconds() - cpu_before, 0.1);  // a spinning wait would burn ~0.3 s

  // A character that arrives during the wait ends it at once.
  clock.restart();
  std::thread writer([&] {
    ::usleep(50000);
    [[maybe_unused]] auto n = ::write(pty.master, "x", 1);
  });
  EXPECT_TRUE(port->wait_for_input(2000));
  writer.join();
  EXPECT_LT(clock.elapsed(), 1000);
  char c = 0;
  EXPECT_TRUE(port->read_char(c));
  EXPECT_EQ(c, 'x');
}

TEST_F(SerialTest, AFarEndThatHasGoneAwayTimesOutWithoutHanging) {
  auto pty = std::make_unique<PtyPair>();
  name_port(7, pty->path);
  auto port = kv::make_qt_serial_port();
  ASSERT_EQ(port->open(7), 0);
  pty.reset();  // the far end closes the line
  port->write("abc");
  QElapsedTimer clock;
  clock.start();
  while (port->out_buffer_count() > 0 && clock.elapsed() < 2000) QThread::msleep(1);
  EXPECT_EQ(port->out_buffer_count(), 0);  // a send loop must not wait forever
  const double cpu_before = cpu_seconds();
  clock.restart();
  EXPECT_FALSE(port->wait_for_input(200));
  EXPECT_GE(clock.elapsed(), 199);  // the full time, as for a silent line
  EXPECT_LT(cpu_seconds() - cpu_before, 0.1);
  port->close();
}

TEST_F(SerialTest, AClosedPortDoesNothingAndWaitsForNothing) {
  auto port = kv::make_qt_serial_port();
  EXPECT_FALSE(port->is_open());
  EXPECT_EQ(port->port_number(), 0);
  port->write("abc");
  port->discard_input();
  port->discard_output();
  port->flush(1000);
  EXPECT_EQ(port->in_buffer_count(), 0);
  EXPECT_EQ(port->out_buffer_count(), 0);
  char c = 0;
  EXPECT_FALSE(port->read_char(c));
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(port->wait_for_input(500));
  EXPECT_LT(clock.elapsed(), 100);
  port->close();
}

TEST_F(SerialTest, TheProgramsPortCanBeReplaced) {
  kv::SerialPort& own = kv::mscomm();
  EXPECT_EQ(&own, &kv::mscomm());  // one port for the whole run
  auto replacement = kv::make_qt_serial_port();
  kv::set_mscomm(replacement.get());
  EXPECT_EQ(&kv::mscomm(), replacement.get());
  kv::set_mscomm(nullptr);
  EXPECT_EQ(&kv::mscomm(), &own);
}

}  // namespace
