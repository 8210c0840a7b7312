// The fit of a control's text, on a small window of its own: the order of the remedies
// (smaller size, growth into free room, ellipsis) and the way back when the text gets shorter.
#include "forms/text_fit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPixmap>
#include <QWidget>

#include "forms/control_table.h"

namespace {

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = new QWidget;
    window_->setFixedSize(300, 200);
    kv::ControlBuilder builder(window_);
    // A caption of one line with free room below it, and one boxed in by its neighbours; two
    // check boxes with their captions, one above the other, in no row of the captions.
    kv::ControlDef ticked = kv::rows::check_box("Ticked", -1, {}, 2400, 2300);
    kv::ControlDef plain = kv::rows::check_box("Plain", -1, {}, 2400, 2600);
    for (kv::ControlDef* box : {&ticked, &plain}) {
      box->width = 1500;
      box->height = 255;
    }
    builder.build({kv::rows::label("Free", -1, {}, 300, 300, 1200, 255, "Name"),
                   kv::rows::label("Above", -1, {}, 300, 1200, 1200, 255, "Over"),
                   kv::rows::label("Boxed", -1, {}, 300, 1500, 1200, 255, "Name"),
                   kv::rows::label("Below", -1, {}, 300, 1800, 1200, 255, "Under"), ticked, plain});
    window_->show();
    QApplication::processEvents();
  }
  void TearDown() override { delete window_; }

  QLabel* label(const char* name) const {
    return window_->findChild<QLabel*>(QString::fromUtf8(name));
  }
  // A text as wide as the label's box takes `lines` lines, in the label's design font.
  static QString text_of_lines(const QLabel* l, int lines) {
    QString text;
    const QFontMetrics metrics(l->font());
    while (metrics.boundingRect(l->contentsRect(), Qt::TextWordWrap, text).height() <
           metrics.lineSpacing() * lines)
      text += QStringLiteral("word ");
    return text.trimmed();
  }

  QWidget* window_ = nullptr;
};

// Also where the design lets a neighbour reach into the box: a picture that overlaps the
// box's first column of pixels takes nothing of the text's own room.
TEST_F(TextFitTest, ATextThatFitsKeepsTheDesignsBoxAndSize) {
  QLabel* l = label("Free");
  const QRect design = l->geometry();
  const QFont font = l->font();
  auto* picture = new QLabel(window_);
  picture->setObjectName(QStringLiteral("Picture"));
  QPixmap pixmap(10, design.height());
  pixmap.fill(Qt::gray);
  picture->setPixmap(pixmap);
  picture->setGeometry(design.left() - 9, design.top(), 10, design.height());
  for (const bool neighbour : {false, true}) {
    SCOPED_TRACE(neighbour ? "a picture reaching into the box" : "free room");
    picture->setVisible(neighbour);
    kv::fit_text(l);
    EXPECT_EQ(l->geometry(), design);
    EXPECT_EQ(l->font(), font);
    EXPECT_EQ(kv::fit_outcome(l), kv::FitOutcome::Design);
    EXPECT_EQ(kv::shown_text(l), QStringLiteral("Name"));
  }
  EXPECT_EQ(font.family(), kv::window_font(QFont()).family());
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 8.25);
}

TEST_F(TextFitTest, ALongTextGrowsIntoFreeRoomAndAShortOneReturnsToTheDesign) {
  QLabel* l = label("Free");
  const QRect design = l->geometry();
  const QString tooltip = QStringLiteral("design tooltip");
  l->setToolTip(tooltip);
  l->setText(text_of_lines(l, 3));
  kv::fit_text(l);
  EXPECT_EQ(kv::fit_outcome(l), kv::FitOutcome::Grown);
  EXPECT_TRUE(kv::text_fits_control(l));
  EXPECT_EQ(l->geometry().top(), design.top());  // a top-aligned text grows downwards
  EXPECT_LT(l->geometry().bottom(), label("Above")->geometry().top());
  EXPECT_EQ(l->toolTip(), tooltip);

  l->setText(QStringLiteral("Name"));
  kv::fit_text(l);
  EXPECT_EQ(kv::fit_outcome(l), kv::FitOutcome::Design);
  EXPECT_EQ(l->geometry(), design);
}

