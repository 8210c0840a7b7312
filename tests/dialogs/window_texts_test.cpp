// Every window, built as the program builds it and labelled in each language and for the
// builds whose texts differ: each text that a control shows fits the control in the
// control's own font (wrapped where the control wraps), every text box holds a value of its
// full character limit, no check box's box is cut, no label's text lies over another
// control, a caption of one line sits level with its check box, the labels and the buttons
// of a column show one size, only the texts that nothing else can hold are cut with an
// ellipsis, and all windows share one font with bold headings.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "all_windows.h"
#include "capture/capture.h"
#include "commands/code_file_dialog.h"
#include "commands/parameter_file_dialogs.h"
#include "commands/programmer_tab.h"
#include "dialogs/artwork.h"
#include "dialogs/frm_info.h"
#include "dialogs/frm_msg.h"
#include "dialogs/frm_splash.h"
#include "dialogs/frm_timeout.h"
#include "dialogs/frm_values.h"
#include "dialogs/scripted_answers.h"
#include "editor/frm_direkt_sms.h"
#include "editor/main_window.h"
#include "forms/control_table.h"
#include "forms/form_instance.h"
#include "forms/text_fit.h"
#include "forms/win1252.h"
#include "images/modbuffer.h"
#include "link/write_progress.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "startup/main_window_port.h"
#include "support/test_env.h"
#include "texts/texts.h"

namespace kvtest {
namespace {

// The longest value of the boxes whose values are shorter than their character limit, or
// that have none: the numbers of a field's range, the four characters of the PINs, the entry
// numbers of the phone rows (1 to 50). The other boxes take their limit in digits.
const std::pair<const char*, const char*> kLongestValues[] = {
    {"Txtdbz1?", "15"},
    {"Txtimp[123]", "60000"},
    {"Txtri\\(\\d\\)", "50"},
    {"Txt(ti|te)_offset", "-5"},
    {"Txt_e4\\(\\d\\)|Txt(e4|ti|te|ak|vs|eq)_(ug|og|mi|ma)", "9999"},
    {"TxT\\w+_el", "255"},
    {"TxT\\w+_e[rt]", "65535"},
    {"TxT\\w+_etz", "m"},
    {"Txtez|Txtsz", "999"},
    {"Txtguthaben|Txtguthabenwarnung", "65535"},
    {"Txtcent_pro_sms", "255"},
    {"TxtDatenlogger", "36000"},
    {"TxT[us]pi", "0000"},
    {"Txt(progstart|warmstart|wshutdown|wpsteht|wempfangsprobleme|wnoint|modemerror[123]|"
     "empfangsprobleme|err_sms_senden)",
     "65535"},
};

QString longest_value(const QLineEdit* edit) {
  for (const auto& [pattern, value] : kLongestValues)
    if (QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(pattern)))
            .match(edit->objectName())
            .hasMatch())
      return QString::fromUtf8(value);
  return QString(kv::char_limit(edit), QLatin1Char('0'));
}

// A control shows on its window (a control on a tab page that is not the current one
// counts as shown: the user brings it up with its tab).
bool shown(const QWidget* w) {
  for (; w != nullptr && !w->isWindow(); w = w->parentWidget()) {
    if (qobject_cast<const QStackedWidget*>(w->parentWidget()) != nullptr) continue;
    if (w->isHidden()) return false;
  }
  return true;
}

std::string size_text(const QSize& s) {
  return std::to_string(s.width()) + "x" + std::to_string(s.height());
}

