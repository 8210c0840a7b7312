#pragma once
// Every text a control shows fits the control. The design's boxes were measured for a small
// Windows font; where a box cannot hold its text in the windows' font, the text takes a size
// up to half a point smaller, else the control grows into free room beside it (covering no
// other shown control or text, staying inside its frame); a label whose text fits its design
// box apart from what the design lets reach into it keeps that box, and as the last resort a
// label shows the start of its text with an ellipsis and the whole text in its tooltip. A
// caption's text also keeps clear of its frame's border and of the fields in its row. The
// labels of one column, and the buttons of one column, show their texts at one size, the
// smallest that any of them needs. Each fit starts again from the design's box and font, so
// a shorter text returns the control to them.
#include <QRect>
#include <QString>

class QWidget;

namespace kv {

// Fits the text of one label, button or check box; other controls are left alone. A label
// or button that changes its size takes the others of its column with it.
void fit_text(QWidget* control);
// Gives a label or button a new text, as the program sets a caption: on a shown window the
// text fits at once, a hidden window fits it when it is shown. Any other control keeps its
// text (as does a null control), and the answer is false.
bool set_control_text(QWidget* control, const QString& text);
// Gives a label or button a text that stands in for its caption for a while (an operation's
// percentage on a button, the seconds left or a notice in a status label) until a caption is
// set again: the control shows it at the size its column has, and the column keeps the size
// that the control's caption gave it. Any other control takes it as set_control_text gives
// it.
bool set_stand_in_text(QWidget* control, const QString& text);
// Fits every control of a window, on every tab page.
void fit_texts(QWidget* window);
// After new texts: fits every shown window that fits its texts and whose texts, fonts or
// boxes changed since its last fit. A hidden window is left to its next showing, and a tab
// page that is not the chosen one to the choice of its tab.
void fit_texts_of_all_windows();
// The window fits its texts when it is shown (a window that is shown already at once), and a
// tab page of it when its tab is chosen, unless nothing changed since their last fit; the
// form builder sets this up for every window it builds.
void fit_texts_on_show(QWidget* window);

// Whether the control's text, in its font and at its present box, lies whole in the area
// where the control draws it (labels wrapped as they wrap; buttons and check boxes in their
// caption area). A control without text passes.
bool text_fits_control(const QWidget* control);

// While one lives, the windows' fits wait, and when the last one ends every shown window
// that changed is fitted once. For a window that is shown and at once given its texts, with
// no window message handled in between (nothing is drawn meanwhile): it is fitted once, for
// the texts it is seen with, not first for the texts it was shown with.
class TextFitsHeld {
 public:
  TextFitsHeld();
  ~TextFitsHeld();
  TextFitsHeld(const TextFitsHeld&) = delete;
  TextFitsHeld& operator=(const TextFitsHeld&) = delete;
};

// Whether the last resort cut the label's text, the text the label then shows, and the
// tooltip it shows: the whole text, then the label's own tooltip, which stays as it is set.
bool text_elided(const QWidget* control);
QString shown_text(const QWidget* control);
QString shown_tooltip(const QWidget* control);

// What the fit did to a control: nothing, a smaller size, a grown box (at the design's size or
// a smaller one), or the ellipsis.
enum class FitOutcome { Design, Smaller, Grown, Elided };
FitOutcome fit_outcome(const QWidget* control);

// The box the design tables gave the control, before any fit changed it.
QRect design_box(const QWidget* control);

// A caption and a field lie in one row when their heights overlap by half the smaller one.
bool same_row(const QRect& a, const QRect& b);

}  // namespace kv
