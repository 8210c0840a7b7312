#include "forms/control_table.h"

#include <QAbstractSlider>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>
#include <stdexcept>

#include "forms/text_fit.h"

namespace kv {

QString control_name(const std::string& name, int index) {
  QString text = QString::fromStdString(name);
  if (index >= 0) text += QStringLiteral("(%1)").arg(index);
  return text;
}

namespace rows {

ControlDef place(Kind kind, const std::string& name, int index, const std::string& container,
                 int left, int top, int width, int height) {
  ControlDef d;
  d.kind = kind;
  d.name = name;
  d.index = index;
  d.container = container;
  d.left = left;
  d.top = top;
  d.width = width;
  d.height = height;
  return d;
}

ControlDef label(const std::string& name, int index, const std::string& container, int left,
                 int top, int width, int height, const std::string& caption,
                 const std::string& tooltip, unsigned style) {
  ControlDef d = place(Kind::Label, name, index, container, left, top, width, height);
  d.caption = caption;
  d.tooltip = tooltip;
  d.style = style;
  return d;
}

ControlDef text_box(const std::string& name, int index, const std::string& container, int left,
                    int top, int width, int max_chars, const std::string& tooltip,
                    const std::string& text) {
  ControlDef d = place(Kind::TextBox, name, index, container, left, top, width);
  d.max_chars = max_chars;
  d.tooltip = tooltip;
  d.caption = text;
  return d;
}

ControlDef check_box(const std::string& name, int index, const std::string& container, int left,
                     int top, const std::string& tooltip) {
  ControlDef d = place(Kind::CheckBox, name, index, container, left, top);
  d.tooltip = tooltip;
  return d;
}

ControlDef button(const std::string& name, int index, const std::string& container, int left,
                  int top, int width, int height, const std::string& caption,
                  const std::string& tooltip) {
  ControlDef d = place(Kind::Button, name, index, container, left, top, width, height);
  d.caption = caption;
  d.tooltip = tooltip;
  return d;
}

ControlDef disabled(ControlDef def) {
  def.enabled = false;
  return def;
}

ControlDef hidden(ControlDef def) {
  def.visible = false;
  return def;
}

}  // namespace rows

int twips_to_pixels(int twips) {
  // Half a pixel and more rounds up; the tables hold no negative positions.
  return twips >= 0 ? (2 * twips + 15) / 30 : -((-2 * twips + 15) / 30);
}

QRect twips_rect(int left, int top, int width, int height) {
  const int x0 = twips_to_pixels(left);
  const int y0 = twips_to_pixels(top);
  const int x1 = twips_to_pixels(left + width);
  const int y1 = twips_to_pixels(top + height);
  return {x0, y0, x1 - x0, y1 - y0};
}

CharLimitValidator::CharLimitValidator(int limit, QLineEdit* edit)
    : QValidator(edit), limit_(limit), edit_(edit), last_text_(edit->text()) {
  // The text before the change that is being validated, whoever set it.
  QObject::connect(edit, &QLineEdit::textChanged, this,
                   [this](const QString& text) { last_text_ = text; });
  // A shortened insertion replaces the box's text, which clears its modified flag and its
  // undo steps; it is still the user's edit, so the focus-loss checks must see it as one.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setModified(true); });
}

QValidator::State CharLimitValidator::validate(QString& input, int& pos) const {
  // A text that the program sets (setText leaves the box unmodified) is always taken;
  // typing may shorten a text that is longer than the limit, never lengthen it.
  const qsizetype allowed = std::max<qsizetype>(limit_, last_text_.size());
  if (limit_ <= 0 || !edit_->isModified() || input.size() <= allowed) return Acceptable;
  // The user inserted text before the cursor: what follows the cursor is the old text's
  // end. Keep the start of the insertion up to the allowed length, and the old end.
  const qsizetype tail = input.size() - pos;
  if (pos < 0 || tail < 0 || tail > allowed) return Invalid;
  const QString kept = input.left(allowed - tail) + input.right(tail);
  if (kept == last_text_) return Invalid;  // nothing of the insertion fits
  input = kept;
  pos = static_cast<int>(allowed - tail);
  return Acceptable;
}

int char_limit(const QLineEdit* edit) {
  const auto* validator = qobject_cast<const CharLimitValidator*>(edit->validator());
  return validator != nullptr ? validator->limit() : 0;
}

void set_char_limit(QLineEdit* edit, int limit) {
  const QValidator* old = edit->validator();
  edit->setValidator(limit > 0 ? new CharLimitValidator(limit, edit) : nullptr);
  if (old != nullptr && old->parent() == edit) delete old;
}

void WrapButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);
  const QRect area =
      style()->subElementRect(QStyle::SE_PushButtonContents, &option, this).adjusted(1, 0, -1, 0);
  style()->drawItemText(&painter, area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                        option.palette, isEnabled(), caption, QPalette::ButtonText);
}

