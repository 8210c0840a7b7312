// When a window's texts are fitted: at its showing (at once when it is shown already), a tab
// page's when its tab is chosen, after new texts while shown, and once at the end of a hold.
// A window or page is fitted again only when something changed since its last fit, so a text
// changed while it was hidden must still fit when it is shown again, and a control shown or
// hidden since counts as a change.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "forms/control_table.h"
#include "forms/text_fit.h"

namespace {

class WindowFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = new QWidget;
    window_->setFixedSize(300, 200);
    kv::ControlBuilder builder(window_);
    // A caption and a button, each with free room around it.
    builder.build({kv::rows::label("Caption", -1, {}, 300, 300, 1200, 255, "Name"),
                   kv::rows::button("Go", -1, {}, 300, 1500, 1200, 375, "Go")});
  }
  void TearDown() override { delete window_; }

  QWidget* control(const char* name) const {
    return window_->findChild<QWidget*>(QString::fromUtf8(name));
  }
  // A text that does not fit the control's design box in its design font.
  static QString too_long_for(const QWidget* w) {
    QString text;
    const QFontMetrics metrics(w->font());
    while (metrics.boundingRect(QRect(0, 0, w->width(), 1000), Qt::TextWordWrap, text).height() <
           2 * metrics.lineSpacing())
      text += QStringLiteral("word ");
    return text.trimmed();
  }
  static void set_text(QWidget* w, const QString& text) {
    if (auto* label = qobject_cast<QLabel*>(w))
      label->setText(text);
    else
      qobject_cast<QPushButton*>(w)->setText(text);
  }

  QWidget* window_ = nullptr;
};

