#include "platform/file_write.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace kv {
namespace {

// The new content is first written to a temporary file beside the old one, named after it
// with a dot and six characters more. Where the system offers nameless temporary files it
// takes that name only as it replaces an existing file.
constexpr qsizetype kTemporaryNameSuffix = 7;

// Whether the file system refuses the name itself (too long), before anything is tried:
// looking the name up says so without creating anything.
bool name_too_long(const QString& path) {
#ifndef Q_OS_WIN
  struct stat status {};
  return ::lstat(QFile::encodeName(path).constData(), &status) != 0 && errno == ENAMETOOLONG;
#else
  Q_UNUSED(path);
  return false;
#endif
}

// Whether the temporary file's name, a few characters longer than the file's, is too long
// for the folder although the file's own name fits.
bool temporary_name_too_long(const QFileInfo& info) {
#ifndef Q_OS_WIN
  const long name_max =
      ::pathconf(QFile::encodeName(info.absolutePath()).constData(), _PC_NAME_MAX);
  return name_max > 0 &&
         QFile::encodeName(info.fileName()).size() + kTemporaryNameSuffix > name_max;
#else
  Q_UNUSED(info);
  return false;
#endif
}

// The new content takes the old file's place as a new file of the user who writes it: run
// with root's rights, a save over another user's file would give it to root, and QSaveFile
// copies the permissions as root may use them (a 0200 file would become 0600). The new
// file takes the old one's owner, group and permissions.
void keep_owner_and_permissions(QFileDevice& file, const QFileInfo& old) {
#ifndef Q_OS_WIN
  if (::fchown(file.handle(), old.ownerId(), old.groupId()) != 0) {
    // Only root may give a file away: another user's save stays the writer's file, as
    // every file that user writes, with the old file's permissions all the same.
  }
  file.setPermissions(old.permissions() &
                      ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser));
#else
  Q_UNUSED(file);
  Q_UNUSED(old);
#endif
}

}  // namespace

WriteFailure write_whole_file(const QString& path, const std::function<bool(QIODevice&)>& write) {
  // QSaveFile writes through a symbolic link into its target; a link whose target is
  // missing is still a link.
  const QFileInfo info(path);
  if (info.isSymLink() || (info.exists() && !info.isFile())) return WriteFailure::NotAFile;
  // The user's own protection of a file holds whoever runs the program: QSaveFile asks the
  // system whether the file may be written, which says yes to root, and replaces it.
  if (info.exists() && !info.permissions().testFlag(QFileDevice::WriteOwner))
    return WriteFailure::WriteProtected;
  // With a nameless temporary file a name too long shows only when the file is put in
  // place, where it would read like a full disk.
  if (name_too_long(path)) return WriteFailure::NameRefused;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    if (temporary_name_too_long(info)) return WriteFailure::NameRefused;
    // A file of another owner that this user may not write.
    if (info.exists() && !info.isWritable()) return WriteFailure::WriteProtected;
    return WriteFailure::CannotCreate;
  }
  if (info.exists()) keep_owner_and_permissions(file, info);
  // The write is buffered: a full disk shows only when the buffer is flushed, and commit()
  // does not report that failure on every Qt version, so flush first and look.
  if (!write(file) || !file.flush()) {
    file.cancelWriting();
    return WriteFailure::CannotWrite;
  }
  if (file.commit()) return WriteFailure::None;
  // A nameless temporary file gets its name beside the old file only when it replaces it:
  // a name that fits alone may leave no room for those characters more.
  if (info.exists() && temporary_name_too_long(info)) return WriteFailure::NameRefused;
  return WriteFailure::CannotWrite;
}

}  // namespace kv
