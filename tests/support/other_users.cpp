#include "support/other_users.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstdlib>

namespace kvtest {

bool as_user(uid_t user, gid_t group, const std::vector<gid_t>& groups,
             const std::function<void()>& act) {
  std::vector<gid_t> own(static_cast<size_t>(::getgroups(0, nullptr)));
  if (::getgroups(static_cast<int>(own.size()), own.data()) < 0) return false;
  const gid_t own_group = ::getegid();
  const uid_t own_user = ::geteuid();
  if (::setgroups(groups.size(), groups.data()) != 0) return false;
  // The group first: once the user is another, the group can no longer be changed.
  const bool switched =
      ::setresgid(group, group, own_group) == 0 && ::setresuid(user, user, own_user) == 0;
  if (switched) act();
  // A test that went on with another user's rights would test nothing it names.
  if (::setresuid(own_user, own_user, own_user) != 0 ||
      ::setresgid(own_group, own_group, own_group) != 0 || ::setgroups(own.size(), own.data()) != 0)
    std::abort();
  return switched;
}

InodeLimitedFileSystem::InodeLimitedFileSystem(const QString& folder)
    : folder_(QFile::encodeName(folder)) {
  // Room enough for the few files of a test; the root folder takes one inode.
  mounted_ = ::mount("kvtest", folder_.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                     "size=256k,nr_inodes=16,mode=0755") == 0;
}

InodeLimitedFileSystem::~InodeLimitedFileSystem() {
  if (mounted_) ::umount2(folder_.constData(), MNT_DETACH);
}

bool InodeLimitedFileSystem::fill() {
  if (!mounted_) return false;
  for (int i = 0; i < 64; ++i) {
    const QByteArray name = folder_ + "/.inode" + QByteArray::number(i);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return errno == ENOSPC;
    ::close(fd);
  }
  return false;
}

}  // namespace kvtest
