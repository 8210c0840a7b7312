/*
 * Lists the working folder's files that match a pattern and turns item clicks into its own
 * signals, with refresh carrying the selection over by name.
 */
#include "dialogs/file_list.h"

#include <QDir>

#include "platform/folders.h"

namespace kv {

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::SingleSelection);
  connect(this, &QListWidget::itemClicked, this, [this] { emit Click(); });
  connect(this, &QListWidget::itemDoubleClicked, this, [this] { emit DblClick(); });
}

void FileListBox::refresh() {
  // Taken before clear(), which deletes the rows and the selection with them.
  const QString selected = file_name();
  const QDir folder(QString::fromStdString(working_folder()));
  // The names as a file list box of the system shows them: matched without regard to
  // letter case, plain files only.
  const QStringList found = folder.entryList({pattern_}, QDir::Files | QDir::NoDotAndDotDot,
                                             QDir::Name | QDir::IgnoreCase);
  clear();
  addItems(found);
  if (!selected.isEmpty()) select(selected);
}

QString FileListBox::file_name() const {
  const QListWidgetItem* item = currentItem();
  // The current row need not be selected: Ctrl+click can deselect it, and the result is then
  // empty.
  return item != nullptr && item->isSelected() ? item->text() : QString();
}

bool FileListBox::select(const QString& name) {
  // Letter case counts here, unlike in the folder's pattern: "a.kvb" does not find "A.kvb".
  const QList<QListWidgetItem*> found = findItems(name, Qt::MatchExactly);
  if (found.isEmpty()) return false;
  setCurrentItem(found.front());
  found.front()->setSelected(true);
  return true;
}

QStringList FileListBox::names() const {
  QStringList list;
  for (int i = 0; i < count(); ++i) list << item(i)->text();
  return list;
}

}  // namespace kv
