/*
 * Finds the real spelling of a path whose letter case may differ from the disk, and reads, stats
 * and lists files by it. FindFile does the matching and ReadWholeFile starts from it, while
 * StatFile, ListFolder and ContainerOfPath take the path as spelled, so they want a result of
 * FindFile. ExactContainer splits a path at the first container that opens and leaves the rest to
 * its storage. Folder listings and opened containers are cached across threads, each cache under
 * its own mutex; where both are held, g_mutex is taken first.
 */
#include "base/FileLookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "base/CodePage.h"
#include "base/StringHelpers.h"

namespace kniga {
namespace {

// Guards g_listings. FindFile holds it for the whole walk, since Listing takes no lock and returns
// a reference into the map.
std::mutex g_mutex;
std::map<std::string, std::vector<std::string>> g_listings;

// Containers opened so far, by their path as first reached; a failed one
// keeps its reason so that it is tried (and reported) once per change.
struct TMount {
  std::shared_ptr<TCollectionStorage> Storage;
  // No real file has size -1, so a new entry never passes for an unchanged one in Mount.
  int64_t Size = -1, Time = 0;
  std::string Error;
};
std::mutex g_mountMutex;
std::map<std::string, TMount> g_mounts;

bool Exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// Pure ASCII passes too. The bytes C3 A9 pass: C3 announces two bytes and A9 has the form
// 10xxxxxx. CF F0 fails, because F0 is no continuation byte.
bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    uint8_t b = uint8_t(s[i]);
    // The length comes from the top bits of the lead byte; 0 marks a byte that cannot start a
    // character.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (!len || i + len > s.size()) return false;
    for (int k = 1; k < len; ++k)
      if ((uint8_t(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

// A name reduced to lower-case bytes of the system code page.
std::string Fold(const std::string& name) {
  const TCodePage& cp = TCodePage::Get(SystemCodePage());
  // A name that is not UTF-8 is taken to be in the code page already, so both spellings of one
  // name end as the same bytes.
  std::string bytes = IsUtf8(name) ? cp.FromUtf8(name) : name;
  for (char& c : bytes) c = char(cp.Lower(uint8_t(c)));
  return bytes;
}

// The caller holds g_mutex. A folder that cannot be opened is remembered as empty, and a listing
// is not read again until ClearFileLookupCache.
const std::vector<std::string>& Listing(const std::string& dir) {
  auto it = g_listings.find(dir);
  if (it != g_listings.end()) return it->second;
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(d);
  }
  return g_listings.emplace(dir, std::move(names)).first->second;
}

bool IsRegularFile(const std::string& p, struct stat& st) { return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode); }

// The storage of the container file `file`, opened now or before; nothing
// when it is no container that opens.
std::shared_ptr<TCollectionStorage> Mount(const std::string& file) {
  struct stat st;
  if (!IsRegularFile(file, st)) return nullptr;
  std::lock_guard<std::mutex> lock(g_mountMutex);
  TMount& m = g_mounts[file];
  // Same size and time as at the last try: the answer stands, null included, so a broken file is
  // not opened again for every path through it.
  if (m.Size == int64_t(st.st_size) && m.Time == int64_t(st.st_mtime)) return m.Storage;
  // Drops the old storage and error together. Callers still holding the old storage keep it alive
  // through their shared_ptr.
  m = TMount{};
  m.Size = int64_t(st.st_size);
  m.Time = int64_t(st.st_mtime);
  // Why it failed is kept for whoever asked to open the book (ContainerError).
  m.Storage = OpenContainer(file, &m.Error);
  return m.Storage;
}

// A path whose exact spelling runs through a container file: the
// container's storage and the rest of the path. The rest is "" for the
// container itself when `whole` allows it.
std::optional<std::pair<std::shared_ptr<TCollectionStorage>, std::string>> ExactContainer(const std::string& path,
                                                                                          bool whole) {
  // For "/books/book.zip/index.htm" the empty and "books" components are passed over, then
  // "/books/book.zip" is mounted and "index.htm" is the rest.
  for (size_t pos = 0; pos < path.size();) {
    size_t end = path.find('/', pos);
    if (end == std::string::npos) end = path.size();
    // A last component counts only with `whole`. With a slash after it, it counts either way and
    // the rest is "".
    if (end > pos && (end < path.size() || whole) && IsContainerName(std::string_view(path).substr(pos, end - pos))) {
      const std::string file = path.substr(0, end);
      // A name that looks like a container but does not mount, such as a folder's, does not end
      // the search; a later component may still be one.
      if (auto storage = Mount(file)) return std::make_pair(storage, end < path.size() ? path.substr(end + 1) : "");
    }
    pos = end + 1;
  }
  return std::nullopt;
}

std::optional<std::string> FindInContainer(const std::string& file, const std::shared_ptr<TCollectionStorage>& storage,
                                           const std::string& rest) {
  const std::optional<std::string> entry = storage->Find(rest);
  if (!entry) return std::nullopt;
  // An empty entry stands for the container itself, which is returned without a trailing slash.
  return entry->empty() ? file : file + "/" + *entry;
}

}  // namespace

std::string FoldFileName(const std::string& name) { return Fold(name); }

std::optional<std::string> FindFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  // Once a container is open its answer is final: a name missing inside it is not sought in the
  // file system.
  if (auto inside = ExactContainer(path, false)) {
    // Cuts off the rest and the slash before it: 25 characters less 9 for "index.htm" less 1
    // leaves the 15 of "/books/book.zip".
    const std::string file = path.substr(0, path.size() - inside->second.size() - 1);
    return FindInContainer(file, inside->first, inside->second);
  }
  if (Exists(path)) return path;

