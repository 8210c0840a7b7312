#pragma once
// The one way the program writes a file: whole, and only as a regular file inside its
// folder.
#include <QIODevice>
#include <QString>
#include <functional>

namespace kv {

// Why a file was not written.
enum class WriteFailure {
  None,
  NotAFile,        // the name is a symbolic link, or names something other than a regular file
  WriteProtected,  // the file exists and its owner may not write it (also for root)
  NameRefused,     // the file system refuses the name (too long)
  CannotCreate,    // the folder takes no new file (write-protected, missing, a file)
  CannotWrite,     // the content could not be written whole (a full disk)
  FileSystemFull,  // the file system takes no new file: no free inode (or quota) left
  NotReplaceable,  // the folder (sticky, as /tmp) lets only the file's owner replace it
};

// Writes the file at path: `write` puts the whole content into the device. The file is
// replaced only once everything was written and is on the disk, so a failed write leaves an
// earlier file of the name whole. The content goes first to a temporary file of a short
// name beside it, so any name the file system takes for the file can also be replaced. The
// replaced file is a new file: another hard link to the old one keeps the old content.
// Where the folder's permissions take no new file but the user may read and write an
// existing file, that file is written in place instead: not in one step, so a crash in the
// middle can leave it half written, while a write that fails puts its old content back. A
// file system without room for a new file keeps the old one as it is.
// A name that is a symbolic link, or that names anything but a regular file (a folder, a
// device), is refused and nothing is written: the write would otherwise go to the link's
// target, out of the folder, or onto the device. An existing file without write permission
// for its owner is refused on every system and for every user, root included: its bytes
// and its mode stay as they are. A file that is replaced keeps its owner, group and
// permissions (the set-group-ID and sticky bits among them) when root replaces it. Another
// user cannot give a file away: the file becomes that user's, keeps its group where that
// user belongs to the group, and its permissions as far as the user may set them.
WriteFailure write_whole_file(const QString& path, const std::function<bool(QIODevice&)>& write);

}  // namespace kv
