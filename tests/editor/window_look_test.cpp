// How the main window looks in a picture of it: a disabled box or button is plainly told
// from an enabled one, captions keep clear of frame borders and of the fields beside them,
// and a one-line caption sits level with the field it names.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <algorithm>
#include <iostream>

#include "editor/field_enabling.h"
#include "editor_fixture.h"

namespace {

class WindowLook : public kvtest::EditorWindowTest {
 protected:
  // A picture of the whole window, as the user sees it now.
  static QImage screenshot() {
    QApplication::processEvents();
    return kv::frmMain().grab().toImage();
  }

  // The grey values of a widget's area in the picture (in the widget's coordinates).
  static std::vector<int> greys(const QImage& shot, QWidget* w, QRect area) {
    std::vector<int> values;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        values.push_back(qGray(shot.pixel(w->mapTo(&kv::frmMain(), QPoint(x, y)))));
    return values;
  }
  // The fill: the median grey of the area (a caption or mark covers less than half of it;
  // a button's face runs from light at the top to darker at the bottom).
  static int fill(std::vector<int> values) {
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
  }
  // The mark or caption: the darkest grey of the area.
  static int ink(const std::vector<int>& values) {
    return *std::min_element(values.begin(), values.end());
  }

  static QRect indicator(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    // Inside the box's outline.
    return box->style()
        ->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box)
        .adjusted(2, 2, -2, -2);
  }
  static QRect inside(QWidget* w) { return w->rect().adjusted(3, 3, -3, -3); }

  static void report(const char* what, int enabled, int disabled) {
    std::cout << "[ look ] " << what << ": enabled " << enabled << ", disabled " << disabled
              << ", difference " << std::abs(enabled - disabled) << " grey levels\n";
  }
};

// Today's look had check boxes of fill 255 against 239 and the direct-SMS button 253
// against 246: a difference of a few grey levels. Forty levels and more are plain to see.
constexpr int kClearlyDifferent = 40;

TEST_F(WindowLook, DisabledBoxesAndButtonsDifferClearlyFromEnabledOnes) {
  click_tab(0);
  // Boxes enabled (.al of e1, e2) and disabled (an input arming itself) at design.
  QCheckBox* on = box("CBe1_al");
  QCheckBox* off = box("CBe1_fr1");
  QCheckBox* on_checked = box("CBe2_al");
  QCheckBox* off_checked = box("CBe2_fr2");
  ASSERT_TRUE(on->isEnabled() && on_checked->isEnabled());
  ASSERT_FALSE(off->isEnabled() || off_checked->isEnabled());
  on_checked->setChecked(true);
  off_checked->setChecked(true);
  QImage shot = screenshot();
  const int box_on = fill(greys(shot, on, indicator(on)));
  const int box_off = fill(greys(shot, off, indicator(off)));
  const int mark_on = ink(greys(shot, on_checked, indicator(on_checked)));
  const int mark_off = ink(greys(shot, off_checked, indicator(off_checked)));
  report("check box fill", box_on, box_off);
  report("check mark", mark_on, mark_off);
  EXPECT_GE(box_on - box_off, kClearlyDifferent);    // darker when disabled
  EXPECT_GE(mark_off - mark_on, kClearlyDifferent);  // grey when disabled

  // The command buttons of the Programmer tab.
  click_tab(3);
  shot = screenshot();
  QWidget* button_on = widget("CBut_EEPfromFi");
  QWidget* button_off = widget("CBut_EEPfromKV");
  ASSERT_TRUE(button_on->isEnabled());
  ASSERT_FALSE(button_off->isEnabled());
  const int face_on = fill(greys(shot, button_on, inside(button_on)));
  const int face_off = fill(greys(shot, button_off, inside(button_off)));
  const int caption_on = ink(greys(shot, button_on, inside(button_on)));
  const int caption_off = ink(greys(shot, button_off, inside(button_off)));
  report("button face", face_on, face_off);
  report("button caption", caption_on, caption_off);
  EXPECT_GE(face_on - face_off, kClearlyDifferent);
  EXPECT_GE(caption_off - caption_on, kClearlyDifferent);

  // The direct-SMS button has no caption: its colour alone shows the state; enabled and
  // locked it keeps the design's colours for the editor's fields.
  allow_editing("v1-02j-27", "v1-02j-27");
  click_tab(0);
  QWidget* ds = widget("CBut_e1(0)");
  ASSERT_TRUE(ds->isEnabled());
  const int ds_on = fill(greys(screenshot(), ds, inside(ds)));
  EXPECT_EQ(kv::field_colour(ds), kv::field_colour_value(kv::FieldColour::Window));
  kv::edit_not_allowed();
  const int ds_off = fill(greys(screenshot(), ds, inside(ds)));
  EXPECT_EQ(kv::field_colour(ds), kv::field_colour_value(kv::FieldColour::InactiveBorder));
  report("direct-SMS button", ds_on, ds_off);
  EXPECT_GE(ds_on - ds_off, kClearlyDifferent);
}