// What of a control's text does not fit; empty when it all fits.
std::string cut(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w)) {
    if (label->text().isEmpty()) return {};
    // The last resort: the start of the text with an ellipsis, the whole text as tooltip.
    const QString shown = kv::shown_text(label);
    if (kv::text_elided(label) &&
        (!shown.endsWith(QChar(0x2026)) || !kv::shown_tooltip(label).startsWith(label->text())))
      return "\"" + label->text().toStdString() + "\" cut without its whole text as tooltip";
    const QRect area = label->contentsRect();
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect needed = QFontMetrics(label->font()).boundingRect(area, flags, shown);
    if (area.contains(needed)) return {};
    return "\"" + label->text().toStdString() + "\" needs " + size_text(needed.size()) + ", has " +
           size_text(area.size());
  }
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    if (box->text().isEmpty()) return {};
    QStyleOptionButton option;
    option.initFrom(box);
    option.text = box->text();
    const QRect area = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
    const QRect needed =
        QFontMetrics(box->font())
            .boundingRect(area, Qt::AlignVCenter | Qt::TextShowMnemonic, box->text());
    if (area.contains(needed)) return {};
    return "\"" + box->text().toStdString() + "\" needs " + size_text(needed.size()) + ", has " +
           size_text(area.size());
  }
  if (auto* button = qobject_cast<QPushButton*>(w)) {
    if (button->text().isEmpty()) return {};
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect area = button->style()
                           ->subElementRect(QStyle::SE_PushButtonContents, &option, button)
                           .adjusted(1, 0, -1, 0);
    const QRect needed =
        QFontMetrics(button->font())
            .boundingRect(area, Qt::AlignCenter | Qt::TextWordWrap | Qt::TextShowMnemonic,
                          button->text());
    if (area.contains(needed)) return {};
    return "\"" + button->text().toStdString() + "\" needs " + size_text(needed.size()) + ", has " +
           size_text(area.size());
  }
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    // The box's text and a value of its full limit (digits: the widest of the values that
    // most boxes take, all of one width), or its longest value when that is shorter.
    const QString longest = longest_value(edit);
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QMargins margins = edit->textMargins();
    // The box draws its text 2 pixels inside its contents, and its cursor after it.
    const int room =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() -
        margins.left() - margins.right() - 4 - 1;
    const QFontMetrics metrics(edit->font());
    for (const QString& value : {edit->text(), longest}) {
      const int needed = metrics.horizontalAdvance(value);
      if (needed > room)
        return "\"" + value.toStdString() + "\" needs " + std::to_string(needed) + " px, has " +
               std::to_string(room);
    }
    return {};
  }
  return {};
}

// Where a check box draws its box, in its own coordinates.
QRect check_box_indicator(const QCheckBox* box) {
  QStyleOptionButton option;
  option.initFrom(box);
  return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
}

// Where a label draws its text (as much as its box shows), in its container's coordinates.
QRect drawn_text(const QLabel* label) {
  const QRect area = label->contentsRect();
  const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
  return QFontMetrics(label->font())
      .boundingRect(area, flags, kv::shown_text(label))
      .intersected(label->rect())
      .translated(label->pos());
}

// What a control shows that no text may cover, in its container's coordinates: a check
// box's box, a text box, a button; nothing for other controls.
QRect control_face(const QWidget* w) {
  if (const auto* box = qobject_cast<const QCheckBox*>(w))
    return check_box_indicator(box).translated(box->pos());
  if (qobject_cast<const QLineEdit*>(w) != nullptr ||
      qobject_cast<const QPushButton*>(w) != nullptr)
    return w->geometry();
  return {};
}

// A caption of one line sits level with the box of the check box that it names, within a
// pixel; what is wrong, or nothing.
std::string off_level(const QLabel* caption, const QCheckBox* box) {
  const QRect text = drawn_text(caption);
  if (text.height() >= 2 * QFontMetrics(caption->font()).lineSpacing()) return {};
  const QRect indicator = check_box_indicator(box).translated(box->pos());
  const int twice_off = (text.top() + text.bottom()) - (indicator.top() + indicator.bottom());
  if (std::abs(twice_off) <= 2) return {};
  return "its text lies " + std::to_string(twice_off / 2.0) + " px off the middle of " +
         box->objectName().toStdString();
}

