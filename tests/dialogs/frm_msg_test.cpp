// The message window frmMsg and the standard message box: their answers, the caller's
// protocol, and the seam that scripts the next answer before the action that shows them.
#include "dialogs/frm_msg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "dialogs/message_box.h"
#include "dialogs/scripted_answers.h"
#include "editor/main_window.h"

namespace {

class MessageWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::reset_scripted_answers();
    kv::reset_frmMsg_values();
    // A window without a scripted answer is abandoned instead of waiting for a user.
    kv::scripted_answers().only_scripted = true;
  }
  void TearDown() override {
    kv::unload_frmMsg();
    kv::reset_scripted_answers();
  }
};

TEST_F(MessageWindow, AnswersOfMessagesAndQuestions) {
  using A = kv::MsgAnswer;
  struct Case {
    const char* what;
    bool question;
    std::vector<A> steps;
    int32_t result;
  };
  const Case cases[] = {
      {"message, OK", false, {A::Ok}, 0},
      {"message, closed", false, {A::Close}, 0},
      {"message, Enter on OK", false, {A::Enter}, 0},
      {"message, Escape does nothing", false, {A::Escape, A::Ok}, 0},
      {"question, left", true, {A::Left}, 1},
      {"question, right", true, {A::Right}, 2},
      {"question, Enter answers left at once", true, {A::Enter}, 1},
      {"question, space bar on the focused button", true, {A::Space}, 1},
      {"question, close request refused", true, {A::Close, A::Right}, 2},
      {"question, Escape does nothing", true, {A::Escape, A::Right}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kv::msg_result() = 7;  // loading the window resets it
    for (A step : c.steps) kv::set_next_msg_answer(step);
    const int32_t result = c.question ? kv::show_msg(QStringLiteral("Frage?"), QStringLiteral("Ja"),
                                                     QStringLiteral("Nein"))
                                      : kv::show_msg(QStringLiteral("Meldung"));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(kv::msg_result(), c.result);
    EXPECT_TRUE(kv::scripted_answers().msg.empty());  // every step was needed
    EXPECT_EQ(kv::scripted_answers().unanswered, 0);
    EXPECT_FALSE(kv::frmMsg_loaded());  // unloaded after every message
  }
}

TEST_F(MessageWindow, AWindowWithoutAnswerIsAbandonedAndCounted) {
  EXPECT_EQ(kv::show_msg(QStringLiteral("Frage?"), QStringLiteral("ok"), QStringLiteral("cancel")),
            0);
  // The OK button of a question is hidden and cannot be pressed.
  kv::set_next_msg_answer(kv::MsgAnswer::Ok);
  EXPECT_EQ(kv::show_msg(QStringLiteral("Frage?"), QStringLiteral("ok"), QStringLiteral("cancel")),
            0);
  EXPECT_EQ(kv::scripted_answers().unanswered, 2);
  EXPECT_EQ(kv::scripted_answers().shown_messages.size(), 2u);
}

TEST_F(MessageWindow, ResultLastsUntilTheNextLoadAndAMessageAfterAQuestionShowsOnlyOk) {
  kv::set_next_msg_answer(kv::MsgAnswer::Right);
  kv::show_msg(QStringLiteral("Frage?"), QStringLiteral("Ja"), QStringLiteral("Nein"));
  EXPECT_EQ(kv::msg_result(), 2);
  QApplication::processEvents();
  EXPECT_EQ(kv::msg_result(), 2);

  kv::FrmMsg& window = kv::frmMsg();  // loading the next window
  EXPECT_EQ(kv::msg_result(), 0);
  EXPECT_FALSE(window.CB_ok->isHidden());
  EXPECT_TRUE(window.CB_links->isHidden());
  EXPECT_TRUE(window.CB_rechts->isHidden());
  EXPECT_EQ(window.CB_links->text(), QStringLiteral("links"));
  EXPECT_EQ(window.CB_rechts->text(), QStringLiteral("rechts"));
  EXPECT_EQ(window.CB_ok->text(), QStringLiteral("ok"));
}

TEST_F(MessageWindow, QuestionHasNoCloseButtonAndNoDefaultButton) {
  kv::FrmMsg& window = kv::frmMsg();
  EXPECT_EQ(window.windowTitle(), QStringLiteral("KV-Programmer"));
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  window.ask(QStringLiteral("Ja"), QStringLiteral("Nein"));
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(window.CB_links->text(), QStringLiteral("Ja"));
  EXPECT_EQ(window.CB_rechts->text(), QStringLiteral("Nein"));
  EXPECT_TRUE(window.CB_ok->isHidden());
  for (QPushButton* button : {window.CB_ok, window.CB_links, window.CB_rechts})
    EXPECT_FALSE(button->isDefault());
}

TEST_F(MessageWindow, TextIsPlainAndCarriageReturnsBreakLines) {
  kv::FrmMsg& window = kv::frmMsg();
  window.set_text(QStringLiteral("<b>COM1</b>: kein Programmer\rCOM2: belegt\r\nCOM3"));
  EXPECT_EQ(window.LB->textFormat(), Qt::PlainText);
  EXPECT_TRUE(window.LB->wordWrap());
  EXPECT_EQ(window.text(), QStringLiteral("<b>COM1</b>: kein Programmer\nCOM2: belegt\nCOM3"));
}

// A short message stands in the middle of the text area, not in one line at its top; a
// long one wraps clear of the window's sides; both in the main window's typeface.
TEST_F(MessageWindow, TextStandsInTheMiddleClearOfTheSidesInTheMainWindowsFont) {
  kv::FrmMsg& window = kv::frmMsg();
  window.set_text(QStringLiteral("COM1: kein Programmer"));
  window.show();
  QApplication::processEvents();
  const QImage shot = window.grab().toImage();
  const QRect area = window.LB->geometry();
  // The rows of the label in which the text has ink.
  int first = -1, last = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(shot.pixel(x, y)) < 128) {
        if (first < 0) first = y;
        last = y;
        break;
      }
  ASSERT_GE(first, 0);
  EXPECT_LE(std::abs((first + last) - (area.top() + area.bottom())), 4)
      << "text rows " << first << ".." << last << " of " << area.top() << ".." << area.bottom();

  // A long text wraps clear of the window's sides.
  window.set_text(QStringLiteral(
      "Wenn Sie wirklich den Programmcode updaten (neu programmieren) wollen, dann schliessen "
      "Sie bitte vorher alle anderen Hintergrundprogramme (Internet-Browser,Musicplayer, "
      "Bildschirmschoner und powersafe-Einstellungen < 5 Minuten, usw.), und klicken dann auf "
      "<ok>"));
  QApplication::processEvents();
  const QImage long_shot = window.grab().toImage();
  int left = long_shot.width(), right = -1;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = 0; x < long_shot.width(); ++x)
      if (qGray(long_shot.pixel(x, y)) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  EXPECT_GE(left, 5);
  EXPECT_LE(right, long_shot.width() - 6);

  const QFont main_font = kv::frmMain().font();
  for (QWidget* w : std::initializer_list<QWidget*>{window.LB, window.CB_ok}) {
    EXPECT_EQ(w->font().families(), main_font.families());
    EXPECT_EQ(w->font().letterSpacing(), main_font.letterSpacing());
    EXPECT_EQ(w->font().pointSizeF(), main_font.pointSizeF());
  }
  kv::unload_frmMain();
}

