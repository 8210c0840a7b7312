#include "forms/control_table.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <stdexcept>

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
    : QValidator(edit), limit_(limit), edit_(edit), last_length_(edit->text().size()) {
  // The length of the text before the change that is being validated, whoever set it.
  QObject::connect(edit, &QLineEdit::textChanged, this,
                   [this](const QString& text) { last_length_ = text.size(); });
}

QValidator::State CharLimitValidator::validate(QString& input, int&) const {
  // A text that the program sets (setText leaves the box unmodified) is always taken;
  // typing may shorten a text that is longer than the limit, never lengthen it.
  if (limit_ <= 0 || !edit_->isModified() || input.size() <= limit_ || input.size() <= last_length_)
    return Acceptable;
  return Invalid;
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
    if ((def.style & kBold) != 0) {
      QFont font = widget->font();
      font.setPointSizeF(9.75);
      font.setBold(true);
      widget->setFont(font);
    }
    if ((def.style & kGrey) != 0) {
      QPalette palette = widget->palette();
      palette.setColor(QPalette::WindowText, QColor(128, 128, 128));
      widget->setPalette(palette);
    }
    add(widget);
    if (def.kind == Kind::Frame) origins_.insert(widget->objectName(), QPoint());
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
      label->setAlignment(((def.style & kCentred) != 0 ? Qt::AlignHCenter : Qt::AlignLeft) |
                          ((def.style & kMiddle) != 0 ? Qt::AlignVCenter : Qt::AlignTop));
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
      return bar;
    }
  }
  throw std::logic_error("unknown control kind of " + def.name);
}

}  // namespace kv
