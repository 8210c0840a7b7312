// The phone rows: paging through the list, the flag boxes and the check of a typed number.
#include "editor/phone_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QTest>
#include <functional>

#include "editor/editor_vars.h"
#include "editor_fixture.h"

namespace {

QString row(const char* array, int i) {
  return QStringLiteral("%1(%2)").arg(array).arg(i);
}

// A list as the transfer loads it: entry n holds a number ending in n, and a flag byte with
// bits of every kind, those without a box among them.
class PhoneList : public kvtest::EditorWindowTest {
 protected:
  void SetUp() override {
    EditorWindowTest::SetUp();
    auto& v = kv::editor_vars();
    for (size_t k = 0; k < 53; ++k) {
      v.rn_nummer[k] = "+4917000" + std::to_string(k + 1);
      v.rn_flags[k] = static_cast<uint8_t>((k * 37 + 5) & 0xFF);
    }
    allow_editing("v1-02j-27", "v1-02j-27");
    scroll()->setMaximum(45);
    scroll()->setValue(1);
    kv::VScroll_rn_Change();
    flags_ = v.rn_flags;
  }

  // Each row shows entry first + i with its number and its four flag bits.
  void expect_rows_from(int first) const {
    const auto& v = kv::editor_vars();
    for (int i = 0; i < 6; ++i) {
      const int n = first + i;
      SCOPED_TRACE("row " + std::to_string(i) + " entry " + std::to_string(n));
      EXPECT_EQ(edit(row("Txtri", i))->text(), QString::number(n));
      EXPECT_EQ(edit(row("Txtr", i))->text().toStdString(), v.rn_nummer[size_t(n - 1)]);
      const uint8_t flags = v.rn_flags[size_t(n - 1)];
      EXPECT_EQ(box(row("CB_r1", i))->isChecked(), (flags & 1) != 0);
      EXPECT_EQ(box(row("CB_r2", i))->isChecked(), (flags & 2) != 0);
      EXPECT_EQ(box(row("CB_r3", i))->isChecked(), (flags & 4) != 0);
      EXPECT_EQ(box(row("CB_r4", i))->isChecked(), (flags & 8) != 0);
    }
  }

  std::array<uint8_t, 55> flags_{};
};

TEST_F(PhoneList, PagingShowsSixEntriesFromTheScrollPosition) {
  expect_rows_from(1);
  scroll()->setValue(45);
  expect_rows_from(45);
  scroll()->triggerAction(QAbstractSlider::SliderPageStepSub);
  expect_rows_from(40);
  scroll()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  expect_rows_from(41);
  // Entries 51 to 53 never appear in the rows.
  scroll()->setValue(60);
  expect_rows_from(45);
  EXPECT_EQ(kv::editor_vars().rn_flags, flags_);
}

TEST_F(PhoneList, AFlagBoxChangesOnlyItsBitOfTheEntryItsRowShows) {
  scroll()->setValue(2);  // row 5 shows entry 7
  auto& flags = kv::editor_vars().rn_flags;
  const uint8_t before = flags[6];
  click(box(row("CB_r2", 5)));
  EXPECT_EQ(flags[6], before ^ 2);
  click(box(row("CB_r1", 5)));
  EXPECT_EQ(flags[6], before ^ 3);
  click(box(row("CB_r2", 5)));
  EXPECT_EQ(flags[6], before ^ 1);
  auto expected = flags_;
  expected[6] = static_cast<uint8_t>(before ^ 1);
  EXPECT_EQ(flags, expected);

  // Paging back and forth changes no flag byte, and the rows show the clicked bit.
  for (const int p : {1, 45, 7, 44, 2}) scroll()->setValue(p);
  EXPECT_EQ(flags, expected);
  expect_rows_from(2);
}

TEST_F(PhoneList, FlagBoxesSetByTheProgramWriteTheirBitToo) {
  auto& flags = kv::editor_vars().rn_flags;
  scroll()->setValue(10);
  const bool was = box(row("CB_r4", 0))->isChecked();
  box(row("CB_r4", 0))->setChecked(!was);  // the transfer may set any box
  EXPECT_EQ(flags[9], flags_[9] ^ 8);
  box(row("CB_r3", 3))->setChecked(!box(row("CB_r3", 3))->isChecked());
  EXPECT_EQ(flags[12], flags_[12] ^ 4);
}

TEST_F(PhoneList, TypedNumberIsCheckedWhenTheRowIsLeft) {
  struct Case {
    QString typed;
    const char* shown;  // the row afterwards; the entry holds the same text
  } cases[] = {
      {"+491701234567", "+491701234567"},
      {"0170-1234", "+4917000nn"},
      {"0170 1234", "+4917000nn"},
      {"12", "+4917000nn"},
      {"123", "123"},
      {"a12", "a12"},
      {"  0171555 ", "0171555"},
      {"123456789012345678901", "12345678901234567890"},  // typing stops at 20 characters
      {"", ""},
      {"   ", "+4917000nn"},
  };
  auto& v = kv::editor_vars();
  scroll()->setValue(3);  // row 2 shows entry 5
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    v.rn_nummer[4] = "+4917000nn";
    edit(row("Txtr", 2))->setText("+4917000nn");
    type_and_leave(edit(row("Txtr", 2)), c.typed);
    EXPECT_EQ(edit(row("Txtr", 2))->text().toStdString(), c.shown);
    EXPECT_EQ(v.rn_nummer[4], c.shown);
  }
  EXPECT_EQ(v.rn_flags, flags_);
}

