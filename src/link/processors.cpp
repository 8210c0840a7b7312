#include "link/processors.h"

#include <array>

namespace kv {
namespace {

// 1E 96 xx is an ATmega644 whatever its part byte; 1E 95 01 an ATmega323, any other
// 1E 95 xx an ATmega32. The link writes a page after every 64 words on every processor.
constexpr std::array<Processor, 3> kProcessors = {{
    {644, 0x96, std::nullopt, 64 * 1024, 64, 2048, 56},
    {323, 0x95, 0x01, 32 * 1024, 64, 1024, 40},
    {32, 0x95, std::nullopt, 32 * 1024, 64, 1024, 42},
}};

}  // namespace

const Processor* processor_by_signature(uint8_t family, uint8_t part) {
  for (const Processor& p : kProcessors)
    if (p.signature_family == family && (!p.signature_part || *p.signature_part == part)) return &p;
  return nullptr;
}

const Processor* processor(int32_t cpu) {
  for (const Processor& p : kProcessors)
    if (p.cpu == cpu) return &p;
  return nullptr;
}

}  // namespace kv
