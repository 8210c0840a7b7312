#include "platform/msg_strings.h"

#include "platform/file_write.h"

namespace kv {

MsgStrings& msg() {
  static MsgStrings strings;
  return strings;
}

void reset_msg_strings() {
  msg() = MsgStrings{};
}

std::string write_failure_text(WriteFailure failure) {
  switch (failure) {
    case WriteFailure::NotAFile:
      return msg().msg_kein_gewoehnliches_file;
    case WriteFailure::WriteProtected:
      return msg().msg_schreibgeschuetzt;
    case WriteFailure::NameRefused:
      return msg().msg_name_zu_lang;
    case WriteFailure::CannotCreate:
      return msg().msg_nicht_anlegbar;
    case WriteFailure::CannotWrite:
      return msg().msg_schreibfehler;
    case WriteFailure::FileSystemFull:
      return msg().msg_dateisystem_voll;
    case WriteFailure::NotReplaceable:
      return msg().msg_nur_eigentuemer;
    case WriteFailure::None:
      break;
  }
  return msg().msg_nichts_geladen;
}

}  // namespace kv
