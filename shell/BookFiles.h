// Files inside a book (.chm, .zip) that are no page or picture of the
// reader: a desktop program can open only a file on disk, so such a file
// is copied out of the book into a folder private to this run first.
#pragma once

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <string>

class QTemporaryDir;

namespace kniga {

class TBookFiles {
 public:
  TBookFiles();
  ~TBookFiles();
  TBookFiles(const TBookFiles&) = delete;
  TBookFiles& operator=(const TBookFiles&) = delete;

  // The file on disk that holds the bytes of `path` (a file inside a book,
  // as FindFile names it); nothing when it cannot be read or written. The
  // copy keeps the entry's own name, so the desktop picks the program by
  // it, and goes when this object does.
  std::optional<QString> CopyOut(const std::string& path);

 private:
  std::unique_ptr<QTemporaryDir> dir_;
  std::map<std::string, QString> copied_;
};

}  // namespace kniga
