#include "commands/parameter_file_dialogs.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "commands/image_values.h"
#include "editor/field_enabling.h"
#include "files/kvb_file.h"
#include "files/parameter_file.h"
#include "forms/form_instance.h"
#include "forms/text_fit.h"
#include "forms/win1252.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "link/modisp.h"
#include "platform/msg_strings.h"
#include "platform/settings.h"
#include "platform/sound.h"
#include "platform/vb.h"
#include "platform/window_port.h"
#include "transfer/transfer.h"

namespace kv {

namespace {

using namespace rows;

constexpr const char* kListTooltip = "mit Doppelklick auf Filenamen laden";
constexpr const char* kExtension = ".kvb";
constexpr int32_t kShortImageLast = 1023;
constexpr int32_t kLongImageLast = 2047;
constexpr int32_t kLastShortEmailAddress = 987;
constexpr size_t kCodeFileNameLength = 13;  // "v1-02j-27.kvb"
constexpr size_t kSerialDigits = 5;
constexpr size_t kBackupFileNameLength = kSerialDigits + 4;  // "15123.kvb"

FormInstance<FrmEEPfromFi>& load_instance() {
  static FormInstance<FrmEEPfromFi> form;
  return form;
}
FormInstance<FrmEEPtoFi>& write_instance() {
  static FormInstance<FrmEEPtoFi> form;
  return form;
}

std::string lower(const std::string& text) {
  return QString::fromStdString(text).toLower().toStdString();
}

// "File=" and the name without its extension, then the version, in the main window.
void show_file_in_label(const std::string& name) {
  const std::string shown = to_cp1252(QString::fromStdString(name));
  window().set_caption("LB_EEPInfo", "File=" + Left(shown, static_cast<int64_t>(shown.size()) - 4) +
                                         ", " + modBuffer().versioneep);
}

}  // namespace

// ---- names ------------------------------------------------------------------------------

namespace {

// Why a typed name names no parameter file of the folder.
enum class NameFault { None, Invalid, Hidden };

NameFault name_fault(const std::string& typed) {
  // One to three characters are refused as the empty name is: such a name was never
  // meant as a file name. Counted in characters, not UTF-16 units: an emoji is one.
  if (QString::fromStdString(typed).toUcs4().size() < 4) return NameFault::Invalid;
  // A name from the text box names a file of the working folder, nothing else.
  if (typed.find('/') != std::string::npos || typed.find('\\') != std::string::npos)
    return NameFault::Invalid;
  // A name with nothing before ".kvb" or with a dot first (".kvb", "....", ".Anlage1") would
  // be a hidden file, which the load list never shows: written, it could not be loaded.
  if (typed.front() == '.') return NameFault::Hidden;
  return NameFault::None;
}

}  // namespace

std::optional<std::string> parameter_file_target(const std::string& typed) {
  if (name_fault(typed) != NameFault::None) return std::nullopt;
  // Every parameter file ends with ".kvb": the dialogs list no other file.
  return parameter_file_name(typed);
}

bool is_system_file_name(const std::string& typed) {
  const std::string written = lower(parameter_file_name(typed));
  const std::string& serial = modBuffer().seriennummer;
  if (!serial.empty() && written == lower(serial + kExtension)) return true;
  // Any module's backup file, not only the connected one's: it may be the only copy of that
  // module's calibration, and the serial number in memory changes with every module read.
  if (written.size() == kBackupFileNameLength && written.substr(kSerialDigits) == kExtension &&
      backup_file_name(written.substr(0, kSerialDigits)))
    return true;
  // A code file's name, also given as its bare version, which the writer completes.
  return written.size() == kCodeFileNameLength && written.rfind("v1-02", 0) == 0;
}

bool system_file_question(const std::string& typed) {
  if (!is_system_file_name(typed)) return true;
  const bool german = settings_values().lang == 0;
  const int answer = window().show_message(
      msg().msg_systemfile_1 + to_cp1252(QString::fromStdString(typed)) + msg().msg_systemfile_2,
      german ? "Ja" : "yes", german ? "Nein" : "no");
  return answer == 1;
}

bool schreibeEEPtoFi(std::string& name) {
  auto& mb = modBuffer();
  console_nach_eepv1_02(mb.versioneep);
  const EepAddress email = pee().pee_email_adr;
  mb.eeplen = email && *email <= kLastShortEmailAddress ? kShortImageLast : kLongImageLast;
  const std::optional<std::string> target = parameter_file_target(name);
  WriteFailure failure = WriteFailure::None;
  if (!target || !write_parameter_file(*target, &failure)) {
    play_wav("error.wav");
    // The sound alone says nothing while the sounds are off: the user must not take the
    // file for written.
    std::string reason = msg().msg_ungueltiger_name;
    if (target)
      reason = write_failure_text(failure);
    else if (name_fault(name) == NameFault::Hidden)
      reason = msg().msg_punkt_am_anfang;
    window().show_message(msg().msg_nicht_geschrieben_1 +
                          to_cp1252(QString::fromStdString(target.value_or(name))) +
                          msg().msg_nicht_geschrieben_2 + reason);
    return false;
  }
  name = *target;
  show_file_in_label(name);
  play_wav("complete.wav");
  return true;
}

// ---- load dialog ----------------------------------------------------------------------------

FrmEEPfromFi::FrmEEPfromFi()
    : FileDialog("frmEEPfromFi", "lese Einstellungen von File", 4560, 3195) {
  build({button("CBut_unload", -1, {}, 1680, 2280, 1095, 495, "unload",
                "entfernt Daten aus Editierspeicher"),
         label("Label1", -1, {}, 0, 1800, 4455, 495, "nichts geladen", {}, kCentred)},
        1320, 240, 1815, 1455, QString::fromUtf8(kListTooltip));
  Label1 = control<QLabel>("Label1");
  CBut_unload = control<QPushButton>("CBut_unload");
  Filekvb->set_pattern(QStringLiteral("*.kvb"));
  setTabOrder(CBut_unload, Filekvb);
  connect(Filekvb, &FileListBox::DblClick, this, [this] { Filekvb_DblClick(); });
  connect(CBut_unload, &QPushButton::clicked, this, [this] { CBut_unload_Click(); });
}

void FrmEEPfromFi::showEvent(QShowEvent* event) {
  FileDialog::showEvent(event);
  CBut_unload->setFocus(Qt::OtherFocusReason);
}

void FrmEEPfromFi::take_answer(const FileAnswer& answer) {
  if (!Filekvb->select(QString::fromStdString(answer.file))) return;
  Filekvb_DblClick();
}

void FrmEEPfromFi::CBut_unload_Click() {
  WindowPort& w = kv::window();
  set_control_text(Label1, QStringLiteral("nichts geladen"));
  w.set_lamp(Lamp::Parameters, false);
  set_enabled_all({"CBut_EEPtoFi", "CBut_EEPtoKV", "CBut_ROMtoKV"}, false);
  w.set_caption("LB_EEPInfo", "");
  edit_not_allowed();
}

void FrmEEPfromFi::Filekvb_DblClick() {
  // The load replaces the image and reads live from the module: inside another operation it
  // would take that operation's module into programming mode and change what it sends.
  const ModuleOperation operation;
  if (operation.refused()) return;
  WindowPort& w = kv::window();
  auto& mb = modBuffer();
  const QString chosen = Filekvb->file_name();
  if (chosen.isEmpty()) return;
  mb.filename = chosen.toStdString();
  const int32_t r = eepfromFi();
  if (r > 0) {
    set_control_text(Label1, chosen + QStringLiteral(" loaded"));
    w.set_lamp(Lamp::Parameters, true);
    w.set_enabled("CBut_EEPtoFi", true);
    show_file_in_label(mb.filename);
    const bool module = w.lamp(Lamp::Module);
    w.set_enabled("CBut_EEPtoKV", module);
    w.set_enabled("CBut_ROMtoKV", module && w.lamp(Lamp::Code));
    // The file is loaded either way; without the run's module behind the box its live
    // bytes are not, which the message has said.
    play_wav(put_module_values_into_file_image() ? "complete.wav" : "error.wav");
    load_console_with_eep();
    edit_allowed();
    hide_and_unload();
    return;
  }
  set_control_text(Label1, r == -1 ? QStringLiteral("Version passt nicht zum geladenen Code")
                                   : chosen + QStringLiteral(" fehlerhaft"));
  play_wav("error.wav");
  w.set_lamp(Lamp::Parameters, false);
  set_enabled_all({"CBut_EEPtoFi", "CBut_EEPtoKV", "CBut_ROMtoKV"}, false);
  w.set_caption("LB_EEPInfo", "");
  edit_not_allowed();
}

// ---- write dialog ---------------------------------------------------------------------------

FrmEEPtoFi::FrmEEPtoFi()
    : FileDialog("frmEEPtoFi", "schreibe Einstellungen nach File", 4500, 3195) {
  ControlDef name = text_box("Txtfilename", -1, {}, 1440, 2040, 1815, 0, {}, "Anlage1");
  ControlDef caption = label("Label1", -1, {}, 360, 2080, 975, 255, "Filename: ");
  build({button("CBut_schreibFi", -1, {}, 1800, 2520, 1095, 495, "schreibe File"), name, caption},
        1440, 480, 1815, 1455);
  Txtfilename = control<QLineEdit>("Txtfilename");
  CBut_schreibFi = control<QPushButton>("CBut_schreibFi");
  Label1 = control<QLabel>("Label1");
  Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Filekvb->set_pattern(QStringLiteral("*.kvb"));
  // A file list box reads its folder when its window is created.
  Filekvb->refresh();
  setTabOrder(Filekvb, CBut_schreibFi);
  setTabOrder(CBut_schreibFi, Txtfilename);
  CBut_schreibFi->setMouseTracking(true);
  CBut_schreibFi->installEventFilter(this);
  Txtfilename->installEventFilter(this);
  connect(Filekvb, &FileListBox::Click, this, [this] { Filekvb_Click(); });
  connect(Filekvb, &FileListBox::DblClick, this, [this] { Filekvb_DblClick(); });
  connect(CBut_schreibFi, &QPushButton::clicked, this, [this] { CBut_schreibFi_Click(); });
}

void FrmEEPtoFi::take_answer(const FileAnswer& answer) {
  Txtfilename->setText(QString::fromStdString(answer.file));
  CBut_schreibFi_Click();
}

void FrmEEPtoFi::Filekvb_Click() {
  Txtfilename->setText(Filekvb->file_name());
}

void FrmEEPtoFi::Filekvb_DblClick() {
  std::string name = Filekvb->file_name().toStdString();
  if (name.empty()) return;
  // The question is about the file that is written: the list's selection.
  if (!system_file_question(name)) return;
  schreibeEEPtoFi(name);
  hide();
}

void FrmEEPtoFi::CBut_schreibFi_Click() {
  std::string name = Txtfilename->text().toStdString();
  if (!system_file_question(name)) return;
  schreibeEEPtoFi(name);
  Filekvb->refresh();
  hide_and_unload();
}

void FrmEEPtoFi::Txtfilename_DblClick() {
  Txtfilename->setFocus(Qt::OtherFocusReason);
  Filekvb->refresh();
  CBut_schreibFi_Click();
}

bool FrmEEPtoFi::eventFilter(QObject* watched, QEvent* event) {
  if (watched == CBut_schreibFi && event->type() == QEvent::MouseMove) {
    Txtfilename->setFocus(Qt::OtherFocusReason);
    Filekvb->refresh();
  } else if (watched == Txtfilename && event->type() == QEvent::MouseButtonRelease) {
    Filekvb->refresh();
  } else if (watched == Txtfilename && event->type() == QEvent::MouseButtonDblClick) {
    Txtfilename_DblClick();
    return true;
  }
  return FileDialog::eventFilter(watched, event);
}

FrmEEPfromFi& frmEEPfromFi() {
  return load_instance().get();
}
FrmEEPtoFi& frmEEPtoFi() {
  return write_instance().get();
}
bool frmEEPfromFi_loaded() {
  return load_instance().loaded();
}
bool frmEEPtoFi_loaded() {
  return write_instance().loaded();
}

// ---- main window buttons ----------------------------------------------------------------------

void CBut_EEPfromFi_Click() {
  if (module_busy()) return;
  FrmEEPfromFi& dialog = frmEEPfromFi();
  dialog.Filekvb->refresh();
  if (dialog.show_modal()) load_instance().unload();
}

void CBut_EEPtoFi_Click() {
  if (module_busy()) return;
  write_console_to_eep();
  // The dialog may have been made long before (the text tables set its captions at the
  // start dialog): its list shows the folder as it is now, the backup file the start has
  // just written among them.
  FrmEEPtoFi& dialog = frmEEPtoFi();
  dialog.Filekvb->refresh();
  if (dialog.show_modal()) write_instance().unload();
}

}  // namespace kv
