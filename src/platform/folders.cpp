#include "platform/folders.h"

#include <QCoreApplication>
#include <QDir>

namespace kv {
namespace {
std::string& working() {
  static std::string folder = QDir::currentPath().toStdString();
  return folder;
}
std::string& program() {
  static std::string folder;
  return folder;
}
std::string join(const std::string& folder, const std::string& name) {
  if (name.empty()) return name;
  const QString qname = QString::fromStdString(name);
  if (QDir::isAbsolutePath(qname)) return name;
  return QDir(QString::fromStdString(folder)).filePath(qname).toStdString();
}
}  // namespace

std::string working_folder() {
  return working();
}
void set_working_folder(std::string folder) {
  working() = std::move(folder);
}

std::string program_folder() {
  if (program().empty() && QCoreApplication::instance() != nullptr)
    program() = QCoreApplication::applicationDirPath().toStdString();
  return program();
}
void set_program_folder(std::string folder) {
  program() = std::move(folder);
}

std::string in_working_folder(const std::string& name) {
  return join(working_folder(), name);
}
std::string in_program_folder(const std::string& name) {
  return join(program_folder(), name);
}

}  // namespace kv
