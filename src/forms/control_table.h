#pragma once
// The windows are described control by control in data tables (kind, system name,
// array index, container, position and size in twips, design caption and tooltip,
// character limit, design enabled, visible and value) and built from them in code.
// Every control's objectName is its system name, array elements as "Label17(5)", so
// the text tables, the handlers and the tests find each control by that name.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QLineEdit>
#include <QObject>
#include <QPalette>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QValidator>
#include <QWidget>
#include <string>
#include <vector>

#include "forms/window_font.h"

class QLabel;

namespace kv {

enum class Kind {
  Frame,       // a box that groups controls (QGroupBox without title)
  Label,       // QLabel, word-wrapped plain text
  TextBox,     // QLineEdit
  CheckBox,    // QCheckBox without caption
  Button,      // command button with a word-wrapped caption
  Picture,     // picture holder (QLabel without text)
  Lamp,        // status lamp: a picture of a lit (value 1) or unlit (value 0) lamp
  VScrollBar,  // vertical QScrollBar
};

// Styles of a control's text.
enum ControlStyle : unsigned {
  kPlain = 0,
  kBold = 1,     // bold 9.75-point heading or column caption
  kCentred = 2,  // text centred in the control's width
  kGrey = 4,     // grey text (red, green and blue 128)
  kMiddle = 8,   // vertically centred: a caption level with the text box beside it
  kRight = 16,   // text against the label's right edge: a caption hugging the box after it
};

struct ControlDef {
  Kind kind = Kind::Label;
  std::string name;       // system name
  int index = -1;         // element of a control array, or -1
  std::string container;  // objectName of the container; empty: the window's client area
  int left = 0, top = 0, width = 0, height = 0;  // twips; 0 width/height: the kind's default
  std::string caption;                           // design caption or text (UTF-8)
  std::string tooltip;                           // design tooltip (UTF-8)
  int max_chars = 0;  // text boxes: characters the user can type, 0 = no limit
  bool enabled = true;
  bool visible = true;
  int value = 0;  // check boxes, lamps and scroll bars
  unsigned style = kPlain;
  int minimum = 0, maximum = 0, large_change = 1;  // scroll bars
  // The name that assistive tools read for a control that has neither a caption label
  // beside it nor a tooltip (UTF-8); empty for the others.
  std::string accessible_name;
};

// "Label17" and 5 -> "Label17(5)"; an index of -1 gives the bare name.
QString control_name(const std::string& name, int index = -1);
// A system name, or a part of one, written in the source (UTF-8).
inline QString from_utf8(const char* text) {
  return QString::fromUtf8(text);
}

// Rows of the design tables: a control of a kind at its place (twips; a width or height of
// 0 takes the kind's default), with what the kind needs.
namespace rows {
ControlDef place(Kind kind, const std::string& name, int index, const std::string& container,
                 int left, int top, int width = 0, int height = 0);
ControlDef label(const std::string& name, int index, const std::string& container, int left,
                 int top, int width, int height, const std::string& caption,
                 const std::string& tooltip = {}, unsigned style = kPlain);
ControlDef text_box(const std::string& name, int index, const std::string& container, int left,
                    int top, int width, int max_chars, const std::string& tooltip,
                    const std::string& text = {});
ControlDef check_box(const std::string& name, int index, const std::string& container, int left,
                     int top, const std::string& tooltip = {});
ControlDef button(const std::string& name, int index, const std::string& container, int left,
                  int top, int width, int height, const std::string& caption,
                  const std::string& tooltip = {});
ControlDef disabled(ControlDef def);
ControlDef hidden(ControlDef def);
}  // namespace rows

// 15 twips are one pixel at 96 dots per inch. Edges are rounded, not sizes, so controls
// that meet in twips also meet in pixels.
int twips_to_pixels(int twips);
QRect twips_rect(int left, int top, int width, int height);

// A control's rectangle in its container's pixels, with the kinds' default sizes
// (check boxes 255 square, text boxes 285 high, lamps 300 square, labels one line).
QRect design_rect(const ControlDef& def);

// Characters the user may type into a text box; the program may set longer texts.
// A paste, or typing over a selection, that would pass the limit keeps the first characters
// of the inserted text up to the limit; a keystroke into a full box changes nothing. A text
// longer than the limit (set by the program) may be shortened by typing but not lengthened.
// 0 means no limit.
class CharLimitValidator final : public QValidator {
  Q_OBJECT

 public:
  CharLimitValidator(int limit, QLineEdit* edit);
  State validate(QString& input, int& pos) const override;
  int limit() const { return limit_; }

