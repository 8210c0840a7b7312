// A text box with a character limit takes the start of a longer paste, or of text typed
// over a selection, up to its limit; the field's check then runs as usual when the user
// leaves it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QTest>

#include "editor/editor_vars.h"
#include "editor_fixture.h"

namespace {

class Paste : public kvtest::EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    allow_editing("v1-02j-27", "v1-02j-27");
  }

  // The box shows before, the user selects length characters from start (or only puts
  // the cursor there) and presses Ctrl+V with text on the clipboard.
  static void paste(QLineEdit* field, const QString& before, int start, int length,
                    const QString& text) {
    field->setText(before);
    focus(field);
    field->setSelection(start, length);
    if (length == 0) field->setCursorPosition(start);
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
  }
};

TEST_F(Paste, KeepsTheFirstCharactersUpToTheLimit) {
  struct Case {
    const char* field;  // with its limit from the design
    QString before;
    int start, length;  // the selection pasted over; length 0: the cursor position
    QString pasted;
    QString shown;
  } cases[] = {
      {"Txtez", "", 0, 0, "12345", "123"},                      // limit 3
      {"Txtez", "19", 1, 0, "2345", "129"},                     // into the middle
      {"Txtez", "123", 0, 3, "98765", "987"},                   // over everything
      {"Txtez", "123", 1, 1, "4567", "143"},                    // over a part
      {"Txtez", "12", 2, 0, "3", "123"},                        // fits whole
      {"Txte1", "Scharf", 6, 0, "haltung", "Scharfhalt"},       // limit 10
      {"Txtea", "", 0, 0, QString(40, 'x'), QString(30, 'x')},  // limit 30
      {"Txtr(1)", "+49", 3, 0, "170123456789012345678", "+4917012345678901234"},
      // A text longer than the limit, set by the program, can be replaced in part by
      // as many characters as it loses.
      {"Txtez", "123456", 2, 2, "abcdef", "12ab56"},
      {"Txtez", "123456", 6, 0, "7", "123456"},
      // A box without a limit takes everything.
      {"TxTe1_er", "", 0, 0, QString(50, '8'), QString(50, '8')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " <- " + c.pasted.toStdString());
    QLineEdit* field = edit(c.field);
    paste(field, c.before, c.start, c.length, c.pasted);
    EXPECT_EQ(field->text(), c.shown);
    EXPECT_EQ(field->isModified(), c.shown != c.before);
  }
}

TEST_F(Paste, TheCursorStandsAfterTheKeptCharactersAndTypingGoesOn) {
  QLineEdit* field = edit("Txte1");
  paste(field, "ab", 1, 0, "123456789012");
  EXPECT_EQ(field->text(), "a12345678b");
  EXPECT_EQ(field->cursorPosition(), 9);
  QTest::keyClick(field, Qt::Key_Backspace);
  QTest::keyClick(field, 'X');
  EXPECT_EQ(field->text(), "a1234567Xb");
}

TEST_F(Paste, TypingSeveralCharactersAtOnceOverASelectionKeepsTheirStart) {
  // Text that arrives in one key event (a compose sequence, a typing tool) or as an input
  // method's commit replaces the selection like a paste.
  QLineEdit* field = edit("Txtez");
  field->setText("123");
  focus(field);
  field->setSelection(1, 1);
  QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QStringLiteral("4567"), Qt::NoModifier);
  EXPECT_EQ(field->text(), "143");

  field->setText("12");
  field->setCursorPosition(0);
  QInputMethodEvent commit;
  commit.setCommitString(QStringLiteral("9876"));
  QApplication::sendEvent(field, &commit);
  EXPECT_EQ(field->text(), "912");
}

TEST_F(Paste, TheFieldCheckRunsOnTheKeptTextWhenTheFieldIsLeft) {
  auto& v = kv::editor_vars();
  // A name: the first ten characters pass the name check and become the variable.
  v.s_Txte1 = kv::EdValue("Scharf");
  paste(edit("Txte1"), "Scharf", 0, 6, "Garagentor-Nord");
  leave(edit("Txte1"));
  EXPECT_EQ(edit("Txte1")->text(), "Garagentor");
  EXPECT_EQ(v.s_Txte1.text(), "Garagentor");

  // The first ten characters hold a blank: refused, the variable comes back.
  paste(edit("Txte1"), "Garagentor", 0, 10, "Tor 1 Nord-Ost");
  EXPECT_EQ(edit("Txte1")->text(), "Tor 1 Nord");
  leave(edit("Txte1"));
  EXPECT_EQ(edit("Txte1")->text(), "Garagentor");

  // A phone row: the first twenty digits become the list entry the row shows.
  scroll()->setMaximum(45);
  scroll()->setValue(10);  // row 2 shows entry 12
  paste(edit("Txtr(2)"), "", 0, 0, "0049170123456789012345");
  leave(edit("Txtr(2)"));
  EXPECT_EQ(v.rn_nummer[11], "00491701234567890123");

  // Paging before the row was left takes the kept text too.
  paste(edit("Txtr(0)"), "", 0, 0, "+4917099999999999999999");
  scroll()->setValue(11);
  EXPECT_EQ(v.rn_nummer[9], "+4917099999999999999");
}

}  // namespace
