#include "platform/single_instance.h"

#include <QDir>
#include <QLockFile>
#include <QStandardPaths>
#include <memory>

#include "platform/program.h"

namespace kv {
namespace {

std::string& lock_path() {
  static std::string path;
  return path;
}

std::unique_ptr<QLockFile>& held_lock() {
  static std::unique_ptr<QLockFile> lock;
  return lock;
}

}  // namespace

std::string instance_lock_file() {
  if (!lock_path().empty()) return lock_path();
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return QDir(folder)
      .filePath(QString::fromUtf8(kProgramName) + QStringLiteral(".lock"))
      .toStdString();
}

bool another_instance_running() {
  if (held_lock()) return false;  // this instance holds it already
  auto lock = std::make_unique<QLockFile>(QString::fromStdString(instance_lock_file()));
  // A lock is stale only when its process is gone, never by its age.
  lock->setStaleLockTime(0);
  if (!lock->tryLock(0)) return lock->error() == QLockFile::LockFailedError;
  held_lock() = std::move(lock);
  return false;
}

void set_instance_lock_file(std::string path) {
  release_instance_lock();
  lock_path() = std::move(path);
}

void release_instance_lock() {
  held_lock().reset();
}

}  // namespace kv
