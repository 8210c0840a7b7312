#include "capture/capture.h"

#include <QDir>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <algorithm>

#include "dialogs/frm_msg.h"
#include "editor/editor_vars.h"
#include "editor/main_window.h"
#include "images/eeprom_map.h"
#include "images/modbuffer.h"
#include "platform/file_write.h"
#include "platform/folders.h"

namespace kv {
namespace {

constexpr int32_t kJpegQuality = 80;

// The fields whose text a picture must not show: the SIM PIN and the user PIN.
constexpr const char* kSecretFields[] = {"TxTspi", "TxTupi"};

QString date_time(const QDateTime& at) {
  return at.toString(QStringLiteral("dd-MM-yy")) + QLatin1Char('-') +
         at.toString(QStringLiteral("HH-mm-ss"));
}

QDateTime now() {
  const CaptureValues& v = capture_values();
  return v.now ? v.now() : QDateTime::currentDateTime();
}

std::string hex(uint8_t value) {
  return QString::number(value, 16).toUpper().toStdString();
}

bool save_whole(const QString& path, const std::function<bool(QIODevice&)>& write) {
  return write_whole_file(path, write) == WriteFailure::None;
}

// Covers a secret field in the picture: its inside in the field's own background, and four
// stars when it holds text, so neither the text nor its length shows.
void cover(QPainter& painter, QWidget& window, QLineEdit& field) {
  if (!field.isVisibleTo(&window)) return;
  const QRect inside =
      QRect(field.mapTo(&window, QPoint(0, 0)), field.size()).adjusted(2, 2, -2, -2);
  const QPalette::ColorGroup group = field.isEnabled() ? QPalette::Active : QPalette::Disabled;
  painter.fillRect(inside, field.palette().color(group, QPalette::Base));
  if (field.text().isEmpty()) return;
  painter.setPen(field.palette().color(group, QPalette::Text));
  painter.setFont(field.font());
  painter.drawText(inside.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("****"));
}

}  // namespace

CaptureValues& capture_values() {
  static CaptureValues values;
  return values;
}

void reset_capture() {
  capture_values() = {};
}

std::string capture_serial() {
  const std::string& serial = modBuffer().seriennummer;
  const bool five_digits =
      serial.size() == 5 &&
      std::all_of(serial.begin(), serial.end(), [](char c) { return c >= '0' && c <= '9'; });
  return five_digits ? serial : std::string("00000");
}

std::string capture_file_name(int tab, const QDateTime& at) {
  return capture_serial() + "-" + date_time(at).toStdString() + "-" + std::to_string(tab) + ".jpg";
}

std::string rn_table_file_name(const QDateTime& at) {
  return capture_serial() + date_time(at).toStdString() + ".kvr";
}

QByteArray rn_table_bytes() {
  const EditorVars& v = editor_vars();
  std::string table;
  for (size_t i = 0; i < static_cast<size_t>(kPhoneListEntries); ++i) {
    if (i < 10) table += ' ';
    table += std::to_string(i + 1) + "," + v.rn_nummer[i] + "," + hex(v.rn_flags[i]) + "\r\n";
  }
  // The slot after the last entry, whose flag byte no transfer touches.
  table += "54, rf ," + hex(v.rn_flags[kPhoneListEntries]) + "\r\n";
  return QByteArray::fromStdString(table);
}

bool write_rn_table(const std::string& name) {
  const QByteArray bytes = rn_table_bytes();
  return save_whole(QString::fromStdString(in_program_folder(name)),
                    [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

bool SaveJPG(const QImage& picture, const QString& file_name, int32_t quality, QString* error) {
  QString reason;
  const bool saved = !picture.isNull() && save_whole(file_name, [&](QIODevice& file) {
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(quality);
    if (writer.write(picture)) return true;
    reason = writer.errorString();
    return false;
  });
  if (!saved && error != nullptr)
    *error = QStringLiteral("Cannot save the image: ") +
             (reason.isEmpty() ? QStringLiteral("the file could not be written") : reason);
  return saved;
}

QImage window_picture() {
  FrmMain& window = frmMain();
  QImage picture = window.grab().toImage();
  if (picture.isNull()) return picture;
  // The painter works in the window's coordinates, whatever the picture's pixel ratio.
  QPainter painter(&picture);
  for (const char* name : kSecretFields)
    if (auto* field = window.control<QLineEdit>(name)) cover(painter, window, *field);
  return picture;
}

CaptureReport sbStatusBar_DblClick() {
  FrmMain& window = frmMain();
  CaptureReport report;
  for (int tab = 0; tab < 4; ++tab) {
    // Shown as a user shows a tab, with its checks.
    window.SSTab1()->setCurrentIndex(tab);
    const QImage picture = window_picture();
    if (auto* holder = window.control<QLabel>("Image1", tab))
      holder->setPixmap(QPixmap::fromImage(picture));
    const std::string name = capture_file_name(tab, now());
    if (SaveJPG(picture, QString::fromStdString(in_program_folder(name)), kJpegQuality))
      report.saved.push_back(name);
    else
      report.not_saved.push_back(name);
  }
  const std::string table = rn_table_file_name(now());
  if (write_rn_table(table))
    report.table = table;
  else
    report.not_saved.push_back(table);

  report.message =
      QStringLiteral("saved %1 screendumps in your application path:\r").arg(report.saved.size()) +
      QDir::toNativeSeparators(QString::fromStdString(program_folder()));
  for (const std::string& name : report.not_saved)
    report.message += QStringLiteral("\rnot saved: ") + QString::fromStdString(name);
  show_msg(report.message, {}, {}, MsgModality::Modal, &window);
  return report;
}

void connect_capture() {
  FrmMain& window = frmMain();
  QObject::connect(&window, &FrmMain::sbStatusBar_DblClick, &window,
                   [] { sbStatusBar_DblClick(); });
}

}  // namespace kv