  std::lock_guard<std::mutex> lock(g_mutex);
  // The path so far as spelled on disk. It starts as "" for an absolute path, so that adding "/"
  // and a name gives "/books", and as "." for a relative one.
  std::string built;
  size_t pos = 0;
  if (path[0] == '/') {
    built = "";
    pos = 1;
  } else {
    built = ".";
  }
  while (pos <= path.size()) {
    size_t next = path.find('/', pos);
    if (next == std::string::npos) next = path.size();
    std::string comp = path.substr(pos, next - pos);
    pos = next + 1;
    if (comp.empty() || comp == ".") {
      if (next == path.size()) break;
      continue;
    }
    std::string candidate = built + "/" + comp;
    // Listing leaves out "..", so that component is appended as it stands. An exact name wins over
    // one that differs in case.
    if (comp != ".." && !Exists(candidate)) {
      const std::string want = Fold(comp);
      bool found = false;
      for (const std::string& n : Listing(built.empty() ? "/" : built)) {
        // When several names fold alike, the first in the listing's order is taken.
        if (Fold(n) == want) {
          candidate = built + "/" + n;
          found = true;
          break;
        }
      }
      if (!found) return std::nullopt;
    }
    built = candidate;
    if (next == path.size()) break;
    // A container file met on the way: the rest is looked up inside it.
    struct stat st;
    if (IsContainerName(comp) || IsContainerName(candidate)) {
      // A folder named like a container is walked as any folder. A regular file that does not open
      // ends the search, since nothing can lie below it.
      if (IsRegularFile(candidate, st)) {
        std::shared_ptr<TCollectionStorage> storage = Mount(candidate);
        if (!storage) return std::nullopt;
        std::string file = candidate;
        // Takes off the "./" the walk put in front, so a relative path comes back in the form it
        // was asked.
        if (path[0] != '/' && file.rfind("./", 0) == 0) file = file.substr(2);
        return FindInContainer(file, storage, path.substr(pos));
      }
    }
  }
  if (path[0] != '/' && built.rfind("./", 0) == 0) built = built.substr(2);
  if (built.empty()) return std::nullopt;
  return built;
}

bool FileExists(const std::string& path) { return FindFile(path).has_value(); }

std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes) {
  auto found = FindFile(path);
  if (!found) return std::nullopt;
  // The path now has its exact spelling, so the exact scan is enough to reach the container again.
  if (auto inside = ExactContainer(*found, false)) return inside->first->Read(inside->second, maxBytes);
  struct stat st;
  if (::stat(found->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  // A file over the limit gives nothing rather than its first part.
  if (size_t(st.st_size) > maxBytes) return std::nullopt;
  FILE* f = std::fopen(found->c_str(), "rb");
  if (!f) return std::nullopt;
  std::string data;
  data.resize(size_t(st.st_size));
  size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
  std::fclose(f);
  // A file that shrank since the stat yields only the bytes that were read.
  data.resize(got);
  return data;
}

std::optional<TFileStat> StatFile(const std::string& path) {
  // A container file that does not open falls through to stat and is reported as an ordinary file.
  if (auto inside = ExactContainer(path, true)) return inside->first->Stat(inside->second);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  TFileStat fs;
  fs.Folder = S_ISDIR(st.st_mode);
  fs.Size = uint64_t(st.st_size);
  fs.Time = int64_t(st.st_mtime);
  return fs;
}

// Reads the folder afresh instead of using g_listings, so new files show at once. A folder that
// cannot be opened gives an empty list.
std::vector<std::string> ListFolder(const std::string& folder) {
  if (auto inside = ExactContainer(folder, true)) return inside->first->List(inside->second);
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.empty() ? "/" : folder.c_str())) {
    while (dirent* e = ::readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(d);
  }
  return names;
}

std::optional<TContainerPath> ContainerOfPath(const std::string& path) {
  auto inside = ExactContainer(path, true);
  if (!inside) return std::nullopt;
  return TContainerPath{inside->first, inside->second};
}

int CollectionCodePage(const std::string& path) {
  auto inside = ExactContainer(path, true);
  return inside ? inside->first->CodePage() : 0;
}

std::string ContainerError(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_mountMutex);
  // The key is the path as Mount was given it, so another spelling finds nothing. Nothing is
  // opened here.
  auto it = g_mounts.find(path);
  return it == g_mounts.end() ? std::string() : it->second.Error;
}

// The two locks are taken one after the other, never together.
void ClearFileLookupCache() {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_listings.clear();
  }
  std::lock_guard<std::mutex> lock(g_mountMutex);
  g_mounts.clear();
}

}  // namespace kniga
