#pragma once
// The language-dependent message strings that the text tables set and the rest of the
// program shows. Pure data: the lower layers read them too.
#include <string>

namespace kv {

// The maker's web address: the window's design caption, the status bar, and the messages
// that send the user to the maker's site for the newest program and code files.
inline constexpr const char* kMakerWebAddress = "www.korveline.de";

struct MsgStrings {
  std::string title;  // the main window's design caption, saved by the text procedures
  std::string msg_an_com = " an COM";
  std::string msg_version_unbekannt;
  std::string msg_download;
  std::string msg_lesefehler;
  std::string msg_unbekannte_version;
  std::string msg_codeupdate_noetig;
  std::string msg_sms_fehler;
  // The address of the maker's web site where the newest program and code files are.
  std::string web_site = kMakerWebAddress;
};

MsgStrings& msg();
void reset_msg_strings();

}  // namespace kv