TEST_F(PhoneList, PagingFirstTakesANumberTypedButNotYetChecked) {
  auto& v = kv::editor_vars();
  type(edit(row("Txtr", 1)), "0171999");
  scroll()->setValue(5);
  EXPECT_EQ(v.rn_nummer[1], "0171999");
  expect_rows_from(5);

  type(edit(row("Txtr", 0)), "1-2");
  scroll()->setValue(1);
  EXPECT_EQ(v.rn_nummer[4], "+49170005");
  EXPECT_EQ(edit(row("Txtr", 1))->text(), "0171999");
  // The focus stays in the row; leaving it checks the entry it shows now.
  leave(edit(row("Txtr", 0)));
  EXPECT_EQ(v.rn_nummer[0], "+49170001");
}

TEST_F(PhoneList, LeavingTheThirdTabChecksAllSixRows) {
  auto& v = kv::editor_vars();
  click_tab(2);
  v.rn_nummer[2] = "12";  // a loaded number that would not pass keeps its text
  edit(row("Txtr", 2))->setText("12");
  edit(row("Txtr", 4))->setText("x");
  edit(row("Txtr", 5))->setText(" 0172 ");
  click_tab(0);
  EXPECT_EQ(edit(row("Txtr", 2))->text(), "12");
  EXPECT_EQ(edit(row("Txtr", 4))->text().toStdString(), "+49170005");
  EXPECT_EQ(v.rn_nummer[5], "0172");
}

// The keyboard reaches the scroll bar right after the last row and pages with the arrow
// and page keys by the small and the large change.
TEST_F(PhoneList, TheKeyboardReachesTheScrollBarAfterTheRowsAndPagesWithIt) {
  click_tab(2);
  box(row("CB_r1", 5))->setFocus(Qt::TabFocusReason);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(scroll()->hasFocus());
  QTest::keyClick(scroll(), Qt::Key_Tab);
  EXPECT_TRUE(edit("Txtea")->hasFocus());
  QTest::keyClick(edit("Txtea"), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(scroll()->hasFocus());

  struct Step {
    Qt::Key key;
    int first;  // the entry the top row shows afterwards
  } steps[] = {
      {Qt::Key_Down, 2},      {Qt::Key_PageDown, 7}, {Qt::Key_PageDown, 12}, {Qt::Key_Up, 11},
      {Qt::Key_PageUp, 6},    {Qt::Key_PageUp, 1},   {Qt::Key_Up, 1},        {Qt::Key_End, 45},
      {Qt::Key_PageDown, 45}, {Qt::Key_Down, 45},    {Qt::Key_Home, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(QKeySequence(step.key).toString().toStdString());
    QTest::keyClick(scroll(), step.key);
    EXPECT_EQ(scroll()->value(), step.first);
    expect_rows_from(step.first);
  }
  EXPECT_EQ(kv::editor_vars().rn_flags, flags_);
}

// Leaving a row for the scroll bar runs the row's check, by keyboard as by a click, so the
// page shown afterwards holds what was accepted and nothing unchecked is lost.
TEST_F(PhoneList, KeyboardPagingChecksTheRowLeftAsAClickDoes) {
  auto& v = kv::editor_vars();
  const auto to_scroll_bar_by_keyboard = [] {
    for (int i = 0; i < 6 && !scroll()->hasFocus(); ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  };
  const auto to_scroll_bar_by_click = [] {
    QTest::mouseClick(scroll(), Qt::LeftButton, {},
                      QPoint(scroll()->width() / 2, scroll()->height() - 30));
  };
  struct Case {
    const char* how;
    std::function<void()> reach_scroll_bar;
    Qt::Key page_key;  // Qt::Key_unknown: the click itself pages by the large change
  } cases[] = {{"keyboard", to_scroll_bar_by_keyboard, Qt::Key_PageDown},
               {"click", to_scroll_bar_by_click, Qt::Key_unknown}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    scroll()->setValue(1);
    v.rn_nummer[5] = "+49170006";
    v.rn_nummer[4] = "+49170005";
    edit(row("Txtr", 4))->setText("+49170005");
    type(edit(row("Txtr", 4)), "0171-5");  // refused: the entry's number comes back
    focus(edit(row("Txtr", 5)));
    EXPECT_EQ(edit(row("Txtr", 4))->text(), "+49170005");
    type(edit(row("Txtr", 5)), "0171999");  // accepted into entry 6
    c.reach_scroll_bar();
    ASSERT_TRUE(scroll()->hasFocus());
    if (c.page_key != Qt::Key_unknown) QTest::keyClick(scroll(), c.page_key);
    EXPECT_EQ(v.rn_nummer[5], "0171999");
    EXPECT_EQ(v.rn_nummer[4], "+49170005");
    expect_rows_from(6);
    EXPECT_EQ(edit(row("Txtr", 0))->text(), "0171999");
  }
}

class PhoneListOldBuild : public kvtest::EditorWindowTest {};

TEST_F(PhoneListOldBuild, RowsKeepTheirOwnNumbersBelowBuild23) {
  auto& v = kv::editor_vars();
  allow_editing("v1-02j-22", "v1-02j-22");
  v.s_Txtr[0] = "+49170111";
  edit("Txtr(0)")->setText("+49170111");
  struct Case {
    QString typed;
    const char* shown;  // the row afterwards; its editor value holds the same text
  } cases[] = {{"12", "+49170111"}, {"0171222", "0171222"}, {"x", "0171222"}};
  for (const auto& c : cases) {
    type_and_leave(edit("Txtr(0)"), c.typed);
    EXPECT_EQ(edit("Txtr(0)")->text().toStdString(), c.shown) << c.typed.toStdString();
    EXPECT_EQ(v.s_Txtr[0].text(), c.shown);
  }
  EXPECT_EQ(v.rn_nummer, decltype(v.rn_nummer){});
}

}  // namespace
