#include "platform/file_write.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QSaveFile>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cerrno>
#endif

namespace kv {

#ifdef Q_OS_WIN

namespace {

// The whole content of the file as it is now; false when it cannot be read.
bool read_whole(const QString& path, QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  bytes = file.readAll();
  return file.error() == QFileDevice::NoError;
}

// After a failed write. Qt's write in place empties the file when it opens it and leaves what
// it has written when the write fails: the old content goes back, as long as it was. A write
// through a temporary file has left the file as it was, which the comparison finds.
void put_back(const QString& path, const QByteArray& earlier) {
  QByteArray now;
  if (read_whole(path, now) && now == earlier) return;
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    file.write(earlier);
    file.close();
  }
}

}  // namespace

WriteFailure write_whole_file(const QString& path, const std::function<bool(QIODevice&)>& write) {
  const QFileInfo info(path);
  if (info.isSymLink() || (info.exists() && !info.isFile())) return WriteFailure::NotAFile;
  if (info.exists() && !info.permissions().testFlag(QFileDevice::WriteOwner))
    return WriteFailure::WriteProtected;
  // A folder that takes no new file may still hold a file the user may write: it is written
  // in place. Such a write is not one step as a replace is, and a crash in its middle leaves a
  // half file; a write that fails puts the old content back. So only a file whose content
  // could be read first is written in place.
  QByteArray earlier;
  const bool in_place_allowed = info.exists() && read_whole(path, earlier);
  bool written = false;
  {
    QSaveFile file(path);
    file.setDirectWriteFallback(in_place_allowed);
    if (!file.open(QIODevice::WriteOnly))
      return info.exists() && !info.isWritable() ? WriteFailure::WriteProtected
                                                 : WriteFailure::CannotCreate;
    written = write(file) && file.flush();
    if (!written) file.cancelWriting();
    // The commit also closes a file written in place, before its old content may go back.
    const bool committed = file.commit();
    written = written && committed;
  }
  if (written) return WriteFailure::None;
  if (in_place_allowed) put_back(path, earlier);
  return WriteFailure::CannotWrite;
}

#else

namespace {

// The new content is first written to a temporary file beside the old one, which then
// takes the old one's place in one step. The temporary file's name is short and always of
// the same length (".kv" and six letters or digits), so every folder that takes the file's
// own name takes it too: a name the program writes it can also replace. The leading dot
// keeps it out of every file list while it exists.
constexpr int kTemporaryNameLetters = 6;
constexpr int kTemporaryNameTries = 100;

QByteArray temporary_name(const QByteArray& folder) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray name = folder + "/.kv";
  for (int i = 0; i < kTemporaryNameLetters; ++i)
    name += kLetters[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kLetters) - 1)];
  return name;
}

