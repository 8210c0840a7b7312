// Who the module is: firmware version, serial number and time stamp from the calibration
// block in its flash, shown on the Programmer tab.
#include "images/modbuffer.h"
#include "link/isp_protocol.h"
#include "link/modisp.h"
#include "platform/msg_strings.h"
#include "platform/vb.h"
#include "platform/window_port.h"

namespace kv {

namespace {

std::optional<uint8_t> read_flash_byte(int32_t word, bool high) {
  return IspInstruction(high ? isp::kReadFlashHigh : isp::kReadFlashLow,
                        static_cast<uint8_t>((word >> 8) & 0xFF), static_cast<uint8_t>(word & 0xFF),
                        0xFF);
}

}  // namespace

std::string ReadRomString(int32_t firstWord, int32_t nWords) {
  ModuleBusy busy;
  std::string text;
  for (int32_t w = firstWord; w < firstWord + nWords; ++w) {
    for (const bool high : {false, true}) {
      const auto byte = read_flash_byte(w, high);
      // Control bytes and blanks are left out; an erased byte (0xFF) is kept.
      if (byte && *byte > 32) text.push_back(static_cast<char>(*byte));
    }
  }
  return text;
}

int32_t init_isp() {
  ModuleBusy busy;
  auto& isp = modISP();
  auto& mb = modBuffer();
  const bool searched = !isp.comp || *isp.comp == 0;
  if (searched) isp.comp = OpenComPort();
  if (*isp.comp == 0) {
    window().set_caption("LB_KVInfo", "");
    window().set_lamp(Lamp::Module, false);
    window().set_enabled("CBut_EEPfromKV", false);
    return 0;
  }
  const int32_t a = mb.romcalibstart;
  mb.versionrom = ReadRomString(a + 1, 5);
  mb.seriennummer = ReadRomString(a + 6, 3);
  isp.isp_timestamp = ReadRomString(a + 15, 10);
  if (searched) {
    // The module the run starts with.
    isp.module_cpu = isp.cpu;
    isp.module_serial = mb.seriennummer;
    isp.flash_erased = false;
  }

  std::string caption = msg().title + ", " + mb.versionrom;
  // The filter dropped the blank between date and time; put it back.
  if (Mid(isp.isp_timestamp, 3, 1) == ".")
    caption += " from " + Mid(isp.isp_timestamp, 1, 10) + " " + Mid(isp.isp_timestamp, 11, 8);
  window().set_window_caption(caption);
  window().set_lamp(Lamp::Module, true);
  window().set_caption("LB_KVInfo",
                       "SN" + mb.seriennummer + msg().msg_an_com + std::to_string(*isp.comp) + ":");
  window().set_enabled("CBut_EEPfromKV", true);
  return 1;
}

void romread() {
  ModuleBusy busy;
  auto& mb = modBuffer();
  mb.romcalib.assign(kRomcalibSize, 0);
  mb.romcalib_empty = false;
  for (int32_t b = 0; b < kRomcalibSize; ++b) {
    const auto byte = read_flash_byte(mb.romcalibstart + b / 2, b % 2 == 1);
    if (byte) mb.romcalib[static_cast<size_t>(b)] = *byte;
  }
  mb.romcaliblen = kRomcalibSize - 1;
  // Every byte counts here, control bytes included.
  mb.versionrom.assign(mb.romcalib.begin() + kCalVersionOffset,
                       mb.romcalib.begin() + kCalVersionOffset + 9);
}

}  // namespace kv
