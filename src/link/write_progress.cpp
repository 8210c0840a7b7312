/*
 * Turns write progress and numbers into display text; the button's caption is the only record of
 * the last percentage, so a call that would repeat it returns early.
 */
#include "link/write_progress.h"

#include <cstdio>

#include "link/modisp.h"
#include "platform/sound.h"
#include "platform/window_port.h"

namespace kv {

void show_write_progress(const std::string& button, int64_t p) {
  const std::string text = std::to_string(p) + "%";
  WindowPort& w = window();
  if (w.caption(button) == text) return;
  auto& isp = modISP();
  // Starting from 0, successive updates give -1, 0, -1, shown as "+", " -", "+".
  isp.blink = isp.blink == -1 ? 0 : -1;
  w.set_caption("LblTime",
                std::string(KV_VERSION_TEXT) + ": " + std::to_string(isp.tmin) + "/" +
                    std::to_string(isp.tmax) + ", " + std::to_string(isp.pollcount) +
                    (isp.blink == -1 ? "+" : " -"),
                true);
  play_wav("tick.wav");
  w.set_progress_caption(button, text);
}

std::string hex_text(int64_t value) {
  char buffer[24];
  // A negative value prints as its 64-bit two's complement: -1 gives sixteen F's, which still fit
  // the buffer.
  std::snprintf(buffer, sizeof buffer, "%llX", static_cast<unsigned long long>(value));
  return buffer;
}

}  // namespace kv
