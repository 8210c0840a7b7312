// The inactivity close, tick by tick: the count-down window in the last minute, the restart
// by mouse movement over the tab control and by module operations, the end at zero through
// the unload procedure. Every tick is a call of the timer's handler; no clock is involved.
#include "dialogs/inactivity.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include "dialogs/frm_msg.h"
#include "dialogs/frm_timeout.h"
#include "dialogs/scripted_answers.h"
#include "editor/inactivity_close.h"
#include "editor_fixture.h"
#include "link/modisp.h"
#include "platform/end_program.h"
#include "platform/wait.h"

namespace {

using kvtest::ProgramEnded;

class Inactivity : public kvtest::EditorWindowTest {
 protected:
  // The state at the end of the start-up.
  void start(int32_t limit) {
    kv::Inactivity& idle = kv::inactivity();
    idle.idle_limit = limit;
    idle.timeout_shown = false;
    idle.idle_left = limit;
  }
  static void ticks(int n) {
    for (int k = 0; k < n; ++k) kv::Timer1_Timer();
  }
  static QString title() {
    return kv::frmTimeout_loaded() ? kv::frmTimeout().windowTitle() : QString();
  }
  static QString closing_in(int seconds) {
    return QStringLiteral("KV-Programmer.exe will be closed in %1 seconds!").arg(seconds);
  }
  static void move_over(QWidget* widget, QPoint at) {
    QTest::mouseMove(widget, at);
    QApplication::processEvents();
  }
  static void move_over(QWidget* widget) { move_over(widget, widget->rect().center()); }
};

// The end that the window's own timer brings: it is held in the timer's handler and thrown
// where the program's wait returns, never through the window system's event dispatch.
TEST_F(Inactivity, TheTimersEndReachesTheCallerOfTheWait) {
  start(1);
  kv::frmMain().Timer1()->start();
  EXPECT_THROW(kv::WaitMs(5000), ProgramEnded);
  EXPECT_EQ(ends_, std::vector<int>{0});
  EXPECT_FALSE(kv::program_end_pending());
}

TEST_F(Inactivity, LimitZeroNeverCounts) {
  start(0);
  ticks(500);
  EXPECT_FALSE(kv::frmTimeout_loaded());
  EXPECT_TRUE(ends_.empty());
}

TEST_F(Inactivity, WindowInTheLastMinuteAndEndAtZero) {
  start(120);
  ticks(60);
  EXPECT_FALSE(kv::frmTimeout_loaded());
  ticks(1);  // the 61st tick
  ASSERT_TRUE(kv::frmTimeout_loaded());
  EXPECT_TRUE(kv::frmTimeout().isVisible());
  EXPECT_EQ(title(), closing_in(59));
  ticks(58);
  EXPECT_EQ(title(), closing_in(1));
  EXPECT_TRUE(ends_.empty());
  EXPECT_EQ(window_.unloads, 0);
  EXPECT_THROW(kv::Timer1_Timer(), ProgramEnded);  // the 120th tick
  EXPECT_EQ(ends_, std::vector<int>{0});
  // Through the main window's unload procedure, which releases the module.
  EXPECT_EQ(window_.unloads, 1);
}

TEST_F(Inactivity, MouseOverTheTabControlRestartsTheTime) {
  start(120);
  QTabWidget* tabs = kv::frmMain().SSTab1();
  ticks(100);
  // Over the tab strip.
  move_over(tabs->tabBar(), tabs->tabBar()->tabRect(1).center());
  EXPECT_EQ(kv::inactivity().idle_left, 120);
  // The window stays with its last title, which no longer changes.
  ASSERT_TRUE(kv::frmTimeout_loaded());
  ticks(1);
  EXPECT_EQ(title(), closing_in(20));
  EXPECT_FALSE(kv::inactivity().timeout_shown);
  ticks(59);
  EXPECT_EQ(title(), closing_in(20));
  // Below 60 seconds again it is brought up and counts.
  ticks(1);
  EXPECT_EQ(title(), closing_in(59));

  // Over the bare surface of a page.
  tabs->setCurrentIndex(0);
  QWidget* page = tabs->currentWidget();
  QPoint bare;
  for (int y = page->height() - 2; y > 0 && bare.isNull(); y -= 3)
    for (int x = page->width() - 2; x > 0; x -= 3)
      if (page->childAt(x, y) == nullptr) {
        bare = QPoint(x, y);
        break;
      }
  ASSERT_FALSE(bare.isNull());
  move_over(page, bare);
  EXPECT_EQ(kv::inactivity().idle_left, 120);
}

TEST_F(Inactivity, OtherActivityDoesNotRestartTheTime) {
  start(120);
  kv::frmMain().SSTab1()->setCurrentIndex(0);
  ticks(30);
  // Over controls on a page, which report their own mouse events: a text box and a frame.
  move_over(widget("Txte1"));
  auto* frame = kv::control<QGroupBox>("Frame19", 0);
  ASSERT_NE(frame, nullptr);
  move_over(frame, QPoint(2, frame->height() - 2));
  // Keys, and the mouse over the status bar.
  focus(edit("Txte1"));
  QTest::keyClick(edit("Txte1"), Qt::Key_A);
  move_over(kv::frmMain().sbStatusBar());
  EXPECT_EQ(kv::inactivity().idle_left, 90);
}

TEST_F(Inactivity, TheWindowsButtonRestartsAndItsCloseBoxDoesNot) {
  start(120);
  ticks(70);
  ASSERT_TRUE(kv::frmTimeout_loaded());
  kv::frmTimeout().Command1->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(kv::frmTimeout_loaded());
  EXPECT_EQ(kv::inactivity().idle_left, 120);
  ticks(1);
  EXPECT_FALSE(kv::inactivity().timeout_shown);

  // Closed by its close box: the count goes on without the window and ends at zero.
  ticks(60);
  ASSERT_TRUE(kv::frmTimeout_loaded());
  kv::frmTimeout().close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(kv::frmTimeout_loaded());
  ticks(58);
  EXPECT_FALSE(kv::frmTimeout_loaded());
  EXPECT_THROW(kv::Timer1_Timer(), ProgramEnded);
}

// The count-down takes the click on its button whatever message is open: none, a modal
// message that was open before the count-down came up (the captures message), or one that
// came up over it (the SIM PIN change's result). The click goes through the window system,
// which keeps it from a window that a modal window blocks; the count-down is then the
// window in front that takes the input.
TEST_F(Inactivity, TheCountDownTakesItsClickWhateverMessageIsOpen) {
  enum class Message { None, OpenBefore, OpenAfter };
  for (const Message message : {Message::None, Message::OpenBefore, Message::OpenAfter}) {
    SCOPED_TRACE(static_cast<int>(message));
    kv::scripted_answers().only_scripted = false;  // the message waits for its user
    start(120);
    bool clicked = false;
    int32_t left_after_click = -1;
    const auto click_the_count_down = [&] {
      ASSERT_TRUE(kv::frmTimeout_loaded());
      kv::FrmTimeout& count_down = kv::frmTimeout();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&count_down));
      EXPECT_EQ(QApplication::activeModalWidget(),
                message == Message::None ? nullptr : static_cast<QWidget*>(&count_down));
      QTest::mouseClick(count_down.windowHandle(), Qt::LeftButton, {},
                        count_down.Command1->geometry().center());
      clicked = true;
      left_after_click = kv::inactivity().idle_left;
    };
    if (message == Message::OpenAfter) ticks(61);
    if (message == Message::None) {
      ticks(61);
      click_the_count_down();
    } else {
      QTimer::singleShot(0, [&] {
        ticks(message == Message::OpenBefore ? 61 : 1);
        click_the_count_down();
        kv::frmMsg().CB_ok->click();
      });
      kv::show_msg(QStringLiteral("Bitte beachten"), {}, {}, kv::MsgModality::Modal,
                   &kv::frmMain());
    }
    EXPECT_TRUE(clicked);
    EXPECT_EQ(left_after_click, 120);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(kv::frmTimeout_loaded());
    EXPECT_TRUE(ends_.empty());
  }
}

