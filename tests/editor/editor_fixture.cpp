#include "editor_fixture.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "editor/field_enabling.h"
#include "images/modbuffer.h"

namespace kvtest {

void EditorWindowTest::SetUp() {
  KvTest::SetUp();
  kv::FrmMain& window = kv::frmMain();
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void EditorWindowTest::TearDown() {
  kv::unload_frmMain();
  KvTest::TearDown();
}

QLineEdit* EditorWindowTest::edit(const QString& name) {
  auto* e = kv::control<QLineEdit>(name);
  EXPECT_NE(e, nullptr) << name.toStdString();
  return e;
}

QCheckBox* EditorWindowTest::box(const QString& name) {
  auto* b = kv::control<QCheckBox>(name);
  EXPECT_NE(b, nullptr) << name.toStdString();
  return b;
}

QScrollBar* EditorWindowTest::scroll() {
  return kv::control<QScrollBar>("VScroll_rn");
}

QWidget* EditorWindowTest::widget(const QString& name) {
  auto* w = kv::control<QWidget>(name);
  EXPECT_NE(w, nullptr) << name.toStdString();
  return w;
}

void EditorWindowTest::allow_editing(const std::string& versionrom, const std::string& versioneep,
                                     const std::string& hw) {
  kv::ModBuffer& m = kv::modBuffer();
  m.versionrom = versionrom;
  m.versioneep = versioneep;
  m.hw = hw;
  kv::edit_allowed();
}

namespace {

int tab_of(QWidget* w) {
  QTabWidget* tabs = kv::frmMain().SSTab1();
  for (int tab = 0; tab < tabs->count(); ++tab)
    if (tabs->widget(tab)->isAncestorOf(w)) return tab;
  return -1;
}

}  // namespace

void EditorWindowTest::click_tab(int tab) {
  QTabBar* bar = kv::frmMain().SSTab1()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
  QApplication::processEvents();
}

void EditorWindowTest::focus(QLineEdit* field) {
  ASSERT_NE(field, nullptr);
  const int tab = tab_of(field);
  if (kv::frmMain().SSTab1()->currentIndex() != tab) click_tab(tab);
  field->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
}

void EditorWindowTest::type(QLineEdit* field, const QString& text) {
  focus(field);
  field->selectAll();
  if (text.isEmpty())
    QTest::keyClick(field, Qt::Key_Delete);
  else
    for (const QChar ch : text) {
      // Characters without a key of their own arrive as text, as from an input method.
      if (ch.unicode() < 0x80)
        QTest::keyClick(field, ch.toLatin1());
      else
        QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void EditorWindowTest::leave(QLineEdit* field) {
  ASSERT_TRUE(field->hasFocus()) << field->objectName().toStdString();
  kv::frmMain().SSTab1()->tabBar()->setFocus(Qt::TabFocusReason);
  ASSERT_FALSE(field->hasFocus());
}

void EditorWindowTest::type_and_leave(QLineEdit* field, const QString& text) {
  type(field, text);
  leave(field);
}

void EditorWindowTest::click(QCheckBox* b) {
  ASSERT_NE(b, nullptr);
  const int tab = tab_of(b);
  if (kv::frmMain().SSTab1()->currentIndex() != tab) click_tab(tab);
  QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

std::string version_of_build(int build) {
  if (build <= 0) return {};
  return "v1-02j-" + std::string(build < 10 ? "0" : "") + std::to_string(build);
}

}  // namespace kvtest