QColor disabled_fill(const QColor& enabled_fill, QPalette::ColorRole role) {
  // The style draws a button's face from a quarter lighter than its colour at the top down
  // to the colour itself: a button takes a darker colour to look as dark as a box.
  return enabled_fill.darker(role == QPalette::Button ? 140 : 125);
}

QPalette window_palette(QPalette palette) {
  // Check boxes fill with Base and draw their mark in Text; buttons fill with Button.
  // A disabled one is filled darker than the window around it, so it never passes for a
  // usable white box, and its mark and caption are grey.
  const QColor window = palette.color(QPalette::Active, QPalette::Window);
  palette.setColor(QPalette::Disabled, QPalette::Base, disabled_fill(window, QPalette::Base));
  palette.setColor(QPalette::Disabled, QPalette::Button, disabled_fill(window, QPalette::Button));
  const QColor grey(120, 120, 120);
  for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, grey);
  return palette;
}

void apply_window_look(QWidget* window) {
  window->setFont(window_font(window->font()));
  window->setPalette(window_palette(window->palette()));
  fit_texts_on_show(window);
}

namespace {

// Rows of a window in pixels: half a row of the design's 360-twip grid.
constexpr int kRowTolerance = 12;
// One row of text boxes (285 twips): a taller control belongs to the row of its bottom.
constexpr int kRowHeight = 19;
// The most a caption that follows its field may lie away from it.
constexpr int kTrailingGap = 8;

bool takes_focus(const QWidget* w) {
  return (w->focusPolicy() & Qt::TabFocus) != 0;
}

// Where a control lies in the reading order: a frame by its top edge, any other control by
// the middle of its last row.
int row_anchor(const QWidget* w) {
  if (qobject_cast<const QGroupBox*>(w) != nullptr) return w->y();
  const QRect r = w->geometry();
  return r.y() + r.height() - std::min(r.height(), kRowHeight) / 2;
}

bool holds_controls(const QWidget* w) {
  for (const QObject* child : w->children())
    if (const auto* cw = qobject_cast<const QWidget*>(child);
        cw != nullptr && !cw->isWindow() && (takes_focus(cw) || holds_controls(cw)))
      return true;
  return false;
}

// A check box shows its whole box (indicator): a design box smaller than the style's
// indicator grows evenly about its middle until the indicator fits.
void make_room_for_indicator(QCheckBox* box) {
  QStyleOptionButton option;
  option.initFrom(box);
  const int width = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box);
  const int height = box->style()->pixelMetric(QStyle::PM_IndicatorHeight, &option, box);
  QRect r = box->geometry();
  const int more_width = std::max(0, width - r.width());
  const int more_height = std::max(0, height - r.height());
  r.adjust(-more_width / 2, -more_height / 2, more_width - more_width / 2,
           more_height - more_height / 2);
  box->setGeometry(r);
}

bool is_field(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) != nullptr ||
         qobject_cast<const QAbstractButton*>(w) != nullptr ||
         qobject_cast<const QAbstractSlider*>(w) != nullptr;
}

// Keeps the name that assistive tools read for a control without a caption of its own or
// beside it: its tooltip, which the text tables may change, else the table's name.
class AccessibleNames final : public QObject {
 public:
  using QObject::QObject;

