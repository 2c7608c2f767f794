// A compiled help file (.chm) as a collection, read through chmlib.
#pragma once

#include "base/ContainerStorage.h"

struct chmFile;

namespace kniga {

class TChmStorage : public TContainerStorage {
 public:
  // Nothing, with the reason in `error`, when the file is no readable CHM.
  static std::unique_ptr<TChmStorage> Open(const std::string& file, std::string* error);
  ~TChmStorage() override;

  TKind Kind() const override { return skChm; }
  int CodePage() const override { return codePage_; }
  std::string StartPage() const override { return startPage_; }
  std::string ContentsFile() const override { return contents_; }
  std::string IndexFile() const override { return index_; }
  std::string Title() const override { return title_; }

  // The Windows code page of a language identifier (LCID); 0 for one this
  // reader does not know.
  static int CodePageOfLanguage(uint32_t lcid);

 private:
  TChmStorage(std::string path, int64_t time, chmFile* handle);
  std::optional<std::string> ReadEntry(const TEntry& entry, uint64_t bytes) const override;
  std::optional<std::string> ReadSpecial(const char* name, uint64_t maxBytes) const;
  // The book's own description: its language, start page, contents and
  // index files and title, from the #SYSTEM records.
  void ReadSystem();
  // A name the book gives, as an entry of the table, or "".
  std::string EntryNamed(const std::string& name) const;

  chmFile* handle_;
  int codePage_ = 0;
  std::string startPage_, contents_, index_, title_;
};

}  // namespace kniga
