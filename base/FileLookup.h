// Finding files of a collection that was written on a case-blind file system.
//
// Every file access of the program goes through FindFile: pages, pictures,
// style sheets, the skin and name.ini. The exact name is tried first; when it
// does not exist, each path component is matched without regard to letter
// case, and names written in the system code page also match their UTF-8
// form on disk.
//
// A path may run through a container file as through a folder
// ("/books/book.chm/html/page.htm", "/books/book.zip/index.htm"): the part
// after the container is looked up and read inside it (the storages of
// base/CollectionStorage.h), in the same case-blind way. Containers are
// opened when a path first runs through them and kept open for the run;
// one that changes on disk is opened afresh.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/CollectionStorage.h"

namespace kniga {

// The existing file or folder that `path` names, or nothing.
std::optional<std::string> FindFile(const std::string& path);
bool FileExists(const std::string& path);
// Reads a whole file found through FindFile; nothing when it is missing or
// cannot be read. `maxBytes` guards against reading devices or huge files.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes = size_t(1) << 31);
// Size, time and kind of a file or folder as FindFile names it; a container
// file that opens counts as a folder.
std::optional<TFileStat> StatFile(const std::string& path);
// The names directly inside a folder (or a container, or a folder in one).
std::vector<std::string> ListFolder(const std::string& folder);

// The container a path runs through, and the entry it names inside ("" for
// the container itself); nothing for a path of the file system. `path` is
// taken as FindFile returns it.
struct TContainerPath {
  std::shared_ptr<TCollectionStorage> Storage;
  std::string Entry;
};
std::optional<TContainerPath> ContainerOfPath(const std::string& path);
// The code page the container holding `path` declares; 0 for none.
int CollectionCodePage(const std::string& path);
// Why the container file `path` could not be opened; "" when it opened or
// was never tried.
std::string ContainerError(const std::string& path);

// A name reduced to lower-case bytes of the system code page, as lookups
// compare names.
std::string FoldFileName(const std::string& name);

// Forgets cached folder listings and open containers (tests that create
// files call it).
void ClearFileLookupCache();

}  // namespace kniga
