/*
 * Chooses the storage class for a path by its extension alone, the contents being left to the
 * class that opens the file.
 */
#include "base/CollectionStorage.h"

#include "base/ChmStorage.h"
#include "base/FileLookup.h"
#include "base/FolderStorage.h"
#include "base/StringHelpers.h"
#include "base/ZipStorage.h"

namespace kniga {

bool IsContainerName(std::string_view path) {
  // Keeps size() - 4 from wrapping round and asks for a character before the extension: "a.zip"
  // passes, ".zip" does not.
  if (path.size() < 5) return false;
  const std::string ext = LowerAscii(path.substr(path.size() - 4));
  return ext == ".chm" || ext == ".zip";
}

std::unique_ptr<TCollectionStorage> OpenContainer(const std::string& file, std::string* error) {
  if (!IsContainerName(file)) {
    if (error) *error = "not a .chm or .zip file";
    return nullptr;
  }
  if (LowerAscii(std::string_view(file).substr(file.size() - 4)) == ".chm") return TChmStorage::Open(file, error);
  return TZipStorage::Open(file, error);
}

std::shared_ptr<TCollectionStorage> OpenCollection(const std::string& path) {
  // An empty Entry means the path is the container itself, not something inside it.
  if (auto inside = ContainerOfPath(path); inside && inside->Entry.empty()) return inside->Storage;
  return std::make_shared<TFolderStorage>(path);
}

}  // namespace kniga
