// Flash programming: erase the chip, then load and write the code page by page, each page
// confirmed by reading its last programmed byte back.
#include <optional>

#include "images/modbuffer.h"
#include "link/isp_protocol.h"
#include "link/modisp.h"
#include "link/processors.h"
#include "link/write_progress.h"
#include "platform/serial.h"
#include "platform/wait.h"
#include "platform/window_port.h"

namespace kv {

namespace {

constexpr int64_t kPageTimeoutMs = 2000;

// The erase is the point of no return, so everything that could stop the programming
// half-way is checked before it: there is code, it fits the processor's flash, and the
// image holds all of it.
bool image_fit_to_program() {
  const auto& mb = modBuffer();
  if (mb.romlen <= 0) return false;
  if (mb.romlen > flash_size(modISP().cpu)) return false;
  return static_cast<int64_t>(mb.rom.size()) >= mb.romlen;
}

}  // namespace

int32_t romwrite() {
  ModuleBusy busy;
  if (!image_fit_to_program()) return 1;
  // The code goes only into the run's module; the firmware it replaces is no matter here.
  if (!module_write_allowed({})) return kWriteRefused;
  const auto& mb = modBuffer();
  auto& isp = modISP();
  int32_t result = 0;
  isp.tmin = 100;
  isp.tmax = -100;

  SendBytes(Bytes{isp::kCmdInstruction, isp::kChipErase, isp::kChipEraseByte2, 0, 0}, 5);
  isp.flash_erased = true;
  // From the erase on the module's flash holds no serial number but the one confirmed for
  // this update, which the code carries.
  isp.module_serial = mb.seriennummer;
  WaitMs(1000);
  for (int k = 0; k < 5; ++k) ReadChar(1000);
  WaitMs(1000);
  // The pauses around the erase handle window messages: the pages go only into the module
  // that was erased.
  if (!run_module_confirmed()) return kWriteRefused;

  const int32_t romlen = mb.romlen;
  const int32_t page_words = processor(isp.cpu)->page_words;  // known: the image fits it
  // The code is bytes 0 .. romlen - 1; the byte after an odd length is not code and is
  // sent as erased.
  const auto at = [&](int64_t index) -> uint8_t {
    return index < romlen ? mb.rom[static_cast<size_t>(index)] : 0xFF;
  };
  const int32_t last = (romlen - 1) / 2;
  for (int32_t i = 0; i <= last; ++i) {
    handle_pending_window_messages();
    show_write_progress("CBut_ROMtoKV", int64_t{i} * 200 / romlen);

    const uint8_t lo = at(2 * int64_t{i});
    const uint8_t hi = at(2 * int64_t{i} + 1);
    if (lo != 0xFF || hi != 0xFF) {
      IspInstruction(isp::kLoadPageLow, high_byte(i), low_byte(i), lo);
      IspInstruction(isp::kLoadPageHigh, high_byte(i), low_byte(i), hi);
    }
    if ((i + 1) % page_words != 0 && i != last) continue;

    IspInstruction(isp::kWritePage, high_byte(i), low_byte(i), 0x00);
    const int64_t deadline = tick_ms() + kPageTimeoutMs;
    // While the page is being written every byte of it reads 0xFF, afterwards its
    // programmed value. Only a byte whose value is not 0xFF can show that the page is
    // done: the last such byte of the page is polled. A page that is 0xFF throughout
    // shows nothing and gets the fixed pause.
    std::optional<int64_t> probe;
    for (int64_t b = 2 * int64_t{i} + 1; b >= 2 * int64_t{i - i % page_words}; --b) {
      if (at(b) == 0xFF) continue;
      probe = b;
      break;
    }
    if (!probe) {
      WaitMs(20);
      continue;
    }
    const uint8_t expected = at(*probe);
    const auto word = static_cast<int32_t>(*probe / 2);
    const uint8_t read = *probe % 2 == 0 ? isp::kReadFlashLow : isp::kReadFlashHigh;
    WaitMs(1);
    std::optional<uint8_t> read_back;
    bool written = false;
    do {
      read_back = IspInstruction(read, high_byte(word), low_byte(word), 0xFF);
      written = read_back == expected;
    } while (!written && tick_ms() <= deadline);
    if (written) {
      WaitMs(20);
      continue;
    }
    // A page that does not complete may be another module put behind the box: then that is
    // what the message says.
    if (!run_module_confirmed()) return kWriteRefused;
    window().message_box("Timeout beim Flash -Programmieren, Adresse " + hex_text(*probe) + "=" +
                         (read_back ? hex_text(*read_back) : std::string{}) + "-->" +
                         hex_text(expected));
    result = 1;
    break;
  }
  WaitMs(200);
  // The code is in the run's module only if it is still behind the box.
  if (result == 0 && !run_module_confirmed()) return kWriteRefused;
  return result;
}

}  // namespace kv
