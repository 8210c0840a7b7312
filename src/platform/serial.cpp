// The serial port on QSerialPort. The link polls and waits on it without handling window
// messages: data is pulled from the device on demand (waitForReadyRead with no or the
// remaining time) instead of through the event loop.
//
// Open errors that QSerialPort reports map onto the system's numbers: device not found 8002,
// permission refused, locked or busy 8005, line settings refused (the device is no terminal)
// 8015. Any other error is reported as 8100 plus QSerialPort's error code (8103 open error,
// 8106 resource error, 8108 unknown error); the plain "8000 plus code" would give a read
// error the number 8005 of a port in use.
//
// "In use" is what Linux can tell: a device that another program holds through a lock file
// (QSerialPort, minicom and the other users of the uucp lock files in /var/lock or
// /run/lock) or in exclusive mode (TIOCEXCL) gives 8005, as does a device we may not open.
// A program that keeps a device open without either cannot be seen; the port then opens.
#include "platform/serial.h"

#if __has_include(<sys/ioctl.h>)
#include <sys/ioctl.h>
#include <termios.h>
#define KV_HAVE_TIOCOUTQ 1
#endif

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QThread>
#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/serial_devices.h"
#include "platform/settings.h"

namespace kv {
namespace {

constexpr int kOtherErrorBase = 8100;

int open_error_number(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::DeviceNotFoundError:
      return kComErrNoSuchPort;
    case QSerialPort::PermissionError:
      return kComErrPortOpen;
    case QSerialPort::UnsupportedOperationError:
      return kComErrSettingsRefused;
    default:
      return kOtherErrorBase + static_cast<int>(error);
  }
}

// Splits "ttyS10" into "ttyS" and 10 so that names sort by their number.
std::pair<std::string, long> name_key(const std::string& name) {
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  const std::string tail = name.substr(digits);
  long number = -1;
  if (!tail.empty() && tail.size() < 10) number = std::stol(tail);
  return {name.substr(0, digits), number};
}

class QtSerialPort final : public SerialPort {
 public:
  int open(int comport) override {
    close();
    const std::string device = com_device(comport);
    if (device.empty()) return kComErrNoSuchPort;
#ifndef Q_OS_WIN
    // QSerialPort takes the device's lock file (created, written through to the disk and
    // removed again) before it finds that the device is missing; a search over fourteen
    // COM numbers would pay that for every absent one, and on a busy disk it costs
    // milliseconds each.
    if (!QFileInfo::exists(QString::fromStdString(device))) return kComErrNoSuchPort;
#endif
    port_.setPortName(QString::fromStdString(device));
    port_.setBaudRate(QSerialPort::Baud38400);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.clearError();
    if (!port_.open(QIODevice::ReadWrite)) {
      const int result = open_error_number(port_.error());
      port_.clearError();
      return result;
    }
    port_number_ = comport;
    return 0;
  }

  bool is_open() const override {
    return port_.isOpen();
  }
  int port_number() const override {
    return port_number_;
  }

  void close() override {
    if (port_.isOpen()) port_.close();
    port_.clearError();
  }

  void write(const std::string& bytes) override {
    if (!port_.isOpen() || bytes.empty()) return;
    port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    push_output();
  }

  int in_buffer_count() override {
    if (!port_.isOpen()) return 0;
    pull();
    return static_cast<int>(port_.bytesAvailable());
  }

  // Bytes still in our buffer plus those the driver has not sent yet.
  int out_buffer_count() override {
    if (!port_.isOpen()) return 0;
    if (port_.bytesToWrite() > 0) push_output();
    int queued = 0;
#ifdef KV_HAVE_TIOCOUTQ
    if (::ioctl(port_.handle(), TIOCOUTQ, &queued) != 0 || queued < 0) queued = 0;
#endif
    return static_cast<int>(port_.bytesToWrite()) + queued;
  }

  void discard_input() override {
    if (port_.isOpen()) port_.clear(QSerialPort::Input);
  }

  void discard_output() override {
    if (port_.isOpen()) port_.clear(QSerialPort::Output);
  }

  bool read_char(char& c) override {
    if (!port_.isOpen()) return false;
    if (port_.bytesAvailable() == 0) pull();
    return port_.bytesAvailable() > 0 && port_.getChar(&c);
  }

