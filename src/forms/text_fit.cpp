#include "forms/text_fit.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QToolTip>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace kv {
namespace {

// The design's box, font and margins of a control, kept at its first fit.
constexpr const char* kDesignRect = "kvDesignRect";
constexpr const char* kDesignFont = "kvDesignFont";
constexpr const char* kDesignMargins = "kvDesignMargins";
// A label cut with an ellipsis: the text it shows.
constexpr const char* kShownText = "kvShownText";
// A label's or button's text: the size it needs on its own, and the size its column gives
// it.
constexpr const char* kOwnSize = "kvOwnSize";
constexpr const char* kColumnSize = "kvColumnSize";
// A label's or button's text that stands in for its caption for a while.
constexpr const char* kStandInText = "kvStandInText";
// Marks a window that fits its texts.
constexpr const char* kFitsTexts = "kvFitsTexts";
// The most a text may shrink: half a point.
constexpr double kLeastSizeStep = 0.25;
constexpr int kSizeSteps = 2;
// The farthest a control grows, in pixels on each side.
constexpr int kMostGrowth = 160;
// A caption's room: its text keeps this far inside the border of its frame or window, and
// this far from the fields and buttons beside it in its row; a grown control keeps the field
// room from every field and button.
constexpr int kBorderRoom = 5;
constexpr int kFieldRoom = 4;

int label_flags(const QLabel* label) {
  return int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
}

QRect button_area(const QPushButton* button) {
  // Where the button draws its caption, clear of its rounded border.
  QStyleOptionButton option;
  option.initFrom(button);
  return button->style()
      ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
      .adjusted(1, 0, -1, 0)
      .intersected(button->rect().adjusted(4, 2, -4, -2));
}

QRect check_box_area(const QCheckBox* box) {
  QStyleOptionButton option;
  option.initFrom(box);
  option.text = box->text();
  return box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
}

// What the control's text takes and what it has, in the control's coordinates.
struct Extent {
  QRect needed, area;
};

Extent extent(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    const QRect area = label->contentsRect();
    return {QFontMetrics(label->font()).boundingRect(area, label_flags(label), label->text()),
            area};
  }
  if (const auto* button = qobject_cast<const QPushButton*>(w)) {
    const QRect area = button_area(button);
    return {QFontMetrics(button->font())
                .boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                              button->text()),
            area};
  }
  if (const auto* box = qobject_cast<const QCheckBox*>(w)) {
    const QRect area = check_box_area(box);
    return {QFontMetrics(box->font())
                .boundingRect(area, Qt::AlignVCenter | Qt::TextShowMnemonic, box->text()),
            area};
  }
  return {};
}

QString text_of(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  return {};
}

bool fittable(const QWidget* w) {
  // A control placed by a layout (a status bar's panels, a message box) is the layout's.
  return !w->isWindow() && !w->objectName().isEmpty() && w->parentWidget()->layout() == nullptr &&
         (qobject_cast<const QLabel*>(w) != nullptr ||
          qobject_cast<const QPushButton*>(w) != nullptr ||
          qobject_cast<const QCheckBox*>(w) != nullptr);
}

// What a neighbour covers in its container: a label its text, any other control its box.
QRect covered(const QWidget* w) {
  if (const auto* label = qobject_cast<const QLabel*>(w)) {
    if (label->text().isEmpty()) return label->pixmap().isNull() ? QRect() : label->geometry();
    // What it shows of its text: a text cut by its box ends at the box.
    return extent(label).needed.translated(label->pos()).intersected(label->geometry());
  }
  return w->geometry();
}

// The longest start of the text that, with an ellipsis, fits the label as it wraps.
QString elided(const QLabel* label) {
  const QString text = label->text();
  const QRect area = label->contentsRect();
  const QFontMetrics metrics(label->font());
  auto candidate = [&text](qsizetype n) { return text.left(n).trimmed() + QChar(0x2026); };
  auto fits = [&](qsizetype n) {
    return area.contains(metrics.boundingRect(area, label_flags(label), candidate(n)));
  };
  qsizetype low = 0, high = text.size();
  while (low < high) {
    const qsizetype middle = (low + high + 1) / 2;
    if (fits(middle))
      low = middle;
    else
      high = middle - 1;
  }
  return candidate(low);
}

