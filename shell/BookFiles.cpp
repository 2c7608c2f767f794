#include "shell/BookFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/FileLookup.h"

namespace kniga {

TBookFiles::TBookFiles() = default;
TBookFiles::~TBookFiles() = default;

std::optional<QString> TBookFiles::CopyOut(const std::string& path) {
  if (auto it = copied_.find(path); it != copied_.end() && QFile::exists(it->second)) return it->second;
  const std::optional<TContainerPath> inBook = ContainerOfPath(path);
  if (!inBook || inBook->Entry.empty()) return std::nullopt;
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return std::nullopt;
  if (!dir_) {
    dir_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/kniga-XXXXXX");
    if (!dir_->isValid()) {
      dir_.reset();
      return std::nullopt;
    }
  }
  // Entries of different folders may share a name: each copy has a folder
  // of its own. Only the last part of the entry's name is used, so no name
  // in a book reaches outside this folder.
  const size_t slash = inBook->Entry.find_last_of("/\\");
  QString name = QFile::decodeName(QByteArray::fromStdString(inBook->Entry.substr(slash == std::string::npos ? 0 : slash + 1)));
  if (name.isEmpty() || name == "." || name == "..") name = "file";
  const QString folder = dir_->path() + '/' + QString::number(copied_.size());
  if (!QDir().mkpath(folder)) return std::nullopt;
  const QString file = folder + '/' + name;
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes->data(), qint64(bytes->size())) != qint64(bytes->size())) return std::nullopt;
  out.close();
  // A copy to read, never to run or to change in place.
  out.setPermissions(QFile::ReadOwner);
  copied_[path] = file;
  return file;
}

}  // namespace kniga