  bool wait_for_input(int ms) override {
    if (!port_.isOpen()) return false;
    if (port_.bytesAvailable() > 0) return true;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
      const qint64 left = ms - clock.elapsed();
      if (left <= 0) {
        pull();
        return port_.bytesAvailable() > 0;
      }
      const bool ready = port_.waitForReadyRead(static_cast<int>(left));
      const auto error = port_.error();
      port_.clearError();
      if (port_.bytesAvailable() > 0) return true;
      if (!ready && error == QSerialPort::TimeoutError) return false;
      // A device that reports an error or a hang-up without data would wake us at once
      // again: sleep a little instead of spinning on it.
      QThread::msleep(static_cast<unsigned long>(std::min<qint64>(left, 5)));
    }
  }

  void flush(int ms) override {
    if (!port_.isOpen()) return;
    QElapsedTimer clock;
    clock.start();
    while (out_buffer_count() > 0) {
      const qint64 left = ms - clock.elapsed();
      if (left <= 0) return;
      if (port_.bytesToWrite() > 0) {
        if (!port_.waitForBytesWritten(static_cast<int>(left))) {
          port_.clearError();
          QThread::msleep(1);
        }
      } else {
        QThread::usleep(200);  // the driver is still sending: a few bytes at 38400 baud
      }
    }
  }

 private:
  // Hands buffered bytes to the device without waiting. Bytes that the device refuses (the
  // line has gone away) are dropped, as a line that is gone drops them, so that a send
  // loop waiting for an empty buffer does not wait forever.
  void push_output() {
    port_.flush();
    const auto error = port_.error();
    if (error == QSerialPort::WriteError || error == QSerialPort::ResourceError) {
      port_.clear(QSerialPort::Output);
      port_.clearError();
    }
  }

  // Takes whatever the device has received into our buffer, without waiting.
  void pull() {
    port_.waitForReadyRead(0);
    port_.clearError();
  }

  QSerialPort port_;
  int port_number_ = 0;
};

struct SerialValues {
  std::unique_ptr<SerialPort> own;
  SerialPort* replacement = nullptr;
  int list_scopes = 0;
  std::optional<std::vector<std::string>> listed;  // kept while a list scope lives
};

SerialValues& serial_values() {
  static SerialValues values;
  return values;
}

}  // namespace

std::vector<std::string> order_serial_devices(std::vector<SerialDeviceEntry> devices) {
  std::stable_sort(devices.begin(), devices.end(),
                   [](const SerialDeviceEntry& a, const SerialDeviceEntry& b) {
                     if (a.usb != b.usb) return a.usb;
                     const auto ka = name_key(a.name);
                     const auto kb = name_key(b.name);
                     if (ka != kb) return ka < kb;
                     return a.location < b.location;
                   });
  std::vector<std::string> locations;
  locations.reserve(devices.size());
  for (const auto& device : devices) locations.push_back(device.location);
  return locations;
}

std::vector<SerialDeviceEntry> list_serial_devices() {
  std::vector<SerialDeviceEntry> devices;
  for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
    const QString name = info.portName();
    const bool usb = name.startsWith(QLatin1String("ttyUSB")) ||
                     name.startsWith(QLatin1String("ttyACM")) || info.hasVendorIdentifier();
    devices.push_back({name.toStdString(), info.systemLocation().toStdString(), usb});
  }
  return devices;
}

std::string com_device(int comport) {
  if (comport < 1) return {};
#ifdef Q_OS_WIN
  return "COM" + std::to_string(comport);
#else
  const std::string named = read_setting(Setting::Port, comport);
  if (!named.empty()) return named;
  auto& values = serial_values();
  std::optional<std::vector<std::string>> fresh;
  auto& listed = values.list_scopes > 0 ? values.listed : fresh;
  if (!listed) listed = order_serial_devices(list_serial_devices());
  const auto& devices = *listed;
  if (static_cast<size_t>(comport) > devices.size()) return {};
  return devices[static_cast<size_t>(comport) - 1];
#endif
}

ComDeviceListScope::ComDeviceListScope() {
  ++serial_values().list_scopes;
}

ComDeviceListScope::~ComDeviceListScope() {
  auto& values = serial_values();
  if (values.list_scopes > 0) --values.list_scopes;
  if (values.list_scopes == 0) values.listed.reset();
}

SerialPort& mscomm() {
  auto& values = serial_values();
  if (values.replacement != nullptr) return *values.replacement;
  if (!values.own) values.own = make_qt_serial_port();
  return *values.own;
}

void set_mscomm(SerialPort* port) {
  serial_values().replacement = port;
}

void reset_mscomm() {
  serial_values() = SerialValues{};
}

std::unique_ptr<SerialPort> make_qt_serial_port() {
  return std::make_unique<QtSerialPort>();
}

}  // namespace kv