// Paints a cut label's shown text in place of its own, and shows its whole text as tooltip.
class ElidedPaint final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* label = qobject_cast<QLabel*>(watched);
    if (label == nullptr || !text_elided(label)) return false;
    if (event->type() == QEvent::ToolTip) {
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), shown_tooltip(label), label);
      return true;
    }
    if (event->type() != QEvent::Paint) return false;
    QPainter painter(label);
    label->style()->drawItemText(&painter, label->contentsRect(), label_flags(label),
                                 label->palette(), label->isEnabled(), shown_text(label),
                                 label->foregroundRole());
    return true;
  }
};

void undo_elision(QWidget* w) {
  if (!text_elided(w)) return;
  w->setProperty(kShownText, QVariant());
  w->update();
}

void elide(QLabel* label) {
  static const char* const kFilter = "kvElidedPaint";
  if (!label->property(kFilter).toBool()) {
    label->setProperty(kFilter, true);
    label->installEventFilter(new ElidedPaint(label));
  }
  label->setProperty(kShownText, elided(label));
  label->update();
}

void fit_when_changed(QWidget* part);

class ShowFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* w = qobject_cast<QWidget*>(watched); w != nullptr) fit_when_changed(w);
    return false;
  }
};

}  // namespace

bool text_fits_control(const QWidget* control) {
  if (text_of(control).isEmpty()) return true;
  const Extent e = extent(control);
  return e.area.contains(e.needed);
}

bool text_elided(const QWidget* control) {
  return control->property(kShownText).isValid();
}

FitOutcome fit_outcome(const QWidget* control) {
  if (text_elided(control)) return FitOutcome::Elided;
  const QVariant design = control->property(kDesignRect);
  if (!design.isValid()) return FitOutcome::Design;
  if (control->geometry() != design.toRect()) return FitOutcome::Grown;
  if (control->font() != control->property(kDesignFont).value<QFont>()) return FitOutcome::Smaller;
  return FitOutcome::Design;
}

QRect design_box(const QWidget* control) {
  const QVariant design = control->property(kDesignRect);
  return design.isValid() ? design.toRect() : control->geometry();
}

bool same_row(const QRect& a, const QRect& b) {
  const int overlap = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) + 1;
  return overlap >= std::min(a.height(), b.height()) / 2;
}

QString shown_tooltip(const QWidget* control) {
  if (!text_elided(control)) return control->toolTip();
  const QString own = control->toolTip();
  return own.isEmpty() ? text_of(control) : text_of(control) + QLatin1Char('\n') + own;
}

QString shown_text(const QWidget* control) {
  return text_elided(control) ? control->property(kShownText).toString() : text_of(control);
}

