// Where a collection's files are kept: a folder, or one container file (a
// compiled help file or a zip archive) read in place.
//
// Every file access goes through FindFile and ReadWholeFile
// (base/FileLookup.h), which hand a path that runs through a container
// ("/books/book.chm/html/page.htm") to the container's storage, so the
// engine, the viewers and the search see a container's pages, style sheets,
// pictures and frame documents as if the container were a folder. Nothing
// is unpacked to disk; entries are read on demand.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kniga {

struct TFileStat {
  bool Folder = false;
  uint64_t Size = 0;
  int64_t Time = 0;  // seconds since 1970
};

class TCollectionStorage {
 public:
  enum TKind { skFolder, skChm, skZip };

  virtual ~TCollectionStorage() = default;
  virtual TKind Kind() const = 0;
  // The folder or the container file, as it was opened.
  const std::string& Path() const { return path_; }

  // The entry that `name` (relative to the root, '/'-separated, in any
  // letter case, in UTF-8 or the system code page) stands for, spelt as
  // the storage keeps it; "" is the root. Nothing when there is no such
  // entry or the name climbs above the root.
  virtual std::optional<std::string> Find(std::string_view name) const = 0;
  // A whole entry found through Find; nothing when it cannot be read or is
  // larger than maxBytes.
  virtual std::optional<std::string> Read(const std::string& entry, size_t maxBytes) const = 0;
  virtual std::optional<TFileStat> Stat(const std::string& entry) const = 0;
  // The names directly inside a folder entry ("" for the root).
  virtual std::vector<std::string> List(const std::string& folder) const = 0;

  // What the container says of itself; 0 and "" when it says nothing.
  virtual int CodePage() const { return 0; }
  virtual std::string StartPage() const { return {}; }
  virtual std::string ContentsFile() const { return {}; }
  virtual std::string IndexFile() const { return {}; }
  virtual std::string Title() const { return {}; }

 protected:
  explicit TCollectionStorage(std::string path) : path_(std::move(path)) {}

 private:
  std::string path_;
};

// Whether a file name has the extension of a container this reader opens
// (.chm or .zip, any case).
bool IsContainerName(std::string_view path);

// Opens a container file, or nothing (with the reason in `error` when
// given) when it is no container this reader can read.
std::unique_ptr<TCollectionStorage> OpenContainer(const std::string& file, std::string* error = nullptr);

// The storage of a collection at `path`: a folder or a container file.
std::shared_ptr<TCollectionStorage> OpenCollection(const std::string& path);

}  // namespace kniga
