// A folder of the file system as a collection: the case-blind lookup of
// base/FileLookup.h below one root.
#pragma once

#include "base/CollectionStorage.h"

namespace kniga {

class TFolderStorage : public TCollectionStorage {
 public:
  explicit TFolderStorage(std::string folder) : TCollectionStorage(std::move(folder)) {}

  TKind Kind() const override { return skFolder; }
  std::optional<std::string> Find(std::string_view name) const override;
  std::optional<std::string> Read(const std::string& entry, size_t maxBytes) const override;
  std::optional<TFileStat> Stat(const std::string& entry) const override;
  std::vector<std::string> List(const std::string& folder) const override;

 private:
  std::string Full(const std::string& entry) const { return entry.empty() ? Path() : Path() + "/" + entry; }
};

}  // namespace kniga