// A module operation is activity from its start to its end: while one runs, the count stays
// at its limit and a count-down window goes; when it is over, the count starts again from
// the limit, and the program ends only after a whole limit without activity.
TEST_F(Inactivity, AModuleOperationIsActivityUntilItsEnd) {
  start(120);
  ticks(100);
  ASSERT_TRUE(kv::frmTimeout_loaded());
  EXPECT_EQ(title(), closing_in(20));
  {
    const kv::ModuleBusy operation;
    ticks(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(kv::frmTimeout_loaded());
    ticks(300);  // far beyond the limit, as a SIM PIN change with its result shown
    EXPECT_TRUE(ends_.empty());
    EXPECT_EQ(kv::inactivity().idle_left, 119);
    EXPECT_FALSE(kv::frmTimeout_loaded());
  }
  ticks(60);
  EXPECT_EQ(kv::inactivity().idle_left, 60);
  EXPECT_FALSE(kv::frmTimeout_loaded());
  ticks(1);
  ASSERT_TRUE(kv::frmTimeout_loaded());
  EXPECT_EQ(title(), closing_in(59));
  ticks(58);
  EXPECT_TRUE(ends_.empty());
  EXPECT_THROW(kv::Timer1_Timer(), ProgramEnded);  // the 120th tick after the operation
  EXPECT_EQ(ends_, std::vector<int>{0});
}

// An operation that begins and ends between two ticks starts the time again as well.
TEST_F(Inactivity, AnOperationBetweenTwoTicksStartsTheTimeAgain) {
  start(120);
  ticks(100);
  ASSERT_TRUE(kv::frmTimeout_loaded());
  { const kv::ModuleBusy operation; }
  ticks(1);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(kv::inactivity().idle_left, 119);
  EXPECT_FALSE(kv::frmTimeout_loaded());
  EXPECT_FALSE(kv::inactivity().timeout_shown);
  // Only the operation's end counts, once.
  ticks(60);
  EXPECT_EQ(kv::inactivity().idle_left, 59);
  EXPECT_TRUE(kv::frmTimeout_loaded());
}

}  // namespace