namespace {

QFont design_font(const QWidget* w) {
  const QVariant font = w->property(kDesignFont);
  return font.isValid() ? font.value<QFont>() : w->font();
}

// Keeps the design's box, font and margins at a control's first fit.
void remember_design(QWidget* w) {
  if (w->property(kDesignRect).isValid()) return;
  w->setProperty(kDesignRect, w->geometry());
  w->setProperty(kDesignFont, w->font());
  w->setProperty(kDesignMargins, QVariant::fromValue(w->contentsMargins()));
}

// Where a control's text may go in its container, and what lies around it.
struct Room {
  QRect design;               // the control's design box
  QMargins design_margins;    // a label's design margins
  QRect inside;               // the container less its border room
  QRect bounds;               // where the control may lie: inside, or as far as the design
                              // box already reaches into the border
  std::vector<QRect> others;  // what the other controls cover, fields with their room
  std::vector<QRect> fields;  // the controls that are no label and no frame
};

// The obstacles: the other shown controls and the texts of the other shown labels.
Room room_of(const QWidget* w) {
  Room r;
  r.design = w->property(kDesignRect).toRect();
  r.design_margins = w->property(kDesignMargins).value<QMargins>();
  const QWidget* parent = w->parentWidget();
  const int inset =
      (qobject_cast<const QGroupBox*>(parent) != nullptr || parent->isWindow()) ? kBorderRoom : 0;
  r.inside = parent->rect().adjusted(inset, inset, -inset, -inset);
  r.bounds = r.inside.united(r.design);
  for (const QObject* child : parent->children()) {
    const auto* sibling = qobject_cast<const QWidget*>(child);
    // A hidden control covers nothing, whatever it holds (a picture kept for later).
    if (sibling == nullptr || sibling == w || sibling->isWindow() || sibling->isHidden()) continue;
    const QRect covers = covered(sibling);
    if (covers.isEmpty()) continue;
    // A frame that the design box already reaches into (a frame drawn around the control)
    // is no obstacle.
    if (qobject_cast<const QGroupBox*>(sibling) != nullptr) {
      if (!covers.intersects(r.design)) r.others.push_back(covers);
    } else if (qobject_cast<const QLabel*>(sibling) != nullptr) {
      r.others.push_back(covers);
    } else {
      r.fields.push_back(covers);
      r.others.push_back(covers.adjusted(-kFieldRoom, 0, kFieldRoom, 0));
    }
  }
  return r;
}

// The caption rule: the margins that keep a label's text, in a box at `box`, inside the
// border room and the field room of the fields in its row; the design's margins at least.
QMargins caption_margins(const QRect& box, const Room& r) {
  QMargins m = r.design_margins;
  m.setLeft(std::max(m.left(), r.inside.left() - box.left()));
  m.setRight(std::max(m.right(), box.right() - r.inside.right()));
  for (const QRect& f : r.fields) {
    if (!same_row(f, box)) continue;
    if (f.left() > box.left())
      m.setRight(std::max(m.right(), box.right() - f.left() + 1 + kFieldRoom));
    else if (f.right() < box.right())
      m.setLeft(std::max(m.left(), f.right() + 1 + kFieldRoom - box.left()));
  }
  return m;
}

// Whether the control, at its present box and font, shows its text whole by the caption
// rule, without covering another control or leaving its bounds.
bool fits_here(QWidget* w, const Room& r) {
  auto* label = qobject_cast<QLabel*>(w);
  if (label != nullptr) label->setContentsMargins(caption_margins(label->geometry(), r));
  if (!text_fits_control(w) || !r.bounds.contains(w->geometry())) return false;
  const QRect mine = label != nullptr ? extent(w).needed.translated(w->pos()) : w->geometry();
  return std::none_of(r.others.begin(), r.others.end(),
                      [&mine](const QRect& other) { return other.intersects(mine); });
}

// The sizes a control may take, largest first: from `largest` down to half a point below
// the design's size.
std::vector<QFont> sizes(const QFont& design, double largest) {
  std::vector<QFont> fonts;
  for (int step = 0; step <= kSizeSteps; ++step) {
    const double size = design.pointSizeF() - step * kLeastSizeStep;
    if (size > largest) continue;
    QFont font = design;
    font.setPointSizeF(size);
    fonts.push_back(font);
  }
  return fonts;
}

// First step: the design's box, at the sizes in their order.
bool fit_in_design_box(QWidget* w, const std::vector<QFont>& fonts, const Room& r) {
  for (const QFont& font : fonts) {
    w->setFont(font);
    if (fits_here(w, r)) return true;
  }
  return false;
}

// The ways a box may grow, by one pixel, as the text's alignment holds it: a top-aligned
// text grows downwards, a centred one both ways or one; a left-aligned text to the right,
// then to the left. The vertical ways come first.
struct Ways {
  std::vector<QMargins> vertical, all;
};

Ways growth_ways(Qt::Alignment align) {
  Ways ways;
  if ((align & Qt::AlignTop) != 0)
    ways.vertical = {QMargins(0, 0, 0, 1)};
  else if ((align & Qt::AlignBottom) != 0)
    ways.vertical = {QMargins(0, 1, 0, 0)};
  else
    ways.vertical = {QMargins(0, 1, 0, 1), QMargins(0, 0, 0, 1), QMargins(0, 1, 0, 0)};
  const QMargins along = (align & Qt::AlignLeft) != 0    ? QMargins(0, 0, 1, 0)
                         : (align & Qt::AlignRight) != 0 ? QMargins(1, 0, 0, 0)
                                                         : QMargins(1, 0, 1, 0);
  const QMargins back = (align & Qt::AlignLeft) != 0    ? QMargins(1, 0, 0, 0)
                        : (align & Qt::AlignRight) != 0 ? QMargins(0, 0, 1, 0)
                                                        : QMargins(1, 0, 1, 0);
  ways.all = ways.vertical;
  ways.all.push_back(along);
  ways.all.push_back(back);
  for (const QMargins& v : ways.vertical) {
    ways.all.push_back(v + along);
    ways.all.push_back(v + back);
  }
  return ways;
}

Qt::Alignment alignment_of(const QWidget* w) {
  const auto* label = qobject_cast<const QLabel*>(w);
  return label != nullptr ? label->alignment() : Qt::Alignment(Qt::AlignCenter);
}

// Second step: the least growth into free room, at the larger sizes first; a way that has
// left the bounds is given up.
bool fit_by_growth(QWidget* w, const std::vector<QFont>& fonts, const Room& r) {
  const std::vector<QMargins> ways = growth_ways(alignment_of(w)).all;
  std::vector<bool> open(ways.size(), true);
  for (int g = 1; g <= kMostGrowth; ++g) {
    for (const QFont& font : fonts) {
      w->setFont(font);
      for (size_t i = 0; i < ways.size(); ++i) {
        const QRect grown = r.design.marginsAdded(ways[i] * g);
        if (!open[i] || !r.bounds.contains(grown)) {
          open[i] = false;
          continue;
        }
        w->setGeometry(grown);
        if (fits_here(w, r)) return true;
      }
    }
    if (std::none_of(open.begin(), open.end(), [](bool o) { return o; })) break;
  }
  return false;
}

// The last resort: the design's box at the largest size, and a label shows as much of the
// start of its text as the free room above and below it holds, with an ellipsis and the
// whole text as tooltip.
void show_start_of_text(QWidget* w, const QFont& font, const Room& r) {
  w->setFont(font);
  auto* label = qobject_cast<QLabel*>(w);
  if (label == nullptr) {
    w->setGeometry(r.design);
    return;
  }
  QRect tallest = r.design;
  for (int g = 1; g <= kMostGrowth; ++g) {
    for (const QMargins& v : growth_ways(label->alignment()).vertical) {
      const QRect grown = r.design.marginsAdded(v * g);
      if (grown.height() > tallest.height() && r.bounds.contains(grown) &&
          std::none_of(r.others.begin(), r.others.end(),
                       [&grown](const QRect& other) { return other.intersects(grown); }))
        tallest = grown;
    }
  }
  label->setGeometry(tallest);
  label->setContentsMargins(caption_margins(tallest, r));
  elide(label);
}

// Fits one control from its design's box and font, at most at the size `largest`. Returns
// the size that its text needs: the size it shows at, or the design's size where no size
// helped and the last resort cut it.
double fit_control(QWidget* w, double largest) {
  remember_design(w);
  const QFont font = design_font(w);
  undo_elision(w);
  w->setGeometry(w->property(kDesignRect).toRect());
  w->setFont(font);
  w->setContentsMargins(w->property(kDesignMargins).value<QMargins>());
  if (text_of(w).isEmpty()) return font.pointSizeF();
  const Room r = room_of(w);
  const std::vector<QFont> fonts = sizes(font, largest);
  if (fit_in_design_box(w, fonts, r) || fit_by_growth(w, fonts, r)) return w->font().pointSizeF();
  // The ellipsis is for a text too long for its box: a label whose text fits the box that the
  // design gave it keeps that box, whatever the design lets reach into it.
  if (qobject_cast<QLabel*>(w) != nullptr) {
    Room alone = r;
    alone.others.clear();
    w->setGeometry(r.design);
    if (fit_in_design_box(w, fonts, alone)) return w->font().pointSizeF();
  }
  show_start_of_text(w, fonts.front(), r);
  return font.pointSizeF();
}

// Whether two controls are of one kind for a column: labels with labels, buttons with
// buttons.
bool same_kind(const QWidget* a, const QWidget* b) {
  return (qobject_cast<const QLabel*>(a) != nullptr) ==
             (qobject_cast<const QLabel*>(b) != nullptr) &&
         (qobject_cast<const QPushButton*>(a) != nullptr) ==
             (qobject_cast<const QPushButton*>(b) != nullptr);
}

// The controls of a label's or button's column, the control among them: the labels (or the
// buttons) of its container that the design gives the same left edge and width, font and
// alignment across, which the design tables give the captions and the commands of one
// column. (The builder sets a one-line caption's alignment down to its row, so that
// alignment does not count.)
std::vector<QWidget*> column_of(QWidget* control) {
  const QRect box = design_box(control);
  const QFont font = design_font(control);
  const auto across = [](const QWidget* w) { return alignment_of(w) & Qt::AlignHorizontal_Mask; };
  std::vector<QWidget*> column;
  for (QObject* child : control->parentWidget()->children()) {
    auto* other = qobject_cast<QWidget*>(child);
    if (other == nullptr || !fittable(other) || !same_kind(other, control)) continue;
    const QRect other_box = design_box(other);
    if (other == control || (other_box.left() == box.left() && other_box.width() == box.width() &&
                             across(other) == across(control) && design_font(other) == font))
      column.push_back(other);
  }
  return column;
}

bool shows_stand_in(const QWidget* control) {
  const QVariant stand_in = control->property(kStandInText);
  return stand_in.isValid() && stand_in.toString() == text_of(control);
}

// Fits a label or button, then gives its column one size: the smallest that a control of the
// column needs on its own. The others are fitted again when that size changes. A text that
// stands in for a caption takes the column's size and leaves the need of the caption in
// place: the column does not change for the length of an operation.
void fit_in_column(QWidget* control) {
  if (shows_stand_in(control)) {
    const QVariant given = control->property(kColumnSize);
    fit_control(control, given.isValid() ? given.toDouble() : design_font(control).pointSizeF());
    return;
  }
  const double own = fit_control(control, design_font(control).pointSizeF());
  control->setProperty(kOwnSize, text_of(control).isEmpty() ? QVariant() : QVariant(own));
  const std::vector<QWidget*> column = column_of(control);
  double size = design_font(control).pointSizeF();
  for (const QWidget* w : column)
    if (const QVariant needs = w->property(kOwnSize); needs.isValid())
      size = std::min(size, needs.toDouble());
  for (QWidget* w : column) {
    const QVariant given = w->property(kColumnSize);
    const double current = w == control ? own : given.isValid() ? given.toDouble() : 0.0;
    if (current != size && !text_of(w).isEmpty()) fit_control(w, size);
    w->setProperty(kColumnSize, size);
  }
}

}  // namespace

