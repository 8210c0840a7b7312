#pragma once
// Which device stands for which COM number when the settings store names none: the serial
// devices that the system lists, USB adapters first, each group in the order of their names.
#include <string>
#include <vector>

namespace kv {

struct SerialDeviceEntry {
  std::string name;      // "ttyUSB0", "ttyS1"
  std::string location;  // "/dev/ttyUSB0"
  bool usb = false;
};

// The device locations in COM order: USB adapters first, then the others; within each group
// by name, a number at the end of the name counted as a number (ttyS2 before ttyS10).
std::vector<std::string> order_serial_devices(std::vector<SerialDeviceEntry> devices);

// The serial devices of this machine, as the system lists them.
std::vector<SerialDeviceEntry> list_serial_devices();

}  // namespace kv