TEST_F(MessageWindow, ModelessMessageReturnsAtOnceAndItsOkOnlyClosesIt) {
  kv::msg_result() = 5;
  EXPECT_EQ(kv::show_msg(QStringLiteral("Zeitueberschreitung"), {}, {}, kv::MsgModality::Modeless),
            0);
  ASSERT_TRUE(kv::frmMsg_loaded());
  kv::FrmMsg& window = kv::frmMsg();
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.isModal());
  window.CB_ok->click();
  EXPECT_FALSE(window.isVisible());
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(kv::frmMsg_loaded());
  EXPECT_EQ(kv::msg_result(), 0);
}

TEST_F(MessageWindow, ModalMessageOpensOverItsOwner) {
  QWidget owner;
  owner.setGeometry(100, 100, 600, 400);
  owner.show();
  QWidget* parent_while_shown = nullptr;
  QTimer::singleShot(0, [&parent_while_shown] {
    parent_while_shown = kv::frmMsg().parentWidget();
    kv::frmMsg().CB_ok->click();
  });
  kv::frmMsg().set_text(QStringLiteral("Meldung"));
  kv::scripted_answers().only_scripted = false;
  kv::frmMsg().show_modal(&owner);
  EXPECT_EQ(parent_while_shown, &owner);
  EXPECT_FALSE(kv::frmMsg_loaded());
}

