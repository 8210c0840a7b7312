// Who the module is: firmware version, serial number and time stamp from the calibration
// block in its flash, shown on the Programmer tab.
#include <algorithm>

#include "images/modbuffer.h"
#include "link/isp_protocol.h"
#include "link/modisp.h"
#include "link/processors.h"
#include "platform/msg_strings.h"
#include "platform/serial.h"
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

namespace {

bool five_digits(const std::string& text) {
  return text.size() == 5 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A search that finds no box to keep closes the port; what it found behind a box stays known
// until the next search.
BehindBox found_by_last_search() {
  const auto& isp = modISP();
  if (isp.box_without_module) return BehindBox::NoModule;
  return isp.box_with_unknown_module ? BehindBox::OtherModule : BehindBox::NoBox;
}

std::string reason_text(BehindBox found) {
  switch (found) {
    case BehindBox::NoBox:
      return msg().msg_kein_programmer;
    case BehindBox::NoModule:
      return msg().msg_kein_modul;
    default:
      return msg().msg_anderes_modul;
  }
}

}  // namespace

BehindBox identify_module(bool search, std::string& serial) {
  ModuleBusy busy;
  auto& isp = modISP();
  int32_t cpu = 0;
  if (search) {
    isp.comp = OpenComPort();
    if (*isp.comp == 0) return found_by_last_search();
    cpu = isp.found_cpu;  // the search has just read the signature
  } else {
    if (!mscomm().is_open()) return found_by_last_search();
    const ModuleSignature signature = read_module_signature();
    if (signature.no_module) return BehindBox::NoModule;
    cpu = signature.cpu;
  }
  const Processor* found = processor(cpu);
  // The first module identified in a run is the run's module.
  const bool first = isp.module_cpu == 0;
  if (found == nullptr || (!first && cpu != isp.module_cpu)) return BehindBox::OtherModule;
  serial = ReadRomString(found->calib_start + 6, 3);
  if (first) {
    isp.module_cpu = cpu;
    isp.module_serial = serial;
    isp.flash_erased = false;
    return BehindBox::RunModule;
  }
  if (serial == isp.module_serial) return BehindBox::RunModule;
  // A flash that this run's own update erased holds no serial number: with the same
  // processor it is the same module, with the serial number confirmed for that update.
  if (isp.flash_erased && !five_digits(serial)) {
    serial = isp.module_serial;
    return BehindBox::RunModule;
  }
  return BehindBox::OtherModule;
}

std::optional<std::string> module_refusal(const std::string& image_version, bool search,
                                          ModuleUse use) {
  ModuleBusy busy;
  std::string serial;
  const BehindBox found = identify_module(search, serial);
  if (found != BehindBox::RunModule) return reason_text(found);
  if (image_version.empty()) return std::nullopt;
  // The image's addresses are those of the firmware it was made for: in a module that runs
  // another firmware they would overwrite other fields and its end marker, and they name
  // other fields to read.
  const std::string running = ReadRomString(modBuffer().romcalibstart + 1, 5);
  if (running == image_version) return std::nullopt;
  if (use == ModuleUse::ReadBack)
    return msg().msg_andere_version_gelesen_1 + running + msg().msg_andere_version_gelesen_2 +
           image_version;
  return msg().msg_andere_version_1 + image_version + msg().msg_andere_version_2 + running;
}

bool module_write_allowed(const std::string& image_version) {
  const std::optional<std::string> refusal = module_refusal(image_version);
  if (!refusal) return true;
  modISP().refusal = *refusal;
  if (modISP().refusal_kept) return false;
  window().set_busy_pointer(false);
  window().show_message(*refusal);
  return false;
}

bool run_module_confirmed() {
  return module_write_allowed({});
}

int32_t init_isp() {
  ModuleBusy busy;
  auto& isp = modISP();
  auto& mb = modBuffer();
  // A search that found no box closed the port: the next command searches again.
  const bool search = !isp.comp || *isp.comp == 0 || !mscomm().is_open();
  std::string serial;
  const BehindBox found = identify_module(search, serial);
  if (found == BehindBox::NoBox) isp.comp = 0;
  if (found != BehindBox::RunModule && isp.module_cpu == 0) {
    // No module known yet (the start): a box whose module does not answer, or is none the
    // link knows, is no box to work with. Nothing has been found that another module or the
    // program's start could be measured against.
    isp.comp = 0;
    window().set_caption("LB_KVInfo", "");
    window().set_lamp(Lamp::Module, false);
    window().set_enabled("CBut_EEPfromKV", false);
    return 0;
  }
  if (found != BehindBox::RunModule) {
    // The run's module is still the one the program works with: its status line, its lamp
    // and its read stay as they are for when it is back behind the box.
    window().set_busy_pointer(false);
    window().show_message(reason_text(found));
    return found == BehindBox::NoBox ? 0 : kNotRunModule;
  }
  const int32_t a = mb.romcalibstart;
  mb.versionrom = ReadRomString(a + 1, 5);
  mb.seriennummer = serial;
  isp.isp_timestamp = ReadRomString(a + 15, 10);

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