  void keep(QWidget* w, const QString& fallback) {
    fallbacks_.insert(w, fallback);
    update(w);
    w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTipChange)
      if (auto* w = qobject_cast<QWidget*>(watched)) update(w);
    return false;
  }

 private:
  void update(QWidget* w) {
    w->setAccessibleName(w->toolTip().isEmpty() ? fallbacks_.value(w) : w->toolTip());
  }

  QHash<QWidget*, QString> fallbacks_;
};

}  // namespace

// The keys of a window built from tables. Key presses that no control took reach the window;
// here they are held before the dialog's own handling, which would click a default button
// on Enter and close the window on Escape.
class WindowKeys final : public QObject {
 public:
  explicit WindowKeys(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QStringLiteral("kv_window_keys"));
    window->installEventFilter(this);
  }

  void enter_clicks(QLineEdit* box, QPushButton* button) { enter_buttons_.insert(box, button); }
  void keys_to_window() { to_window_ = true; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != window_ || event->type() != QEvent::KeyPress || to_window_) return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Escape:
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        // A command button that has the focus and did not take the key itself.
        QWidget* focus = window_->window()->focusWidget();
        QPushButton* button = qobject_cast<QPushButton*>(focus);
        if (button == nullptr) button = enter_buttons_.value(focus);
        if (button != nullptr && button->isEnabled() && !button->isHidden()) button->click();
        return true;
      }
      default:
        return false;
    }
  }

 private:
  QWidget* window_;
  QHash<QWidget*, QPointer<QPushButton>> enter_buttons_;
  bool to_window_ = false;
};

