#pragma once
// Every window of the program, built as the program builds it and labelled in a language and
// for a firmware build as the start procedure and the texts leave it: for the checks of the
// whole look and for the pictures of tools/screenshots.sh.
#include <QString>
#include <QWidget>
#include <vector>

#include "support/test_env.h"

namespace kvtest {

// A test over every window: the command windows registered by name as the program does,
// every window unloaded at the end.
class AllWindowsTest : public KvTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

struct Language {
  const char* name;
  bool english;
};
inline constexpr Language kLanguages[] = {{"German", false}, {"English", true}};

// The builds whose window texts differ: none loaded, before and from build 21.
inline constexpr int kTextBuilds[] = {0, 17, 27};

// Creates, labels and shows every window (main window first); unload_all_forms ends them.
// The Programmer tab's status line shows the text of a code update that failed on its way,
// set through the main window's port once the windows show.
std::vector<QWidget*> open_windows(const Language& language, int build);

// The longest texts that the message window shows, in the language of the texts applied.
std::vector<QString> long_messages();

// The answers of the program's yes/no questions in the message window (the SIM PIN change,
// the overwrite of a system file).
QString yes_text(const Language& language);
QString no_text(const Language& language);

}  // namespace kvtest
