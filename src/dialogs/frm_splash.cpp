#include "dialogs/frm_splash.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "dialogs/artwork.h"
#include "dialogs/frm_info.h"
#include "dialogs/inactivity.h"
#include "dialogs/startup_settings.h"
#include "forms/form_instance.h"
#include "forms/win1252.h"
#include "images/module_values.h"
#include "platform/end_program.h"
#include "platform/msg_strings.h"
#include "platform/program.h"
#include "platform/settings.h"

namespace kv {
namespace {

constexpr int kClientWidth = 5955, kClientHeight = 6390;  // twips

using namespace rows;

// The design, in tab order of the system's table where it matters (the focus starts on OK).
std::vector<ControlDef> design() {
  const std::string f = "fraMainFrame";
  ControlDef frame = place(Kind::Frame, f, -1, {}, 0, 0, 5940, 6015);
  ControlDef logo = place(Kind::Picture, "picLogo", -1, f, 1320, 240, 3345, 1260);
  ControlDef frame1 = place(Kind::Frame, "Frame1", -1, f, 120, 2040, 5775, 1695);
  ControlDef text2 = text_box("Text2", -1, f, 5520, 4200, 315, 0, {}, "10");
  text2.height = 285;
  ControlDef text1 = hidden(text_box("Text1", -1, f, 4320, 4560, 1520, 0, {}, "+49171"));
  ControlDef slow = check_box("CB_slow_programming", -1, f, 2880, 4800);
  slow.width = 2895;
  slow.height = 375;
  return {
      frame,
      logo,
      // The maker's two decorative labels: the slogan (set by the text tables) and a mark.
      label("Label3", -1, f, 120, 1560, 5775, 375, "", {}, kCentred),
      label("Label7", -1, f, 120, 5640, 2400, 195, "KORVELINE"),
      frame1,
      label("Label2", -1, f, 240, 2280, 5535, 975,
            "Programmer f\xC3\xBCr KV80t Codeversionen: v1-02x-xx", {}, kCentred),
      button("CB_Info", -1, f, 2040, 3240, 1935, 375, "Installationshinweise"),
      label("Label4", -1, f, 5040, 3720, 495, 255, "Sound"),
      check_box("CBsound", -1, f, 5640, 3720),
      label("Label1", -1, f, 5040, 3960, 495, 255, "English"),
      check_box("CBenglish", -1, f, 5640, 3960),
      label("Label6", -1, f, 4320, 4240, 1095, 255, "Watchdog"),
      text2,
      hidden(label("Label5", -1, f, 2895, 4605, 1335, 255, "Rufnummer KV80t")),
      text1,
      slow,
      label("lblProductName", -1, f, 3840, 5205, 2025, 195, "Produkt"),
      button("CB_ok", -1, f, 2640, 5400, 735, 495, "ok"),
      label("lblVersion", -1, f, 3840, 5430, 2025, 195, "Version"),
  };
}

FormInstance<FrmSplash>& instance() {
  static FormInstance<FrmSplash> form;
  return form;
}

}  // namespace

FrmSplash::FrmSplash() {
  setObjectName(QStringLiteral("frmSplash"));
  setWindowTitle(QString::fromUtf8(kMakerWebAddress));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(twips_rect(0, 0, kClientWidth, kClientHeight).size());

  ControlBuilder builder(this);
  builder.build(design());
  keep_controls(builder);
  picLogo = control<QLabel>("picLogo");
  Label2 = control<QLabel>("Label2");
  Label3 = control<QLabel>("Label3");
  Label5 = control<QLabel>("Label5");
  lblVersion = control<QLabel>("lblVersion");
  lblProductName = control<QLabel>("lblProductName");
  CB_Info = control<QPushButton>("CB_Info");
  CB_ok = control<QPushButton>("CB_ok");
  CBsound = control<QCheckBox>("CBsound");
  CBenglish = control<QCheckBox>("CBenglish");
  CB_slow_programming = control<QCheckBox>("CB_slow_programming");
  Text1 = control<QLineEdit>("Text1");
  Text2 = control<QLineEdit>("Text2");

  picLogo->setPixmap(logo_pixmap(picLogo->size()));
  QFont heading = Label2->font();
  heading.setBold(true);
  heading.setPointSize(18);
  Label2->setFont(heading);
  Label2->setAlignment(Qt::AlignCenter);
  // Arial 8.25 points: the windows' face of Arial's widths at that size.
  CB_Info->setFont(window_font(CB_Info->font()));
  for (const char* name : {"Label4", "Label1", "Label6", "lblProductName", "lblVersion"})
    control<QLabel>(name)->setAlignment(Qt::AlignRight | Qt::AlignTop);
  CB_slow_programming->setText(QStringLiteral("slow programming Mode"));
  // Tab order of the design's tab indices: OK, the sound box, the hints button, the English
  // box, the watchdog minutes, the slow mode (the labels between take no focus).
  setTabOrder(CB_ok, CBsound);
  setTabOrder(CBsound, CB_Info);
  setTabOrder(CB_Info, CBenglish);
  setTabOrder(CBenglish, Text2);
  setTabOrder(Text2, CB_slow_programming);

  // OK may wait for the hints, and the program may end while it waits.
  connect(CB_ok, &QPushButton::clicked, this,
          [this] { in_window_event([this] { CB_ok_Click(); }); });
  connect(CB_Info, &QPushButton::clicked, this, [this] { CB_Info_Click(); });
  connect(CB_slow_programming, &QCheckBox::toggled, this, [this] { CB_slow_programming_Click(); });
  connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
  Text2->installEventFilter(this);

  Form_Load();
}

void FrmSplash::Form_Load() {
  SettingsValues& s = settings_values();
  lblVersion->setText(QStringLiteral("Version ") + QStringLiteral(KV_VERSION_TEXT));
  lblProductName->setText(QString::fromUtf8(kProgramName) + QStringLiteral(".exe"));

  s.seriennum = read_setting(Setting::Seriennum);
  s.slow = std::stoi(read_setting(Setting::Slow));

  Text2->setText(from_cp1252(read_setting(Setting::Totmon)));
  Text2_Change();  // also when the stored text equals the design text

  s.lang = std::stoi(read_setting(Setting::Lang));
  s.speaker = std::stoi(read_setting(Setting::Speaker));
  CBenglish->setChecked(s.lang == 1);
  CBsound->setChecked(s.speaker == 1);
  CB_slow_programming->setChecked(s.slow == 1);

  s.number = read_setting(Setting::Number);
  s.country_prefix = country_prefix_of(s.number);
  Text1->setText(from_cp1252(s.number));
}

void FrmSplash::show_now() {
  // Centred on the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  show();
  repaint();
  CB_ok->setFocus(Qt::OtherFocusReason);
}

void FrmSplash::CB_slow_programming_Click() {
  settings_values().slow = CB_slow_programming->isChecked() ? 1 : 0;
}

void FrmSplash::Text2_Change() {
  // A text the user is typing may still become valid: "1" on its way to 15 stays "1" until
  // the editing ends. A text the program sets takes the whole rule at once.
  const std::string text = to_cp1252(Text2->text());
  const Minutes m = Text2->isModified() ? minutes_while_typing(text) : minutes_rule(text);
  if (from_cp1252(m.text) != Text2->text()) {
    Text2->setText(from_cp1252(m.text));  // runs the rule again
    return;
  }
  inactivity().idle_limit = m.idle_limit;
}

void FrmSplash::end_minutes_editing() {
  const Minutes m = minutes_rule(to_cp1252(Text2->text()));
  if (from_cp1252(m.text) != Text2->text()) Text2->setText(from_cp1252(m.text));
  inactivity().idle_limit = m.idle_limit;
}

bool FrmSplash::eventFilter(QObject* watched, QEvent* event) {
  // The minutes' editing ends when the focus leaves them within this window (not to another
  // window or a popup such as the box's own menu) and on Enter, which acts on no button here.
  if (watched == Text2) {
    if (event->type() == QEvent::FocusOut) {
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        end_minutes_editing();
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) end_minutes_editing();
    }
  }
  return QDialog::eventFilter(watched, event);
}