TEST_F(MessageWindow, MessageBoxAnswers) {
  using B = kv::MessageBoxButtons;
  using R = kv::MessageBoxAnswer;
  struct Case {
    B buttons;
    std::vector<R> script;
    R answer;
    int unanswered;
  };
  const Case cases[] = {
      {B::Ok, {R::Ok}, R::Ok, 0},
      {B::OkCancel, {R::Ok}, R::Ok, 0},
      {B::OkCancel, {R::Cancel}, R::Cancel, 0},
      {B::YesNo, {R::Yes}, R::Yes, 0},
      {B::YesNo, {R::No}, R::No, 0},
      {B::YesNo, {R::Ok}, R::No, 1},    // not offered: abandoned
      {B::OkCancel, {}, R::Cancel, 1},  // nothing scripted: abandoned
  };
  for (const Case& c : cases) {
    kv::reset_scripted_answers();
    kv::scripted_answers().only_scripted = true;
    for (R r : c.script) kv::set_next_box_answer(r);
    EXPECT_EQ(kv::MsgBox(QStringLiteral("Text"), {}, c.buttons), c.answer);
    EXPECT_EQ(kv::scripted_answers().unanswered, c.unanswered);
  }
}

// A test's hook that waits for one message clears itself there and goes on with what it
// holds: every window that calls it (the modal and the modeless message window, the message
// box) keeps the hook alive until it returns.
TEST_F(MessageWindow, AHookMayClearItselfWhileItRuns) {
  enum class Way { Modal, Modeless, Box };
  for (const Way way : {Way::Modal, Way::Modeless, Way::Box}) {
    SCOPED_TRACE(static_cast<int>(way));
    std::vector<QString> seen;
    // Captures too large to be held inside the std::function: the closure lives on the heap,
    // where a read after its end is caught.
    kv::scripted_answers().on_shown = [&seen, wanted = QStringLiteral("Zweite"),
                                       mark = std::string(64, 'k')](const QString& text) {
      if (text != wanted) return;
      kv::scripted_answers().on_shown = nullptr;
      seen.push_back(text + QString::fromStdString(mark.substr(62)));
    };
    for (const char* text : {"Erste", "Zweite", "Dritte"}) {
      const QString shown = QString::fromUtf8(text);
      switch (way) {
        case Way::Modal:
          kv::set_next_msg_answer(kv::MsgAnswer::Ok);
          kv::show_msg(shown);
          break;
        case Way::Modeless:
          kv::show_msg(shown, {}, {}, kv::MsgModality::Modeless);
          kv::unload_frmMsg();
          break;
        case Way::Box:
          kv::set_next_box_answer(kv::MessageBoxAnswer::Ok);
          kv::MsgBox(shown, {}, kv::MessageBoxButtons::Ok);
          break;
      }
    }
    EXPECT_EQ(seen, std::vector<QString>{QStringLiteral("Zweitekk")});
    EXPECT_FALSE(kv::scripted_answers().on_shown);
  }
}

TEST_F(MessageWindow, MessageBoxIgnoresEscapeAndShowsPlainText) {
  kv::scripted_answers().only_scripted = false;
  bool visible_after_escape = false;
  QString title;
  Qt::TextFormat format = Qt::AutoText;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    title = box->windowTitle();
    format = box->textFormat();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
    visible_after_escape = box->isVisible();
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(kv::MsgBox(QStringLiteral("<i>SIM</i>"), {}, kv::MessageBoxButtons::YesNo),
            kv::MessageBoxAnswer::Yes);
  EXPECT_TRUE(visible_after_escape);
  EXPECT_EQ(title, QStringLiteral("KV-Programmer"));
  EXPECT_EQ(format, Qt::PlainText);
}

}  // namespace

// The file dialogs take scripted answers in order; without one, only_scripted abandons the
// dialog as Cancel and counts it, and with only_scripted off the dialog waits for its user.
TEST_F(MessageWindow, FileDialogsTakeTheirScriptedAnswersInOrder) {
  kv::set_next_file_answer("v1-02j-27.kvb");
  kv::set_next_file_answer("kunde.kvb", kv::FileDialogButton::Cancel);

  const auto first = kv::next_file_answer(QStringLiteral("frmFileROM"));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->file, "v1-02j-27.kvb");
  EXPECT_EQ(first->button, kv::FileDialogButton::Ok);
  const auto second = kv::next_file_answer(QStringLiteral("frmFileEEP"));
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->file, "kunde.kvb");
  EXPECT_EQ(second->button, kv::FileDialogButton::Cancel);

  const auto abandoned = kv::next_file_answer(QStringLiteral("frmFileEEP"));
  ASSERT_TRUE(abandoned.has_value());
  EXPECT_EQ(abandoned->button, kv::FileDialogButton::Cancel);
  EXPECT_EQ(kv::scripted_answers().unanswered, 1);

  kv::scripted_answers().only_scripted = false;
  EXPECT_FALSE(kv::next_file_answer(QStringLiteral("frmFileEEP")).has_value());
  EXPECT_EQ(kv::scripted_answers().shown_file_dialogs,
            (std::vector<QString>{"frmFileROM", "frmFileEEP", "frmFileEEP", "frmFileEEP"}));
}
