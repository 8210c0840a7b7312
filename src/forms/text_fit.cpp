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

// The design's box and font of a control, kept at its first fit.
constexpr const char* kDesignRect = "kvDesignRect";
constexpr const char* kDesignFont = "kvDesignFont";
constexpr const char* kDesignMargins = "kvDesignMargins";
// A label cut with an ellipsis: the text it shows.
constexpr const char* kShownText = "kvShownText";
// Marks a window that fits its texts.
constexpr const char* kFitsTexts = "kvFitsTexts";
// The most a text may shrink: half a point.
constexpr double kLeastSizeStep = 0.25;
constexpr int kSizeSteps = 2;
// The farthest a control grows, in pixels on each side.
constexpr int kMostGrowth = 160;
// The room kept free inside a frame's or a window's border, and around another control.
constexpr int kBorderRoom = 5;
constexpr int kControlRoom = 2;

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

// Whether the control, at its present box, shows its text whole without covering another
// control or passing its container's border.
bool fits_in_place(const QWidget* w, const std::vector<QRect>& others, const QRect& room) {
  if (!text_fits(w) || !room.contains(w->geometry())) return false;
  const QRect mine = qobject_cast<const QLabel*>(w) != nullptr
                         ? extent(w).needed.translated(w->pos())
                         : w->geometry();
  return std::none_of(others.begin(), others.end(),
                      [&mine](const QRect& r) { return r.intersects(mine); });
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

bool text_fits(const QWidget* control) {
  if (text_of(control).isEmpty()) return true;
  const Extent e = extent(control);
  return e.area.contains(e.needed);
}

bool text_elided(const QWidget* control) {
  return control->property(kShownText).isValid();
}

TextFit text_fit(const QWidget* control) {
  if (text_elided(control)) return TextFit::Elided;
  const QVariant design = control->property(kDesignRect);
  if (!design.isValid()) return TextFit::Design;
  if (control->geometry() != design.toRect()) return TextFit::Grown;
  if (control->font() != control->property(kDesignFont).value<QFont>()) return TextFit::Smaller;
  return TextFit::Design;
}

QString shown_tooltip(const QWidget* control) {
  if (!text_elided(control)) return control->toolTip();
  const QString own = control->toolTip();
  return own.isEmpty() ? text_of(control) : text_of(control) + QLatin1Char('\n') + own;
}

QString shown_text(const QWidget* control) {
  return text_elided(control) ? control->property(kShownText).toString() : text_of(control);
}

void fit_text(QWidget* w) {
  if (!fittable(w)) return;
  auto* label = qobject_cast<QLabel*>(w);
  if (!w->property(kDesignRect).isValid()) {
    w->setProperty(kDesignRect, w->geometry());
    w->setProperty(kDesignFont, w->font());
    w->setProperty(kDesignMargins, QVariant::fromValue(w->contentsMargins()));
  }
  const QRect design = w->property(kDesignRect).toRect();
  const QFont design_font = w->property(kDesignFont).value<QFont>();
  const auto design_margins = w->property(kDesignMargins).value<QMargins>();
  undo_elision(w);
  w->setGeometry(design);
  w->setFont(design_font);
  w->setContentsMargins(design_margins);
  if (text_of(w).isEmpty()) return;

  // The room: inside the container's border (a design box that already reaches into it keeps
  // that much), clear of the other controls and of the texts of the other labels.
  const QWidget* parent = w->parentWidget();
  const int inset =
      (qobject_cast<const QGroupBox*>(parent) != nullptr || parent->isWindow()) ? kBorderRoom : 0;
  const QRect inside = parent->rect().adjusted(inset, inset, -inset, -inset);
  const QRect room = inside.united(design);
  std::vector<QRect> others;
  std::vector<QRect> fields;  // the controls that are no label and no frame
  for (const QObject* child : parent->children()) {
    const auto* sibling = qobject_cast<const QWidget*>(child);
    if (sibling == nullptr || sibling == w || sibling->isWindow()) continue;
    const QRect r = covered(sibling);
    if (r.isEmpty()) continue;
    // A frame that the design box already reaches into (a frame drawn around the control)
    // is no obstacle; a text keeps a little room beside a field or button.
    if (qobject_cast<const QGroupBox*>(sibling) != nullptr) {
      if (!r.intersects(design)) others.push_back(r);
    } else {
      if (qobject_cast<const QLabel*>(sibling) == nullptr) fields.push_back(r);
      others.push_back(qobject_cast<const QLabel*>(sibling) != nullptr
                           ? r
                           : r.adjusted(-kControlRoom, 0, kControlRoom, 0));
    }
  }
  // A label's text keeps inside the border and clear of the fields beside it in its row: its
  // margins grow where its box reaches into them.
  auto fits_here = [&] {
    if (label != nullptr) {
      const QRect box = label->geometry();
      QMargins m = design_margins;
      m.setLeft(std::max(m.left(), inside.left() - box.left()));
      m.setRight(std::max(m.right(), box.right() - inside.right()));
      for (const QRect& f : fields) {
        // A field of the same row: the heights overlap by half the smaller one.
        const int overlap = std::min(f.bottom(), box.bottom()) - std::max(f.top(), box.top()) + 1;
        if (overlap < std::min(f.height(), box.height()) / 2) continue;
        if (f.left() > box.left())
          m.setRight(std::max(m.right(), box.right() - f.left() + 1 + kControlRoom));
        else if (f.right() < box.right())
          m.setLeft(std::max(m.left(), f.right() + 1 + kControlRoom - box.left()));
      }
      label->setContentsMargins(m);
    }
    return fits_in_place(w, others, room);
  };
  if (fits_here()) return;

  // A size up to half a point smaller.
  std::vector<QFont> fonts = {design_font};
  for (int step = 1; step <= kSizeSteps; ++step) {
    QFont smaller = design_font;
    smaller.setPointSizeF(design_font.pointSizeF() - step * kLeastSizeStep);
    fonts.push_back(smaller);
  }
  for (size_t i = 1; i < fonts.size(); ++i) {
    w->setFont(fonts[i]);
    if (fits_here()) return;
  }

  // The text stays where its alignment holds it: a top-aligned text grows downwards, a
  // centred one both ways or one; a left-aligned text to the right, then to the left.
  Qt::Alignment align = Qt::AlignCenter;
  if (label != nullptr) align = label->alignment();
  std::vector<QMargins> verticals;
  if ((align & Qt::AlignTop) != 0)
    verticals = {QMargins(0, 0, 0, 1)};
  else if ((align & Qt::AlignBottom) != 0)
    verticals = {QMargins(0, 1, 0, 0)};
  else
    verticals = {QMargins(0, 1, 0, 1), QMargins(0, 0, 0, 1), QMargins(0, 1, 0, 0)};
  const QMargins along = (align & Qt::AlignLeft) != 0    ? QMargins(0, 0, 1, 0)
                         : (align & Qt::AlignRight) != 0 ? QMargins(1, 0, 0, 0)
                                                         : QMargins(1, 0, 1, 0);
  const QMargins back = (align & Qt::AlignLeft) != 0    ? QMargins(1, 0, 0, 0)
                        : (align & Qt::AlignRight) != 0 ? QMargins(0, 0, 1, 0)
                                                        : QMargins(1, 0, 1, 0);
  std::vector<QMargins> ways = verticals;
  ways.push_back(along);
  ways.push_back(back);
  for (const QMargins& v : verticals) {
    ways.push_back(v + along);
    ways.push_back(v + back);
  }
  // The least growth, at the design's size before the smaller ones; a way that has left the
  // room is given up.
  std::vector<bool> open(ways.size(), true);
  for (int g = 1; g <= kMostGrowth; ++g) {
    for (const QFont& font : fonts) {
      w->setFont(font);
      for (size_t i = 0; i < ways.size(); ++i) {
        const QRect grown = design.marginsAdded(ways[i] * g);
        if (!open[i] || !room.contains(grown)) {
          open[i] = false;
          continue;
        }
        w->setGeometry(grown);
        if (fits_here()) return;
      }
    }
    if (std::none_of(open.begin(), open.end(), [](bool o) { return o; })) break;
  }
  // Nothing fits: the design's size, and a label shows as much of the start of its text as
  // the free room above and below it holds, with an ellipsis and the whole text as tooltip.
  w->setFont(design_font);
  QRect tallest = design;
  for (int g = 1; g <= kMostGrowth; ++g) {
    for (const QMargins& v : verticals) {
      const QRect r = design.marginsAdded(v * g);
      if (r.height() > tallest.height() && room.contains(r) &&
          std::none_of(others.begin(), others.end(),
                       [&r](const QRect& other) { return other.intersects(r); }))
        tallest = r;
    }
  }
  w->setGeometry(label != nullptr ? tallest : design);
  if (label != nullptr) {
    fits_here();  // the margins for the border
    elide(label);
  }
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
