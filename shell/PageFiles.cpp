/*
 * Collects search pages by a depth-first walk that appends paths to the caller's vector. One
 * walker serves a whole call, so its visited folders and entry counter span the entire tree. Disk
 * folders are read with the system's directory calls, folders inside a book through the file
 * lookup functions. A false result means keepGoing ended the walk; paths already appended stay.
 */
#include "shell/PageFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <set>
#include <utility>

#include "base/FileLookup.h"

namespace kniga {
namespace {

// The suffix must be lower case, since only the name's ASCII letters are folded. A name that is
// nothing but the suffix, such as ".htm", does not match.
bool EndsWithNoCase(const std::string& name, const char* suffix) {
  const std::string s(suffix);
  if (name.size() <= s.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = name[name.size() - s.size() + i];
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (c != s[i]) return false;
  }
  return true;
}

bool IsHtm(const std::string& name) { return EndsWithNoCase(name, ".htm") || EndsWithNoCase(name, ".html"); }
bool IsShtml(const std::string& name) { return EndsWithNoCase(name, ".shtml"); }

class TWalker {
 public:
  TWalker(std::vector<std::string>& list, const std::function<bool()>& keepGoing)
      : list_(list), keepGoing_(keepGoing) {}

  bool Walk(const std::string& folder, int depth) {
    // True skips just this branch; false would end the whole walk.
    if (depth > MaxPageFolderDepth) return true;
    if (ContainerOfPath(folder)) return WalkContainer(folder, depth);
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return true;
    // Device and inode identify a folder whichever path led here, and stat follows links, so a
    // looping link ends at its second visit.
    if (!seen_.insert({st.st_dev, st.st_ino}).second) return true;
    // Entries are gathered first, so the directory is closed before the recursion and a deep tree
    // does not pile up open handles.
    std::vector<std::pair<std::string, unsigned char>> entries;
    if (DIR* dir = ::opendir(folder.c_str())) {
      while (dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        entries.emplace_back(name, e->d_type);
        if (++ticks_ % 256 == 0 && keepGoing_ && !keepGoing_()) {
          ::closedir(dir);
          return false;
        }
      }
      ::closedir(dir);
    }
    for (const auto& e : entries)
      if (IsHtm(e.first) && e.second != DT_DIR) list_.push_back(folder + "/" + e.first);
    for (const auto& e : entries)
      if (IsShtml(e.first) && e.second != DT_DIR) list_.push_back(folder + "/" + e.first);
    for (const auto& e : entries) {
      // Only folders (or links and unknown kinds that may lead to one).
      if (e.second != DT_DIR && e.second != DT_LNK && e.second != DT_UNKNOWN) continue;
      if (!Walk(folder + "/" + e.first, depth + 1)) return false;
    }
    return true;
  }

 private:
  // A folder inside a book file: its table answers, and nothing links.
  bool WalkContainer(const std::string& folder, int depth) {
    // Names wait here until the whole folder is read, so a stop inside the loop adds none of its
    // pages.
    std::vector<std::string> pages, shtml, folders;
    for (const std::string& name : ListFolder(folder)) {
      const std::optional<TFileStat> st = StatFile(folder + "/" + name);
      if (!st) continue;
      if (st->Folder) folders.push_back(name);
      else if (IsHtm(name)) pages.push_back(name);
      else if (IsShtml(name)) shtml.push_back(name);
      if (++ticks_ % 256 == 0 && keepGoing_ && !keepGoing_()) return false;
    }
    for (const std::string& name : pages) list_.push_back(folder + "/" + name);
    for (const std::string& name : shtml) list_.push_back(folder + "/" + name);
    for (const std::string& name : folders)
      if (!WalkContainer(folder + "/" + name, depth + 1)) return false;
    return true;
  }

  std::vector<std::string>& list_;
  const std::function<bool()>& keepGoing_;
  std::set<std::pair<dev_t, ino_t>> seen_;
  unsigned ticks_ = 0;
};

}  // namespace

bool IsSearchPageName(const std::string& name) { return IsHtm(name) || IsShtml(name); }

bool CollectPageFiles(const std::string& folder, std::vector<std::string>& list,
                      const std::function<bool()>& keepGoing) {
  TWalker walker(list, keepGoing);
  return walker.Walk(folder, 0);
}

}  // namespace kniga
