#pragma once
// A file list box of the working folder, as the file dialogs have it: the files that match
// a pattern, one name per row, a selected file name, a refresh that reads the folder again,
// and a click and a double-click event on a name.
#include <QListWidget>
#include <QString>

namespace kv {

class FileListBox final : public QListWidget {
  Q_OBJECT

 public:
  explicit FileListBox(QWidget* parent = nullptr);

  // The pattern ("*.kvb", "v1-02j-*.kvb"); it takes effect at the next refresh.
  void set_pattern(const QString& pattern) { pattern_ = pattern; }
  const QString& pattern() const { return pattern_; }

  // Reads the working folder again: its plain files that match the pattern, sorted by name.
  // The selection stays on the same name when that file is still there.
  void refresh();

  // The selected file name, "" when none is selected.
  QString file_name() const;
  // Selects a name of the list; false when the list does not hold it.
  bool select(const QString& name);
  // The names the list shows.
  QStringList names() const;

 signals:
  void Click();
  void DblClick();

 private:
  QString pattern_ = QStringLiteral("*.*");
};

}  // namespace kv
