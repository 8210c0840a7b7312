#include "link/modisp.h"

#include <algorithm>

#include "images/module_values.h"
#include "link/isp_protocol.h"
#include "link/processors.h"
#include "platform/end_program.h"
#include "platform/serial.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/wait.h"
#include "platform/window_port.h"

namespace kv {

ModISP& modISP() {
  static ModISP values;
  return values;
}

void reset_modISP() {
  modISP() = ModISP{};
}

ModuleBusy::ModuleBusy() {
  ++modISP().busy_depth;
}
ModuleBusy::~ModuleBusy() {
  if (--modISP().busy_depth == 0) ++modISP().operations_ended;
}
bool module_busy() {
  return modISP().busy_depth > 0;
}

ModuleOperation::ModuleOperation() : refused_(module_busy()) {
  if (!refused_) busy_.emplace();
}

WaitsForUser::WaitsForUser(std::function<void()> cancel) {
  modISP().waiting_for_user = true;
  modISP().cancel_wait = std::move(cancel);
}
WaitsForUser::~WaitsForUser() {
  modISP().waiting_for_user = false;
  modISP().cancel_wait = nullptr;
}
bool waiting_for_user() {
  return modISP().waiting_for_user;
}
void cancel_user_wait() {
  // A copy: the cancel may end the wait, and with it the guard that holds the function.
  if (const std::function<void()> cancel = modISP().cancel_wait) cancel();
}

int32_t eeprom_size(int32_t cpu) {
  const Processor* p = processor(cpu);
  return p != nullptr ? p->eeprom_bytes : 0;
}

int32_t flash_size(int32_t cpu) {
  const Processor* p = processor(cpu);
  return p != nullptr ? p->flash_bytes : 0;
}

namespace {

// Statistics after a receive pass that found nothing.
void note_empty_pass(int64_t start) {
  auto& isp = modISP();
  ++isp.pollcount;
  isp.elapsed = static_cast<int32_t>(tick_ms() - start);
  isp.tmax = std::max(isp.tmax, isp.elapsed);
  isp.tmin = std::min(isp.tmin, isp.elapsed);
}

// The box went silent after it was identified: nothing sensible can follow, the module
// may be half programmed, and the user is told to try the slow mode.
[[noreturn]] void fatal_receive_timeout() {
  window().set_caption("LblTime", std::string(KV_VERSION_TEXT) + ": skipped", true);
  window().show_message("RxD timeout, please chose slow-programming mode and try again...", {}, {},
                        false);
  play_wav("error.wav");
  WaitMs(modISP().fatal_wait_ms);
  end_program(kExitLinkTimeout);
}

bool ident_matches(const std::string& answer) {
  return answer.size() >= isp::kIdentAnswerLength &&
         answer.compare(0, isp::kIdentAnswerLength, isp::kIdentAnswer) == 0;
}

std::string identification_answer() {
  SendBytes(Bytes{isp::kCmdIdentify, isp::kCmdIdentify}, 2);
  WaitMs(20);
  return ReadAnswer(100);
}

// The answer to "i": the echo and the three signature bytes.
ModuleSignature read_signature_answer() {
  std::string answer[4];
  for (int k = 0; k < 4; ++k) {
    answer[k] = ReadChar(k == 0 ? 200 : 100);
    if (answer[k].size() != 1) return {};
  }
  const auto byte = [&](int k) { return static_cast<uint8_t>(answer[k][0]); };
  ModuleSignature signature;
  signature.complete = true;
  if (answer[0][0] != isp::kCmdEnterProgramming) return signature;
  signature.no_module = (byte(1) == 0x00 && byte(2) == 0x00 && byte(3) == 0x00) ||
                        (byte(1) == 0xFF && byte(2) == 0xFF && byte(3) == 0xFF);
  if (byte(1) == isp::kSignatureVendor)
    if (const Processor* processor = processor_by_signature(byte(2), byte(3)))
      signature.cpu = processor->cpu;
  return signature;
}

// Step of the search for one open port: the box's identification, then the processor
// probe. True when the port passes.
bool probe_port() {
  SerialPort& port = mscomm();
  auto& isp = modISP();
  const std::string first = identification_answer();
  // A box that keeps silent is still probed: only a wrong answer counts against it.
  if (!first.empty() && !ident_matches(first)) {
    const std::string second = identification_answer();
    if (!ident_matches(second)) {
      window().message_box("PC-Programmer gelesen:" + second.substr(0, isp::kIdentAnswerLength) +
                           ", erwartet:" + isp::kIdentAnswer);
      return false;
    }
  }

  QuitProgramming();
  port.write(std::string(1, isp::kCmdEnterProgramming));
  const ModuleSignature answer = read_signature_answer();
  if (!answer.complete) return false;
  if (answer.no_module) isp.box_without_module = true;
  // Once the run's module is known, a search that finds another processor, or none, leaves
  // what the program knows of the run's module as it is.
  const bool run_known = isp.module_cpu != 0;
  const Processor* found = processor(answer.cpu);
  if (found == nullptr) {
    if (!answer.no_module) isp.box_with_unknown_module = true;
    if (!run_known) window().set_lamp(Lamp::Module, false);
    return false;
  }
  isp.found_cpu = found->cpu;
  if (run_known && found->cpu != isp.module_cpu) return true;
  isp.cpu = found->cpu;
  modBuffer().romcalibstart = found->calib_start;
  modBuffer().romcaliblen = 66;
  // The processor alone does not tell the run's module from another one: once it is known,
  // only its identification lights the lamp.
  if (!run_known) window().set_lamp(Lamp::Module, true);
  // comport is still 0 here, so a box that does not answer this read is not fatal. A later
  // search cannot tell the run's module from another of its processor yet: the value is the
  // start's.
  if (!run_known) module_values().eep_erased = EEPreadByte(1) == 0xFF;
  return true;
}

}  // namespace

int16_t OpenComPort() {
  ModuleBusy busy;
  ComDeviceListScope devices;
  install_live_eeprom_reader();
  auto& isp = modISP();
  SerialPort& port = mscomm();
  isp.comport = 0;
  isp.found_cpu = 0;
  isp.box_without_module = false;
  isp.box_with_unknown_module = false;
  for (int16_t p = 1; p <= kComPortCount; ++p) {
    isp.portresult[static_cast<size_t>(p)] = 0;
    if (port.is_open()) port.close();
    const int error = port.open(p);
    if (error != 0) {
      isp.portresult[static_cast<size_t>(p)] = error;
      port.close();
      continue;
    }
    if (probe_port()) {
      isp.comport = p;
      return p;
    }
    if (port.is_open()) port.close();
  }
  return 0;
}

ModuleSignature read_module_signature() {
  ModuleBusy busy;
  SendBytes(Bytes{static_cast<uint8_t>(isp::kCmdEnterProgramming)}, 1);
  return read_signature_answer();
}

void SendBytes(const Bytes& bytes, int32_t count) {
  SerialPort& port = mscomm();
  if (!port.is_open()) return;
  port.discard_input();
  if (port.out_buffer_count() > 0) port.discard_output();
  const auto n =
      static_cast<size_t>(std::clamp<int64_t>(count, 0, static_cast<int64_t>(bytes.size())));
  if (settings_values().slow > 0) {
    for (size_t k = 0; k < n; ++k) {
      WaitMs(1);
      port.write(std::string(1, static_cast<char>(bytes[k])));
    }
  } else {
    port.write(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n)));
  }
  port.flush(1000);
}

