// Every window, built as the program builds it and labelled in each language and for the
// builds whose texts differ: each text that a control shows fits the control in the
// control's own font (wrapped where the control wraps), every text box holds a value of its
// full character limit, and all windows share one font.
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
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "all_windows.h"
#include "commands/code_file_dialog.h"
#include "commands/parameter_file_dialogs.h"
#include "commands/programmer_tab.h"
#include "dialogs/artwork.h"
#include "dialogs/frm_info.h"
#include "dialogs/frm_msg.h"
#include "dialogs/frm_splash.h"
#include "dialogs/frm_timeout.h"
#include "dialogs/frm_values.h"
#include "editor/frm_direkt_sms.h"
#include "editor/main_window.h"
#include "forms/control_table.h"
#include "forms/form_instance.h"
#include "forms/text_fit.h"
#include "forms/win1252.h"
#include "images/modbuffer.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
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

class WindowTexts : public AllWindowsTest {};

TEST_F(WindowTexts, EveryTextFitsItsControlInBothLanguagesAndEveryBuild) {
  // Failures by window, control and text, with the languages and builds that show them.
  std::map<std::string, std::set<std::string>> failures;
  // The controls that needed more than the design's box and size, for the record.
  std::map<std::string, std::set<std::string>> fits;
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
            fits[window->objectName().toStdString() + ": " + w->objectName().toStdString() + " " +
                 how]
                .insert(where);
          }
          const std::string problem = cut(w);
          if (!problem.empty())
            failures[window->objectName().toStdString() + ": " + w->objectName().toStdString() +
                     " " + problem]
                .insert(where);
        }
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
  for (const auto& [failure, where] : failures) {
    std::ostringstream list;
    for (const std::string& w : where) list << (list.tellp() > 0 ? ", " : "") << w;
    ADD_FAILURE() << "cut: " << failure << " [" << list.str() << "]";
  }
}

// One look: every control of every window takes its font from the windows' one face; only
// the sizes and weights that the design names differ.
TEST_F(WindowTexts, EveryWindowUsesTheOneWindowFace) {
  const QString face = QFontInfo(kv::window_font(QApplication::font())).family();
  for (QWidget* window : open_windows(kLanguages[1], 27)) {
    for (QWidget* w : window->findChildren<QWidget*>()) {
      if (w->objectName().isEmpty()) continue;
      EXPECT_EQ(QFontInfo(w->font()).family().toStdString(), face.toStdString())
          << window->objectName().toStdString() << ": " << w->objectName().toStdString();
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