QWidgetList reading_order(QWidget* container) {
  QWidgetList items;
  for (QObject* child : container->children())
    if (auto* w = qobject_cast<QWidget*>(child);
        w != nullptr && !w->isWindow() && (takes_focus(w) || holds_controls(w)))
      items.append(w);
  std::stable_sort(items.begin(), items.end(), [](const QWidget* a, const QWidget* b) {
    return row_anchor(a) < row_anchor(b);
  });
  // Rows: each starts at the first item not within the tolerance of the row's start.
  QWidgetList order;
  for (qsizetype first = 0; first < items.size();) {
    qsizetype end = first + 1;
    while (end < items.size() && row_anchor(items[end]) - row_anchor(items[first]) <= kRowTolerance)
      ++end;
    QWidgetList row = items.mid(first, end - first);
    std::stable_sort(row.begin(), row.end(),
                     [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
    for (QWidget* w : row) {
      if (takes_focus(w))
        order.append(w);
      else
        order.append(reading_order(w));
    }
    first = end;
  }
  return order;
}

void set_tab_order(const QWidgetList& widgets) {
  for (qsizetype i = 1; i < widgets.size(); ++i) QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

QPixmap lamp_pixmap(bool lit) {
  QPixmap pixmap(20, 20);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QColor base = lit ? QColor(0, 190, 0) : QColor(210, 0, 0);
  QRadialGradient gradient(QPointF(7.5, 7.0), 10.0);
  gradient.setColorAt(0.0, base.lighter(170));
  gradient.setColorAt(0.6, base);
  gradient.setColorAt(1.0, base.darker(150));
  painter.setBrush(gradient);
  painter.setPen(QPen(base.darker(200), 1.0));
  painter.drawEllipse(QRectF(2.5, 2.5, 15.0, 15.0));
  return pixmap;
}

QRect design_rect(const ControlDef& def) {
  int width = def.width;
  int height = def.height;
  switch (def.kind) {
    case Kind::CheckBox:  // every check box is a 255 by 255 square
      if (width == 0) width = 255;
      if (height == 0) height = 255;
      break;
    case Kind::TextBox:  // text boxes are 285 high
      if (height == 0) height = 285;
      break;
    case Kind::Lamp:
      if (width == 0) width = 300;
      if (height == 0) height = 300;
      break;
    case Kind::Label:  // one line of the normal font
      if (height == 0) height = 255;
      break;
    default:
      break;
  }
  return twips_rect(def.left, def.top, width, height);
}

ControlBuilder::ControlBuilder(QWidget* root) : root_(root) {
  apply_window_look(root->window());
  // One set of key rules per window, however many builders fill it.
  keys_ = static_cast<WindowKeys*>(
      root->findChild<QObject*>(QStringLiteral("kv_window_keys"), Qt::FindDirectChildrenOnly));
  if (keys_ == nullptr) keys_ = new WindowKeys(root);
}

void ControlBuilder::enter_clicks(QLineEdit* box, QPushButton* button) {
  keys_->enter_clicks(box, button);
}

void ControlBuilder::keys_to_window() {
  keys_->keys_to_window();
}

void ControlBuilder::add_container(const QString& name, QWidget* container, QPoint origin) {
  add(container);
  if (container->objectName().isEmpty()) container->setObjectName(name);
  origins_.insert(name, origin);
}

void ControlBuilder::add(QObject* object) {
  const QString name = object->objectName();
  if (name.isEmpty() || controls_.contains(name))
    throw std::logic_error("control without name or named twice: " + name.toStdString());
  controls_.insert(name, object);
}

void ControlBuilder::build(const std::vector<ControlDef>& defs) {
  for (const ControlDef& def : defs) {
    QWidget* parent = root_;
    QPoint origin;
    if (!def.container.empty()) {
      const QString container = QString::fromStdString(def.container);
      parent = qobject_cast<QWidget*>(controls_.value(container));
      if (parent == nullptr)
        throw std::logic_error("unknown container " + def.container + " of " + def.name);
      origin = origins_.value(container);
    }
    QWidget* widget = make(def, parent);
    widget->setObjectName(control_name(def.name, def.index));
    widget->setGeometry(design_rect(def).translated(origin));
    if (!def.tooltip.empty()) widget->setToolTip(QString::fromStdString(def.tooltip));
    if (!def.enabled) widget->setEnabled(false);
    if (!def.visible) widget->setHidden(true);
    if ((def.style & kBold) != 0) widget->setFont(window_font(9.75, true));
    if (def.kind == Kind::CheckBox) make_room_for_indicator(static_cast<QCheckBox*>(widget));
    if ((def.style & kGrey) != 0) {
      QPalette palette = widget->palette();
      palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
      widget->setPalette(palette);
    }
    add(widget);
    built_.push_back({widget, def.kind, QString::fromStdString(def.accessible_name)});
    if (def.kind == Kind::Frame) origins_.insert(widget->objectName(), QPoint());
  }
}

ControlBuilder::~ControlBuilder() {
  finish();
}

void ControlBuilder::finish() {
  if (finished_) return;
  finished_ = true;
  std::vector<QLabel*> labels;
  std::vector<QWidget*> fields;
  for (const Built& b : built_) {
    if (b.kind == Kind::Label) labels.push_back(static_cast<QLabel*>(b.widget));
    if (is_field(b.widget)) fields.push_back(b.widget);
  }
  find_buddies(labels, fields);
  centre_captions_on_their_rows(labels);
  name_for_assistive_tools(labels);
}

// The field a caption names: the nearest usable one after it in its row, or, for a caption
// with none after it, the field that it directly follows. Fields disabled by the design for
// good (the entry numbers of the phone rows) are nobody's buddy.
void ControlBuilder::find_buddies(const std::vector<QLabel*>& labels,
                                  const std::vector<QWidget*>& fields) {
  auto candidates = [&fields](const QLabel* label) {
    std::vector<QWidget*> found;
    for (QWidget* f : fields)
      if (f->parentWidget() == label->parentWidget() && f->isEnabled() &&
          same_row(label->geometry(), f->geometry()))
        found.push_back(f);
    return found;
  };
  for (QLabel* label : labels) {
    QWidget* buddy = nullptr;
    for (QWidget* f : candidates(label))
      if (f->x() > label->x() && (buddy == nullptr || f->x() < buddy->x())) buddy = f;
    if (buddy != nullptr) label->setBuddy(buddy);
  }
  for (QLabel* label : labels) {
    if (label->buddy() != nullptr) continue;
    for (QWidget* f : candidates(label)) {
      const int gap = label->x() - (f->x() + f->width());
      const bool named = std::any_of(labels.begin(), labels.end(),
                                     [f](const QLabel* l) { return l->buddy() == f; });
      if (gap >= -1 && gap <= kTrailingGap && !named) {
        label->setBuddy(f);
        break;
      }
    }
  }
}

// A caption of one line sits centred on its field's row, whatever its design top. One line
// as the caption wraps: a single word wider than its box is still one line, which the text
// fit makes room for beside it.
void ControlBuilder::centre_captions_on_their_rows(const std::vector<QLabel*>& labels) {
  for (QLabel* label : labels) {
    const QWidget* buddy = label->buddy();
    if (buddy == nullptr) continue;
    const QFontMetrics metrics(label->font());
    const QRect area = label->contentsRect();
    if (metrics.boundingRect(area, Qt::TextWordWrap, label->text()).height() >
        metrics.boundingRect(area, Qt::TextSingleLine, label->text()).height())
      continue;
    QRect r = label->geometry();
    r.moveTop(buddy->y() + (buddy->height() - r.height()) / 2);
    label->setGeometry(r);
    label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
  }
}

// Names for assistive tools. A label reads its text, a button its caption; a field with a
// caption beside it reads that caption (the toolkit follows the buddy); the others their
// tooltip or the table's name.
void ControlBuilder::name_for_assistive_tools(const std::vector<QLabel*>& labels) {
  auto* names = new AccessibleNames(root_);
  for (const Built& b : built_) {
    if (b.kind == Kind::Frame || b.kind == Kind::Label || b.kind == Kind::Picture) continue;
    const auto* button = qobject_cast<const QAbstractButton*>(b.widget);
    if (button != nullptr && !button->text().isEmpty()) continue;
    const bool captioned = std::any_of(labels.begin(), labels.end(),
                                       [&b](const QLabel* l) { return l->buddy() == b.widget; });
    if (!captioned) names->keep(b.widget, b.accessible_name);
  }
}

QWidget* ControlBuilder::make(const ControlDef& def, QWidget* parent) {
  const QString caption = QString::fromStdString(def.caption);
  switch (def.kind) {
    case Kind::Frame:
      return new QGroupBox(parent);
    case Kind::Label: {
      auto* label = new QLabel(parent);
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(true);
      const Qt::Alignment across = (def.style & kCentred) != 0 ? Qt::AlignHCenter
                                   : (def.style & kRight) != 0 ? Qt::AlignRight
                                                               : Qt::AlignLeft;
      label->setAlignment(across | ((def.style & kMiddle) != 0 ? Qt::AlignVCenter : Qt::AlignTop));
      label->setText(caption);
      return label;
    }
    case Kind::TextBox: {
      auto* edit = new QLineEdit(parent);
      edit->setText(caption);
      set_char_limit(edit, def.max_chars);
      return edit;
    }
    case Kind::CheckBox: {
      auto* box = new QCheckBox(parent);
      box->setChecked(def.value != 0);
      return box;
    }
    case Kind::Button: {
      auto* button = new WrapButton(caption, parent);
      // A button in a dialog is auto-default unless told otherwise: it would take Enter
      // itself and become the dialog's default button with the focus, drawn with the
      // default frame. No button of these windows is a default button; the window's keys
      // (WindowKeys) alone decide what Enter does.
      button->setAutoDefault(false);
      return button;
    }
    case Kind::Picture:
      return new QLabel(parent);
    case Kind::Lamp: {
      auto* lamp = new QLabel(parent);
      lamp->setPixmap(lamp_pixmap(def.value != 0));
      lamp->setAlignment(Qt::AlignCenter);
      return lamp;
    }
    case Kind::VScrollBar: {
      auto* bar = new QScrollBar(Qt::Vertical, parent);
      bar->setRange(def.minimum, def.maximum);
      bar->setSingleStep(1);
      bar->setPageStep(def.large_change);
      bar->setValue(def.value);
      // Paged by the keyboard too: arrow keys by the small change, page keys by the large.
      bar->setFocusPolicy(Qt::StrongFocus);
      return bar;
    }
  }
  throw std::logic_error("unknown control kind of " + def.name);
}

}  // namespace kv