std::string ReadChar(int32_t timeout) {
  auto& isp = modISP();
  SerialPort& port = mscomm();
  isp.pollcount = 0;
  if (!port.is_open()) return {};
  const int64_t start = tick_ms();
  const int64_t deadline = start + timeout + isp.receive_slack_ms;
  for (;;) {
    char c = 0;
    if (port.read_char(c)) return std::string(1, c);
    note_empty_pass(start);
    const int64_t left = deadline - tick_ms();
    if (left <= 0) break;
    port.wait_for_input(static_cast<int>(left));
  }
  if (isp.comport > 0) fatal_receive_timeout();
  return "-1";
}

std::string ReadAnswer(int32_t timeout) {
  auto& isp = modISP();
  SerialPort& port = mscomm();
  isp.pollcount = 0;
  std::string text;
  if (!port.is_open()) return text;
  const int64_t start = tick_ms();
  const int64_t deadline = start + timeout + isp.receive_slack_ms;
  for (;;) {
    char c = 0;
    while (port.read_char(c)) text.push_back(c);
    note_empty_pass(start);
    if (!text.empty()) break;
    const int64_t left = deadline - tick_ms();
    if (left <= 0) break;
    port.wait_for_input(static_cast<int>(left));
  }
  return text;
}

std::optional<uint8_t> IspInstruction(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4) {
  SendBytes(Bytes{static_cast<uint8_t>(isp::kCmdInstruction), b1, b2, b3, b4}, 5);
  std::string answer;
  for (int k = 0; k < 5; ++k) answer = ReadChar(1000);
  if (answer.size() != 1) return std::nullopt;
  return static_cast<uint8_t>(answer[0]);
}

int32_t QuitProgramming() {
  ModuleBusy busy;
  SerialPort& port = mscomm();
  if (port.is_open()) port.write(std::string(5, isp::kCmdLeaveProgramming));
  WaitMs(100);
  if (!port.is_open()) return 1;
  port.discard_input();
  port.discard_output();
  return 0;
}

}  // namespace kv
