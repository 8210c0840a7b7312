#include "platform/file_write.h"

#include <QFileInfo>
#include <QSaveFile>

namespace kv {

WriteFailure write_whole_file(const QString& path, const std::function<bool(QIODevice&)>& write) {
  // QSaveFile writes through a symbolic link into its target; a link whose target is
  // missing is still a link.
  const QFileInfo info(path);
  if (info.isSymLink() || (info.exists() && !info.isFile())) return WriteFailure::NotAFile;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return WriteFailure::CannotCreate;
  // The write is buffered: a full disk shows only when the buffer is flushed, and commit()
  // does not report that failure on every Qt version, so flush first and look.
  if (!write(file) || !file.flush()) {
    file.cancelWriting();
    return WriteFailure::CannotWrite;
  }
  return file.commit() ? WriteFailure::None : WriteFailure::CannotWrite;
}

}  // namespace kv