// The problems of the window's layout around its texts: a check box's box cut by the check
// box's own edge, a label's text over another control's face, a caption of one line off the
// middle of the check box it names, and labels or buttons of one column (one container, one
// left edge and width in the design, one alignment across and weight) shown at different
// sizes.
std::vector<std::string> layout_problems(QWidget* window) {
  std::vector<std::string> problems;
  // By container, labels or buttons, design left edge and width, alignment across, weight.
  using Column = std::tuple<QWidget*, bool, int, int, int, bool>;
  std::map<Column, std::map<double, std::string>> columns;
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (w->objectName().isEmpty() || !shown(w)) continue;
    const std::string name = w->objectName().toStdString();
    if (auto* box = qobject_cast<QCheckBox*>(w);
        box != nullptr && !box->rect().contains(check_box_indicator(box)))
      problems.push_back(name + ": its box is cut by its edge");
    const QRect design = kv::design_box(w);
    if (auto* button = qobject_cast<QPushButton*>(w);
        button != nullptr && !button->text().isEmpty())
      columns[{w->parentWidget(), true, design.left(), design.width(), int(Qt::AlignHCenter),
               button->font().bold()}][button->font().pointSizeF()] = name;
    auto* label = qobject_cast<QLabel*>(w);
    if (label == nullptr || label->text().isEmpty() ||
        qobject_cast<QStatusBar*>(w->parentWidget()) != nullptr)
      continue;
    const QRect text = drawn_text(label);
    if (const auto* box = qobject_cast<const QCheckBox*>(label->buddy()))
      if (const std::string off = off_level(label, box); !off.empty())
        problems.push_back(name + ": " + off);
    for (QObject* child : w->parentWidget()->children()) {
      auto* other = qobject_cast<QWidget*>(child);
      if (other == nullptr || other == w || other->isWindow() || !shown(other)) continue;
      if (control_face(other).intersects(text))
        problems.push_back(name + ": its text lies over " + other->objectName().toStdString());
    }
    columns[{w->parentWidget(), false, design.left(), design.width(),
             int(label->alignment() & Qt::AlignHorizontal_Mask), label->font().bold()}]
           [label->font().pointSizeF()] = name;
  }
  for (const auto& [column, sizes] : columns) {
    if (sizes.size() < 2) continue;
    std::string list;
    for (const auto& [size, name] : sizes)
      list += (list.empty() ? "" : ", ") + name + " " + std::to_string(size) + " pt";
    problems.push_back("one column in several sizes: " + list);
  }
  return problems;
}

std::string windowed(const QWidget* window, const QWidget* control) {
  return window->objectName().toStdString() + ": " + control->objectName().toStdString();
}

class WindowTexts : public AllWindowsTest {};

TEST_F(WindowTexts, EveryTextFitsItsControlInBothLanguagesAndEveryBuild) {
  // Failures by window, control and text, with the languages and builds that show them.
  std::map<std::string, std::set<std::string>> failures;
  // The controls that needed more than the design's box and size, for the record.
  std::map<std::string, std::set<std::string>> fits;
  // The labels that the fit's last resort cut, and where.
  std::map<std::string, std::set<std::string>> elided;
  for (const Language& language : kLanguages) {
    for (int build : kTextBuilds) {
      const std::string where = std::string(language.name) + " build " + std::to_string(build);
      auto check_window = [&](QWidget* window) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
          if (w->objectName().isEmpty() || !shown(w) ||
              qobject_cast<QStatusBar*>(w->parentWidget()) != nullptr)
            continue;
          const kv::FitOutcome fit = kv::fit_outcome(w);
          if (fit != kv::FitOutcome::Design) {
            const char* how = fit == kv::FitOutcome::Smaller ? "smaller"
                              : fit == kv::FitOutcome::Grown ? "grown"
                                                             : "ellipsis";
            fits[windowed(window, w) + " " + how].insert(where);
            if (fit == kv::FitOutcome::Elided) elided[windowed(window, w)].insert(where);
          }
          const std::string problem = cut(w);
          if (!problem.empty()) failures[windowed(window, w) + " cut: " + problem].insert(where);
        }
        for (const std::string& problem : layout_problems(window))
          failures[window->objectName().toStdString() + ": " + problem].insert(where);
      };
      for (QWidget* window : open_windows(language, build)) check_window(window);
      // The message window with its longest texts, as questions.
      for (const QString& text : long_messages()) {
        kv::FrmMsg& msg = kv::frmMsg();
        msg.set_text(text);
        msg.ask(yes_text(language), no_text(language));
        QApplication::processEvents();
        check_window(&msg);
      }
      kv::unload_all_forms();
    }
  }
  for (const auto& [fit, where] : fits) {
    std::ostringstream list;
    for (const std::string& w : where) list << (list.tellp() > 0 ? ", " : "") << w;
    std::cout << "[ fit      ] " << fit << " [" << list.str() << "]\n";
  }
  // The last resort is for the texts that no size and no free room can hold: the English
  // caption of the box for foreign numbers, and the status of a failed code update (which
  // names the button's caption).
  const std::set<std::string> every_build = {"English build 0",  "English build 17",
                                             "English build 27", "German build 0",
                                             "German build 17",  "German build 27"};
  const std::set<std::string> english = {"English build 0", "English build 17", "English build 27"};
  const std::map<std::string, std::set<std::string>> expected_elided = {
      {"frmMain: LB_KVInfo", every_build}, {"frmMain: Label4(1)", english}};
  EXPECT_EQ(elided, expected_elided);
  for (const auto& [failure, where] : failures) {
    std::ostringstream list;
    for (const std::string& w : where) list << (list.tellp() > 0 ? ", " : "") << w;
    ADD_FAILURE() << failure << " [" << list.str() << "]";
  }
}

