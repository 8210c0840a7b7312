#include "platform/msg_strings.h"

namespace kv {

MsgStrings& msg() {
  static MsgStrings strings;
  return strings;
}

void reset_msg_strings() {
  msg() = MsgStrings{};
}

}  // namespace kv