// The rectangle a label's text takes, in its container's coordinates.
QRect text_rect(const QLabel* label) {
  const QFontMetrics metrics(label->font());
  const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
  return metrics.boundingRect(label->contentsRect(), flags, label->text()).translated(label->pos());
}

std::vector<QLabel*> labels() {
  std::vector<QLabel*> found;
  for (QObject* o : kv::frmMain().controls())
    if (auto* l = qobject_cast<QLabel*>(o); l != nullptr && !l->text().isEmpty())
      if (qobject_cast<QGroupBox*>(l->parentWidget()) != nullptr) found.push_back(l);
  return found;
}

TEST_F(WindowLook, NoCaptionTouchesItsFrameBorderOrTheFieldsBesideIt) {
  kvtest::bring_up_every_tab(kv::frmMain().SSTab1());
  for (QLabel* label : labels()) {
    const QRect text = text_rect(label);
    SCOPED_TRACE(label->objectName().toStdString() + " \"" + label->text().toStdString() + "\"");
    EXPECT_GE(text.left(), 5);  // the frame's border is its first two pixels
    for (QObject* o : kv::frmMain().controls()) {
      auto* field = qobject_cast<QWidget*>(o);
      if (field == nullptr || field->parentWidget() != label->parentWidget() ||
          (qobject_cast<QLineEdit*>(field) == nullptr &&
           qobject_cast<QCheckBox*>(field) == nullptr))
        continue;
      const QRect f = field->geometry();
      if (f.bottom() < text.top() || f.top() > text.bottom()) continue;  // another row
      const int gap =
          f.left() > text.left() ? f.left() - text.right() - 1 : text.left() - f.right() - 1;
      EXPECT_GE(gap, 2) << field->objectName().toStdString();
    }
  }
}

TEST_F(WindowLook, OneLineCaptionsSitLevelWithTheirField) {
  // The phone rows' captions lay up to three pixels below their rows in the design, the
  // counters' captions two.
  const std::pair<const char*, const char*> captions[] = {
      {"Label4(2)", "Txtr(0)"},      {"Label4(3)", "Txtr(1)"},
      {"Label4(4)", "Txtr(2)"},      {"Label4(5)", "Txtr(3)"},
      {"Label4(6)", "Txtr(4)"},      {"Label4(7)", "Txtr(5)"},
      {"Label10", "Txtprogstart"},   {"Label35", "Txtwempfangsprobleme"},
      {"Label37", "Txtmodemerror1"}, {"Label41", "Txterr_sms_senden"},
      {"Label42", "Txtti_offset"},   {"Label44", "Txtte_offset"},
      {"Label4(15)", "CBec"},        {"Label4(18)", "CBup"},
      {"Label17(25)", "Txtdbz"},     {"Label17(0)", "Txte1"},
  };
  for (const auto& [name, field_name] : captions) {
    auto* label = kv::control<QLabel>(name);
    ASSERT_NE(label, nullptr) << name;
    const QRect text = text_rect(label);
    const QRect field = widget(field_name)->geometry();
    EXPECT_LE(std::abs((text.top() + text.bottom()) - (field.top() + field.bottom())), 2)
        << name << " text " << text.top() << ".." << text.bottom() << ", field " << field.top()
        << ".." << field.bottom();
  }
}

}  // namespace