TEST_F(TextFitTest, ATextWithNoRoomShowsItsStartWithAnEllipsisAndWholeAsTooltip) {
  QLabel* l = label("Boxed");
  const QRect design = l->geometry();
  const QString tooltip = QStringLiteral("design tooltip");
  l->setToolTip(tooltip);
  const QString text = text_of_lines(l, 4);
  l->setText(text);
  kv::fit_text(l);
  ASSERT_EQ(kv::fit_outcome(l), kv::FitOutcome::Elided);
  EXPECT_EQ(l->text(), text);  // the program's text and tooltip stay as they were set
  EXPECT_EQ(l->toolTip(), tooltip);
  EXPECT_EQ(kv::shown_tooltip(l), text + QStringLiteral("\n") + tooltip);
  const QString shown = kv::shown_text(l);
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_TRUE(text.startsWith(shown.chopped(1))) << shown.toStdString();
  EXPECT_FALSE(l->geometry().intersects(label("Above")->geometry()));
  EXPECT_FALSE(l->geometry().intersects(label("Below")->geometry()));
  const QRect needed =
      QFontMetrics(l->font()).boundingRect(l->contentsRect(), Qt::TextWordWrap, shown);
  EXPECT_TRUE(l->contentsRect().contains(needed));

  // A text that fits again: the design's box, the whole text shown, the tooltip back.
  l->setText(QStringLiteral("Name"));
  kv::fit_text(l);
  EXPECT_EQ(kv::fit_outcome(l), kv::FitOutcome::Design);
  EXPECT_EQ(kv::shown_text(l), QStringLiteral("Name"));
  EXPECT_EQ(kv::shown_tooltip(l), tooltip);
  EXPECT_EQ(l->geometry(), design);
}

// The four labels share one column (one left edge and width): a text that needs a smaller
// size takes the whole column to it, and the column returns to the design's size with it.
// Two check boxes one above the other are no column.
TEST_F(TextFitTest, TheLabelsOfAColumnTakeOneSize) {
  QLabel* l = label("Above");
  // One word a little too wide for the box at the design's size, not at half a point less.
  QFont smaller = l->font();
  smaller.setPointSizeF(l->font().pointSizeF() - 0.5);
  QString word = QStringLiteral("x");
  while (QFontMetrics(l->font()).horizontalAdvance(word) <= l->contentsRect().width())
    word += QLatin1Char('x');
  ASSERT_LE(QFontMetrics(smaller).horizontalAdvance(word), l->contentsRect().width());
  l->setText(word);
  kv::fit_text(l);
  for (const char* name : {"Free", "Above", "Boxed", "Below"}) {
    EXPECT_EQ(kv::fit_outcome(label(name)), kv::FitOutcome::Smaller) << name;
    EXPECT_LT(label(name)->font().pointSizeF(), 8.25) << name;
    EXPECT_EQ(label(name)->font().pointSizeF(), l->font().pointSizeF()) << name;
  }
  EXPECT_TRUE(kv::text_fits_control(l));

  l->setText(QStringLiteral("Over"));
  kv::fit_text(l);
  for (const char* name : {"Free", "Above", "Boxed", "Below"}) {
    EXPECT_EQ(kv::fit_outcome(label(name)), kv::FitOutcome::Design) << name;
    EXPECT_DOUBLE_EQ(label(name)->font().pointSizeF(), 8.25) << name;
  }

  // Check boxes make no column: a caption that needs a smaller size takes it alone, and the
  // check box below keeps the design's size.
  auto* ticked = window_->findChild<QCheckBox*>(QStringLiteral("Ticked"));
  auto* plain = window_->findChild<QCheckBox*>(QStringLiteral("Plain"));
  plain->setText(QStringLiteral("Plain"));
  kv::fit_text(plain);
  QString narrow = QStringLiteral("i");
  ticked->setText(narrow);
  while (kv::text_fits_control(ticked)) ticked->setText(narrow += QLatin1Char('i'));
  const QFont design = ticked->font();
  ticked->setFont(smaller);
  ASSERT_TRUE(kv::text_fits_control(ticked));
  ticked->setFont(design);
  kv::fit_text(ticked);
  EXPECT_EQ(kv::fit_outcome(ticked), kv::FitOutcome::Smaller);
  EXPECT_TRUE(kv::text_fits_control(ticked));
  EXPECT_EQ(kv::fit_outcome(plain), kv::FitOutcome::Design);
  EXPECT_DOUBLE_EQ(plain->font().pointSizeF(), 8.25);
}

}  // namespace
