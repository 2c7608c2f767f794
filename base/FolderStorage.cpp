/*
 * Serves a folder as a collection by putting its path before each entry name and handing the
 * result to the file lookup.
 */
#include "base/FolderStorage.h"

#include "base/FileLookup.h"

namespace kniga {

std::optional<std::string> TFolderStorage::Find(std::string_view name) const {
  while (!name.empty() && name.front() == '/') name.remove_prefix(1);
  if (name.empty()) return std::string();
  const std::optional<std::string> found = FindFile(Path() + "/" + std::string(name));
  // The result must begin with the root and a slash, because that prefix is cut off to leave the
  // entry's spelling on disk.
  if (!found || found->size() <= Path().size() + 1 || found->compare(0, Path().size() + 1, Path() + "/") != 0)
    return std::nullopt;
  return found->substr(Path().size() + 1);
}

std::optional<std::string> TFolderStorage::Read(const std::string& entry, size_t maxBytes) const {
  return ReadWholeFile(Full(entry), maxBytes);
}

std::optional<TFileStat> TFolderStorage::Stat(const std::string& entry) const { return StatFile(Full(entry)); }

std::vector<std::string> TFolderStorage::List(const std::string& folder) const { return ListFolder(Full(folder)); }

}  // namespace kniga
