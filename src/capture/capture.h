#pragma once
// The captures of the main window: a double click on the status bar saves a picture of each
// of the four tabs as a JPEG file and the phone-number list as a text table, both into the
// program's own folder, and says in a message what it saved.
//
// The pictures never show the SIM PIN or the user PIN: their two fields are covered in the
// pictures (the editor itself still shows them). The file names carry the module's serial
// number only when it is five digits ("00000" otherwise), so module data can never turn a
// name into another path. A file that could not be written is named in the message and not
// counted as saved.
#include <QDateTime>
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kv {

// The clock the file names are taken from (the current local time unless a test sets one).
struct CaptureValues {
  std::function<QDateTime()> now;
};
CaptureValues& capture_values();
void reset_capture();

// The serial number in the files' names: `seriennummer` when it is five digits, else "00000".
std::string capture_serial();
// serial-dd-mm-yy-hh-mm-ss-<tab>.jpg
std::string capture_file_name(int tab, const QDateTime& at);
// serial directly followed by dd-mm-yy-hh-mm-ss.kvr
std::string rn_table_file_name(const QDateTime& at);

// The phone-number table: 54 lines, each ended by carriage return and line feed.
QByteArray rn_table_bytes();
// Writes the table into the program's folder (replacing a file of that name); false when
// nothing was written.
bool write_rn_table(const std::string& name);

// Saves a picture as a JPEG file of that quality (0..100), replacing a file of that name
// whole; false with the reason in `error` when nothing was written.
bool SaveJPG(const QImage& picture, const QString& file_name, int32_t quality,
             QString* error = nullptr);

// The main window's picture as it is shown now, the PIN fields covered.
QImage window_picture();

// What a capture saved, for its message.
struct CaptureReport {
  std::vector<std::string> saved;      // pictures written
  std::vector<std::string> not_saved;  // pictures and table that could not be written
  std::string table;                   // the table's name when it was written
  QString message;
};

// The double click: the four tabs in turn (the Programmer tab stays shown), the table, and
// the message over the main window.
CaptureReport sbStatusBar_DblClick();

// Connects the main window's status bar to the capture.
void connect_capture();

}  // namespace kv
