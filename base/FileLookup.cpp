#include "base/FileLookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <vector>

#include "base/CodePage.h"

namespace kniga {
namespace {

std::mutex g_mutex;
std::map<std::string, std::vector<std::string>> g_listings;

bool Exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

bool IsUtf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    uint8_t b = uint8_t(s[i]);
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
  std::string bytes = IsUtf8(name) ? cp.FromUtf8(name) : name;
  for (char& c : bytes) c = char(cp.Lower(uint8_t(c)));
  return bytes;
}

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

}  // namespace

std::optional<std::string> FindFile(const std::string& path) {
  if (path.empty()) return std::nullopt;
  if (Exists(path)) return path;

  std::lock_guard<std::mutex> lock(g_mutex);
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
    if (comp != ".." && !Exists(candidate)) {
      const std::string want = Fold(comp);
      bool found = false;
      for (const std::string& n : Listing(built.empty() ? "/" : built)) {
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
  }
  if (path[0] != '/' && built.rfind("./", 0) == 0) built = built.substr(2);
  if (built.empty()) return std::nullopt;
  return built;
}

bool FileExists(const std::string& path) { return FindFile(path).has_value(); }

std::optional<std::string> ReadWholeFile(const std::string& path, size_t maxBytes) {
  auto found = FindFile(path);
  if (!found) return std::nullopt;
  struct stat st;
  if (::stat(found->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  if (size_t(st.st_size) > maxBytes) return std::nullopt;
  FILE* f = std::fopen(found->c_str(), "rb");
  if (!f) return std::nullopt;
  std::string data;
  data.resize(size_t(st.st_size));
  size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
  std::fclose(f);
  data.resize(got);
  return data;
}

void ClearFileLookupCache() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_listings.clear();
}

}  // namespace kniga