void fit_text(QWidget* w) {
  if (!fittable(w)) return;
  if (qobject_cast<QCheckBox*>(w) != nullptr)
    fit_control(w, design_font(w).pointSizeF());
  else
    fit_in_column(w);
}

namespace {

bool set_text(QWidget* control, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(control))
    label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(control))
    button->setText(text);
  else
    return false;
  return true;
}

}  // namespace

bool set_control_text(QWidget* control, const QString& text) {
  if (!set_text(control, text)) return false;
  // A caption ends the text that stood in for the one before, also when it reads the same.
  control->setProperty(kStandInText, QVariant());
  // A hidden window fits its texts when it is shown.
  if (control->window()->isVisible()) fit_text(control);
  return true;
}

bool set_stand_in_text(QWidget* control, const QString& text) {
  if (qobject_cast<QLabel*>(control) == nullptr && qobject_cast<QPushButton*>(control) == nullptr)
    return set_control_text(control, text);
  set_text(control, text);
  control->setProperty(kStandInText, text);
  if (control->window()->isVisible()) fit_text(control);
  return true;
}

namespace {

// A window is fitted in parts: the window itself, and each tab page on its own, which is
// fitted when its tab is chosen rather than with the window. A control's fit reads
// only its container and the controls beside it, so the parts do not depend on each other.
bool is_tab_page(const QWidget* w) {
  return qobject_cast<const QStackedWidget*>(w->parentWidget()) != nullptr;
}

// The controls of a part in the order of findChildren, without those of the windows and
// tab pages inside it; the tab pages into `pages`.
void collect(QWidget* part, std::vector<QWidget*>& controls, std::vector<QWidget*>& pages) {
  for (QObject* child : part->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w == nullptr || w->isWindow()) continue;
    if (is_tab_page(w)) {
      pages.push_back(w);
      continue;
    }
    controls.push_back(w);
    collect(w, controls, pages);
  }
}