// The texts that the text tables or the program give a hidden window, also by a plain
// setText: the window fits them when it is shown again, and a short text again takes the
// design's box.
TEST_F(WindowFitTest, ATextChangedWhileTheWindowWasHiddenFitsWhenItIsShownAgain) {
  const struct {
    const char* name;
    const char* design_text;
  } cases[] = {{"Caption", "Name"}, {"Go", "Go"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* w = control(c.name);
    const QRect design = w->geometry();
    const QString long_text = too_long_for(w);

    window_->show();
    ASSERT_TRUE(kv::text_fits_control(w));
    window_->hide();
    set_text(w, long_text);
    kv::fit_texts_of_all_windows();  // as the text tables end
    window_->show();
    EXPECT_TRUE(kv::text_fits_control(w));
    EXPECT_NE(kv::fit_outcome(w), kv::FitOutcome::Design);

    window_->hide();
    set_text(w, QString::fromUtf8(c.design_text));
    window_->show();
    EXPECT_EQ(kv::fit_outcome(w), kv::FitOutcome::Design);
    EXPECT_EQ(w->geometry(), design);
    window_->hide();
  }
}

// New texts on a shown window are fitted when the text tables end, without a new showing.
TEST_F(WindowFitTest, NewTextsOfAShownWindowAreFittedWhenTheTextTablesEnd) {
  window_->show();
  QWidget* w = control("Caption");
  set_text(w, too_long_for(w));
  kv::fit_texts_of_all_windows();
  EXPECT_TRUE(kv::text_fits_control(w));
  EXPECT_NE(kv::fit_outcome(w), kv::FitOutcome::Design);
}

// A window shown and given its texts while fits are held is fitted when the hold ends.
TEST_F(WindowFitTest, AWindowShownWhileFitsAreHeldIsFittedWhenTheHoldEnds) {
  QWidget* w = control("Caption");
  {
    const kv::TextFitsHeld held;
    window_->show();
    set_text(w, too_long_for(w));
    kv::fit_texts_of_all_windows();
  }
  EXPECT_TRUE(kv::text_fits_control(w));
  EXPECT_NE(kv::fit_outcome(w), kv::FitOutcome::Design);
}

// A hidden control covers nothing: the texts beside it take the room they would take without
// it. Shown or hidden after its window's fit, it changes that room, and the next fit takes it
// into account as a fit of the whole window does.
TEST_F(WindowFitTest, AControlShownOrHiddenAfterTheFitIsTakenIntoAccount) {
  QWidget* caption = control("Caption");
  set_text(caption, too_long_for(caption));
  window_->show();
  const QRect without_it = caption->geometry();
  // A button right below the caption, in the room its text grows into.
  auto* below = new QPushButton(QStringLiteral("Later"), window_);
  below->setObjectName(QStringLiteral("Later"));
  below->setGeometry(caption->x(), kv::design_box(caption).bottom() + 3, caption->width(), 25);
  below->hide();
  kv::fit_texts(window_);
  ASSERT_TRUE(caption->geometry().intersects(below->geometry()));
  EXPECT_EQ(caption->geometry(), without_it);

  for (const bool hidden_at_first : {true, false}) {
    SCOPED_TRACE(hidden_at_first ? "shown after the fit" : "hidden after the fit");
    window_->hide();
    below->setHidden(hidden_at_first);
    window_->show();
    below->setHidden(!hidden_at_first);
    kv::fit_texts_of_all_windows();
    const QRect after_change = caption->geometry();
    const QFont font_after_change = caption->font();
    kv::fit_texts(window_);
    EXPECT_EQ(after_change, caption->geometry());
    EXPECT_EQ(font_after_change, caption->font());
    EXPECT_TRUE(kv::text_fits_control(caption));
    if (!below->isHidden()) {
      EXPECT_FALSE(caption->geometry().intersects(below->geometry()));
    }
  }
}

// A window that starts to fit its texts while it is shown is fitted at once, not only at
// its next showing.
TEST_F(WindowFitTest, AWindowAlreadyShownIsFittedWhenItStartsToFitItsTexts) {
  QWidget window;
  window.setFixedSize(300, 200);
  auto* caption = new QLabel(&window);
  caption->setObjectName(QStringLiteral("Late"));
  caption->setWordWrap(true);
  caption->setGeometry(20, 20, 80, 17);
  caption->setText(too_long_for(caption));
  window.show();
  ASSERT_FALSE(kv::text_fits_control(caption));
  kv::fit_texts_on_show(&window);
  EXPECT_TRUE(kv::text_fits_control(caption));
}

// A caption on a tab page that is not the chosen one, its text too long for its box, given
// before the window is shown or while it is shown: it fits when its tab is chosen.
TEST_F(WindowFitTest, ACaptionOnATabPageFitsWhenItsTabIsChosen) {
  auto* tabs = new QTabWidget(window_);
  tabs->setGeometry(0, 0, 300, 200);
  QLabel* captions[2] = {};
  for (int page = 0; page < 2; ++page) {
    auto* p = new QWidget;
    p->setObjectName(QStringLiteral("Tab(%1)").arg(page));
    captions[page] = new QLabel(QStringLiteral("Name"), p);
    captions[page]->setObjectName(QStringLiteral("Caption(%1)").arg(page));
    captions[page]->setWordWrap(true);
    captions[page]->setGeometry(20, 20, 80, 17);
    tabs->addTab(p, QStringLiteral("page %1").arg(page));
  }
  QLabel* hidden_page_caption = captions[1];
  hidden_page_caption->setText(too_long_for(hidden_page_caption));
  window_->show();
  tabs->setCurrentIndex(1);
  EXPECT_TRUE(kv::text_fits_control(hidden_page_caption));
  EXPECT_NE(kv::fit_outcome(hidden_page_caption), kv::FitOutcome::Design);

  QLabel* first_page_caption = captions[0];
  first_page_caption->setText(too_long_for(first_page_caption));
  kv::fit_texts_of_all_windows();  // as the text tables end
  tabs->setCurrentIndex(0);
  EXPECT_TRUE(kv::text_fits_control(first_page_caption));
  EXPECT_NE(kv::fit_outcome(first_page_caption), kv::FitOutcome::Design);
}

}  // namespace