// The captions beside check boxes name their boxes, so a click on the caption and assistive
// tools reach the box, and sit level with them, also a caption whose one word is wider than
// the design's box ("English" of the start dialog). A caption of several lines in the design
// stays where the design put it: its lines begin at the top of the box's row.
TEST_F(WindowTexts, ACheckBoxsCaptionNamesItsBoxAndSitsLevelWithIt) {
  const struct {
    const char* window;
    const char* caption;
    const char* box;
    int several_lines_top;  // twips; 0 for a caption of one line
  } captions[] = {
      {"frmSplash", "Label4", "CBsound", 0},  {"frmSplash", "Label1", "CBenglish", 0},
      {"frmMain", "Label4(18)", "CBup", 0},   {"frmMain", "Label4(15)", "CBec", 0},
      {"frmMain", "Label4(0)", "CBtsz", 960}, {"frmMain", "Label4(1)", "CBrf", 960},
      {"frmMain", "Label4(16)", "CBpu", 960},
  };
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    const std::vector<QWidget*> windows = open_windows(language, 27);
    for (const auto& c : captions) {
      SCOPED_TRACE(c.caption);
      const auto window = std::find_if(windows.begin(), windows.end(), [&c](const QWidget* w) {
        return w->objectName() == QString::fromUtf8(c.window);
      });
      ASSERT_NE(window, windows.end());
      const auto* caption = (*window)->findChild<QLabel*>(QString::fromUtf8(c.caption));
      const auto* box = (*window)->findChild<QCheckBox*>(QString::fromUtf8(c.box));
      ASSERT_NE(caption, nullptr);
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(caption->buddy(), box);
      EXPECT_EQ(off_level(caption, box), "");
      if (c.several_lines_top != 0) {
        EXPECT_EQ(kv::design_box(caption).top(), c.several_lines_top / 15);
      }
    }
    kv::unload_all_forms();
  }
}

// The status bar's double click leaves a picture of each tab in that tab's picture holder,
// which stays hidden: a hidden control covers nothing. After the captures, and as the user
// then chooses each tab, the main window's texts show as they did before: whole, only the
// English caption of the box for foreign numbers with its ellipsis. The line of link
// statistics that a write leaves in LblTime is the text that the holder beside it cut.
TEST_F(WindowTexts, TheMainWindowsTextsStayWholeAfterTheCaptures) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    kv::modBuffer().versionrom = "v1-02j-27";
    kv::settings_values().lang = language.english ? 1 : 0;
    kv::apply_main_texts();
    kv::FrmMain& main = kv::frmMain();
    main.show();
    kv::main_window_port().set_caption("LblTime", std::string(KV_VERSION_TEXT) + ": 0/1, 1 -",
                                       true);
    kv::set_next_msg_answer(kv::MsgAnswer::Ok);
    kv::sbStatusBar_DblClick();
    std::set<std::string> elided, failures;
    for (int tab = 0; tab < main.SSTab1()->count(); ++tab) {
      main.SSTab1()->setCurrentIndex(tab);
      QApplication::processEvents();
      for (QWidget* w : main.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty() || !shown(w) ||
            qobject_cast<QStatusBar*>(w->parentWidget()) != nullptr)
          continue;
        const std::string name = w->objectName().toStdString();
        if (kv::text_elided(w)) elided.insert(name);
        const std::string problem = cut(w);
        if (!problem.empty()) failures.insert(name + " cut: " + problem);
      }
      for (const std::string& problem : layout_problems(&main)) failures.insert(problem);
    }
    EXPECT_EQ(elided,
              language.english ? std::set<std::string>{"Label4(1)"} : std::set<std::string>{});
    EXPECT_EQ(failures, std::set<std::string>{});
    kv::unload_all_forms();
  }
}

