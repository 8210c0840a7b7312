#pragma once
// What the file tests need of the system beyond a folder: another user who runs the
// program, and a file system that takes no new file. Both need root's rights; a test that
// uses them runs as root and skips otherwise.
#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace kvtest {

// Runs `act` as another user: real and effective user and group, and the supplementary
// groups given. Root's ids and groups come back from the saved ids afterwards. False (and
// `act` not run) when the ids could not be taken, as without root's rights.
bool as_user(uid_t user, gid_t group, const std::vector<gid_t>& groups,
             const std::function<void()>& act);

// A small file system of its own mounted on an empty folder, as a disk whose inodes run out:
// fill() takes every free inode, after which it takes no new file, while a file already
// there can still be read and written in place. Unmounted when it goes. mounted() is false
// where the system does not let the test mount (no root's rights, no tmpfs).
class InodeLimitedFileSystem {
 public:
  explicit InodeLimitedFileSystem(const QString& folder);
  ~InodeLimitedFileSystem();
  InodeLimitedFileSystem(const InodeLimitedFileSystem&) = delete;
  InodeLimitedFileSystem& operator=(const InodeLimitedFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  // Creates files until the file system refuses one for want of an inode; true then.
  bool fill();

 private:
  QByteArray folder_;
  bool mounted_ = false;
};

}  // namespace kvtest
