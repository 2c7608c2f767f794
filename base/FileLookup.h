// Finding files of a collection that was written on a case-blind file system.
//
// Every file access of the program goes through FindFile: pages, pictures,
// style sheets, the skin and name.ini. The exact name is tried first; when it
// does not exist, each path component is matched without regard to letter
// case, and names written in the system code page also match their UTF-8
// form on disk.
#pragma once

#include <optional>
#include <string>

namespace kniga {

// The existing file or folder that `path` names, or nothing.
std::optional<std::string> FindFile(const std::string& path);
bool FileExists(const std::string& path);
// Reads a whole file found through FindFile; nothing when it is missing or
// cannot be read. `maxBytes` guards against reading devices or huge files.
std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes = size_t(1) << 31);
// Forgets cached folder listings (tests that create files call it).
void ClearFileLookupCache();

}  // namespace kniga