// Creates the temporary file, new and only for writing, with the permissions a new file of
// the user gets (0666 less the user's mask). -1 with errno set when the folder takes none.
int create_temporary(const QByteArray& folder, QByteArray& name) {
  for (int i = 0; i < kTemporaryNameTries; ++i) {
    name = temporary_name(folder);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Why the folder took no new file.
WriteFailure create_failure(int error) {
  switch (error) {
    case ENAMETOOLONG:
      return WriteFailure::NameRefused;
    // No free inode (or block) is left: the folder itself would take the file.
    case ENOSPC:
    case EDQUOT:
      return WriteFailure::FileSystemFull;
    default:
      return WriteFailure::CannotCreate;
  }
}

// Why the written file could not take the old one's place.
WriteFailure replace_failure(int error, const QByteArray& folder) {
  switch (error) {
    case ENAMETOOLONG:
      return WriteFailure::NameRefused;
    case EPERM:
    case EACCES: {
      // A folder with the sticky bit (as /tmp) lets only the file's owner, the folder's
      // owner and root remove or replace a file, however the file's own permissions read.
      struct stat status {};
      if (::stat(folder.constData(), &status) == 0 && (status.st_mode & S_ISVTX) != 0)
        return WriteFailure::NotReplaceable;
      return WriteFailure::WriteProtected;
    }
    default:
      return WriteFailure::CannotWrite;
  }
}

// The new content takes the old file's place as a new file of the user who writes it: run
// with root's rights, a save over another user's file would give it to root. The new file
// takes the old one's owner, group and permissions as far as this user may give them.
// Only root may give a file away; another user keeps the old file's group where that user
// belongs to it, so the group that shares the file (and its owner) can still save it. The
// set-group-ID bit stays only where the new file's group is one of the user's: the system
// drops it otherwise, as it would for the user's own chmod.
void keep_owner_and_permissions(int fd, const struct stat& old) {
  if (::fchown(fd, old.st_uid, old.st_gid) != 0 &&
      ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // Neither: the new file keeps the group a new file of the user gets in this folder.
  }
  // The mode is set after the owner: a change of owner clears the set-ID bits.
  if (::fchmod(fd, old.st_mode & 07777) != 0) {
    // The user's own new file: only a file system without permissions refuses this.
  }
}

// Writes all of `bytes` at the descriptor's position; false when the system refuses a part.
bool write_all(int fd, const QByteArray& bytes) {
  qint64 done = 0;
  while (done < bytes.size()) {
    const ssize_t step =
        ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (step < 0 && errno == EINTR) continue;
    if (step <= 0) return false;
    done += step;
  }
  return true;
}

// The whole content of the open file, read from its start; false when it cannot be read.
bool read_all(int fd, QByteArray& bytes) {
  bytes.clear();
  if (::lseek(fd, 0, SEEK_SET) != 0) return false;
  char buffer[65536];
  for (;;) {
    const ssize_t step = ::read(fd, buffer, sizeof buffer);
    if (step < 0 && errno == EINTR) continue;
    if (step < 0) return false;
    if (step == 0) return true;
    bytes.append(buffer, static_cast<qsizetype>(step));
  }
}

// A folder that takes no new file may still hold a file that the user may write: that file
// is written in place, the only way left to save it. Such a write is not one step as a
// replace is, and a crash in its middle leaves a half file; a write that fails puts the old
// content back. So only a file that can be read back is written in place, the very file
// that was looked at, never through a link. `refused` is what the folder said.
WriteFailure write_in_place(const QByteArray& target, const struct stat& old,
                            const std::function<bool(QIODevice&)>& write, WriteFailure refused) {
  const int fd = ::open(target.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return refused;
  struct stat now {};
  QByteArray earlier;
  if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != old.st_dev ||
      now.st_ino != old.st_ino || !read_all(fd, earlier) || ::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    return refused;
  }
  bool written = false;
  qint64 length = 0;
  {
    QFile file;
    if (file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
      written = write(file) && file.flush();
      length = file.pos();
      file.close();
    }
  }
  if (written && ::ftruncate(fd, length) == 0 && ::fsync(fd) == 0)
    return ::close(fd) == 0 ? WriteFailure::None : WriteFailure::CannotWrite;
  // The old content back, as long as it was.
  if (::lseek(fd, 0, SEEK_SET) != 0 || !write_all(fd, earlier) ||
      ::ftruncate(fd, static_cast<off_t>(earlier.size())) != 0 || ::fsync(fd) != 0) {
    // Nothing more can be done for the file: the write has failed either way.
  }
  ::close(fd);
  return WriteFailure::CannotWrite;
}

}  // namespace

WriteFailure write_whole_file(const QString& path, const std::function<bool(QIODevice&)>& write) {
  const QFileInfo info(path);
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  struct stat old {};
  const bool exists = ::lstat(target.constData(), &old) == 0;
  // Looking the name up says whether the file system takes it at all, before anything is
  // created.
  if (!exists && errno == ENAMETOOLONG) return WriteFailure::NameRefused;
  // Writing through a symbolic link would reach its target, out of the folder; a link
  // whose target is missing is still a link. A folder or a device is no file to replace.
  if (exists && !S_ISREG(old.st_mode)) return WriteFailure::NotAFile;
  // The user's own protection of a file holds whoever runs the program: the system lets
  // root write any file.
  if (exists && (old.st_mode & S_IWUSR) == 0) return WriteFailure::WriteProtected;
  // A file of another owner that this user may not write is not replaced either, although
  // the folder would let the user put a new file in its place.
  if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
    return WriteFailure::WriteProtected;

  QByteArray temporary;
  const int fd = create_temporary(folder, temporary);
  if (fd < 0) {
    const int error = errno;
    // The folder's permissions refuse a new file, not the file system: the file itself may
    // still be written. A file system without room keeps its file as it is.
    if (exists && (error == EACCES || error == EPERM))
      return write_in_place(target, old, write, create_failure(error));
    return create_failure(error);
  }
  if (exists) keep_owner_and_permissions(fd, old);
  bool written = false;
  {
    QFile file;
    if (file.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
      written = write(file) && file.flush();
      file.close();
    }
  }
  // The content is on the disk before the name points to it: a crash between the two
  // leaves the old file, not an empty one.
  if (!written || ::fsync(fd) != 0) {
    ::close(fd);
    ::unlink(temporary.constData());
    return WriteFailure::CannotWrite;
  }
  if (::close(fd) != 0) {
    ::unlink(temporary.constData());
    return WriteFailure::CannotWrite;
  }
  if (::rename(temporary.constData(), target.constData()) != 0) {
    const int error = errno;
    ::unlink(temporary.constData());
    return replace_failure(error, folder);
  }
  return WriteFailure::None;
}

#endif

}  // namespace kv
