#include "images/modbuffer.h"

namespace kv {

ModBuffer& modBuffer() {
  static ModBuffer buffer;
  return buffer;
}

void reset_modBuffer() {
  modBuffer() = ModBuffer{};
}

}  // namespace kv