// What a part's fit reads, as it was when the part was last fitted: every control's box and
// shown state, every label's and button's text, font and text layout, and the part's own
// size and font. A part whose state still equals it needs no new fit.
constexpr const char* kFittedState = "kvFittedState";
// While fits are held, a window that is shown or given new texts is fitted when the hold ends.
int held_fits = 0;

size_t fit_state(const QWidget* part, const std::vector<QWidget*>& controls) {
  size_t h = qHashMulti(0, part->size().width(), part->size().height(), part->font());
  for (const QWidget* w : controls) {
    const QRect r = w->geometry();
    h = qHashMulti(h, r.x(), r.y(), r.width(), r.height(), w->isHidden());
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
      const QMargins m = label->contentsMargins();
      h = qHashMulti(h, label->text(), label->font(), int(label->alignment()), label->wordWrap(),
                     label->pixmap().cacheKey(), m.left(), m.top(), m.right(), m.bottom());
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
      h = qHashMulti(h, button->text(), button->font());
    }
  }
  return h;
}

bool fits_its_texts(const QWidget* window) {
  return window->property(kFitsTexts).toBool();
}

void watch_showing(QWidget* w) {
  if (fits_its_texts(w)) return;
  w->setProperty(kFitsTexts, true);
  w->installEventFilter(new ShowFilter(w));
}