 private:
  int limit_;
  QLineEdit* edit_;
  QString last_text_;  // the box's text before the change that is being validated
};

// The character limit of a text box (0 = none).
int char_limit(const QLineEdit* edit);
void set_char_limit(QLineEdit* edit, int limit);

// A command button whose caption wraps onto several lines, as the system's buttons do.
// The caption is the ordinary QPushButton text.
class WrapButton final : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// Every window of the program looks alike: the windows' one font (forms/window_font.h), and
// a palette in which a disabled control is unmistakable (a clearly darker fill, grey marks
// and grey text) while the enabled colours stay those of the design; and texts that fit
// their controls (forms/text_fit.h). The builder gives it to the window that it builds into.
QPalette window_palette(QPalette palette);
void apply_window_look(QWidget* window);
// The colour of a disabled box (role Base) or button (role Button) whose enabled colour
// is the given one.
QColor disabled_fill(const QColor& enabled_fill, QPalette::ColorRole role);

// The keyboard focus order of a window: the controls that take the focus, frame by frame,
// row by row, left to right, as one reads the window. Controls whose middles lie within
// half a row of each other form a row; a control taller than a row (a scroll bar beside
// rows, a button beside three) belongs to the last row it reaches. A frame counts by its top
// edge and contributes its own controls in the same order.
QWidgetList reading_order(QWidget* container);
// Chains the widgets' focus order in the given order.
void set_tab_order(const QWidgetList& widgets);

// The lamp pictures, drawn in code: a green lit lamp and a red unlit one, 20 by 20.
QPixmap lamp_pixmap(bool lit);

class WindowKeys;

// Builds controls from tables into one window and keeps them by name.
//
// Every window built here has the keys of the design: no button is a default or cancel
// button. Enter acts on the focused command button only (and, where the window says so, in
// a text box as a click on its OK button); in any other control, and in every window that
// sets a default button by mistake, Enter does nothing; Escape does nothing.
class ControlBuilder {
 public:
  explicit ControlBuilder(QWidget* root);
  ~ControlBuilder();
  ControlBuilder(const ControlBuilder&) = delete;
  ControlBuilder& operator=(const ControlBuilder&) = delete;

  // Enter in the text box clicks the button (the value dialogs take it as OK).
  void enter_clicks(QLineEdit* box, QPushButton* button);
  // The window's own key handler takes every key, Enter and Escape among them (a window
  // that closes on any key).
  void keys_to_window();

  // A container that the tables name. origin: where the container's twips coordinates
  // start, in the container's own pixels (a tab page counts from the tab control's
  // corner, so the tab strip lies inside its coordinates).
  void add_container(const QString& name, QWidget* container, QPoint origin = {});
  // Registers an object that no table builds (tab control, status bar, timer).
  void add(QObject* object);

  // Builds the tables' controls. A check box smaller than the style's box grows evenly about
  // its middle until it shows the whole box.
  void build(const std::vector<ControlDef>& defs);

  // Runs once all tables are built, and at the latest when the builder ends, so every
  // window built here has it. Each caption label beside a field (before it, or right after
  // it when nothing follows the caption) becomes that field's buddy, and a caption whose
  // text takes one line sits centred on the row of its field. The tables' positions stay
  // as they are; these rules act only in the built window. Every control then has a name
  // for assistive tools: its caption, the caption beside it, its tooltip, or the name its
  // table gives. (That a caption's text keeps clear of its frame's border and of the fields
  // in its row is the text fit's rule, forms/text_fit.h: it holds for every text the window
  // shows later.)
  void finish();

  const QHash<QString, QObject*>& controls() const { return controls_; }

 private:
  QWidget* make(const ControlDef& def, QWidget* parent);
  // The passes of finish(), in their order.
  void find_buddies(const std::vector<QLabel*>& labels, const std::vector<QWidget*>& fields);
  void centre_captions_on_their_rows(const std::vector<QLabel*>& labels);
  void name_for_assistive_tools(const std::vector<QLabel*>& labels);

  QWidget* root_;
  WindowKeys* keys_;
  QHash<QString, QObject*> controls_;
  QHash<QString, QPoint> origins_;
  struct Built {
    QWidget* widget;
    Kind kind;
    QString accessible_name;
  };
  std::vector<Built> built_;  // in the order of the tables
  bool finished_ = false;
};

// The controls of one window by system name, as a window built from tables keeps them.
class FormControls {
 public:
  // A control (or a container or object the window registered) by its system name;
  // nullptr when there is none.
  QObject* find_control(const QString& name) const { return controls_.value(name); }
  const QHash<QString, QObject*>& controls() const { return controls_; }

  // A control of a kind by system name, or an element of a control array; nullptr when
  // there is none or it is of another kind.
  template <class T>
  T* control(const QString& name) const {
    return qobject_cast<T*>(find_control(name));
  }
  template <class T>
  T* control(const char* name, int index = -1) const {
    return control<T>(control_name(name, index));
  }

 protected:
  void keep_controls(const ControlBuilder& builder) { controls_ = builder.controls(); }

 private:
  QHash<QString, QObject*> controls_;
};

}  // namespace kv
