// The buttons of every window: none is a default button, neither as built nor once it has
// had the focus (a button that is auto-default becomes its dialog's default button with the
// focus and is drawn with the default frame).
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <string>
#include <vector>

#include "all_windows.h"

namespace kvtest {
namespace {

class WindowButtons : public AllWindowsTest {};

TEST_F(WindowButtons, NoButtonOfAnyWindowIsADefaultButton) {
  std::vector<std::string> defaults;
  auto name = [](const QWidget* window, const QPushButton* button) {
    return window->objectName().toStdString() + "." + button->objectName().toStdString();
  };
  for (QWidget* window : open_windows(kLanguages[0], 27)) {
    const QList<QPushButton*> buttons = window->findChildren<QPushButton*>();
    for (const QPushButton* button : buttons)
      if (button->autoDefault() || button->isDefault()) defaults.push_back(name(window, button));
    window->activateWindow();
    QApplication::processEvents();
    for (QPushButton* button : buttons) {
      if (button->isHidden() || !button->isEnabled()) continue;
      button->setFocus(Qt::TabFocusReason);
      EXPECT_TRUE(button->hasFocus()) << name(window, button);
      for (const QPushButton* other : buttons)
        if (other->isDefault())
          defaults.push_back(name(window, other) + " with the focus on " +
                             button->objectName().toStdString());
    }
  }
  EXPECT_EQ(defaults, std::vector<std::string>{});
}

}  // namespace
}  // namespace kvtest