// Fits a part (every time, or only when it changed since its last fit) and the tab pages in
// it (all, or only the shown ones: a hidden page is fitted when its tab is chosen).
void fit_part(QWidget* part, bool only_changed, bool only_shown) {
  std::vector<QWidget*> controls, pages;
  collect(part, controls, pages);
  const QVariant fitted = part->property(kFittedState);
  if (!only_changed || !fitted.isValid() ||
      fitted.value<qulonglong>() != fit_state(part, controls)) {
    for (QWidget* w : controls) fit_text(w);
    part->setProperty(kFittedState, qulonglong(fit_state(part, controls)));
  }
  for (QWidget* page : pages) {
    watch_showing(page);
    if (!only_shown || page->isVisible()) fit_part(page, only_changed, only_shown);
  }
}

// Fits the shown parts of a window or the shown tab page that changed since their last fit.
void fit_when_changed(QWidget* part) {
  if (held_fits == 0) fit_part(part, true, true);  // else when the hold ends
}

void fit_shown_windows() {
  for (QWidget* window : QApplication::topLevelWidgets())
    if (fits_its_texts(window) && window->isVisible()) fit_when_changed(window);
}

}  // namespace

void fit_texts(QWidget* window) {
  fit_part(window, false, false);
}

void fit_texts_of_all_windows() {
  // A hidden window is fitted when it is shown, a hidden tab page when its tab is chosen.
  fit_shown_windows();
}

void fit_texts_on_show(QWidget* window) {
  if (fits_its_texts(window)) return;
  watch_showing(window);
  if (window->isVisible()) fit_when_changed(window);
}

TextFitsHeld::TextFitsHeld() {
  ++held_fits;
}

TextFitsHeld::~TextFitsHeld() {
  if (--held_fits == 0) fit_shown_windows();
}

}  // namespace kv