void FrmSplash::CB_Info_Click() {
  show_installation_hints(CBenglish->isChecked());
}

void FrmSplash::CB_ok_Click() {
  // OK ends the minutes' editing: the stored text and idle_limit are those of the shown text.
  end_minutes_editing();
  SettingsValues& s = settings_values();
  s.lang = CBenglish->isChecked() ? 1 : 0;
  s.speaker = CBsound->isChecked() ? 1 : 0;
  s.number = to_cp1252(Text1->text());
  write_setting(Setting::Lang, std::to_string(s.lang));
  write_setting(Setting::Speaker, std::to_string(s.speaker));
  write_setting(Setting::Number, s.number);
  write_setting(Setting::Totmon, to_cp1252(Text2->text()));
  write_setting(Setting::Slow, std::to_string(s.slow));

  if (hints_needed(s.seriennum)) {
    // The same wait as the start procedure's for OK: an event loop, here one that the hints'
    // closing quits; the hints and the start dialog stay responsive meanwhile. When the
    // start dialog is closed meanwhile, the program's end leaves the loop and goes on up.
    hints_closed.reset();
    QEventLoop loop;
    connect(this, &FrmSplash::hints_window_gone, &loop, &QEventLoop::quit);
    CB_Info_Click();
    if (!hints_closed.value_or(false)) run_event_loop(loop);
  }
  splash_ok = true;
  emit ok_done();
}

void FrmSplash::hints_window_closed() {
  hints_closed = true;
  emit hints_window_gone();
}

void FrmSplash::closeEvent(QCloseEvent* event) {
  in_window_event([this] { Form_Unload(); });
  QDialog::closeEvent(event);
}

void FrmSplash::Form_Unload() {
  // Closed by the user before the start procedure closed it: the program ends here,
  // without saving the settings and without any other clean-up.
  if (!module_values().splash_done) end_program(0);
}

FrmSplash& frmSplash() {
  return instance().get();
}

bool frmSplash_loaded() {
  return instance().loaded();
}

void unload_frmSplash() {
  instance().unload();
}

}  // namespace kv
