#pragma once
// The real main window, shown and active on the offscreen platform, with helpers that act
// as the user does: type into a field, leave it, switch tabs, click a box.
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QString>
#include <string>

#include "editor/main_window.h"
#include "support/test_env.h"

namespace kvtest {

class EditorWindowTest : public KvTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  static QLineEdit* edit(const QString& name);
  static QCheckBox* box(const QString& name);
  static QScrollBar* scroll();
  static QWidget* widget(const QString& name);

  // Loads firmware versions and the module model, then unlocks the editor for them.
  static void allow_editing(const std::string& versionrom, const std::string& versioneep,
                            const std::string& hw = "KV80p");

  // Shows the field's tab and gives it the focus.
  static void focus(QLineEdit* field);
  // Shows the field's tab, gives it the focus, replaces its text by typing.
  static void type(QLineEdit* field, const QString& text);
  // Moves the focus away from the field to the tab bar, as a click elsewhere would.
  static void leave(QLineEdit* field);
  static void type_and_leave(QLineEdit* field, const QString& text);
  // Shows a tab by clicking its tab in the tab bar.
  static void click_tab(int tab);
  static void click(QCheckBox* box);
};

// "v1-02j-" and a two-digit build; build 0 gives the empty version.
std::string version_of_build(int build);

}  // namespace kvtest
