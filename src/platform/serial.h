#pragma once
// The serial-port component that the main window hosts, as the link uses it: open a COM
// number with the line settings "38400,n,8,1" and no handshake, write bytes, take received
// characters one at a time, count and discard the buffers, close.
//
// COM1..COM14 map onto devices: on Windows COMn itself; elsewhere the device named in the
// settings store, section "Ports", key "COMn", and where none is named, the n-th serial
// device that the system lists (USB adapters first, in a stable order).
#include <memory>
#include <string>
#include <vector>

namespace kv {

// Open results, as the system reports them.
constexpr int kComErrNoSuchPort = 8002;
constexpr int kComErrPortOpen = 8005;         // in use or locked
constexpr int kComErrSettingsRefused = 8015;  // not a terminal, line settings refused

class SerialPort {
 public:
  virtual ~SerialPort() = default;
  // Opens COM n; 0 on success, otherwise the error number.
  virtual int open(int comport) = 0;
  virtual bool is_open() const = 0;
  virtual int port_number() const = 0;  // the COM number last opened, 0 = none
  virtual void close() = 0;
  virtual void write(const std::string& bytes) = 0;
  virtual int in_buffer_count() = 0;   // received characters waiting
  virtual int out_buffer_count() = 0;  // bytes not yet sent
  virtual void discard_input() = 0;
  virtual void discard_output() = 0;
  // Takes one received character; false when none is waiting.
  virtual bool read_char(char& c) = 0;
  // Waits without busy polling and without handling window messages until a character
  // is waiting or ms milliseconds have passed; true when one is waiting.
  virtual bool wait_for_input(int ms) = 0;
  // Waits until everything written has gone out, at most ms milliseconds.
  virtual void flush(int ms) = 0;
};

// The device path that COM n stands for on this machine, empty when there is none.
std::string com_device(int comport);

// While one lives, com_device asks the system for its serial devices once and keeps that
// list. A port search looks up fourteen COM numbers, and each listing of the devices costs
// tens of milliseconds.
class ComDeviceListScope {
 public:
  ComDeviceListScope();
  ~ComDeviceListScope();
  ComDeviceListScope(const ComDeviceListScope&) = delete;
  ComDeviceListScope& operator=(const ComDeviceListScope&) = delete;
};

// The program's one serial port (MSComm); tests may put a port of their own in place.
SerialPort& mscomm();
void set_mscomm(SerialPort* port);
// Back to the start: no replacement, the program's own port closed and made anew on use.
void reset_mscomm();
std::unique_ptr<SerialPort> make_qt_serial_port();

}  // namespace kv