// The percentage that a button shows while the module is read, written or updated stands in
// for its caption: the buttons of its column keep the size that their captions gave them, the
// percentage shows at that size, and the caption comes back at it.
TEST_F(WindowTexts, APercentageOnAButtonLeavesItsColumnsSize) {
  for (const Language& language : kLanguages) {
    SCOPED_TRACE(language.name);
    open_windows(language, 27);
    kv::FrmMain& main = kv::frmMain();
    main.SSTab1()->setCurrentIndex(3);
    QApplication::processEvents();
    kv::WindowPort& port = kv::main_window_port();
    kv::attach_window(&port);  // the link shows its percentages on the main window
    for (const char* name : {"CBut_EEPfromKV", "CBut_EEPtoKV", "CBut_ROMtoKV"}) {
      SCOPED_TRACE(name);
      auto* button = main.findChild<QPushButton*>(QString::fromUtf8(name));
      ASSERT_NE(button, nullptr);
      // The buttons of its column: one container, one left edge and width in the design.
      std::map<std::string, double> sizes;
      for (auto* other : button->parentWidget()->findChildren<QPushButton*>(
               QString(), Qt::FindDirectChildrenOnly))
        if (kv::design_box(other).left() == kv::design_box(button).left() &&
            kv::design_box(other).width() == kv::design_box(button).width())
          sizes[other->objectName().toStdString()] = other->font().pointSizeF();
      ASSERT_GE(sizes.size(), 3u);
      const auto shown_sizes = [&sizes, button] {
        std::map<std::string, double> now;
        for (const auto& [other, size] : sizes)
          now[other] = button->parentWidget()
                           ->findChild<QPushButton*>(QString::fromStdString(other))
                           ->font()
                           .pointSizeF();
        return now;
      };
      const std::string caption = port.caption(name);
      for (const int percent : {0, 50, 100}) {
        kv::show_write_progress(name, percent);
        EXPECT_EQ(button->text().toStdString(), std::to_string(percent) + "%");
        EXPECT_EQ(shown_sizes(), sizes) << percent << "%";
        EXPECT_TRUE(kv::text_fits_control(button)) << percent << "%";
      }
      port.set_caption(name, caption, true);
      EXPECT_EQ(port.caption(name), caption);
      EXPECT_EQ(shown_sizes(), sizes) << "the caption back";
    }
    kv::attach_window(&window_);
    kv::unload_all_forms();
  }
}

// The headings and column captions of the main window, which the design sets in the bold
// 9.75-point face.
bool heading(const QString& name) {
  static const QRegularExpression kHeadings(QRegularExpression::anchoredPattern(QStringLiteral(
      R"(Label[235]|Label43|Label1\(2\)|Label17\(([6-9]|1\d|2[0-2])\)|Label18\(\d\))")));
  return kHeadings.match(name).hasMatch();
}

// One look: every control of every window takes its font from the windows' one face; only
// the sizes and weights that the design names differ: the main window's headings bold at
// 9.75 points (a fit may take them up to half a point smaller), every other text of it in
// the normal weight.
TEST_F(WindowTexts, EveryWindowUsesTheOneWindowFace) {
  const QString face = QFontInfo(kv::window_font(QApplication::font())).family();
  for (QWidget* window : open_windows(kLanguages[1], 27)) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (w->objectName().isEmpty()) continue;
      const std::string name =
          window->objectName().toStdString() + ": " + w->objectName().toStdString();
      EXPECT_EQ(QFontInfo(w->font()).family().toStdString(), face.toStdString()) << name;
      if (window != &kv::frmMain() || qobject_cast<QLabel*>(w) == nullptr) continue;
      const QFont font = w->font();
      if (heading(w->objectName())) {
        EXPECT_EQ(font.weight(), QFont::Bold) << name;
        EXPECT_LE(font.pointSizeF(), 9.75) << name;
        EXPECT_GE(font.pointSizeF(), kv::fit_outcome(w) == kv::FitOutcome::Design ? 9.75 : 9.25)
            << name;
      } else {
        EXPECT_EQ(font.weight(), QFont::Normal) << name;
        EXPECT_LE(font.pointSizeF(), 8.25) << name;
      }
    }
  }
}

// The program's own pictures: every text drawn into them lies whole inside its box and
// inside the picture, in both languages.
TEST_F(WindowTexts, TheTextsOfThePicturesFitTheirBoxes) {
  std::vector<std::pair<std::string, std::vector<kv::ArtText>>> pictures = {
      {"logo", {kv::logo_text(QSize(223, 84))}},
      {"German hints", kv::hints_texts(false)},
      {"English hints", kv::hints_texts(true)}};
  for (const auto& [picture, texts] : pictures) {
    for (const kv::ArtText& t : texts) {
      const QRect needed = QFontMetrics(t.font).boundingRect(t.box, t.flags, t.text);
      EXPECT_TRUE(t.box.contains(needed) && t.picture.contains(t.box))
          << picture << ": \"" << t.text.toStdString() << "\" needs " << size_text(needed.size())
          << ", has " << size_text(t.box.size());
    }
  }
}

}  // namespace
}  // namespace kvtest
