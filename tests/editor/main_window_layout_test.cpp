// The main window looks like a tidy form: every design text fits its control and no two
// controls of one container overlap (the structure test checks that each lies inside it).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTabWidget>

#include "editor/main_window.h"
#include "support/test_env.h"

namespace {

class MainWindowLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    kv::frmMain().show();
    kvtest::bring_up_every_tab(kv::frmMain().SSTab1());
    QApplication::processEvents();
  }
  void TearDown() override { kv::unload_frmMain(); }

  static std::vector<QWidget*> controls() {
    std::vector<QWidget*> widgets;
    for (QObject* object : kv::frmMain().controls())
      if (auto* widget = qobject_cast<QWidget*>(object)) widgets.push_back(widget);
    return widgets;
  }
};

// The rectangle that a label's text needs when wrapped at the label's width.
QRect text_rect(const QLabel* label) {
  const QFontMetrics metrics(label->font());
  const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
  return metrics.boundingRect(label->contentsRect(), flags, label->text());
}

TEST_F(MainWindowLayout, EveryLabelTextFitsItsLabel) {
  for (QWidget* widget : controls()) {
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label == nullptr || label->text().isEmpty() ||
        label->parentWidget() == kv::frmMain().sbStatusBar())
      continue;
    const QRect needed = text_rect(label);
    EXPECT_TRUE(label->contentsRect().contains(needed))
        << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\" needs "
        << needed.width() << "x" << needed.height() << ", has " << label->width() << "x"
        << label->height();
  }
}

TEST_F(MainWindowLayout, EveryButtonCaptionFitsItsButton) {
  for (QWidget* widget : controls()) {
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (button == nullptr || button->text().isEmpty()) continue;
    const QFontMetrics metrics(button->font());
    const QRect area = button->rect().adjusted(4, 2, -4, -2);
    const QRect needed =
        metrics.boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap, button->text());
    EXPECT_TRUE(area.contains(needed)) << button->objectName().toStdString();
  }
}

// What a control shows of itself, in its parent's coordinates: a check box without caption
// only its box, a label only its text.
QRect visible_rect(QWidget* widget) {
  if (auto* box = qobject_cast<QCheckBox*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(box);
    return box->style()
        ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
        .translated(box->pos());
  }
  if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->text().isEmpty())
    return text_rect(label).translated(label->pos());
  return widget->geometry();
}

TEST_F(MainWindowLayout, ControlsOfOneContainerDoNotOverlap) {
  const std::vector<QWidget*> widgets = controls();
  for (size_t i = 0; i < widgets.size(); ++i) {
    for (size_t j = i + 1; j < widgets.size(); ++j) {
      QWidget* a = widgets[i];
      QWidget* b = widgets[j];
      if (a->parentWidget() != b->parentWidget() || a->isWindow()) continue;
      if (qobject_cast<QTabWidget*>(a->parentWidget()->parentWidget()) != nullptr) continue;
      const QRect ra = visible_rect(a);
      const QRect rb = visible_rect(b);
      // A box drawn around controls, and the two pictures of a lamp pair, contain them.
      if (ra.contains(rb) || rb.contains(ra)) continue;
      const QRect common = ra.intersected(rb);
      // The design lets a few neighbours share one pixel column.
      EXPECT_TRUE(common.isEmpty() || common.width() <= 1 || common.height() <= 1)
          << a->objectName().toStdString() << " overlaps " << b->objectName().toStdString();
    }
  }
}

}  // namespace
