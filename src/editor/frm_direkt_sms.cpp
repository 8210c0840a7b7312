/*
 * Lays out the dialog from a table of control definitions and carries its entries between the
 * fields and the editor variables or the phone-number list. Opening runs Form_Load before the
 * modal loop; from then on the event filter hands a field to field_LostFocus when the focus leaves
 * it, which stores an accepted entry and puts the stored value back over a refused one. The ok
 * button and the close box both end in closeEvent, where the last check must come before
 * Form_Unload reads the number fields. Loading and unloading choose the numbers' place by the same
 * build test.
 */
#include "editor/frm_direkt_sms.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <array>

#include "editor/editor_vars.h"
#include "editor/field_families.h"
#include "editor/main_window.h"
#include "forms/form_instance.h"
#include "forms/win1252.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "platform/settings.h"
#include "platform/vb.h"

namespace kv {
namespace {

using namespace rows;

constexpr int kTextChars = 30;
constexpr int kShortestNumber = 9;
constexpr int kLongestNumber = 15;
// The numbers' places: rows r7..r9 of the editor below build 23, list entries 51..53 from it.
constexpr int kFirstRow = 6;
constexpr int kFirstEntry = kFirstDirectSmsEntry - 1;  // its index in rn_nummer

// The six texts, input by input: state 0, state 1.
struct InputTexts {
  const char* state0;
  const char* state1;
  EdValue EditorVars::*var0;
  EdValue EditorVars::*var1;
};
constexpr std::array<InputTexts, 3> kTexts = {{
    {"TxTe1_ds0", "TxTe1_ds1", &EditorVars::s_TxTe1_ds0, &EditorVars::s_TxTe1_ds1},
    {"TxTe2_ds0", "TxTe2_ds1", &EditorVars::s_TxTe2_ds0, &EditorVars::s_TxTe2_ds1},
    {"TxTe3_ds0", "TxTe3_ds1", &EditorVars::s_TxTe3_ds0, &EditorVars::s_TxTe3_ds1},
}};

const char kTextTip[] =
    "dieser SMS-Text wird beim Erreichen des Eingangszustandes versandt (30 Zeichen)";
const char kNumberTip[] = "Rufnummer für SMS-Text";

std::vector<ControlDef> design() {
  std::vector<ControlDef> d;
  for (int i = 0; i < 3; ++i) {
    const std::string input = std::to_string(i + 1);
    const std::string frame = control_name("Frame1", i).toStdString();
    d.push_back(place(Kind::Frame, "Frame1", i, {}, 120, 240 + 1080 * i, 6135, 975));
    d.push_back(label("Label1", i, frame, 120, 270, 495, 255, "e" + input + "=0",
                      "Direkt-SMS-Text für Eingang " + input + " = 0"));
    d.push_back(
        text_box(kTexts[static_cast<size_t>(i)].state0, -1, frame, 600, 240, 3255, 0, kTextTip));
    d.push_back(label("Label2", i, frame, 120, i == 1 ? 600 : 630, 375, 255, "e" + input + "=1",
                      "Direkt-SMS-Text für Eingang " + input + " = 1"));
    d.push_back(
        text_box(kTexts[static_cast<size_t>(i)].state1, -1, frame, 600, 600, 3255, 0, kTextTip));
    d.push_back(label("Label3", i, frame, 3960, 480, 375, 255, "r" + std::to_string(7 + i) + "=",
                      kNumberTip));
    // The control index is 6, 7 or 8, the same as the number's index in s_Txtr, while the label
    // beside it counts from r7.
    d.push_back(text_box("Txtr", kFirstRow + i, frame, 4320, 450, 1695, 0, kNumberTip));
  }
  d.push_back(button("CBut_ok", -1, {}, 2880, 3840, 615, 375, "ok"));
  return d;
}

FormInstance<FrmDirektSMS>& instance() {
  static FormInstance<FrmDirektSMS> form;
  return form;
}

// Takes the character unsigned, so Windows-1252 letters such as ä, at 228, fall through to the
// refusal; explicit ranges keep the result independent of the locale.
bool allowed_character(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  switch (c) {
    case ' ':
    case '#':
    case '+':
    case ',':
    case '-':
    case '.':
    case ':':
    case '=':
    case '?':
      return true;
    default:
      return false;
  }
}

QLineEdit* number_field(const FrmDirektSMS& dialog, int row) {
  return dialog.control<QLineEdit>("Txtr", row);
}

}  // namespace

// Bytes count as characters, since the code page has one byte for each. With a limit of 30, a text
// of 30 passes and one of 31 fails before its characters are looked at; an empty text passes.
int32_t isalpha_komma_ds(const std::string& text, int32_t max_len) {
  if (static_cast<int64_t>(text.size()) > max_len) return 0;
  for (const char c : text)
    if (!allowed_character(static_cast<unsigned char>(c))) return 0;
  return 1;
}

std::optional<std::string> direct_sms_number(const std::string& typed,
                                             const std::string& country_prefix) {
  // An empty string is a result, unlike none: it lets the user clear the number.
  if (typed.empty()) return std::string();
  const auto length = static_cast<int>(typed.size());
  // The length is that of the entry as typed, before the prefix goes in, so the stored number can
  // be longer than 15.
  if (length < kShortestNumber || length > kLongestNumber) return std::nullopt;
  // With the prefix +49, 0171234567 loses its first character and becomes +49171234567; an entry
  // that starts with a plus sign stays as it is.
  const std::string number = typed[0] == '+' ? typed : country_prefix + Mid(typed, 2);
  for (size_t k = 1; k < number.size(); ++k)
    if (number[k] < '0' || number[k] > '9') return std::nullopt;
  return number;
}

int direct_sms_build() {
  return static_cast<int>(Val(Right(modBuffer().versioneep, 2)));
}

FrmDirektSMS::FrmDirektSMS() {
  setObjectName(QStringLiteral("frmDirektSMS"));
  setWindowTitle(QStringLiteral("Funktion Direkt-SMS"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(twips_rect(0, 0, 6375, 4470).size());
  ControlBuilder builder(this);
  builder.build(design());
  keep_controls(builder);
  CBut_ok = control<QPushButton>("CBut_ok");
  connect(CBut_ok, &QPushButton::clicked, this, [this] { CBut_ok_Click(); });

  // The tab order runs from ok through the three numbers to the texts, input by input. previous is
  // captured by reference so that each call links to the field before; the same pass installs the
  // filter without which leaving a field would go unchecked.
  QWidget* previous = CBut_ok;
  auto chain = [&previous, this](QLineEdit* field) {
    setTabOrder(previous, field);
    previous = field;
    field->installEventFilter(this);
  };
  for (int i = 0; i < 3; ++i) chain(number_field(*this, kFirstRow + i));
  for (const InputTexts& t : kTexts) {
    chain(control<QLineEdit>(t.state0));
    chain(control<QLineEdit>(t.state1));
  }
}

void FrmDirektSMS::show_modal(QWidget* owner) {
  // The flags are passed again because setParent without them would turn the dialog into a child
  // widget inside the owner.
  if (owner != nullptr) setParent(owner, windowFlags());
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  setWindowModality(Qt::ApplicationModal);
  Form_Load();
  // With the focus on ok, closing at once finds no text field to check.
  CBut_ok->setFocus(Qt::OtherFocusReason);
  exec();
}

void FrmDirektSMS::Form_Load() {
  EditorVars& v = editor_vars();
  const bool list = direct_sms_build() >= kFirstPhoneListBuild;
  for (int i = 0; i < 3; ++i) {
    const auto row = static_cast<size_t>(kFirstRow + i);
    auto* caption = control<QLabel>("Label3", i);
    if (list) {
      caption->setText(QStringLiteral("r %1").arg(kFirstEntry + 1 + i));
      // The list number is copied into s_Txtr as well, so field_LostFocus has one place to restore
      // from in both cases.
      v.s_Txtr[row] = EdValue(v.rn_nummer[static_cast<size_t>(kFirstEntry + i)]);
    } else {
      caption->setText(QStringLiteral("r%1").arg(kFirstRow + 1 + i));
    }
    set_field_text(number_field(*this, kFirstRow + i), v.s_Txtr[row].text());
  }
  for (const InputTexts& t : kTexts) {
    set_field_text(control<QLineEdit>(t.state0), (v.*t.var0).text());
    set_field_text(control<QLineEdit>(t.state1), (v.*t.var1).text());
  }
}

void FrmDirektSMS::field_LostFocus(QLineEdit* field) {
  EditorVars& v = editor_vars();
  const std::optional<std::string> typed = field_text(field);
  for (int i = 0; i < 3; ++i) {
    if (field != number_field(*this, kFirstRow + i)) continue;
    EdValue& last = v.s_Txtr[static_cast<size_t>(kFirstRow + i)];
    const std::optional<std::string> number =
        typed ? direct_sms_number(*typed, settings_values().country_prefix) : std::nullopt;
    // Only an accepted number changes the variable; the field is then rewritten in either case,
    // showing the stored form or the previous value.
    if (number) last = EdValue(*number);
    set_field_text(field, last.text());
    return;
  }
  for (const InputTexts& t : kTexts) {
    for (const auto& [name, var] : {std::pair{t.state0, t.var0}, std::pair{t.state1, t.var1}}) {
      if (field != control<QLineEdit>(name)) continue;
      // typed is tested first, as it must not be read when it holds nothing. An accepted text is
      // stored unchanged, so the field needs no rewriting.
      if (typed && isalpha_komma_ds(*typed, kTextChars) == 1)
        v.*var = EdValue(*typed);
      else
        set_field_text(field, (v.*var).text());
      return;
    }
  }
}

void FrmDirektSMS::check_focused_field() {
  auto* field = qobject_cast<QLineEdit*>(focusWidget());
  if (field != nullptr && isAncestorOf(field)) field_LostFocus(field);
}

// Hands over only the numbers, as the texts reached their variables in field_LostFocus.
void FrmDirektSMS::Form_Unload() {
  EditorVars& v = editor_vars();
  const bool list = direct_sms_build() >= kFirstPhoneListBuild;
  for (int i = 0; i < 3; ++i) {
    const std::string number = to_cp1252(number_field(*this, kFirstRow + i)->text());
    if (list)
      v.rn_nummer[static_cast<size_t>(kFirstEntry + i)] = number;
    else
      v.s_Txtr[static_cast<size_t>(kFirstRow + i)] = EdValue(number);
  }
}

void FrmDirektSMS::CBut_ok_Click() {
  close();
}

bool FrmDirektSMS::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // Focus lost to another window or a popup is no leaving of the field.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      if (auto* field = qobject_cast<QLineEdit*>(watched)) field_LostFocus(field);
  }
  // The event still goes on to the field, which has its own loss of focus to handle.
  return QDialog::eventFilter(watched, event);
}

void FrmDirektSMS::closeEvent(QCloseEvent* event) {
  // The field being edited is checked before the numbers are taken, however the dialog is
  // closed, so no unchecked entry reaches the list or the editor values.
  check_focused_field();
  Form_Unload();
  QDialog::closeEvent(event);
}

void CBut_e1_Click(int /*Index*/) {
  frmDirektSMS().show_modal(&frmMain());
}

FrmDirektSMS& frmDirektSMS() {
  return instance().get();
}

}  // namespace kv
